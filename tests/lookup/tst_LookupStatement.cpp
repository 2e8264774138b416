// How the lookup dialogs write their statement: the wrappers of both
// dialects, the letter-case rules, the conditions and the column
// expressions, and the line edits of searches and orderings that must each
// touch only their own region.
#include "lookup/LookupStatement.h"

#include <QTest>

using namespace karvo;
using namespace karvo::lookup;

// Qt Test moves these enums through QVariant in addColumn, newRow and QFETCH, so each needs a
// metatype declared before the first data function uses it. The macro specialises a Qt template,
// so it stays outside the namespaces and takes fully qualified names.
Q_DECLARE_METATYPE(karvo::lookup::LetterCase)
Q_DECLARE_METATYPE(karvo::FieldType)
Q_DECLARE_METATYPE(karvo::Dialect)

class TestLookupStatement : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs slots by name: a slot ending in _data fills the table, and its partner then
    // runs once per row. Renaming one without the other breaks the pair.
    void wrappers_data();
    void wrappers();
    void letterCase_data();
    void letterCase();
    void predicado_data();
    void predicado();
    void columnExpression_data();
    void columnExpression();
    void quotedIdentifierDoublesQuotes();
    void searchThenOrderThenSearchKeepsEachRegion();
    void orderingAfterSearchKeepsTheCondition();
    void markersFoundByTextWhereverTheyAre();
};

// An expected list has five entries: opening line, caller's statement, closing line, WHERE marker,
// ORDER marker. The search and order tests below rely on this layout when they skip the first
// three entries.
void TestLookupStatement::wrappers_data()
{
    QTest::addColumn<QString>("wrapper");
    QTest::addColumn<Dialect>("dialect");
    QTest::addColumn<QStringList>("expected");
    const QString sql = QStringLiteral("select 1 \"A\"\n  from dual");
    QTest::newRow("single oracle") << kSingleChoiceWrapper << Dialect::Oracle
                                   << QStringList{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"),
                                                  kWhereMarker, kOrderMarker};
    // PostgreSQL needs a name for a subquery in FROM.
    QTest::newRow("single postgres") << kSingleChoiceWrapper << Dialect::Postgres
                                     << QStringList{QStringLiteral("SELECT * FROM ("), sql,
                                                    QStringLiteral(") PESQUISA"), kWhereMarker, kOrderMarker};
    // The multiple-choice wrapper names its subquery T in both dialects, so one loop covers them
    // with the same expected text. The double blank before FROM and the blank after T count, since
    // the lists are compared exactly.
    for (const Dialect d : {Dialect::Oracle, Dialect::Postgres})
        QTest::newRow(d == Dialect::Oracle ? "multi oracle" : "multi postgres")
            << kMultiChoiceWrapper << d
            << QStringList{QStringLiteral("SELECT T.*  FROM ("), sql, QStringLiteral(") T "), kWhereMarker,
                           kOrderMarker};
}

// The caller's statement stays one entry, line breaks and all.
void TestLookupStatement::wrappers()
{
    QFETCH(QString, wrapper);
    QFETCH(Dialect, dialect);
    QFETCH(QStringList, expected);
    // The statement passed in is entry 1 of the expected list, so the table needs no column for
    // it. Splitting it at its line break would give six entries instead of five and fail here.
    QCOMPARE(wrappedStatement(wrapper, expected.at(1), dialect), expected);
}

// Only the letters A to Z change case; accented letters pass through as typed, so "ração" becomes
// "RAçãO" under Upper.
void TestLookupStatement::letterCase_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<LetterCase>("letterCase");
    QTest::addColumn<QString>("expected");
    QTest::newRow("upper ascii") << QStringLiteral("boi Gordo 12") << LetterCase::Upper
                                 << QStringLiteral("BOI GORDO 12");
    QTest::newRow("upper keeps accents") << QStringLiteral("ração ção É") << LetterCase::Upper
                                         << QStringLiteral("RAçãO çãO É");
    QTest::newRow("lower keeps accents") << QStringLiteral("RAÇÃO Ção") << LetterCase::Lower
                                         << QStringLiteral("raÇÃo Ção");
    QTest::newRow("exact") << QStringLiteral("Ração 'x'") << LetterCase::Exact << QStringLiteral("Ração 'x'");
    // A full Unicode upper-casing would turn ß into SS and lengthen the word; the ASCII rule keeps
    // both the letter and the length.
    QTest::newRow("upper german sharp s stays")
        << QStringLiteral("straße") << LetterCase::Upper << QStringLiteral("STRAßE");
}

void TestLookupStatement::letterCase()
{
    QFETCH(QString, word);
    QFETCH(LetterCase, letterCase);
    QFETCH(QString, expected);
    QCOMPARE(applyLetterCase(word, letterCase), expected);
}

// The operator gives two results: a condition that names the bind :PALAVRA, and the value to bind.
// For the three word operators the condition is the same LIKE, and only the place of the % in the
// value differs.
void TestLookupStatement::predicado_data()
{
    QTest::addColumn<QString>("operador");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("value");
    QTest::newRow("contendo") << QStringLiteral("Contendo") << QStringLiteral("BOI") << QStringLiteral("LIKE :PALAVRA")
                              << QStringLiteral("%BOI%");
    QTest::newRow("iniciado") << QStringLiteral("Iniciado") << QStringLiteral("BOI") << QStringLiteral("LIKE :PALAVRA")
                              << QStringLiteral("BOI%");
    QTest::newRow("finalizado") << QStringLiteral("Finalizado") << QStringLiteral("BOI")
                                << QStringLiteral("LIKE :PALAVRA") << QStringLiteral("%BOI");
    // Blanks, tabs and line breaks are cut at both ends before the % signs are added, while the
    // blank inside "BOI GORDO" stays. Trimming later would leave the blanks inside the pattern.
    QTest::newRow("trimmed of blanks and control characters")
        << QStringLiteral("Contendo") << QStringLiteral(" \t BOI GORDO\r\n ") << QStringLiteral("LIKE :PALAVRA")
        << QStringLiteral("%BOI GORDO%");
    // An empty word is not an error: it gives "%%", a pattern that matches every value except
    // null.
    QTest::newRow("empty word contendo") << QStringLiteral("Contendo") << QString() << QStringLiteral("LIKE :PALAVRA")
                                         << QStringLiteral("%%");
    // A % or _ typed by the user is not escaped and still works as a wildcard. Iniciado adds its
    // own % after it, hence the two at the end of "A_B%%".
    QTest::newRow("wildcards stay patterns") << QStringLiteral("Iniciado") << QStringLiteral("A_B%")
                                             << QStringLiteral("LIKE :PALAVRA") << QStringLiteral("A_B%%");
    // Comparison signs are copied into the condition and the value goes without %, so "<=" with 12
    // gives "<= :PALAVRA" and "12".
    for (const char *op : {"=", "<", "<=", ">", ">=", "<>"})
        QTest::newRow(op) << QString::fromLatin1(op) << QStringLiteral("12")
                          << QString::fromLatin1(op) + QStringLiteral(" :PALAVRA") << QStringLiteral("12");
    // SQL text in the word never reaches the statement.
    QTest::newRow("sql in the word") << QStringLiteral("=") << QStringLiteral("x' OR '1'='1")
                                     << QStringLiteral("= :PALAVRA") << QStringLiteral("x' OR '1'='1");
    // No operator chosen: nothing but the bind, which the database rejects.
    QTest::newRow("no operator") << QString() << QStringLiteral("1") << QStringLiteral(":PALAVRA")
                                 << QStringLiteral("1");
    // An operator is matched as a whole, so text that merely begins with "=" counts as no operator
    // and leaves the bare bind.
    QTest::newRow("foreign operator text is not written")
        << QStringLiteral("= 1 OR 1") << QStringLiteral("1") << QStringLiteral(":PALAVRA") << QStringLiteral("1");
}

void TestLookupStatement::predicado()
{
    QFETCH(QString, operador);
    QFETCH(QString, valor);
    QFETCH(QString, condition);
    QFETCH(QString, value);
    // The qualified name is needed: inside this class, plain predicado would find the test slot,
    // which hides the namespace's function.
    const Predicate p = karvo::lookup::predicado(operador, valor);
    QCOMPARE(p.condition, condition);
    QCOMPARE(p.value, value);
}

// The column's form depends on dialect, field type, letter case and operator together. Oracle
// converts numbers to text implicitly, so its rows wrap the quoted name at most in UPPER or LOWER;
// PostgreSQL needs an explicit conversion wherever text is required.
void TestLookupStatement::columnExpression_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<LetterCase>("letterCase");
    QTest::addColumn<QString>("operador");
    QTest::addColumn<Dialect>("dialect");
    QTest::addColumn<QString>("expected");
    const QString code = QStringLiteral("Código");
    QTest::newRow("oracle upper") << code << FieldType::Int32 << LetterCase::Upper << QStringLiteral("Contendo")
                                  << Dialect::Oracle << QStringLiteral("UPPER(\"Código\")");
    QTest::newRow("oracle lower") << code << FieldType::Int32 << LetterCase::Lower << QStringLiteral("=")
                                  << Dialect::Oracle << QStringLiteral("LOWER(\"Código\")");
    QTest::newRow("oracle exact") << code << FieldType::Int32 << LetterCase::Exact << QStringLiteral("Contendo")
                                  << Dialect::Oracle << QStringLiteral("\"Código\"");
    QTest::newRow("postgres text column")
        << QStringLiteral("Descrição") << FieldType::Text << LetterCase::Upper << QStringLiteral("Contendo")
        << Dialect::Postgres << QStringLiteral("UPPER(\"Descrição\")");
    // UPPER takes text in PostgreSQL, so the number is cast even though the operator is "=". The
    // comparison is then between texts.
    QTest::newRow("postgres number under upper")
        << code << FieldType::Int32 << LetterCase::Upper << QStringLiteral("=") << Dialect::Postgres
        << QStringLiteral("UPPER(CAST(\"Código\" AS TEXT))");
    // LIKE also needs text, so the cast appears here without any case function.
    QTest::newRow("postgres number with like")
        << code << FieldType::Double << LetterCase::Exact << QStringLiteral("Iniciado") << Dialect::Postgres
        << QStringLiteral("CAST(\"Código\" AS TEXT)");
    // With Exact case and a comparison sign the column stays bare, so numbers compare by value. As
    // text, 9 would sort after 12.
    QTest::newRow("postgres number compared as number")
        << code << FieldType::Int64 << LetterCase::Exact << QStringLiteral(">=") << Dialect::Postgres
        << QStringLiteral("\"Código\"");
    // The date is turned into day/month/year text first and the case function goes around it, so a
    // search for "12/2025" can match part of the date.
    QTest::newRow("postgres date as the session shows it")
        << QStringLiteral("Data") << FieldType::DateTime << LetterCase::Lower << QStringLiteral("Contendo")
        << Dialect::Postgres << QStringLiteral("LOWER(to_char(\"Data\", 'DD/MM/YYYY'))");
}

void TestLookupStatement::columnExpression()
{
    QFETCH(QString, field);
    QFETCH(FieldType, type);
    QFETCH(LetterCase, letterCase);
    QFETCH(QString, operador);
    QFETCH(Dialect, dialect);
    QFETCH(QString, expected);
    QCOMPARE(karvo::lookup::columnExpression(field, type, letterCase, operador, dialect), expected);
}

void TestLookupStatement::quotedIdentifierDoublesQuotes()
{
    // A quote inside a name is doubled and the whole is then quoted, so a"b becomes "a""b". The
    // ORDER BY line follows the same rule.
    QCOMPARE(quotedIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    QCOMPARE(orderByLine(QStringLiteral("Nome \"curto\"")), QStringLiteral("ORDER BY \"Nome \"\"curto\"\"\""));
}

void TestLookupStatement::searchThenOrderThenSearchKeepsEachRegion()
{
    // The wrapper gives five lines and the ORDER BY appended here is the sixth, directly after the
    // ORDER marker. The first search inserts a line between the markers, making seven.
    QStringList lines = wrappedStatement(kSingleChoiceWrapper, QStringLiteral("select 1 from dual"), Dialect::Oracle);
    lines.append(orderByLine(QStringLiteral("A")));
    setSearchLine(lines, QStringLiteral("WHERE X"));
    QCOMPARE(lines.mid(3),
             (QStringList{kWhereMarker, QStringLiteral("WHERE X"), kOrderMarker, QStringLiteral("ORDER BY \"A\"")}));
    setOrderLine(lines, orderByLine(QStringLiteral("B")));
    QCOMPARE(lines.mid(3),
             (QStringList{kWhereMarker, QStringLiteral("WHERE X"), kOrderMarker, QStringLiteral("ORDER BY \"B\"")}));
    setSearchLine(lines, QStringLiteral("WHERE Y"));
    QCOMPARE(lines.mid(3),
             (QStringList{kWhereMarker, QStringLiteral("WHERE Y"), kOrderMarker, QStringLiteral("ORDER BY \"B\"")}));
    // Still seven lines: the second ordering and the second search replaced their lines instead of
    // adding new ones.
    QCOMPARE(lines.size(), 7);
}

void TestLookupStatement::orderingAfterSearchKeepsTheCondition()
{
    QStringList lines = wrappedStatement(kMultiChoiceWrapper, QStringLiteral("select 1 from dual"), Dialect::Oracle);
    setSearchLine(lines, QStringLiteral("WHERE X"));
    // This extra condition lands after the ORDER marker, outside the search region. The next
    // search must therefore replace only "WHERE X" and leave this line in place.
    lines.append(QStringLiteral("AND \"ATIVO\" = 1"));
    setSearchLine(lines, QStringLiteral("WHERE Z"));
    QCOMPARE(lines.mid(3),
             (QStringList{kWhereMarker, QStringLiteral("WHERE Z"), kOrderMarker, QStringLiteral("AND \"ATIVO\" = 1")}));
}

// A caller whose own statement carries a marker text: the last line holding
// it is the dialog's, so the caller's line is left alone.
void TestLookupStatement::markersFoundByTextWhereverTheyAre()
{
    const QString sql = QStringLiteral("select 1 /* Clausula WHERE */ from dual");
    QStringList lines = wrappedStatement(kSingleChoiceWrapper, sql, Dialect::Oracle);
    setSearchLine(lines, QStringLiteral("WHERE X"));
    QCOMPARE(lines.at(1), sql);
    QCOMPARE(lines.at(4), QStringLiteral("WHERE X"));
    // With no match the result is 0, not -1, so a caller cannot tell a missing marker from one on
    // the first line.
    QCOMPARE(lastLineWith(QStringList{QStringLiteral("a")}, kWhereMarker), 0);
}

// The functions under test work on strings and lists alone, so a core application without a
// display is enough.
QTEST_GUILESS_MAIN(TestLookupStatement)
#include "tst_LookupStatement.moc"
