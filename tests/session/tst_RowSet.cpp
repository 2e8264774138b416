// The in-memory row set: the data-type map, nulls kept apart from empty
// text and 0, the cursor, lookups by name and in-memory edits.
#include "session/Dialect.h"
#include "session/Errors.h"
#include "session/RowSet.h"

#include <QLocale>
#include <QSqlField>
#include <QTest>

using namespace karvo;

Q_DECLARE_METATYPE(karvo::FieldType)

class tst_RowSet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void typeMap_data();
    void typeMap();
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

QSqlField pgField(int typeId, QMetaType::Type metaType, int length = -1, int precision = -1)
{
    QSqlField f(QStringLiteral("F"), QMetaType(metaType));
    f.setSqlType(typeId);
    f.setLength(length);
    f.setPrecision(precision);
    return f;
}

RowSet sample()
{
    RowSet rows({{QStringLiteral("CODIGO"), FieldType::Int32},
                 {QStringLiteral("Descricao"), FieldType::Text},
                 {QStringLiteral("PESO"), FieldType::Double},
                 {QStringLiteral("DATA"), FieldType::DateTime}});
    rows.appendRow({1, QStringLiteral("Traseiro"), 80.5, QDateTime(QDate(2026, 3, 5), QTime(10, 30))});
    rows.appendRow({2, QStringLiteral(""), 0.0, QVariant()});
    rows.appendRow({QVariant(), QVariant(), QVariant(), QDate(2026, 3, 6)});
    return rows;
}

} // namespace

void tst_RowSet::typeMap_data()
{
    QTest::addColumn<QSqlField>("field");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<FieldType>("type");
    const int pg = int(Dialect::Postgres);
    const int ora = int(Dialect::Oracle);
    QTest::newRow("pg numeric(12,3)") << pgField(1700, QMetaType::Double, 12, 3) << pg << FieldType::Double;
    QTest::newRow("pg numeric(2,0)") << pgField(1700, QMetaType::Double, 2, 0) << pg << FieldType::Int8;
    QTest::newRow("pg numeric(4,0)") << pgField(1700, QMetaType::Double, 4, 0) << pg << FieldType::Int16;
    QTest::newRow("pg numeric(8,0)") << pgField(1700, QMetaType::Double, 8, 0) << pg << FieldType::Int32;
    QTest::newRow("pg numeric(9,0)") << pgField(1700, QMetaType::Double, 9, 0) << pg << FieldType::Int64;
    QTest::newRow("pg numeric unconstrained") << pgField(1700, QMetaType::Double) << pg << FieldType::Double;
    QTest::newRow("pg int2") << pgField(21, QMetaType::Int) << pg << FieldType::Int16;
    QTest::newRow("pg int8") << pgField(20, QMetaType::LongLong) << pg << FieldType::Int64;
    QTest::newRow("pg date") << pgField(1082, QMetaType::QDate) << pg << FieldType::DateTime;
    QTest::newRow("pg timestamp") << pgField(1114, QMetaType::QDateTime) << pg << FieldType::DateTime;
    QTest::newRow("pg varchar") << pgField(1043, QMetaType::QString, 100) << pg << FieldType::Text;
    QTest::newRow("pg bytea") << pgField(17, QMetaType::QByteArray) << pg << FieldType::Blob;
    QTest::newRow("ora number(15,3)") << pgField(0, QMetaType::Double, 15, 3) << ora << FieldType::Double;
    QTest::newRow("ora number(3,0)") << pgField(0, QMetaType::Double, 3, 0) << ora << FieldType::Int16;
    QTest::newRow("ora number(10,0)") << pgField(0, QMetaType::Double, 10, 0) << ora << FieldType::Int64;
    QTest::newRow("ora date") << pgField(0, QMetaType::QDateTime) << ora << FieldType::DateTime;
    QTest::newRow("ora varchar2") << pgField(0, QMetaType::QString, 40) << ora << FieldType::Text;
}

void tst_RowSet::typeMap()
{
    QFETCH(QSqlField, field);
    QFETCH(int, dialect);
    QFETCH(FieldType, type);
    QCOMPARE(mapFieldType(field, Dialect(dialect)), type);
}

void tst_RowSet::nullsAreDistinct()
{
    const RowSet rows = sample();
    QVERIFY(!rows.isNull(1, 1));
    QCOMPARE(rows.value(1, 1).toString(), QString());
    QVERIFY(!rows.isNull(1, 2));
    QCOMPARE(rows.toDouble(1, 2), 0.0);
    for (int c = 0; c < 3; ++c)
        QVERIFY2(rows.isNull(2, c), qPrintable(rows.fieldDef(c).name));
    QVERIFY(rows.value(2, 0).isNull());
    QCOMPARE(rows.value(2, 0).metaType(), QMetaType(QMetaType::Int));
    QCOMPARE(rows.text(2, 1), QString());
    QVERIFY(rows.isNull(1, 3));
    QCOMPARE(rows.toDateTime(2, 3), QDateTime(QDate(2026, 3, 6), QTime(0, 0)));
}

void tst_RowSet::integerRangeIsChecked()
{
    RowSet rows({{QStringLiteral("N"), FieldType::Int8}});
    rows.appendRow({99});
    QVERIFY_THROWS_EXCEPTION(ConversionError, rows.appendRow({200}));
    QVERIFY_THROWS_EXCEPTION(ConversionError, rows.setValue(0, 0, 1.5));
    rows.setValue(0, 0, QStringLiteral("-12"));
    QCOMPARE(rows.toInt64(0, 0), -12);
}

void tst_RowSet::cursor()
{
    RowSet rows = sample();
    QVERIFY(rows.bof());
    QVERIFY(!rows.eof());
    QCOMPARE(rows.recNo(), 1);
    QStringList seen;
    while (!rows.eof()) {
        seen.append(rows.text(QStringLiteral("CODIGO")));
        rows.next();
    }
    QCOMPARE(seen, (QStringList{"1", "2", ""}));
    QCOMPARE(rows.recNo(), 3); // stays on the last row
    rows.prior();
    QCOMPARE(rows.recNo(), 2);
    QVERIFY(!rows.eof() && !rows.bof());
    rows.first();
    rows.prior();
    QVERIFY(rows.bof());
    QCOMPARE(rows.recNo(), 1);
    rows.setRecNo(3);
    QCOMPARE(rows.toInt64(QStringLiteral("codigo")), 0);
    QVERIFY(rows.isNull(QStringLiteral("codigo")));
    rows.setRecNo(99);
    QCOMPARE(rows.recNo(), 3);
    rows.last();
    QVERIFY(rows.eof());
}

void tst_RowSet::emptyCursor()
{
    RowSet rows({{QStringLiteral("A"), FieldType::Text}});
    QVERIFY(rows.eof() && rows.bof());
    QCOMPARE(rows.recNo(), 0);
    rows.next();
    QVERIFY(rows.eof());
    QVERIFY_THROWS_EXCEPTION(Error, rows.value(QStringLiteral("A")));
}

void tst_RowSet::fieldLookupIgnoresCase()
{
    const RowSet rows = sample();
    QCOMPARE(rows.findField(QStringLiteral("descricao")), 1);
    QCOMPARE(rows.findField(QStringLiteral("DESCRICAO")), 1);
    QCOMPARE(rows.findField(QStringLiteral("DESCRICAO ")), -1);
    QVERIFY_THROWS_EXCEPTION(Error, rows.fieldIndex(QStringLiteral("NAO_EXISTE")));
    QCOMPARE(rows.fieldNames(), (QStringList{"CODIGO", "Descricao", "PESO", "DATA"}));
}

void tst_RowSet::editsAndFlags()
{
    RowSet rows({{QStringLiteral("SEL"), FieldType::Text}, {QStringLiteral("CODIGO"), FieldType::Int32}});
    rows.appendRow({QStringLiteral("N"), 1});
    rows.appendRow({QStringLiteral("N"), 2});
    rows.setValue(1, 0, QStringLiteral("S"));
    QCOMPARE(rows.text(0, 0), QStringLiteral("N"));
    QCOMPARE(rows.text(1, 0), QStringLiteral("S"));
    rows.setValue(0, 1, QVariant());
    QVERIFY(rows.isNull(0, 1));

    QCOMPARE(rows.fieldDef(1).providerFlags, ProviderFlags(pfInUpdate) | pfInWhere);
    rows.setProviderFlags(1, ProviderFlags(pfInKey) | pfInWhere);
    rows.setRequired(1, true);
    QVERIFY(rows.fieldDef(1).providerFlags.testFlag(pfInKey));
    QVERIFY(!rows.fieldDef(1).providerFlags.testFlag(pfInUpdate));
    QVERIFY(rows.fieldDef(1).required);
    QVERIFY(!rows.fieldDef(0).required);
}

void tst_RowSet::daysRoundTrip()
{
    QCOMPARE(toDays(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    QCOMPARE(toDays(QDateTime(QDate(2026, 3, 5), QTime(3, 0))), 46086.125);
    QCOMPARE(fromDays(46086.125), QDateTime(QDate(2026, 3, 5), QTime(3, 0)));
    QCOMPARE(fromDays(-0.5), QDateTime(QDate(1899, 12, 29), QTime(12, 0)));
}

void tst_RowSet::textForms()
{
    const RowSet rows = sample();
    QCOMPARE(rows.text(0, 2), QStringLiteral("80,5"));
    QCOMPARE(rows.text(0, 3), QStringLiteral("05/03/2026 10:30:00"));
    QCOMPARE(rows.text(2, 3), QStringLiteral("06/03/2026"));
    QCOMPARE(rows.text(0, 0), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(tst_RowSet)
#include "tst_RowSet.moc"
