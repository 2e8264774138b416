// The module's start keeps the process's local time zone loaded without
// changing which zone it is.

#include "session/ModuleLocale.h"

#include <QDateTime>
#include <QFile>
#include <QTest>
#include <QTimeZone>

#include <ctime>

using namespace karvo;

namespace {

// A null value removes the variable, while an empty one that is not null sets it to empty text.
// tzset() makes the C library read the variable again, so a later local time does not use the zone
// it had loaded before.
void setZoneVariable(const QByteArray &value)
{
    // isNull() and not isEmpty(): a test for emptiness would turn the UTC case into the unset one.
    if (value.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", value);
    ::tzset();
}

} // namespace

class TestModuleLocale : public QObject {
    Q_OBJECT
private slots:
    void zoneVariableAfterStart_data();
    void zoneVariableAfterStart();
    void localTimesStayTheSame();
    // Runs after each test function and each data row, so a zone set by one row does not reach the
    // next.
    void cleanup() { setZoneVariable(m_zoneBefore); }

private:
    // Read while the test object is built, before a test changes the variable; null stands for
    // unset, as setZoneVariable() expects.
    const QByteArray m_zoneBefore = qEnvironmentVariableIsSet("TZ") ? qgetenv("TZ") : QByteArray();
};

void TestModuleLocale::zoneVariableAfterStart_data()
{
    QTest::addColumn<QByteArray>("before"); // null: unset
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("unset names the system's zone file") << QByteArray() << QByteArray(":/etc/localtime");
    QTest::newRow("a zone of the user's stays") << QByteArray("America/Cuiaba") << QByteArray("America/Cuiaba");
    QTest::newRow("empty (UTC) stays") << QByteArray("") << QByteArray("");
}

void TestModuleLocale::zoneVariableAfterStart()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    if (!QFile::exists(QStringLiteral("/etc/localtime")))
        QSKIP("this system has no /etc/localtime");
    setZoneVariable(before);
    applyModuleLocale(QStringLiteral("pt_BR"));
    // Needed besides the comparison below: an unset variable reads as a null QByteArray, which
    // compares equal to the empty one that the UTC row expects.
    QVERIFY(qEnvironmentVariableIsSet("TZ"));
    QCOMPARE(qgetenv("TZ"), after);
}

// Qt and the C library see the same zone before and after: its name and the
// offsets of a summer and a winter moment.
void TestModuleLocale::localTimesStayTheSame()
{
    if (!QFile::exists(QStringLiteral("/etc/localtime")))
        QSKIP("this system has no /etc/localtime");
    setZoneVariable(QByteArray());
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    const QDateTime summer(QDate(2026, 1, 5), QTime(6, 30));
    const QDateTime winter(QDate(2026, 7, 5), QTime(6, 30));
    // The offsets are taken as plain numbers before the call. New QDateTime objects are built
    // after it, so the conversion to local time is done again under the changed variable.
    const int summerOffset = summer.offsetFromUtc(), winterOffset = winter.offsetFromUtc();
    applyModuleLocale(QStringLiteral("pt_BR"));
    QCOMPARE(QTimeZone::systemTimeZoneId(), zone);
    QCOMPARE(QDateTime(QDate(2026, 1, 5), QTime(6, 30)).offsetFromUtc(), summerOffset);
    QCOMPARE(QDateTime(QDate(2026, 7, 5), QTime(6, 30)).offsetFromUtc(), winterOffset);
}

QTEST_GUILESS_MAIN(TestModuleLocale)
#include "tst_ModuleLocale.moc"
