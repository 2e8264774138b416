// karvo-host --connect-only as a script uses it: values from options or
// the environment, the password never from the command line, the module's
// message and exit 1 on any failure.
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

using karvo::test::TestDatabase;

// Starts the host program as a child process and judges it by its exit code and its merged output.
// The rows of connectOnly_data() give arguments and environment changes; connectOnly() applies the
// changes to a fresh cluster environment, and run() starts the host with the result. The file name
// case goes through a shell instead, because its argument is not valid text. m_dir is shared: the
// helper files made for some rows stay there, and the last case lists the same folder and has to
// discount them.
class TestHostProgram : public QObject {
    Q_OBJECT
private slots:
    void connectOnly_data();
    void connectOnly();
    void passwordOptionIsRefused();
    void fileNameThatIsNotUtf8IsRefused();

private:
    // exitCode has a meaning only while crashed is false, so a caller that expects an exact code
    // tests crashed first.
    struct Result {
        int exitCode;
        QString output;
        bool crashed;
    };
    Result run(const QStringList &arguments, const QProcessEnvironment &environment);
    QProcessEnvironment clusterEnvironment() const;
    QString fifo();
    QString largeFile();
    QTemporaryDir m_dir;
};

// mkfifo() fails on a path that exists, so a pipe made earlier is reused. Nothing ever opens its
// writing end: a host that opened it for plain reading would block until run() gives up.
QString TestHostProgram::fifo()
{
    const QString path = m_dir.filePath(QStringLiteral("senha.fifo"));
    if (!QFileInfo::exists(path) && ::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        qFatal("mkfifo failed");
    return path;
}

// The password followed by a megabyte of blanks.
QString TestHostProgram::largeFile()
{
    // The real password comes first, so a host that read the whole file and trimmed the blanks
    // could connect and the row would notice. The QFile is closed on return, which flushes its
    // data before the host starts.
    const QString path = m_dir.filePath(QStringLiteral("senha.grande"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(TestDatabase::password().toUtf8() + QByteArray(1 << 20, ' ')) < 0)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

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
    // With the null device as input, a host that asked for a password would read end of file at
    // once instead of waiting for a terminal.
    host.setStandardInputFile(QProcess::nullDevice());
    // The arguments of the row come after the usual --module, so the rows that name another
    // library give the option twice and count on the later one being used.
    host.start(QStringLiteral(KARVO_HOST_PROGRAM),
               QStringList{QStringLiteral("--module"), qEnvironmentVariable("KARVO_MODULE")} + arguments);
    // This is also false when the program could not be started. qFatal() ends the whole test
    // program, not just the current row.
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
    QTest::newRow("values from the environment")
        << QStringList{"--connect-only"} << QStringList{} << 0 << "Conectado a";
    QTest::newRow("company option") << QStringList{"--connect-only", "--company", "2"} << QStringList{} << 0
                                    << "empresa 2.";
    QTest::newRow("password from the environment")
        << QStringList{"--connect-only"} << QStringList{"KARVO_PASSWORD_FILE=", "KARVO_PASSWORD=@"} << 0
        << "Conectado a";
    // --company takes a positive whole number of an existing company.
    for (const char *company : {"nan", "inf", "1e308", "-1", "1.5"})
        QTest::addRow("company %s", company) << QStringList{"--connect-only", "--company", company} << QStringList{}
                                             << 1 << "Código de empresa inválido";
    QTest::newRow("company that does not exist") << QStringList{"--connect-only", "--company", "999"} << QStringList{}
                                                 << 1 << "A empresa 999 não está cadastrada.";
    // The base environment gets its password through KARVO_PASSWORD_FILE, as the row that removes
    // only that variable shows. Here the file stays set, so the expected failure also shows that
    // KARVO_PASSWORD is taken ahead of it.
    QTest::newRow("wrong password") << QStringList{"--connect-only"} << QStringList{"KARVO_PASSWORD=errada"} << 1
                                    << "password authentication failed";
    QTest::newRow("no server") << QStringList{"--connect-only"} << QStringList{"KARVO_SERVER="} << 1 << "SERVER NAME";
    // A server that does not exist, written for the driver the cluster's
    // settings name: a libpq target (QPSQL) or an ODBC connection string.
    const QString server = TestDatabase::server();
    // For ODBC only the server part changes: "DRIVER=x;SERVER=/tmp;DATABASE=d" becomes
    // "DRIVER=x;SERVER=/nonexistent;DATABASE=d", as the pattern stops at the semicolon. For libpq
    // a host that begins with a slash is a socket folder, so the attempt fails without any name
    // lookup and the message repeats the path.
    const QString unknownServer = server.startsWith(QLatin1String("DRIVER="), Qt::CaseInsensitive)
                                      ? QString(server).replace(QRegularExpression(QStringLiteral("SERVER=[^;]*")),
                                                                QStringLiteral("SERVER=/nonexistent"))
                                      : QStringLiteral("host=/nonexistent dbname=karvo");
    QTest::newRow("unknown server") << QStringList{"--connect-only", "--server", unknownServer} << QStringList{} << 1
                                    << "/nonexistent";
    QTest::newRow("wrong role password") << QStringList{"--connect-only"}
                                         << QStringList{"KARVO_ROLE_PASSWORD=ERRADA123"} << 1 << "Senha inválida";
    QTest::newRow("no password anywhere")
        << QStringList{"--connect-only"} << QStringList{"KARVO_PASSWORD_FILE="} << 1 << "KARVO_PASSWORD";
    // A password file is a small regular file: a device, a pipe or a large
    // file is refused at once instead of read for ever.
    QTest::newRow("password file is a device")
        << QStringList{"--connect-only"} << QStringList{"KARVO_PASSWORD_FILE=/dev/zero"} << 1
        << "não é um arquivo comum";
    QTest::newRow("password file is a pipe")
        << QStringList{"--connect-only"} << QStringList{"KARVO_PASSWORD_FILE=@fifo"} << 1 << "não é um arquivo comum";
    QTest::newRow("password file too large")
        << QStringList{"--connect-only"} << QStringList{"KARVO_PASSWORD_FILE=@large"} << 1 << "grande demais";
    // Text from the user reaches the terminal without control characters.
    QTest::newRow("escape sequence in a setting")
        << QStringList{"--export", "v6", "--pdf", "/nonexistent/mapa.pdf", "--set", "edtNada\x1b[2J=1"} << QStringList{}
        << 1 << "edtNada\\x1b[2J";
    // Refused by the module, not by a server that drops the connection.
    QTest::newRow("user name too long") << QStringList{"--connect-only", "--user", QString(120000, u'u')}
                                        << QStringList{} << 1 << "USER NAME longo demais";
    QTest::newRow("not the module") << QStringList{"--connect-only", "--module", "/nonexistent/libx.so"}
                                    << QStringList{} << 1 << "libx.so";
    // This library exists and loads, unlike the one in the row before, so the refusal has to come
    // from the search for the entry points.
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
        // Only the first equals sign separates: "A=b=c" gives the key "A" and the value "b=c".
        const QString key = setting.section(u'=', 0, 0);
        QString value = setting.section(u'=', 1);
        // The markers are replaced here and not in the data function, so the pipe and the large
        // file are made only when their row runs.
        if (value == QLatin1String("@"))
            value = TestDatabase::password();
        else if (value == QLatin1String("@fifo"))
            value = fifo();
        else if (value == QLatin1String("@large"))
            value = largeFile();
        if (value.isEmpty())
            env.remove(key);
        else
            env.insert(key, value);
    }
    const Result result = run(arguments, env);
    // The text is compared before the exit code, so a failing row prints what the host said and
    // not just two numbers.
    QVERIFY2(result.output.contains(output), qPrintable(result.output));
    QVERIFY2(!result.crashed, qPrintable(result.output));
    QCOMPARE(result.exitCode, exitCode);
    // Plain QVERIFY, since printing the output at this point would put the password in the test
    // log.
    QVERIFY(!result.output.contains(TestDatabase::password()));
    // Completes the row with the escape sequence: its expected text holds a backslash, "x1b" and
    // so on as visible characters, and here the single character 0x1b must be absent as well.
    QVERIFY2(!result.output.contains(QChar(0x1b)), "a raw escape character reached the terminal");
}

void TestHostProgram::passwordOptionIsRefused()
{
    const Result result = run({QStringLiteral("--connect-only"), QStringLiteral("--password"), QStringLiteral("x")},
                              clusterEnvironment());
    QVERIFY(result.exitCode != 0);
    QVERIFY2(result.output.contains(QStringLiteral("password")), qPrintable(result.output));
}

// "keep\xe9.pdf" (Latin-1) exists; an export to it must not write
// "keep\uFFFD.pdf" beside it and report success.
void TestHostProgram::fileNameThatIsNotUtf8IsRefused()
{
    const QByteArray folder = QFile::encodeName(m_dir.path());
    // 0xe9 announces a three-byte sequence in UTF-8 and the dot cannot continue it, so no UTF-8
    // decoder accepts this name.
    const QByteArray name = folder + "/keep\xe9.pdf";
    {
        // QFile takes its name as a QString, which cannot carry the raw byte. The file is
        // therefore written under a plain name, closed at the end of this block, and then renamed
        // with the system call on bytes.
        QFile old(QFile::decodeName(folder) + QStringLiteral("/placeholder"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("antigo");
    }
    QVERIFY(::rename((folder + "/placeholder").constData(), name.constData()) == 0);
    // QProcess passes QStrings; the shell hands the host the raw bytes.
    QProcess host;
    host.setProcessEnvironment(clusterEnvironment());
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.setStandardInputFile(QProcess::nullDevice());
    // After -c and the script, the shell takes the host program as $0, the module as $1 and the
    // folder as $2. printf turns octal 351 (3*64 + 5*8 + 1 = 233) into the byte 0xe9. With exec
    // the host replaces the shell, so the exit code read below is its own.
    host.start(QStringLiteral("/bin/sh"),
               {QStringLiteral("-c"),
                QStringLiteral("exec \"$0\" --module \"$1\" --export v6 --set cbFiltrarDataAbate=0 "
                               "--set cbFiltrarDataCarregamento=0 --pdf \"$2/$(printf 'keep\\351.pdf')\""),
                QStringLiteral(KARVO_HOST_PROGRAM), qEnvironmentVariable("KARVO_MODULE"), m_dir.path()});
    QVERIFY(host.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(host.readAll());
    QVERIFY2(host.exitCode() != 0, qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("codificação do sistema")), qPrintable(output));
    // Listed as bytes: Qt cannot name the file the user named.
    QList<QByteArray> files;
    // If the folder cannot be opened the list stays empty, and the comparison below fails instead
    // of passing unseen.
    if (DIR *listing = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(listing))
            files << QByteArray(entry->d_name);
        ::closedir(listing);
    }
    // The two senha files exist only if their connectOnly() rows ran before; removing an absent
    // name does nothing, so this case also works when run alone.
    for (const char *other : {".", "..", "senha.fifo", "senha.grande"})
        files.removeAll(QByteArray(other));
    QCOMPARE(files, QList<QByteArray>{"keep\xe9.pdf"}); // nothing beside it
    // The old content must be untouched. The buffer is larger than the 6 bytes of "antigo", so a
    // longer content would show up in the comparison too.
    std::FILE *old = std::fopen(name.constData(), "rb");
    QVERIFY(old);
    char content[16] = {};
    const std::size_t read = std::fread(content, 1, sizeof content, old);
    std::fclose(old);
    QCOMPARE(QByteArray(content, qsizetype(read)), QByteArray("antigo"));
}

QTEST_GUILESS_MAIN(TestHostProgram)
#include "tst_HostProgram.moc"
