// The in-memory row set: the data-type map, nulls kept apart from empty
// text and 0, the cursor, lookups by name and in-memory edits.
#include "session/Dialect.h"
#include "session/Errors.h"
#include "session/RowSet.h"

#include <QLocale>
#include <QSqlField>
#include <QTest>

using namespace karvo;

// Lets the test tables carry the enumeration as a column, through QVariant.
Q_DECLARE_METATYPE(karvo::FieldType)

class TestRowSet : public QObject {
    Q_OBJECT
private slots:
    // A locale with a decimal comma on purpose: textForms() expects its output, while the number
    // texts with a decimal point must still be read correctly under it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void typeMap_data();
    void typeMap();
    void numbersGivenAsText_data();
    void numbersGivenAsText();
    void numberTextsThatAreNotNumbers_data();
    void numberTextsThatAreNotNumbers();
    void nullsAreDistinct();
    void integerRangeIsChecked();
    void cursor();
    void emptyCursor();
    void fieldLookupIgnoresCase();
    void editsAndFlags();
    void daysRoundTrip();
    void textForms();
};

namespace {

// Builds a field as a driver would describe it, with no database. The precision argument carries
// the scale, the digits after the decimal point; -1 for length or precision is Qt's mark for
// unknown.
QSqlField describedField(int typeId, QMetaType::Type metaType, int length = -1, int precision = -1)
{
    QSqlField f(QStringLiteral("F"), QMetaType(metaType));
    f.setSqlType(typeId);
    f.setLength(length);
    f.setPrecision(precision);
    return f;
}

// Three rows that differ in what they leave out: a full one, one with empty text and zero, and one
// of nulls. The tests below address them as rows 0, 1 and 2, so a change here moves their expected
// values.
RowSet sample()
{
    RowSet rows({{QStringLiteral("CODIGO"), FieldType::Int32},
                 {QStringLiteral("Descricao"), FieldType::Text},
                 {QStringLiteral("PESO"), FieldType::Double},
                 {QStringLiteral("DATA"), FieldType::DateTime}});
    rows.appendRow({1, QStringLiteral("Traseiro"), 80.5, QDateTime(QDate(2026, 3, 5), QTime(10, 30))});
    rows.appendRow({2, QStringLiteral(""), 0.0, QVariant()});
    // A plain QDate goes into the DateTime column; nullsAreDistinct() expects it back as midnight
    // of that day.
    rows.appendRow({QVariant(), QVariant(), QVariant(), QDate(2026, 3, 6)});
    return rows;
}

} // namespace

Q_DECLARE_METATYPE(karvo::ColumnTypes)

// What each Qt driver reports of a column, as its QSqlField (type id,
// length, precision, the value's type), and the field type the map must
// give. The QOCI rows are what Qt 6.4's QOCI builds under high precision:
// every NUMBER a QString field whose length is the declared precision (38
// when undeclared) and whose precision is the scale (-127 undeclared); the
// QODBC rows what QODBC builds from SQLDescribeCol (scale 0 reported as -1).
void TestRowSet::typeMap_data()
{
    QTest::addColumn<QSqlField>("field");
    QTest::addColumn<ColumnTypes>("types");
    QTest::addColumn<FieldType>("type");
    const auto pg = ColumnTypes::Postgres;
    // A scale above zero makes the column a Double whatever its length. With scale 0 the number of
    // digits chooses the integer width, as the next rows show.
    QTest::newRow("pg numeric(12,3)") << describedField(1700, QMetaType::Double, 12, 3) << pg << FieldType::Double;
    // Two digits reach 99, which fits the 127 of an Int8; four digits reach 9999, within the 32767
    // of an Int16.
    QTest::newRow("pg numeric(2,0)") << describedField(1700, QMetaType::Double, 2, 0) << pg << FieldType::Int8;
    QTest::newRow("pg numeric(4,0)") << describedField(1700, QMetaType::Double, 4, 0) << pg << FieldType::Int16;
    QTest::newRow("pg numeric(8,0)") << describedField(1700, QMetaType::Double, 8, 0) << pg << FieldType::Int32;
    // The step from Int32 to Int64 lies between 8 and 9 digits, although 999999999 would still fit
    // 32 bits. A change of this limit changes the field type callers see.
    QTest::newRow("pg numeric(9,0)") << describedField(1700, QMetaType::Double, 9, 0) << pg << FieldType::Int64;
    // Length and scale are both unknown here, so the column may hold fractions and must not become
    // an integer.
    QTest::newRow("pg numeric unconstrained") << describedField(1700, QMetaType::Double) << pg << FieldType::Double;
    QTest::newRow("pg int2") << describedField(21, QMetaType::Int) << pg << FieldType::Int16;
    QTest::newRow("pg int8") << describedField(20, QMetaType::LongLong) << pg << FieldType::Int64;
    QTest::newRow("pg date") << describedField(1082, QMetaType::QDate) << pg << FieldType::DateTime;
    QTest::newRow("pg timestamp") << describedField(1114, QMetaType::QDateTime) << pg << FieldType::DateTime;
    QTest::newRow("pg varchar") << describedField(1043, QMetaType::QString, 100) << pg << FieldType::Text;
    QTest::newRow("pg bytea") << describedField(17, QMetaType::QByteArray) << pg << FieldType::Blob;

    const auto oci = ColumnTypes::Oci;
    QTest::newRow("oci NUMBER(15,3)") << describedField(2, QMetaType::QString, 15, 3) << oci << FieldType::Double;
    QTest::newRow("oci NUMBER(2)") << describedField(2, QMetaType::QString, 2, 0) << oci << FieldType::Int8;
    // Three digits reach 999, too much for an Int8, so this is the first length that needs an
    // Int16.
    QTest::newRow("oci NUMBER(3)") << describedField(2, QMetaType::QString, 3, 0) << oci << FieldType::Int16;
    QTest::newRow("oci NUMBER(8)") << describedField(2, QMetaType::QString, 8, 0) << oci << FieldType::Int32;
    QTest::newRow("oci NUMBER(10)") << describedField(2, QMetaType::QString, 10, 0) << oci << FieldType::Int64;
    // 38 digits go far beyond the 19 of a 64-bit integer, so a whole number this long becomes a
    // Double in spite of its scale of 0.
    QTest::newRow("oci NUMBER(38)") << describedField(2, QMetaType::QString, 38, 0) << oci << FieldType::Double;
    // The length is the same 38 as in the row above; the scale of -127 marks an undeclared number,
    // which may have a fraction.
    QTest::newRow("oci NUMBER") << describedField(2, QMetaType::QString, 38, -127) << oci << FieldType::Double;
    QTest::newRow("oci FLOAT") << describedField(2, QMetaType::QString, 126, -127) << oci << FieldType::Double;
    QTest::newRow("oci DATE") << describedField(12, QMetaType::QDateTime, 38, 0) << oci << FieldType::DateTime;
    QTest::newRow("oci TIMESTAMP") << describedField(187, QMetaType::QDateTime, 38, 6) << oci << FieldType::DateTime;
    QTest::newRow("oci VARCHAR2(40)") << describedField(1, QMetaType::QString, 40, 0) << oci << FieldType::Text;
    QTest::newRow("oci CHAR(1)") << describedField(96, QMetaType::QString, 1, 0) << oci << FieldType::Text;
    // CLOB and BLOB arrive with the same value type, length and scale. The type id, 112 or 113, is
    // what tells text from bytes.
    QTest::newRow("oci CLOB") << describedField(112, QMetaType::QByteArray, 38, 0) << oci << FieldType::Text;
    QTest::newRow("oci BLOB") << describedField(113, QMetaType::QByteArray, 38, 0) << oci << FieldType::Blob;
    QTest::newRow("oci RAW") << describedField(23, QMetaType::QByteArray, 38, 0) << oci << FieldType::Blob;

    const auto odbc = ColumnTypes::Odbc;
    QTest::newRow("odbc numeric(10,3)") << describedField(2, QMetaType::Double, 10, 3) << odbc << FieldType::Double;
    // A scale of -1 counts as 0 for the numeric and decimal ids, so the digits choose the integer
    // width here too.
    QTest::newRow("odbc numeric(4,0)") << describedField(2, QMetaType::Double, 4, -1) << odbc << FieldType::Int16;
    QTest::newRow("odbc decimal(10,0)") << describedField(3, QMetaType::Double, 10, -1) << odbc << FieldType::Int64;
    // The same -1 on a floating-point column must not make it an integer: the type id 8 decides
    // before length and scale are looked at.
    QTest::newRow("odbc double") << describedField(8, QMetaType::Double, 15, -1) << odbc << FieldType::Double;
    QTest::newRow("odbc integer") << describedField(4, QMetaType::Int, 10, -1) << odbc << FieldType::Int32;
    QTest::newRow("odbc smallint") << describedField(5, QMetaType::Short, 5, -1) << odbc << FieldType::Int16;
    QTest::newRow("odbc bigint") << describedField(-5, QMetaType::LongLong, 19, -1) << odbc << FieldType::Int64;
    QTest::newRow("odbc type_date") << describedField(91, QMetaType::QDate, 10, -1) << odbc << FieldType::DateTime;
    QTest::newRow("odbc type_timestamp") << describedField(93, QMetaType::QDateTime, 26, 6) << odbc
                                         << FieldType::DateTime;
    QTest::newRow("odbc wvarchar") << describedField(-9, QMetaType::QString, 40, -1) << odbc << FieldType::Text;
    QTest::newRow("odbc longvarchar") << describedField(-1, QMetaType::QString, 8190, -1) << odbc << FieldType::Text;
    // The reported length is -1 here, so the map has to reach Blob without a usable length.
    QTest::newRow("odbc longvarbinary") << describedField(-4, QMetaType::QByteArray, -1, -1) << odbc << FieldType::Blob;
}

void TestRowSet::typeMap()
{
    QFETCH(QSqlField, field);
    QFETCH(ColumnTypes, types);
    QFETCH(FieldType, type);
    QCOMPARE(mapFieldType(field, types), type);
}

// Under high precision QOCI and QODBC hand every number over as the text
// the server or the ODBC driver wrote: the row set keeps it as the number
// of the field's type, whatever the module's own locale. Oracle writes the
// session's decimal character, which may be a comma.
void TestRowSet::numbersGivenAsText_data()
{
    // The field type travels as an int in this table and is turned back into the enumeration when
    // the row set is built.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("odbc numeric(10,3)") << int(FieldType::Double) << "1.500" << QVariant(1.5);
    // A single comma is taken as the decimal character, so "1,5" and "1.5" give the same 1.5.
    QTest::newRow("oracle comma") << int(FieldType::Double) << "1,5" << QVariant(1.5);
    QTest::newRow("oracle no leading zero") << int(FieldType::Double) << "-.25" << QVariant(-0.25);
    QTest::newRow("exponent") << int(FieldType::Double) << "1.5E+20" << QVariant(1.5e20);
    QTest::newRow("whole") << int(FieldType::Int32) << "3001" << QVariant(3001);
    // Decimals that are all zero are accepted for a whole number. The point is not a thousands
    // separator, though the default locale uses it as one: the result is 12, not 12000.
    QTest::newRow("whole with zero decimals") << int(FieldType::Int16) << "12.000" << QVariant(12);
    // This is 2^53 + 1, the first whole number a double cannot hold. Read by way of a double it
    // would come out as 9007199254740992, so the text has to be converted straight to an integer.
    QTest::newRow("int64 beyond a double's digits")
        << int(FieldType::Int64) << "9007199254740993" << QVariant(qlonglong(9007199254740993LL));
}

void TestRowSet::numbersGivenAsText()
{
    QFETCH(int, type);
    QFETCH(QString, given);
    QFETCH(QVariant, stored);
    RowSet rows({{QStringLiteral("N"), FieldType(type)}});
    rows.appendRow({given});
    QCOMPARE(rows.value(0, 0), stored);
}

void TestRowSet::numberTextsThatAreNotNumbers_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("given");
    // With both a point and a comma the text is refused: no guess is made about which one
    // separates groups.
    QTest::newRow("group and decimal") << int(FieldType::Double) << "1.234,5";
    QTest::newRow("two commas") << int(FieldType::Double) << "1,2,3";
    // A fraction is neither rounded nor cut off. Compare "12.000" above, which loses nothing as a
    // whole number.
    QTest::newRow("fraction into a whole number") << int(FieldType::Int32) << "1.5";
    QTest::newRow("letters") << int(FieldType::Int64) << "3001, 3002";
}

void TestRowSet::numberTextsThatAreNotNumbers()
{
    QFETCH(int, type);
    QFETCH(QString, given);
    RowSet rows({{QStringLiteral("N"), FieldType(type)}});
    // The conversion happens while the row is appended, so a bad text shows up there and not at a
    // later read.
    QVERIFY_THROWS_EXCEPTION(ConversionError, rows.appendRow({given}));
}

void TestRowSet::nullsAreDistinct()
{
    const RowSet rows = sample();
    QVERIFY(!rows.isNull(1, 1));
    QCOMPARE(rows.value(1, 1).toString(), QString());
    QVERIFY(!rows.isNull(1, 2));
    QCOMPARE(rows.toDouble(1, 2), 0.0);
    for (int c = 0; c < 3; ++c)
        QVERIFY2(rows.isNull(2, c), qPrintable(rows.fieldDef(c).name));
    QVERIFY(rows.value(2, 0).isNull());
    // The null still carries the column's type: a null of an Int32 field is a null int, not an
    // invalid QVariant.
    QCOMPARE(rows.value(2, 0).metaType(), QMetaType(QMetaType::Int));
    QCOMPARE(rows.text(2, 1), QString());
    QVERIFY(rows.isNull(1, 3));
    QCOMPARE(rows.toDateTime(2, 3), QDateTime(QDate(2026, 3, 6), QTime(0, 0)));
}

void TestRowSet::integerRangeIsChecked()
{
    RowSet rows({{QStringLiteral("N"), FieldType::Int8}});
    rows.appendRow({99});
    // An Int8 ends at 127, so 200 throws where it would otherwise wrap to a negative number. The
    // 99 above is within range.
    QVERIFY_THROWS_EXCEPTION(ConversionError, rows.appendRow({200}));
    QVERIFY_THROWS_EXCEPTION(ConversionError, rows.setValue(0, 0, 1.5));
    // setValue() converts as appendRow() does: text holding a whole number is accepted, while the
    // 1.5 of the line before is refused.
    rows.setValue(0, 0, QStringLiteral("-12"));
    QCOMPARE(rows.toInt64(0, 0), -12);
}

void TestRowSet::cursor()
{
    RowSet rows = sample();
    // A filled row set stands on its first row without a call of first(), and record numbers count
    // from 1 while row indexes count from 0.
    QVERIFY(rows.bof());
    QVERIFY(!rows.eof());
    QCOMPARE(rows.recNo(), 1);
    QStringList seen;
    // next() on the last row sets eof() and leaves the position there. The loop therefore takes
    // three turns, the last giving empty text for the null code.
    while (!rows.eof()) {
        seen.append(rows.text(QStringLiteral("CODIGO")));
        rows.next();
    }
    QCOMPARE(seen, (QStringList{"1", "2", ""}));
    QCOMPARE(rows.recNo(), 3); // stays on the last row
    // Moving back clears eof() and goes from row 3 to row 2, not from a place after the end to row
    // 3.
    rows.prior();
    QCOMPARE(rows.recNo(), 2);
    QVERIFY(!rows.eof() && !rows.bof());
    rows.first();
    rows.prior();
    QVERIFY(rows.bof());
    QCOMPARE(rows.recNo(), 1);
    rows.setRecNo(3);
    // A null reads as 0 through toInt64(), so isNull() is what tells it from a stored 0.
    QCOMPARE(rows.toInt64(QStringLiteral("codigo")), 0);
    QVERIFY(rows.isNull(QStringLiteral("codigo")));
    // A number past the end is limited to the last row and does not throw.
    rows.setRecNo(99);
    QCOMPARE(rows.recNo(), 3);
    // last() sets eof() along with the position, so a loop on !eof() begun after it would take no
    // turn.
    rows.last();
    QVERIFY(rows.eof());
}

void TestRowSet::emptyCursor()
{
    RowSet rows({{QStringLiteral("A"), FieldType::Text}});
    // With no rows both ends are true at once and the record number is 0, so a loop on !eof() does
    // not start.
    QVERIFY(rows.eof() && rows.bof());
    QCOMPARE(rows.recNo(), 0);
    rows.next();
    QVERIFY(rows.eof());
    // Reading by field name needs a current row; without one it throws where a null could be
    // mistaken for data.
    QVERIFY_THROWS_EXCEPTION(Error, rows.value(QStringLiteral("A")));
}

void TestRowSet::fieldLookupIgnoresCase()
{
    const RowSet rows = sample();
    QCOMPARE(rows.findField(QStringLiteral("descricao")), 1);
    QCOMPARE(rows.findField(QStringLiteral("DESCRICAO")), 1);
    // Case is ignored but blanks count. findField() answers -1 for an unknown name, where
    // fieldIndex() throws.
    QCOMPARE(rows.findField(QStringLiteral("DESCRICAO ")), -1);
    QVERIFY_THROWS_EXCEPTION(Error, rows.fieldIndex(QStringLiteral("NAO_EXISTE")));
    QCOMPARE(rows.fieldNames(), (QStringList{"CODIGO", "Descricao", "PESO", "DATA"}));
}

void TestRowSet::editsAndFlags()
{
    RowSet rows({{QStringLiteral("SEL"), FieldType::Text}, {QStringLiteral("CODIGO"), FieldType::Int32}});
    rows.appendRow({QStringLiteral("N"), 1});
    rows.appendRow({QStringLiteral("N"), 2});
    rows.setValue(1, 0, QStringLiteral("S"));
    QCOMPARE(rows.text(0, 0), QStringLiteral("N"));
    QCOMPARE(rows.text(1, 0), QStringLiteral("S"));
    // An invalid QVariant makes the cell null, whatever the field's type.
    rows.setValue(0, 1, QVariant());
    QVERIFY(rows.isNull(0, 1));

    QCOMPARE(rows.fieldDef(1).providerFlags, ProviderFlags(pfInUpdate) | pfInWhere);
    // The new flags replace the whole set: pfInUpdate, part of the default checked above, is gone
    // afterwards because it is not named here.
    rows.setProviderFlags(1, ProviderFlags(pfInKey) | pfInWhere);
    rows.setRequired(1, true);
    QVERIFY(rows.fieldDef(1).providerFlags.testFlag(pfInKey));
    QVERIFY(!rows.fieldDef(1).providerFlags.testFlag(pfInUpdate));
    QVERIFY(rows.fieldDef(1).required);
    QVERIFY(!rows.fieldDef(0).required);
}

void TestRowSet::daysRoundTrip()
{
    // Day 0 is 30 December 1899. The whole part counts days from it and the fraction is the time
    // of day: 0.125 * 24 gives the 3:00 of the next line.
    QCOMPARE(toDays(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    QCOMPARE(toDays(QDateTime(QDate(2026, 3, 5), QTime(3, 0))), 46086.125);
    QCOMPARE(fromDays(46086.125), QDateTime(QDate(2026, 3, 5), QTime(3, 0)));
    // Negative values split downwards: -0.5 is day -1 plus half a day, noon of the 29th. Cutting
    // off towards zero would keep the 30th.
    QCOMPARE(fromDays(-0.5), QDateTime(QDate(1899, 12, 29), QTime(12, 0)));
    // A fraction a hair below the next midnight is that midnight, not a
    // time of 24:00 on the day before.
    QCOMPARE(fromDays(46086.0 - 1e-10), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
}

void TestRowSet::textForms()
{
    const RowSet rows = sample();
    QCOMPARE(rows.text(0, 2), QStringLiteral("80,5"));
    QCOMPARE(rows.text(0, 3), QStringLiteral("05/03/2026 10:30:00"));
    // The cell holds midnight, and a time of midnight is left out of the text; row 0 shows its
    // time because it has one.
    QCOMPARE(rows.text(2, 3), QStringLiteral("06/03/2026"));
    QCOMPARE(rows.text(0, 0), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(TestRowSet)
#include "tst_RowSet.moc"
