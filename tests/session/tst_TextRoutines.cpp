// The routines that only work on text: SubstituiTexto and
// SubstituiMarcadorSQL, and the refusal of names that are not plain
// identifiers before anything reaches the database.
#include "session/Errors.h"
#include "session/Query.h"
#include "session/Routines.h"

#include <QTest>

using namespace karvo;

// Checks plain text replacement, the same replacement applied to a query's lines, and the refusal
// of names that are not identifiers. None of it needs a database: the query sits on an invalid
// connection, and the lookups must fail on their arguments before they look for a session.
class TestTextRoutines : public QObject {
    Q_OBJECT
private slots:
    void substituiTexto_data();
    void substituiTexto();
    void substituiMarcadorSQL();
    void namesAreCheckedBeforeTheDatabase_data();
    void namesAreCheckedBeforeTheDatabase();
};

void TestTextRoutines::substituiTexto_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("result");
    QTest::newRow("every occurrence") << "a-b-c"
                                      << "-"
                                      << "+"
                                      << "a+b+c";
    // Nothing is inserted around the replacement, so words can run together; a caller who wants
    // blanks must put them into the replacement, as the next row does.
    QTest::newRow("joins words") << "WHERE/*M*/AND"
                                 << "/*M*/"
                                 << "X=1"
                                 << "WHEREX=1AND";
    QTest::newRow("blanks from replacement only") << "WHERE/*M*/AND"
                                                  << "/*M*/"
                                                  << " X=1 "
                                                  << "WHERE X=1 AND";
    // Inserted text is not searched again; otherwise a replacement containing the search text
    // would never come to an end.
    QTest::newRow("replacement holds the text") << "aXa"
                                                << "a"
                                                << "aa"
                                                << "aaXaa";
    // The search resumes behind the match: the first two letters become b and the single a left
    // over no longer matches.
    QTest::newRow("no overlap") << "aaa"
                                << "aa"
                                << "b"
                                << "ba";
    QTest::newRow("case-sensitive") << "Abc abc"
                                    << "abc"
                                    << "x"
                                    << "Abc x";
    // An empty search text leaves the input alone, whereas QString::replace() would insert the
    // replacement around every character.
    QTest::newRow("empty find") << "abc"
                                << ""
                                << "x"
                                << "abc";
    QTest::newRow("not found") << "abc"
                               << "z"
                               << "x"
                               << "abc";
    QTest::newRow("to empty") << "a--b"
                              << "-"
                              << ""
                              << "ab";
    QTest::newRow("at both ends") << "#a#"
                                  << "#"
                                  << "[]"
                                  << "[]a[]";
}

void TestTextRoutines::substituiTexto()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(QString, result);
    QCOMPARE(SubstituiTexto(text, find, replacement), result);
}

void TestTextRoutines::substituiMarcadorSQL()
{
    // A default-constructed QSqlDatabase is enough because only the statement's text is touched.
    Query query{QSqlDatabase()};
    query.setSql(QStringLiteral("SELECT 1 FROM T WHERE 1=1 /*F*/ AND /*F*/\n/*F*/\nORDER BY 1 /*\nF*/"));
    // setSql() splits its text at line breaks, but addLine() keeps this as one entry, line break
    // included. Markers on both sides of the break must still be replaced.
    query.addLine(QStringLiteral("-- /*F*/ in a line added later\nsecond part /*F*/"));
    SubstituiMarcadorSQL(query, QStringLiteral("/*F*/"), QStringLiteral("X=1"));
    // Four lines from setSql() and one from addLine() give five entries. Replacement works within
    // an entry, so the marker split over the third and fourth stays, and it takes place even
    // behind a -- comment.
    QCOMPARE(query.sql(), (QStringList{QStringLiteral("SELECT 1 FROM T WHERE 1=1 X=1 AND X=1"), QStringLiteral("X=1"),
                                       QStringLiteral("ORDER BY 1 /*"), QStringLiteral("F*/"),
                                       QStringLiteral("-- X=1 in a line added later\nsecond part X=1")}));
}

void TestTextRoutines::namesAreCheckedBeforeTheDatabase_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("key");
    // Each row spoils one argument and keeps the other two plain, so a check missing for any
    // single argument shows up.
    QTest::newRow("table") << "KARVO.T; DROP TABLE X"
                           << "A"
                           << "B";
    QTest::newRow("field") << "KARVO.T"
                           << "A, (SELECT 1)"
                           << "B";
    QTest::newRow("key") << "KARVO.T"
                         << "A"
                         << "B = B OR 1";
}

void TestTextRoutines::namesAreCheckedBeforeTheDatabase()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, key);
    // No session exists in this test: the refusal must come first.
    try {
        BuscaCampo(table, field, key, QString(), 1);
        QFAIL("accepted a name that is not an identifier");
    } catch (const DatabaseError &) {
        // Handled ahead of Error so that a failure from the database is not mistaken for the
        // refusal.
        QFAIL("reached the database");
    } catch (const Error &e) {
        // An Error raised for some other reason would lack this word and fail the row.
        QVERIFY2(e.text().contains(QStringLiteral("inválido")), qPrintable(e.text()));
    }
    // Independent of the row's data: the configuration name is checked in the same manner as
    // table, field and key.
    QVERIFY_THROWS_EXCEPTION(Error, ValorConfiguracao(QStringLiteral("GERAR_ESTOQUE_ABATE FROM DUAL --")));
}

QTEST_GUILESS_MAIN(TestTextRoutines)
#include "tst_TextRoutines.moc"
