// Every PostgreSQL statement of the catalog runs on the fixture database,
// and the columns it returns are the ones its Oracle twin names.
#include "catalog/CatalogShape.h"
#include "session/Errors.h"
#include "session/Global_Library.h"
#include "session/Query.h"
#include "session/Routines.h"
#include "session/SqlCatalog.h"
#include "session/SqlText.h"
#include "support/TestDatabase.h"

#include <QLocale>
#include <QTest>

using namespace karvo;
using karvo::test::TestDatabase;

// Qt Test runs initTestCase before the data rows and cleanupTestCase at the end, so all statements
// share the one connection held by Global_Library.
class TestCatalogPostgres : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void runs_data();
    void runs();
};

namespace {

// Sample replacements for markers whose empty replacement would not be a
// statement; every other marker is replaced by nothing, as a run without
// that filter does.
QString sampleFor(const QString &marker)
{
    if (marker == QLatin1String("/*ROMANEIO*/"))
        return QStringLiteral("0");
    if (marker == QLatin1String("/* Consulta */"))
        return QStringLiteral("SELECT 1 AS um");
    return {};
}

// Gives a text that can run. The three names handled first are built by the same routines the
// program calls, with sample arguments; the others come from the catalog and have their markers
// filled here.
QString assemble(const QString &name)
{
    if (name == QLatin1String("BUSCA_CAMPO") || name == QLatin1String("BUSCA_CAMPO_CONDICAO"))
        return buscaCampoText(Dialect::Postgres, QStringLiteral("KARVO_FIS.EMPRESA"), QStringLiteral("SIF"),
                              QStringLiteral("CODIGO_EMPRESA"),
                              name.endsWith(QLatin1String("CONDICAO")) ? QStringLiteral("SIF > 0") : QString());
    if (name == QLatin1String("VALOR_CONFIGURACAO"))
        return valorConfiguracaoText(Dialect::Postgres, QStringLiteral("GERAR_ESTOQUE_ABATE"));
    QString text = SqlCatalog::text(name, Dialect::Postgres);
    // The markers are listed once, from the text as stored, before the loop starts to change it.
    for (const QString &marker : sqltext::markers(text))
        text = SubstituiTexto(text, marker, sampleFor(marker));
    return text;
}

// Not sorted: the columns must also come back in the order in which the Oracle text names them.
QStringList upper(QStringList list)
{
    for (QString &s : list)
        s = s.toUpper();
    return list;
}

} // namespace

void TestCatalogPostgres::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    TestDatabase::useClusterSettings();
    Global_Library = new TGlobal_Library(ModuleSettings::load());
    // openDBXConnection takes no arguments, so the parameters have to be in the object before it
    // is called.
    Global_Library->setConnectionParams(TestDatabase::server(), TestDatabase::user(), TestDatabase::password(),
                                        TestDatabase::company());
    Global_Library->openDBXConnection();
}

void TestCatalogPostgres::cleanupTestCase()
{
    delete Global_Library;
    // The pointer is global; clearing it keeps later code from reaching the deleted object.
    Global_Library = nullptr;
}

void TestCatalogPostgres::runs_data()
{
    QTest::addColumn<QString>("name");
    // The rows follow the PostgreSQL names, so a statement without an Oracle twin gets a row as
    // well and fails in runs().
    for (const QString &name : SqlCatalog::names(Dialect::Postgres)) {
        // The session set-up statements run in every connect of the session tests.
        if (!name.startsWith(QLatin1String("SESSAO_")))
            QTest::newRow(qPrintable(name)) << name;
    }
}

void TestCatalogPostgres::runs()
{
    QFETCH(QString, name);
    Query query;
    query.setSql(assemble(name));
    // Each bind is null, so the run needs no values from the fixture. Only the field names are
    // compared, and a result without rows is enough for that.
    for (const QString &bind : query.paramNames())
        query.setNull(bind, ParamType::String);
    RowSet rows;
    try {
        rows = query.open();
    } catch (const Error &e) {
        // The database's own message becomes the reason for the failure, shown next to the
        // statement's name.
        QFAIL(qPrintable(e.text()));
    }
    // Asked before the Oracle text is fetched, since the catalog throws for a name it does not
    // hold.
    if (!SqlCatalog::contains(name, Dialect::Oracle))
        QFAIL("no Oracle twin");
    // The prefix covers both BUSCA_CAMPO statements. The Oracle text is built without a condition
    // for either, because selectColumns reads only the select list.
    const auto oracle = test::selectColumns(
        name.startsWith(QLatin1String("BUSCA_CAMPO"))
            ? buscaCampoText(Dialect::Oracle, QStringLiteral("KARVO_FIS.EMPRESA"), QStringLiteral("SIF"),
                             QStringLiteral("CODIGO_EMPRESA"), QString())
        : name == QLatin1String("VALOR_CONFIGURACAO")
            ? valorConfiguracaoText(Dialect::Oracle, QStringLiteral("GERAR_ESTOQUE_ABATE"))
            : SqlCatalog::text(name, Dialect::Oracle));
    // Without readable Oracle names the statement has still been run; only the comparison is left
    // out, and the log says so.
    if (oracle && !oracle->isEmpty())
        QCOMPARE(upper(rows.fieldNames()), upper(*oracle));
    else
        qInfo("%s: the Oracle text does not name its columns; not compared", qPrintable(name));
}

QTEST_GUILESS_MAIN(TestCatalogPostgres)
#include "tst_CatalogPostgres.moc"
