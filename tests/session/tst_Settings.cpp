// The module's settings: file, environment overrides, defaults, and the
// refusal of a password file others can read.
#include "session/Errors.h"
#include "session/Global_Library.h"
#include "session/Query.h"
#include "session/Settings.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

using namespace karvo;

// Checks how ModuleSettings::load() merges an ini file with environment variables, and how the
// resulting dialect travels from the settings to the session's connections and a worker's. Tests
// that need a file write it with writeIni(), point KARVO_SETTINGS at the returned path and only
// then load. File and environment outlive a single test, so init() clears the variables and
// writeIni() replaces the file. In the tables that include refusals, the same body handles both
// outcomes: a thrown Error is compared with what the row expects.
class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void defaultsWithoutFile();
    void fileAndEnvironment();
    void statementDialect_data();
    void statementDialect();
    void connectionsCarryTheDialect_data();
    void connectionsCarryTheDialect();
    void passwordFileReadableByOthersIsRefused();
    void readableByGroupOrWorld_data();
    void readableByGroupOrWorld();
    void rolePasswordForm_data();
    void rolePasswordForm();

private:
    // Lives as long as the test object, so every test and data row shares it. Only the content
    // written last exists at any time.
    QTemporaryDir m_dir;
    QString writeIni(const QByteArray &content, QFile::Permissions permissions);
};

// Qt Test calls this before each test function and each data row, so values set with qputenv() in
// one row, or inherited from the shell, do not reach the next. A variable newly used by these
// tests has to join the list.
void TestSettings::init()
{
    for (const char *name : {"KARVO_SETTINGS", "KARVO_SQL_DRIVER", "KARVO_SQL_DIALECT", "KARVO_ROLE_PASSWORD",
                             "KARVO_PDV_USER", "KARVO_PDV_PASSWORD", "KARVO_LOCALE"})
        qunsetenv(name);
}

// Returns the path to put into KARVO_SETTINGS. It is the same path on each call, so a later call
// replaces the file an earlier one returned. Failure aborts through qFatal() because QVERIFY
// returns without a value, which a function returning QString cannot do.
QString TestSettings::writeIni(const QByteArray &content, QFile::Permissions permissions)
{
    QFile file(m_dir.filePath(QStringLiteral("karvo.ini")));
    // An earlier row may have left the file readable by its owner only, and opening that for
    // writing would fail. The result is ignored because the first call finds nothing to remove.
    file.remove();
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the settings file");
    file.write(content);
    file.close();
    // Comes after writing, so a mode without write permission cannot hinder it. Setting the mode
    // explicitly also replaces whatever the umask gave the new file.
    file.setPermissions(permissions);
    return file.fileName();
}

void TestSettings::defaultsWithoutFile()
{
    // Names a file that is never written. A missing file must yield the defaults, not an Error;
    // leaving the variable unset would leave the choice of file to load().
    qputenv("KARVO_SETTINGS", m_dir.filePath(QStringLiteral("none.ini")).toLocal8Bit());
    const ModuleSettings s = ModuleSettings::load();
    QCOMPARE(s.driver, QStringLiteral("QPSQL"));
    QCOMPARE(s.localeName, QStringLiteral("pt_BR"));
    QVERIFY(s.rolePassword.isEmpty());
}

void TestSettings::fileAndEnvironment()
{
    // The file holds both passwords, so it needs owner-only permissions; anything readable more
    // widely would make load() throw before the first comparison.
    const QString path = writeIni("[Database]\nDriver=QOCI\nRolePassword=ABC123\n[PointOfSale]\nUser=PDV\n"
                                  "Password=PW\n[Locale]\nName=pt_PT\n",
                                  QFile::ReadOwner | QFile::WriteOwner);
    qputenv("KARVO_SETTINGS", path.toLocal8Bit());
    ModuleSettings s = ModuleSettings::load();
    QCOMPARE(s.driver, QStringLiteral("QOCI"));
    QCOMPARE(s.rolePassword, QStringLiteral("ABC123"));
    QCOMPARE(s.pdvUser, QStringLiteral("PDV"));
    QCOMPARE(s.pdvPassword, QStringLiteral("PW"));
    QCOMPARE(s.localeName, QStringLiteral("pt_PT"));

    qputenv("KARVO_SQL_DRIVER", "QPSQL");
    qputenv("KARVO_ROLE_PASSWORD", "XYZ9");
    qputenv("KARVO_PDV_USER", "U2");
    qputenv("KARVO_LOCALE", "pt_BR");
    // The file is unchanged, so differences come from the variables alone. They are read on each
    // load, not remembered from the first.
    s = ModuleSettings::load();
    QCOMPARE(s.driver, QStringLiteral("QPSQL"));
    QCOMPARE(s.rolePassword, QStringLiteral("XYZ9"));
    QCOMPARE(s.pdvUser, QStringLiteral("U2"));
    // KARVO_PDV_PASSWORD stays unset, so the file's value remains although the user beside it is
    // now U2: overrides work value by value, not by section.
    QCOMPARE(s.pdvPassword, QStringLiteral("PW"));
    QCOMPARE(s.localeName, QStringLiteral("pt_BR"));
}

// The statement dialect follows the driver unless the file or the
// environment names one; the environment wins over the file.
void TestSettings::statementDialect_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("environment"); // KARVO_SQL_DIALECT, empty: unset
    QTest::addColumn<QString>("expected");       // "oracle", "postgres" or "error"
    // With neither key present the driver falls back to QPSQL, and the dialect follows from that.
    QTest::newRow("default driver") << QByteArray() << QByteArray() << "postgres";
    QTest::newRow("QOCI") << QByteArray("Driver=QOCI\n") << QByteArray() << "oracle";
    QTest::newRow("QODBC") << QByteArray("Driver=QODBC\n") << QByteArray() << "oracle";
    QTest::newRow("QODBC, postgres in file")
        << QByteArray("Driver=QODBC\nDialect=postgres\n") << QByteArray() << "postgres";
    // Capitalised here and in upper case in the environment row below: dialect names are matched
    // without regard to case, while the expected folder name is lower case.
    QTest::newRow("QPSQL, oracle in file") << QByteArray("Driver=QPSQL\nDialect=Oracle\n") << QByteArray() << "oracle";
    QTest::newRow("environment over file")
        << QByteArray("Driver=QODBC\nDialect=oracle\n") << QByteArray("POSTGRES") << "postgres";
    // An unknown name is an error and does not fall back to the driver's dialect.
    QTest::newRow("unknown dialect") << QByteArray("Dialect=mysql\n") << QByteArray() << "error";
    // Naming a valid dialect does not rescue an unknown driver.
    QTest::newRow("unknown driver") << QByteArray("Driver=QMYSQL\nDialect=postgres\n") << QByteArray() << "error";
}

void TestSettings::statementDialect()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, environment);
    QFETCH(QString, expected);
    // The section header is added here, so rows hold bare keys; an empty row leaves a section
    // without entries.
    qputenv("KARVO_SETTINGS", writeIni("[Database]\n" + file, QFile::ReadOwner | QFile::WriteOwner).toLocal8Bit());
    if (!environment.isEmpty())
        qputenv("KARVO_SQL_DIALECT", environment);
    // Stays outside the try block: a wrong driver or dialect must surface in statementDialect(),
    // and an exception from load() itself fails the test.
    const ModuleSettings s = ModuleSettings::load();
    try {
        const Dialect d = s.statementDialect();
        // Also covers the "error" rows: if nothing is thrown, the folder name differs from "error"
        // and the comparison fails.
        QCOMPARE(dialectFolder(d), expected);
    } catch (const Error &e) {
        QVERIFY2(expected == QLatin1String("error"), qPrintable(e.text()));
    }
}

// Every query on the session's connections, and on a worker's, reads its
// statements in the configured dialect, not in the driver's default.
void TestSettings::connectionsCarryTheDialect_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("dialect");
    QTest::addColumn<QString>("expected");
    QTest::newRow("QODBC") << "QODBC"
                           << ""
                           << "oracle";
    QTest::newRow("QODBC, postgres") << "QODBC"
                                     << "postgres"
                                     << "postgres";
    QTest::newRow("QPSQL") << "QPSQL"
                           << ""
                           << "postgres";
    QTest::newRow("QPSQL, oracle") << "QPSQL"
                                   << "oracle"
                                   << "oracle";
}

void TestSettings::connectionsCarryTheDialect()
{
    QFETCH(QString, driver);
    QFETCH(QString, dialect);
    QFETCH(QString, expected);
    if (!QSqlDatabase::isDriverAvailable(driver))
        QSKIP("the Qt driver is not installed");
    // Filled by hand instead of by load(), so no file takes part. An empty dialect means none was
    // named.
    ModuleSettings settings;
    settings.driver = driver;
    settings.dialect = dialect;
    TGlobal_Library session(settings);
    QCOMPARE(dialectFolder(Query(session.DBXConnection()).dialect()), expected);
    QCOMPARE(dialectFolder(Query(session.SQLconectionThreads()).dialect()), expected);
    // Carries the driver and dialect a worker needs to build a connection of its own, which the
    // block below does.
    SessionSetup setup = session.preparoDeTrabalho();
    QCOMPARE(dialectFolder(setup.dialect), expected);
    const QString worker = QStringLiteral("tst_Settings.worker");
    {
        // The inner block destroys both QSqlDatabase handles before removeDatabase() runs; Qt
        // warns that a connection is still in use if a handle survives.
        const QSqlDatabase db = QSqlDatabase::addDatabase(setup.driver, worker);
        setConnectionDialect(db, setup.dialect);
        QCOMPARE(dialectFolder(connectionDialect(db)), expected);
        // A connection of the same driver added without one keeps the
        // driver's default: the dialect is not shared between connections.
        const QSqlDatabase other = QSqlDatabase::addDatabase(setup.driver, worker + QStringLiteral(".other"));
        // The rows that name a dialect are the telling ones: with QPSQL and oracle, the worker
        // reads oracle while this connection stays with postgres.
        QCOMPARE(connectionDialect(other), dialectOfDriver(driver));
    }
    QSqlDatabase::removeDatabase(worker);
    QSqlDatabase::removeDatabase(worker + QStringLiteral(".other"));
}

void TestSettings::passwordFileReadableByOthersIsRefused()
{
    // Distinctive enough that finding it in the message can only mean the password was copied
    // there.
    const QString secret = QStringLiteral("SECRET42XYZ");
    QString path = writeIni("[Database]\nRolePassword=" + secret.toLatin1() + "\n",
                            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    qputenv("KARVO_SETTINGS", path.toLocal8Bit());
    try {
        ModuleSettings::load();
        // QFAIL records the failure and returns; it does not throw an Error, so the handler below
        // cannot swallow it.
        QFAIL("a password file readable by others was accepted");
    } catch (const Error &e) {
        QVERIFY2(e.text().contains(path), qPrintable(e.text()));
        QVERIFY(!e.text().contains(secret));
    }
    // Without a password in it, the same permissions are fine.
    path = writeIni("[Database]\nDriver=QPSQL\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // KARVO_SETTINGS still fits because writeIni() reuses the path. An Error here would escape and
    // fail the test.
    QCOMPARE(ModuleSettings::load().driver, QStringLiteral("QPSQL"));
}

// Either password in the file makes it private: group- or world-readable is
// refused with the file's name and the way out, never the password itself.
void TestSettings::readableByGroupOrWorld_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("permissions");
    QTest::addColumn<bool>("accepted");
    // Capitals and digits are a form checkedRolePassword() accepts, so a refusal cannot be blamed
    // on the password's form.
    const QByteArray role = "[Database]\nRolePassword=ZQ9ROLESECRET\n";
    const QByteArray pdv = "[PointOfSale]\nUser=PDV\nPassword=Zq9PdvSecret\n";
    const int owner = int(QFile::ReadOwner | QFile::WriteOwner);
    QTest::newRow("role, owner only") << role << owner << true;
    QTest::newRow("role, owner read only") << role << int(QFile::ReadOwner) << true;
    QTest::newRow("role, group") << role << int(owner | QFile::ReadGroup) << false;
    QTest::newRow("role, world") << role << int(owner | QFile::ReadOther) << false;
    QTest::newRow("role, group and world") << role << int(owner | QFile::ReadGroup | QFile::ReadOther) << false;
    QTest::newRow("point of sale, group") << pdv << int(owner | QFile::ReadGroup) << false;
    QTest::newRow("point of sale, world") << pdv << int(owner | QFile::ReadOther) << false;
    QTest::newRow("point of sale, owner only") << pdv << owner << true;
    // Others may write but not read it: nothing of it can leak.
    QTest::newRow("role, group writes") << role << int(owner | QFile::WriteGroup) << true;
}

void TestSettings::readableByGroupOrWorld()
{
    QFETCH(QByteArray, content);
    QFETCH(int, permissions);
    QFETCH(bool, accepted);
    const QString path = writeIni(content, QFile::Permissions(permissions));
    qputenv("KARVO_SETTINGS", path.toLocal8Bit());
    try {
        const ModuleSettings s = ModuleSettings::load();
        QVERIFY2(accepted, "a settings file with a password that others can read was accepted");
        // Guards against an accepted row passing merely because the password was never read. Each
        // row sets just one of the two, hence the "or".
        QVERIFY(!s.rolePassword.isEmpty() || !s.pdvPassword.isEmpty());
    } catch (const Error &e) {
        QVERIFY2(!accepted, qPrintable(e.text()));
        QVERIFY2(e.text().contains(path) && e.text().contains(QStringLiteral("chmod 600")), qPrintable(e.text()));
        QVERIFY(!e.text().contains(QStringLiteral("ZQ9ROLESECRET"))
                && !e.text().contains(QStringLiteral("Zq9PdvSecret")));
    }
}

void TestSettings::rolePasswordForm_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("capitals and digits") << "A1B2C3D4E5F6G7H8I9J0KLMNOPQRS" << true;
    QTest::newRow("leading digit") << "9ABC" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("lower case") << "abc" << false;
    QTest::newRow("quote") << "AB\"C" << false;
    QTest::newRow("blank and more SQL") << "ABC, DBA" << false;
    // Á is an upper-case letter to Unicode, so a check built on QChar::isUpper() would let it
    // through. Only unaccented capitals may pass.
    QTest::newRow("accented") << "ÁBC" << false;
}

void TestSettings::rolePasswordForm()
{
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    try {
        QCOMPARE(checkedRolePassword(password), password);
        // Reached when the password came back unchanged without an Error, which is wrong for a row
        // that expects refusal.
        QVERIFY(accepted);
    } catch (const Error &e) {
        QVERIFY2(!accepted, qPrintable(e.text()));
        // Every string contains the empty string, so the check would fail for the empty row
        // whatever the message says.
        if (!password.isEmpty())
            QVERIFY(!e.text().contains(password));
    }
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_Settings.moc"
