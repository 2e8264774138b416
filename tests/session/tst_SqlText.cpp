// Finding bind variables and markers in statement texts, and the rewriting
// of binds the query does before it runs.
#include "session/SqlText.h"

#include <QTest>

using namespace karvo;

// Checks the scanners that find binds and markers in a statement, and the test for names that may
// stand in SQL as they are. All of them work on plain strings, so no connection is needed.
// bindNames() answers which values a statement needs, placeholders() where each one stands.
class TestSqlText : public QObject {
    Q_OBJECT
private slots:
    void bindNames_data();
    void bindNames();
    void placeholderPositions();
    void markers();
    void identifiers_data();
    void identifiers();
};

void TestSqlText::bindNames_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("plain") << "SELECT * FROM T WHERE A = :A AND B = :b_2" << QStringList{"A", "b_2"};
    QTest::newRow("numeric name") << "SELECT X FROM T WHERE K = :1" << QStringList{"1"};
    // Names are compared without case and listed once, in the spelling met first: :X, :x and :X
    // give just X.
    QTest::newRow("repeated, other case") << "DECODE(:X,0,1,:x) + :X" << QStringList{"X"};
    QTest::newRow("postgres cast") << "SELECT :a::integer, b::text FROM t" << QStringList{"a"};
    QTest::newRow("literal with colons") << "SELECT TO_CHAR(D,'HH24:MI:SS'), :P FROM DUAL" << QStringList{"P"};
    // The doubled quote does not end the literal, so :no is still inside it and only :yes counts.
    QTest::newRow("doubled quote in literal") << "SELECT 'it''s :no' || :yes FROM DUAL" << QStringList{"yes"};
    QTest::newRow("quoted identifier") << "SELECT 1 \"a:b\" FROM DUAL WHERE X = :c" << QStringList{"c"};
    QTest::newRow("line comment") << "SELECT 1 -- :not_me\nFROM T WHERE A = :me" << QStringList{"me"};
    QTest::newRow("block comment") << "SELECT 1 /* :not_me */ FROM T WHERE A=:me" << QStringList{"me"};
    // The colon of := is followed by no name and starts no bind.
    QTest::newRow("plsql assignment") << "BEGIN X := :v; END;" << QStringList{"v"};
    QTest::newRow("none") << "SELECT SYSDATE \"Data\" FROM DUAL" << QStringList{};
}

void TestSqlText::bindNames()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    QCOMPARE(sqltext::bindNames(sql), names);
}

void TestSqlText::placeholderPositions()
{
    const QString sql = QStringLiteral("A=:x AND B=:YY AND C=:x");
    const auto places = sqltext::placeholders(sql);
    // Repeats are kept here, unlike in bindNames(), since each occurrence has its own place in the
    // text.
    QCOMPARE(places.size(), 3);
    // The span includes the colon, here position 11 and length 3, while the name leaves it out.
    QCOMPARE(sql.mid(places[1].position, places[1].length), QStringLiteral(":YY"));
    QCOMPARE(places[2].name, QStringLiteral("x"));
}

void TestSqlText::markers()
{
    const QString sql = QStringLiteral(
        "SELECT 1 FROM T\n/*FILTRODATAABATE*/ /* Clausula WHERE */\n/*FILTRODATAABATE*/");
    // Each distinct comment appears once, in order of first appearance, with its delimiters and
    // inner blanks intact.
    QCOMPARE(sqltext::markers(sql),
             (QStringList{QStringLiteral("/*FILTRODATAABATE*/"), QStringLiteral("/* Clausula WHERE */")}));
}

void TestSqlText::identifiers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("schema.table") << "KARVO_FIS.EMPRESA" << true;
    QTest::newRow("lower") << "codigo_empresa" << true;
    QTest::newRow("dollar hash") << "A$B#1" << true;
    QTest::newRow("empty") << "" << false;
    // One dot is allowed, for schema and table; a second is refused.
    QTest::newRow("three parts") << "A.B.C" << false;
    QTest::newRow("leading digit") << "1A" << false;
    QTest::newRow("blank") << "A B" << false;
    QTest::newRow("injection") << "EMPRESA WHERE 1=1 --" << false;
    QTest::newRow("quote") << "A'" << false;
    QTest::newRow("function call") << "F(1)" << false;
}

void TestSqlText::identifiers()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(sqltext::isPlainIdentifier(name), plain);
}

QTEST_GUILESS_MAIN(TestSqlText)
#include "tst_SqlText.moc"
