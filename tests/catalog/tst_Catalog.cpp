// The statement catalog holds the two dialects together: every statement
// exists in both, with the same markers, bind names and output columns.
#include "catalog/CatalogShape.h"
#include "session/SqlCatalog.h"
#include "session/SqlText.h"

#include <QTest>

using namespace karvo;
using namespace karvo::test;

// Qt Test calls a slot's `_data` partner first and then runs the slot once for each row. The three
// comparisons of markers, binds and columns share the rows of statements_data, so each statement
// passes or fails under its own name.
class TestCatalog : public QObject {
    Q_OBJECT
private slots:
    void columnReader_data();
    void columnReader();
    void bothDialectsHoldTheSameStatements();
    void statements_data();
    void sameMarkers();
    void sameMarkers_data() { statements_data(); }
    void sameBindNames();
    void sameBindNames_data() { statements_data(); }
    void sameOutputColumns();
    void sameOutputColumns_data() { statements_data(); }
    void missingStatementIsAClearError();
};

namespace {

// Sorted after the change of case, so neither letter case nor position counts in a comparison.
// Repeated names are kept: a name that occurs twice on one side must occur twice on the other.
QStringList upper(QStringList list)
{
    for (QString &s : list)
        s = s.toUpper();
    list.sort();
    return list;
}

// Where the dialects differ on purpose.
bool bindsDifferOnPurpose(const QString &name)
{
    // Oracle cannot bind a role password: the checked password is built
    // into its text; PostgreSQL binds it.
    return name == QLatin1String("SESSAO_HABILITA_PAPEL");
}

} // namespace

void TestCatalog::columnReader_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<bool>("readable");
    // One item for each way to name a column: a qualified name, a bare alias, an alias with AS,
    // and a quoted alias, the only one that keeps its case.
    QTest::newRow("aliases") << "SELECT a.x, b.y Z, c AS w, 1 \"Código\" FROM t" << QStringList{"X", "Z", "W", "Código"}
                             << true;
    // Four of the commas must not split: three stand in the parentheses of decode and nvl, and the
    // one in 'x,y' is also quoted.
    QTest::newRow("functions and commas")
        << "select decode(a,1,'x,y',2) BANDA, nvl(b, c) n from t" << QStringList{"BANDA", "N"} << true;
    // The names come from the inner list, after its DISTINCT is passed over.
    QTest::newRow("star from subquery") << "SELECT * FROM (SELECT DISTINCT p.numero, q.v \"Valor\" FROM p) order by 1"
                                        << QStringList{"NUMERO", "Valor"} << true;
    // The comma in the line comment would make a third item if comments were not removed before
    // splitting.
    QTest::newRow("comment in list") << "select /*PRG#1*/ a, -- x, y\n b from t" << QStringList{"A", "B"} << true;
    QTest::newRow("no alias") << "SELECT count(*) FROM t" << QStringList{} << false;
    QTest::newRow("block") << "BEGIN KARVO.SET_NLS_PARAMETERS; END;" << QStringList{} << false;
    // The first `from` belongs to the condition inside CASE; ending the list there would lose both
    // names.
    QTest::newRow("case with from inside")
        << "select case when a is not distinct from b then 1 end x, y from t" << QStringList{"X", "Y"} << true;
    // Reading stops at the first FROM, so the second branch plays no part.
    QTest::newRow("union takes the first branch")
        << "select a x from t union select 0 x from dual" << QStringList{"X"} << true;
}

void TestCatalog::columnReader()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, columns);
    QFETCH(bool, readable);
    const auto read = selectColumns(sql);
    // A failed QCOMPARE leaves the function, so `read` is only dereferenced below when it holds a
    // value.
    QCOMPARE(read.has_value(), readable);
    if (readable)
        QCOMPARE(*read, columns);
}

void TestCatalog::bothDialectsHoldTheSameStatements()
{
    const QStringList oracle = SqlCatalog::names(Dialect::Oracle);
    const QStringList postgres = SqlCatalog::names(Dialect::Postgres);
    // Two empty lists would be equal too; a name known to exist shows that the catalog was really
    // loaded.
    QVERIFY(oracle.contains(QStringLiteral("SESSAO_SET_EMPRESA")));
    // The lists are compared as they come, so both dialects must also give their names in the same
    // order.
    QCOMPARE(oracle, postgres);
}

void TestCatalog::statements_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : SqlCatalog::names(Dialect::Oracle)) {
        // A statement that exists in one dialect only is reported by
        // bothDialectsHoldTheSameStatements; a row for it here would have no second text to
        // compare.
        if (SqlCatalog::contains(name, Dialect::Postgres))
            QTest::newRow(qPrintable(name)) << name;
    }
}

void TestCatalog::sameMarkers()
{
    QFETCH(QString, name);
    if (name == QLatin1String("SESSAO_HABILITA_PAPEL")) {
        // The Oracle text marks where the checked password goes.
        QCOMPARE(sqltext::markers(SqlCatalog::text(name, Dialect::Oracle)), QStringList{QStringLiteral("/*SENHA*/")});
        return;
    }
    // Not sorted, unlike the bind names: the markers must come in the same order in both texts.
    QCOMPARE(sqltext::markers(SqlCatalog::text(name, Dialect::Postgres)),
             sqltext::markers(SqlCatalog::text(name, Dialect::Oracle)));
}

void TestCatalog::sameBindNames()
{
    QFETCH(QString, name);
    const QStringList oracle = upper(sqltext::bindNames(SqlCatalog::text(name, Dialect::Oracle)));
    const QStringList postgres = upper(sqltext::bindNames(SqlCatalog::text(name, Dialect::Postgres)));
    // The exception is pinned down exactly: no bind in Oracle, the single PASSWORD in PostgreSQL.
    // A further bind on either side still fails.
    if (bindsDifferOnPurpose(name)) {
        QCOMPARE(oracle, QStringList());
        QCOMPARE(postgres, QStringList{QStringLiteral("PASSWORD")});
        return;
    }
    QCOMPARE(postgres, oracle);
}

void TestCatalog::sameOutputColumns()
{
    QFETCH(QString, name);
    const auto oracle = selectColumns(SqlCatalog::text(name, Dialect::Oracle));
    const auto postgres = selectColumns(SqlCatalog::text(name, Dialect::Postgres));
    // The check goes one way: an unreadable Oracle text ends the test as passed, while a readable
    // one requires a readable PostgreSQL text.
    if (!oracle) {
        // Not a query, or columns the text does not name; the PostgreSQL
        // run of the catalog checks what it can.
        return;
    }
    QVERIFY2(postgres.has_value(), "the Oracle text names its columns, the PostgreSQL text does not");
    // Quoted aliases keep their case in selectColumns, so `"Valor"` and `VALOR` are only equal
    // after upper().
    QCOMPARE(upper(*postgres), upper(*oracle));
}

void TestCatalog::missingStatementIsAClearError()
{
    try {
        SqlCatalog::text(QStringLiteral("NAO_EXISTE"), Dialect::Postgres);
        QFAIL("a missing statement gave a text");
    } catch (const std::exception &e) {
        // The message must carry the name asked for, so that whoever reads the error knows which
        // statement is absent.
        QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("NAO_EXISTE")));
    }
}

QTEST_GUILESS_MAIN(TestCatalog)
#include "tst_Catalog.moc"
