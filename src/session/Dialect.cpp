/*
 * Settles which SQL dialect a connection's statements use: one kept as a property on its driver
 * object wins, and without it the driver's name decides. setConnectionDialect must therefore run
 * before connectionDialect is asked, or the default answers. isPostgresDriver goes by the driver's
 * name alone, so QODBC set to Postgres is still false there.
 */
#include "session/Dialect.h"

#include "session/Errors.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

namespace karvo {

namespace {
// Name of the dynamic property of a connection's driver that holds its
// statement dialect.
constexpr char dialectProperty[] = "karvoStatementDialect";
} // namespace

Dialect dialectOfDriver(const QString &driverName)
{
    // Compared in upper case, so "qpsql" matches too, while the error quotes the name as given.
    const QString name = driverName.toUpper();
    if (name == QLatin1String("QOCI") || name == QLatin1String("QODBC"))
        return Dialect::Oracle;
    if (name == QLatin1String("QPSQL"))
        return Dialect::Postgres;
    throw Error(
        QStringLiteral("Driver de banco de dados não suportado: \"%1\" (use QPSQL, QOCI ou QODBC).").arg(driverName));
}

Dialect dialectNamed(const QString &name)
{
    if (name.compare(QLatin1String("oracle"), Qt::CaseInsensitive) == 0)
        return Dialect::Oracle;
    if (name.compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0)
        return Dialect::Postgres;
    throw Error(QStringLiteral("Dialeto SQL não suportado: \"%1\" (Database/Dialect ou KARVO_SQL_DIALECT: "
                               "oracle ou postgres).")
                    .arg(name));
}

QString dialectFolder(Dialect dialect)
{
    return dialect == Dialect::Oracle ? QStringLiteral("oracle") : QStringLiteral("postgres");
}

void setConnectionDialect(const QSqlDatabase &connection, Dialect dialect)
{
    // A connection whose driver is not installed shares Qt's one null
    // driver; nothing may be kept there.
    if (connection.isValid())
        connection.driver()->setProperty(dialectProperty, int(dialect));
}

Dialect connectionDialect(const QSqlDatabase &connection)
{
    // An invalid connection has no property to read; its driver name decides, and an unsupported
    // name makes this call throw.
    const QVariant kept = connection.isValid() ? connection.driver()->property(dialectProperty) : QVariant();
    // The int cast here mirrors the one in setConnectionDialect; both must change together.
    return kept.isValid() ? Dialect(kept.toInt()) : dialectOfDriver(connection.driverName());
}

bool isPostgresDriver(const QString &driverName)
{
    return driverName.compare(QLatin1String("QPSQL"), Qt::CaseInsensitive) == 0;
}

bool isPostgresDriver(const QSqlDatabase &connection) { return isPostgresDriver(connection.driverName()); }

} // namespace karvo
