// karvo-host --diagnostico and --versao as the person installing the module
// runs them: every item on its own line, the failing step named with what to
// do, the exit code 0 only when every item is OK, and never a password.
#include "karvo_version.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using karvo::test::TestDatabase;

namespace {

// Runs the host's self-check as a child process and reads its report back into a table. runHost()
// turns each report line into an Item stored under its name in a Run and counts the failures.
// itemsOfAnInstallation() then compares the table with its row: the items that must be OK, and the
// one that must fail with a given text. The version case uses the same runner but looks only at
// the raw output and the exit code. The copy of the settings file with open permissions is made
// once, before the rows run.
struct Item {
    bool ok = false;
    QString detail;
};

// An exitCode of -1 stands for a host that crashed or had to be killed, so it equals neither 0 nor
// 1. failures counts lines, while items keeps only the last line of a repeated name.
struct Run {
    int exitCode = -1;
    QString output;
    QMap<QString, Item> items; // by the item's name
    int failures = 0;
};

Run runHost(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess host;
    host.setProcessEnvironment(environment);
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.setStandardInputFile(QProcess::nullDevice());
    host.start(QStringLiteral(KARVO_HOST_PROGRAM),
               QStringList{QStringLiteral("--module"), qEnvironmentVariable("KARVO_MODULE")} + arguments);
    // After kill() the second wait lets the process really end, so its state and the output
    // written so far can be read; the row then fails with that output to look at.
    if (!host.waitForFinished(120000)) {
        host.kill();
        host.waitForFinished();
    }
    Run run;
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    run.output = QString::fromLocal8Bit(host.readAll());
    // The status is five characters wide, "OK" being padded to the length of "FALHA", and one more
    // blank follows. The name ends at the first colon and the rest is detail: "FALHA Empresa: x:
    // y" gives the name "Empresa" and the detail "x: y". Lines of another form are skipped.
    // Without the multiline option ^ and $ would match only at the ends of the whole output.
    static const QRegularExpression line(QStringLiteral("^(OK   |FALHA) ([^:]+): (.*)$"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(run.output); it.hasNext();) {
        const auto m = it.next();
        const bool ok = m.captured(1) == QLatin1String("OK   ");
        run.items.insert(m.captured(2), Item{ok, m.captured(3)});
        run.failures += ok ? 0 : 1;
    }
    return run;
}

} // namespace

class TestSelfCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void itemsOfAnInstallation_data();
    void itemsOfAnInstallation();
    void versionsOfHostAndModule();

private:
    QTemporaryDir m_dir;
    QString m_openSettings; // the cluster's settings, readable by everyone
};

void TestSelfCheck::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_openSettings = m_dir.filePath(QStringLiteral("aberto.ini"));
    QVERIFY(QFile::copy(TestDatabase::settingsFile(), m_openSettings));
    // QFile::copy() gives the copy the permissions of its source, so read access for group and
    // others has to be added explicitly.
    QVERIFY(QFile::setPermissions(m_openSettings, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

void TestSelfCheck::itemsOfAnInstallation_data()
{
    QTest::addColumn<QStringList>("environment"); // KEY=VALUE to set
    QTest::addColumn<QStringList>("okItems");
    QTest::addColumn<QString>("failingItem"); // empty: none of the database's
    QTest::addColumn<QString>("failureText");
    // The order matters: each row takes the items ahead of its failing one with mid(0, n). A wrong
    // role password fails at the fourth item, so mid(0, 3) expects settings, driver and connection
    // to be OK. An item added in the middle changes these counts.
    const QStringList session{"Arquivo de configuração", "Driver e dialeto",           "Conexão",
                              "Papel da aplicação",      "Parâmetros de idioma (NLS)", "Empresa",
                              "Relógio do servidor"};
    // These do not depend on the database session and must be OK in each row, even when the
    // settings file is refused.
    const QStringList always{"Programa",
                             "Módulo",
                             "Qt",
                             "Plug-in de plataforma",
                             "Drivers SQL",
                             "Fontes do relatório",
                             "Pasta temporária",
                             "Pasta de exportação"};
    QTest::newRow("the test cluster") << QStringList{} << always + session << QString() << QString();
    QTest::newRow("wrong password") << QStringList{"KARVO_PASSWORD=Errada7Senha"} << always + session.mid(0, 2)
                                    << "Conexão"
                                    << "password authentication failed";
    QTest::newRow("wrong role password") << QStringList{"KARVO_ROLE_PASSWORD=ERRADA123"} << always + session.mid(0, 3)
                                         << "Papel da aplicação"
                                         << "Senha inválida";
    QTest::newRow("company of none") << QStringList{"KARVO_COMPANY=999"} << always + session.mid(0, 5) << "Empresa"
                                     << "não está cadastrada";
    QTest::newRow("driver plug-in missing")
        << QStringList{"KARVO_SQL_DRIVER=QOCI"} << always + session.mid(0, 1) << "Driver e dialeto"
        << "QOCI";
    // The settings file is the first item of the session, so nothing from that list is expected to
    // be OK here.
    QTest::newRow("settings file others may read")
        << QStringList{"KARVO_SETTINGS=@open"} << always << "Arquivo de configuração"
        << "chmod 600";
}

void TestSelfCheck::itemsOfAnInstallation()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, okItems);
    QFETCH(QString, failingItem);
    QFETCH(QString, failureText);
    QProcessEnvironment env = TestDatabase::hostEnvironment();
    for (const QString &setting : environment) {
        const QString value = setting.section(u'=', 1);
        env.insert(setting.section(u'=', 0, 0), value == QLatin1String("@open") ? m_openSettings : value);
    }
    const Run run = runHost({QStringLiteral("--diagnostico")}, env);
    for (const QString &name : okItems) {
        QVERIFY2(run.items.contains(name), qPrintable(name + QStringLiteral(" missing:\n") + run.output));
        QVERIFY2(run.items[name].ok, qPrintable(run.output));
    }
    if (!failingItem.isEmpty()) {
        // An item missing from the report is taken as OK by this default, which makes the check
        // fail. A default-made Item has ok false and would pass for the expected failure.
        QVERIFY2(!run.items.value(failingItem, Item{true, {}}).ok, qPrintable(run.output));
        QVERIFY2(run.items[failingItem].detail.contains(failureText), qPrintable(run.output));
    }
    // The code is compared with the failures counted in the report, not with a fixed number per
    // row: no FALHA line requires 0, and one or several require 1.
    QCOMPARE(run.exitCode, run.failures == 0 ? 0 : 1);
    // Never a password: the database's, the one given, the role's.
    QVERIFY(!run.output.contains(TestDatabase::password()));
    QVERIFY(!run.output.contains(QStringLiteral("Errada7Senha")));
    QVERIFY(!run.output.contains(QStringLiteral("ERRADA123")));
    QFile settings(TestDatabase::settingsFile());
    QVERIFY(settings.open(QIODevice::ReadOnly));
    // The role's password is not offered by TestDatabase here, so it is read from the settings
    // file, up to the first blank. A file without the key stops at hasMatch() instead of searching
    // the output for an empty text.
    const auto role = QRegularExpression(QStringLiteral("RolePassword=(\\S+)"))
                          .match(QString::fromUtf8(settings.readAll()));
    QVERIFY(role.hasMatch());
    QVERIFY(!run.output.contains(role.captured(1)));
}

void TestSelfCheck::versionsOfHostAndModule()
{
    const Run run = runHost({QStringLiteral("--versao")}, TestDatabase::hostEnvironment());
    QCOMPARE(run.exitCode, 0);
    const QString version = QStringLiteral(KARVO_VERSION);
    QVERIFY2(run.output.contains(QStringLiteral("karvo-host ") + version), qPrintable(run.output));
    // The version is escaped because its dots would otherwise match any character. ".*" does not
    // cross a line end, so the module's name and version must stand on the same line.
    QVERIFY2(run.output.contains(
                 QRegularExpression(QStringLiteral("módulo .*karvo_r14.* ") + QRegularExpression::escape(version))),
             qPrintable(run.output));
}

QTEST_GUILESS_MAIN(TestSelfCheck)
#include "tst_SelfCheck.moc"
