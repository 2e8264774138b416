/*
 * Finds SQL statements among the Qt resources by dialect folder and name. Each public lookup
 * registers the resources first, since those of a static library are not registered by themselves.
 */
#include "session/SqlCatalog.h"

#include "session/Errors.h"

#include <QDir>
#include <QFile>
#include <QHash>

// The resources live in this static library; make sure they are registered
// even when nothing else of the object file that holds them is referenced.
static void initCatalogResources()
{
    // The static's initialiser runs once, even with concurrent first callers. The function stays
    // outside the namespace because Q_INIT_RESOURCE must be used in the global one.
    static const bool done = [] {
        Q_INIT_RESOURCE(karvo_sql_catalog);
        return true;
    }();
    (void)done;
}

namespace karvo {

namespace {

QString resourcePath(const QString &name, Dialect dialect)
{
    return QStringLiteral(":/sql/%1/%2.sql").arg(dialectFolder(dialect), name);
}

} // namespace

QString SqlCatalog::text(const QString &name, Dialect dialect)
{
    initCatalogResources();
    QFile file(resourcePath(name, dialect));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("A instrução SQL \"%1\" não existe no catálogo (%2).").arg(name, dialectFolder(dialect)));
    QString text = QString::fromUtf8(file.readAll());
    // Must come before the trailing break is removed: otherwise a text ending in CR LF would lose
    // its LF and keep a stray CR.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

bool SqlCatalog::contains(const QString &name, Dialect dialect)
{
    initCatalogResources();
    return QFile::exists(resourcePath(name, dialect));
}

QStringList SqlCatalog::names(Dialect dialect)
{
    initCatalogResources();
    QStringList result;
    const QDir dir(QStringLiteral(":/sql/%1").arg(dialectFolder(dialect)));
    // Sorted by name; chopped(4) then drops the ".sql".
    for (const QString &file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        result.append(file.chopped(4));
    return result;
}

} // namespace karvo
