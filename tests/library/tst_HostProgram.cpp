// karvo-host --connect-only as a script uses it: values from options or
// the environment, the password never from the command line, the module's
// message and exit 1 on any failure.
#include "support/TestDatabase.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

using karvo::test::TestDatabase;

class TestHostProgram : public QObject {
    Q_OBJECT
private slots:
    void connectOnly_data();
    void connectOnly();
    void passwordOptionIsRefused();

private:
    struct Result {
        int exitCode;
        QString output;
        bool crashed;
    };
    Result run(const QStringList &arguments, const QProcessEnvironment &environment);
    QProcessEnvironment clusterEnvironment() const;
};

QProcessEnvironment TestHostProgram::clusterEnvironment() const
{
    QProcessEnvironment env = TestDatabase::hostEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    return env;
}

TestHostProgram::Result TestHostProgram::run(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess host;
    host.setProcessEnvironment(environment);
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.setStandardInputFile(QProcess::nullDevice());
    host.start(QStringLiteral(KARVO_HOST_PROGRAM),
               QStringList{QStringLiteral("--module"), qEnvironmentVariable("KARVO_MODULE")} + arguments);
    if (!host.waitForFinished(60000))
        qFatal("karvo-host did not finish");
    return {host.exitCode(), QString::fromLocal8Bit(host.readAll()), host.exitStatus() == QProcess::CrashExit};
}

void TestHostProgram::connectOnly_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment"); // KEY=VALUE to set, KEY= to remove
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::newRow("values from the environment") << QStringList{"--connect-only"} << QStringList{} << 0
                                                 << "Conectado a";
    QTest::newRow("company option") << QStringList{"--connect-only", "--company", "2"} << QStringList{} << 0
                                    << "empresa 2.";
    QTest::newRow("password from the environment") << QStringList{"--connect-only"}
                                                   << QStringList{"KARVO_PASSWORD_FILE=", "KARVO_PASSWORD=@"} << 0
                                                   << "Conectado a";
    QTest::newRow("wrong password") << QStringList{"--connect-only"} << QStringList{"KARVO_PASSWORD=errada"} << 1
                                    << "password authentication failed";
    QTest::newRow("no server") << QStringList{"--connect-only"} << QStringList{"KARVO_SERVER="} << 1 << "SERVER NAME";
    // A server that does not exist, written for the driver the cluster's
    // settings name: a libpq target (QPSQL) or an ODBC connection string.
    const QString server = TestDatabase::server();
    const QString unknownServer = server.startsWith(QLatin1String("DRIVER="), Qt::CaseInsensitive)
                                      ? QString(server).replace(QRegularExpression(QStringLiteral("SERVER=[^;]*")),
                                                                QStringLiteral("SERVER=/nonexistent"))
                                      : QStringLiteral("host=/nonexistent dbname=karvo");
    QTest::newRow("unknown server") << QStringList{"--connect-only", "--server", unknownServer}
                                    << QStringList{} << 1 << "/nonexistent";
    QTest::newRow("wrong role password") << QStringList{"--connect-only"}
                                         << QStringList{"KARVO_ROLE_PASSWORD=ERRADA123"} << 1 << "Senha inválida";
    QTest::newRow("no password anywhere") << QStringList{"--connect-only"} << QStringList{"KARVO_PASSWORD_FILE="} << 1
                                          << "KARVO_PASSWORD";
    QTest::newRow("not the module") << QStringList{"--connect-only", "--module", "/nonexistent/libx.so"}
                                    << QStringList{} << 1 << "libx.so";
    QTest::newRow("a library without the entry points")
        << QStringList{"--connect-only", "--module", KARVO_NOT_THE_MODULE} << QStringList{} << 1
        << "não é o módulo R14: faltam pontos de entrada.";
}

void TestHostProgram::connectOnly()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QProcessEnvironment env = clusterEnvironment();
    for (const QString &setting : environment) {
        const QString key = setting.section(u'=', 0, 0);
        QString value = setting.section(u'=', 1);
        if (value == QLatin1String("@"))
            value = TestDatabase::password();
        if (value.isEmpty())
            env.remove(key);
        else
            env.insert(key, value);
    }
    const Result result = run(arguments, env);
    QVERIFY2(result.output.contains(output), qPrintable(result.output));
    QVERIFY2(!result.crashed, qPrintable(result.output));
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY(!result.output.contains(TestDatabase::password()));
}

void TestHostProgram::passwordOptionIsRefused()
{
    const Result result = run({QStringLiteral("--connect-only"), QStringLiteral("--password"), QStringLiteral("x")},
                              clusterEnvironment());
    QVERIFY(result.exitCode != 0);
    QVERIFY2(result.output.contains(QStringLiteral("password")), qPrintable(result.output));
}

QTEST_GUILESS_MAIN(TestHostProgram)
#include "tst_HostProgram.moc"
