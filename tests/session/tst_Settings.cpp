// The module's settings: file, environment overrides, defaults, and the
// refusal of a password file others can read.
#include "session/Errors.h"
#include "session/Global_Library.h"
#include "session/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace karvo;

class tst_Settings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void defaultsWithoutFile();
    void fileAndEnvironment();
    void passwordFileReadableByOthersIsRefused();
    void readableByGroupOrWorld_data();
    void readableByGroupOrWorld();
    void rolePasswordForm_data();
    void rolePasswordForm();

private:
    QTemporaryDir m_dir;
    QString writeIni(const QByteArray &content, QFile::Permissions permissions);
};

void tst_Settings::init()
{
    for (const char *name : {"KARVO_SETTINGS", "KARVO_SQL_DRIVER", "KARVO_ROLE_PASSWORD", "KARVO_PDV_USER",
                             "KARVO_PDV_PASSWORD", "KARVO_LOCALE"})
        qunsetenv(name);
}

QString tst_Settings::writeIni(const QByteArray &content, QFile::Permissions permissions)
{
    QFile file(m_dir.filePath(QStringLiteral("karvo.ini")));
    file.remove();
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the settings file");
    file.write(content);
    file.close();
    file.setPermissions(permissions);
    return file.fileName();
}

void tst_Settings::defaultsWithoutFile()
{
    qputenv("KARVO_SETTINGS", m_dir.filePath(QStringLiteral("none.ini")).toLocal8Bit());
    const ModuleSettings s = ModuleSettings::load();
    QCOMPARE(s.driver, QStringLiteral("QPSQL"));
    QCOMPARE(s.localeName, QStringLiteral("pt_BR"));
    QVERIFY(s.rolePassword.isEmpty());
}

void tst_Settings::fileAndEnvironment()
{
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
    s = ModuleSettings::load();
    QCOMPARE(s.driver, QStringLiteral("QPSQL"));
    QCOMPARE(s.rolePassword, QStringLiteral("XYZ9"));
    QCOMPARE(s.pdvUser, QStringLiteral("U2"));
    QCOMPARE(s.pdvPassword, QStringLiteral("PW"));
    QCOMPARE(s.localeName, QStringLiteral("pt_BR"));
}

void tst_Settings::passwordFileReadableByOthersIsRefused()
{
    const QString secret = QStringLiteral("SECRET42XYZ");
    QString path = writeIni("[Database]\nRolePassword=" + secret.toLatin1() + "\n",
                            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    qputenv("KARVO_SETTINGS", path.toLocal8Bit());
    try {
        ModuleSettings::load();
        QFAIL("a password file readable by others was accepted");
    } catch (const Error &e) {
        QVERIFY2(e.text().contains(path), qPrintable(e.text()));
        QVERIFY(!e.text().contains(secret));
    }
    // Without a password in it, the same permissions are fine.
    path = writeIni("[Database]\nDriver=QPSQL\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QCOMPARE(ModuleSettings::load().driver, QStringLiteral("QPSQL"));
}

// Either password in the file makes it private: group- or world-readable is
// refused with the file's name and the way out, never the password itself.
void tst_Settings::readableByGroupOrWorld_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("permissions");
    QTest::addColumn<bool>("accepted");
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

void tst_Settings::readableByGroupOrWorld()
{
    QFETCH(QByteArray, content);
    QFETCH(int, permissions);
    QFETCH(bool, accepted);
    const QString path = writeIni(content, QFile::Permissions(permissions));
    qputenv("KARVO_SETTINGS", path.toLocal8Bit());
    try {
        const ModuleSettings s = ModuleSettings::load();
        QVERIFY2(accepted, "a settings file with a password that others can read was accepted");
        QVERIFY(!s.rolePassword.isEmpty() || !s.pdvPassword.isEmpty());
    } catch (const Error &e) {
        QVERIFY2(!accepted, qPrintable(e.text()));
        QVERIFY2(e.text().contains(path) && e.text().contains(QStringLiteral("chmod 600")), qPrintable(e.text()));
        QVERIFY(!e.text().contains(QStringLiteral("ZQ9ROLESECRET")) && !e.text().contains(QStringLiteral("Zq9PdvSecret")));
    }
}

void tst_Settings::rolePasswordForm_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("capitals and digits") << "A1B2C3D4E5F6G7H8I9J0KLMNOPQRS" << true;
    QTest::newRow("leading digit") << "9ABC" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("lower case") << "abc" << false;
    QTest::newRow("quote") << "AB\"C" << false;
    QTest::newRow("blank and more SQL") << "ABC, DBA" << false;
    QTest::newRow("accented") << "ÁBC" << false;
}

void tst_Settings::rolePasswordForm()
{
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    try {
        QCOMPARE(checkedRolePassword(password), password);
        QVERIFY(accepted);
    } catch (const Error &e) {
        QVERIFY2(!accepted, qPrintable(e.text()));
        if (!password.isEmpty())
            QVERIFY(!e.text().contains(password));
    }
}

QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_Settings.moc"
