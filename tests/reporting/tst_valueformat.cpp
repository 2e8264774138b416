// Display formats in the Brazilian locale: numbers, dates, blank when zero.

#include "reporting/ValueFormat.h"

#include <QTest>

using namespace karvo::reporting;

class TestValueFormat : public QObject {
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void values_data();
    void values();

private:
    // Passed to every call, so the expected texts do not depend on the locale of the machine
    // running the tests.
    const QLocale brazil{QLocale::Portuguese, QLocale::Brazil};
};

// A format has up to three sections split by semicolons: positive, negative, zero. In it "." and
// "," are fixed signs for the decimal point and for grouping; the characters printed come from the
// locale.
void TestValueFormat::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    const QString weight = QStringLiteral("#,0.000;-#,0.000");
    QTest::newRow("weight") << 1234.5 << weight << "1.234,500";
    QTest::newRow("weight, millions") << 1234567.0 << weight << "1.234.567,000";
    QTest::newRow("weight, negative section") << -1234.5 << weight << "-1.234,500";
    // Without a third section, zero takes the first one.
    QTest::newRow("weight, zero") << 0.0 << weight << "0,000";
    // A double cannot hold 2.0005 exactly, so this is a tie only in its decimal form; the higher
    // neighbour is expected.
    QTest::newRow("weight, rounds half up") << 2.0005 << weight << "2,001";
    // At three places nothing is left of the value, so the minus sign must go as well.
    QTest::newRow("weight, negative rounding to zero") << -0.0004 << weight << "0,000";
    // Rounding carries into a fourth integer digit, so grouping has to follow the rounded value.
    QTest::newRow("weight, under a thousand") << 999.9996 << weight << "1.000,000";
    QTest::newRow("integer") << 12.0 << "0"
                             << "12";
    QTest::newRow("integer rounds") << 7.6 << "0"
                                    << "8";
    QTest::newRow("integer has no separators") << 1234567.0 << "0"
                                               << "1234567";
    QTest::newRow("negative without own section") << -3.0 << "0.00"
                                                  << "-3,00";
    // The negative section brings its own signs, so no minus is added to it.
    QTest::newRow("parenthesised negative") << -3.0 << "0.0;(0.0)"
                                            << "(3,0)";
    QTest::newRow("optional decimals dropped") << 1.5 << "#,##0.##"
                                               << "1,5";
    // "#" prints no digit for an integer part of zero, where "0" would give "0,50".
    QTest::newRow("optional integer digit") << 0.5 << "#.00"
                                            << ",50";
    QTest::newRow("literal suffix") << 2.0 << "0.00 kg"
                                    << "2,00 kg";
    // Inside quotes a semicolon is plain text and does not start a new section.
    QTest::newRow("quoted literal") << 2.0 << "0 \"pç;s\""
                                    << "2 pç;s";
    QTest::newRow("zero section") << 0.0 << "0.0;-0.0;nada"
                                  << "nada";
}

void TestValueFormat::numbers()
{
    QFETCH(double, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(formatNumber(value, format, brazil), expected);
}

void TestValueFormat::values_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("blankWhenZero");
    QTest::addColumn<QString>("expected");
    const QDateTime morning(QDate(2026, 3, 5), QTime(8, 9, 10));
    // A time of exactly midnight makes the default text show the date alone.
    const QDateTime midnight(QDate(2026, 3, 5), QTime(0, 0));
    // Null stays apart from zero: the format "0" does not turn it into "0".
    QTest::newRow("null prints nothing") << QVariant() << "0" << false << "";
    QTest::newRow("text as it is") << QVariant(QStringLiteral("Traseiro Serrote")) << "0" << false
                                   << "Traseiro Serrote";
    QTest::newRow("integer, no format") << QVariant(qlonglong(-42)) << "" << false << "-42";
    QTest::newRow("float, no format, decimal comma") << QVariant(2.5) << "" << false << "2,5";
    // Without a format the locale gives only the decimal comma, not the thousands separator.
    QTest::newRow("float, no format, no grouping") << QVariant(12345.25) << "" << false << "12345,25";
    QTest::newRow("blank when zero, integer") << QVariant(qlonglong(0)) << "0" << true << "";
    QTest::newRow("blank when zero, float") << QVariant(0.0) << "#,0.000;-#,0.000" << true << "";
    QTest::newRow("zero kept when not blank") << QVariant(0.0) << "#,0.000;-#,0.000" << false << "0,000";
    QTest::newRow("non-zero with blank when zero") << QVariant(qlonglong(3)) << "0" << true << "3";
    QTest::newRow("date, default text") << QVariant(midnight) << "" << false << "05/03/2026";
    QTest::newRow("date and time, default text") << QVariant(morning) << "" << false << "05/03/2026 08:09:10";
    // "mm" has two meanings in one format: the month in the date part, the minutes after "hh".
    // Here they print 03 and 09.
    QTest::newRow("date-time format") << QVariant(morning) << "dd/mm/yyyy hh:mm" << false << "05/03/2026 08:09";
    QTest::newRow("minutes as nn") << QVariant(morning) << "hh:nn" << false << "08:09";
    QTest::newRow("month without hour") << QVariant(morning) << "mm/yyyy" << false << "03/2026";
}

void TestValueFormat::values()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(bool, blankWhenZero);
    QFETCH(QString, expected);
    // Unlike formatNumber above, this entry point takes a QVariant, so null, text and dates go
    // through it too.
    QCOMPARE(formatValue(value, format, brazil, blankWhenZero), expected);
}

QTEST_GUILESS_MAIN(TestValueFormat)
#include "tst_valueformat.moc"
