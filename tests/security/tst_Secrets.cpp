// No password leaves the module or the host in clear: a run that fails at
// every step (unknown server, wrong login password, wrong and malformed role
// password, the point-of-sale account refused, a company that does not
// exist, a failing query, a failing lookup, an unwritable PDF path) is
// searched for the passwords it used: the messages the user sees, the error
// texts, Qt's log output, karvo-host's standard output and error, the daily
// log folders, and the command lines of karvo-host and anything it starts
// while it runs.
#include "framework/MessageService.h"
#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/LookupTestSupport.h"
#include "reports/r14/U_RMapeamentoExpedicaoQuatosV6.h"
#include "session/Errors.h"
#include "session/Global_Library.h"
#include "session/ModuleLocale.h"
#include "session/Query.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace karvo;
using karvo::test::MessageRecorder;
using karvo::test::TestDatabase;

namespace {

// Provokes failures, first inside this process and then through the host program, and searches the
// text they leave behind for a fixed set of passwords. initTestCase writes two settings files that
// the later slots share, and the texts gathered by each slot go to verificaSemSegredo, which
// compares them with the list from segredos(). Qt Test runs the slots in the order of their
// declaration. The check of the server's log comes last because it needs a refused role password
// from an earlier slot to be in that log already.
const QString senhaConexaoErrada = QStringLiteral("Zq9SegredoConexaoXk");
// All capitals, while the next constant has small letters. The host rows expect different refusals
// for the two: "Senha inválida" here, a text with "senha do papel" there.
const QString senhaPapelErrada = QStringLiteral("ZQ9SEGREDOPAPELXK");
const QString senhaPapelMalFormada = QStringLiteral("Zq9SegredoPapelMinusculoXk");
const QString senhaPdv = QStringLiteral("Zq9SegredoPdvXk");
const QString senhaNoServidor = QStringLiteral("Zq9SegredoNoServidorXk"); // written into SERVER NAME

// Global because a Qt message handler is a plain function and cannot carry state of its own.
QStringList g_log; // Qt's log output of this process

// Takes the place of Qt's own handler, so while it is installed the log lines are kept here and
// not printed.
void coletaLog(QtMsgType, const QMessageLogContext &, const QString &texto) { g_log << texto; }

// Fetches the role password that really works on the cluster, so that the search covers it as well
// as the wrong ones.
QString papelDoCluster()
{
    QFile file(TestDatabase::settingsFile());
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the cluster's settings file");
    for (const QByteArray &line : file.readAll().split('\n')) {
        // "RolePassword=" is 13 characters long, so "RolePassword=ABC\r" gives "ABC"; trimmed()
        // drops a carriage return left by the split at line feeds.
        if (line.startsWith("RolePassword="))
            return QString::fromLatin1(line.mid(13).trimmed());
    }
    // Stops the run instead of returning an empty string: every text contains the empty string, so
    // verificaSemSegredo would then report a leak everywhere.
    qFatal("no RolePassword in the cluster's settings file");
}

// Command lines of a process and of every process below it.
QStringList linhasDeComando(qint64 raiz)
{
    // Child process id to parent process id, for all processes that could be read.
    QMap<qint64, qint64> pai;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
    for (const QString &pid : pids) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // A process may end between the listing and this open; it is then simply left out.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray s = stat.readAll();
        // The command name stands in parentheses and may hold blanks or parentheses itself, so the
        // split starts after the last ")". From "42 (a b) S 7 ..." remains "S 7 ...", where field
        // 0 is the state and field 1 the parent, 7.
        const QList<QByteArray> campos = s.mid(s.lastIndexOf(')') + 2).split(' ');
        if (campos.size() > 1)
            pai.insert(pid.toLongLong(), campos.at(1).toLongLong());
    }
    // Breadth-first walk: each process taken from the queue adds its command line and then puts
    // its own children at the end.
    QList<qint64> fila{raiz};
    QStringList linhas;
    while (!fila.isEmpty()) {
        const qint64 pid = fila.takeFirst();
        QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
        // The arguments are separated by zero bytes; as blanks they make one readable line for the
        // search and for a failure text.
        if (cmd.open(QIODevice::ReadOnly))
            linhas << QString::fromLocal8Bit(cmd.readAll().replace('\0', ' '));
        // The map is keyed by child, so the children of a process are found by going through the
        // values.
        for (auto it = pai.cbegin(); it != pai.cend(); ++it) {
            if (it.value() == pid)
                fila << it.key();
        }
    }
    return linhas;
}

// Joins the contents of all files below the folder into one text. A missing folder or an
// unreadable file adds nothing, so a caller that needs proof of a log must check for it
// separately.
QString conteudoDosLogs(const QString &pasta)
{
    QString tudo;
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            tudo += QString::fromLocal8Bit(f.readAll());
    }
    return tudo;
}

} // namespace

class TestSecrets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void moduleStepsNeverShowAPassword();
    void hostStepsNeverShowAPassword_data();
    void hostStepsNeverShowAPassword();
    void serverLogNeverHoldsAPassword();

private:
    // Holds both settings files and the PDF of the host rows; the folder is deleted together with
    // this object.
    QTemporaryDir m_dir;
    QString m_ajustesErrados; // settings file with the wrong role and point-of-sale passwords
    QString m_ajustesAbertos; // the same, readable by everyone
    QStringList segredos() const;
    void verificaSemSegredo(const QString &onde, const QString &texto);
};

// The working login and role passwords are searched for along with the wrong ones. No entry may be
// empty, since an empty string is found in any text.
QStringList TestSecrets::segredos() const
{
    return {senhaConexaoErrada, senhaPapelErrada,         senhaPapelMalFormada, senhaPdv,
            senhaNoServidor,    TestDatabase::password(), papelDoCluster()};
}

// Ignores case, so a password that was folded on its way, such as "ZQ9SEGREDOPDVXK", is found too.
// A failed QVERIFY2 leaves only this helper: the test is marked as failed, but the calling slot
// goes on with its next check.
void TestSecrets::verificaSemSegredo(const QString &onde, const QString &texto)
{
    for (const QString &segredo : segredos()) {
        QVERIFY2(!texto.contains(segredo, Qt::CaseInsensitive),
                 qPrintable(QStringLiteral("a password shows in %1: %2").arg(onde, texto.left(400))));
    }
}

void TestSecrets::initTestCase()
{
    applyModuleLocale(QStringLiteral("pt_BR"));
    QVERIFY(m_dir.isValid());
    m_ajustesErrados = m_dir.filePath(QStringLiteral("karvo.ini"));
    QFile ini(m_ajustesErrados);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Both passwords are filled in by one arg() call, the role's as %1 and the point-of-sale
    // account's as %2.
    ini.write(QStringLiteral("[Database]\nDriver=QPSQL\nRolePassword=%1\n[PointOfSale]\nUser=pdv_karvo\nPassword=%2\n")
                  .arg(senhaPapelErrada, senhaPdv)
                  .toLatin1());
    // Closed before the copy below, which reads the file by name and would miss bytes still in the
    // buffer.
    ini.close();
    // Only the owner may read this one; a file that others can read is refused before its
    // passwords are ever tried, which is the case of the second file.
    QVERIFY(ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    m_ajustesAbertos = m_dir.filePath(QStringLiteral("aberto.ini"));
    QVERIFY(QFile::copy(m_ajustesErrados, m_ajustesAbertos));
    // Comes after the copy because QFile::copy carries the narrow permissions of the source over
    // to the new file.
    QVERIFY(QFile::setPermissions(m_ajustesAbertos,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
}

// Covers an early return from the module steps, for instance by the QCOMPARE on the settings,
// which would leave coletaLog installed.
void TestSecrets::cleanupTestCase() { qInstallMessageHandler(nullptr); }

// Runs the failing steps one after another in this process, with messages and log lines gathered
// on the side, and searches them together at the end.
void TestSecrets::moduleStepsNeverShowAPassword()
{
    g_log.clear();
    qInstallMessageHandler(coletaLog);
    MessageRecorder mensagens;
    QStringList erros;
    // A step counts as failed when runGuarded returns false or when at least one new message was
    // recorded. With 3 messages before, 3 after and a true result, the step is reported; with 4
    // after, it is accepted. qFail does not leave the slot, so the remaining steps still run.
    auto falha = [&](const char *passo, const std::function<void()> &acao) {
        const int antes = mensagens.messages().size();
        const bool terminou = runGuarded(acao);
        if (terminou && mensagens.messages().size() == antes)
            QTest::qFail(qPrintable(QStringLiteral("step \"%1\" did not fail").arg(QString::fromLatin1(passo))),
                         __FILE__, __LINE__);
    };
    // Prepares a session without opening it. In the one-line steps below the session lives until
    // the end of the statement, so it is gone before the next step starts.
    auto sessao = [](const ModuleSettings &ajustes, const QString &senha) {
        auto s = std::make_unique<TGlobal_Library>(ajustes);
        s->setConnectionParams(TestDatabase::server(), TestDatabase::user(), senha, TestDatabase::company());
        return s;
    };

    TestDatabase::useClusterSettings();
    // Must be loaded before KARVO_SETTINGS is pointed at the file with the wrong passwords, or
    // both sets would come from that file.
    const ModuleSettings certos = ModuleSettings::load();
    qputenv("KARVO_SETTINGS", m_ajustesErrados.toLocal8Bit());
    const ModuleSettings errados = ModuleSettings::load();
    // Proves that the wrong file was really read; otherwise the steps below would never use the
    // passwords that are searched for.
    QCOMPARE(errados.pdvPassword, senhaPdv);
    // Differs from the working settings in the role password alone, so nothing else can cause the
    // refusal.
    ModuleSettings malFormados = certos;
    malFormados.rolePassword = senhaPapelMalFormada;

    falha("unknown server", [&] {
        TGlobal_Library s(certos);
        // A host that starts with a slash is a socket folder for libpq, so this fails without any
        // name lookup or network.
        s.setConnectionParams(QStringLiteral("host=/nonexistent port=5432 dbname=karvo"), TestDatabase::user(),
                              senhaConexaoErrada, TestDatabase::company());
        s.openDBXConnection();
    });
    falha("wrong login password", [&] { sessao(certos, senhaConexaoErrada)->openDBXConnection(); });
    // The login password is right here, so the login succeeds and the failure comes from the role.
    falha("wrong role password", [&] { sessao(errados, TestDatabase::password())->openDBXConnection(); });
    falha("malformed role password", [&] { sessao(malFormados, TestDatabase::password())->openDBXConnection(); });

    // The rest on a working session of the cluster.
    const auto boa = sessao(certos, TestDatabase::password());
    // Stands outside falha because this opening has to succeed.
    boa->openDBXConnection();
    // A borrowed pointer: boa stays the owner, and the pointer is cleared further down before boa
    // is destroyed.
    Global_Library = boa.get();
    // Uses a second session with the wrong settings, since these carry the point-of-sale password
    // under test; the working session is not touched.
    falha("point-of-sale account refused", [&] {
        TGlobal_Library s(errados);
        s.setConnectionParams(TestDatabase::server(), TestDatabase::user(), TestDatabase::password(),
                              TestDatabase::company());
        s.setEPDVOFFLine(true);
        s.openSQLconectionThreads();
    });
    falha("failing query", [] {
        Query q;
        q.setSql(QStringLiteral("SELECT * FROM karvo.tabela_que_nao_existe"));
        q.open();
    });
    // Made for the one lookup step and set back to null after the delete, so that no dangling
    // pointer stays in the global.
    F_PesquisaGlobal7 = new TF_PesquisaGlobal7();
    falha("failing lookup", [] {
        F_PesquisaGlobal7->Open(QStringLiteral("SELECT * FROM karvo.tabela_que_nao_existe"), 1, 1, 1, pgWordSearch,
                                QString());
    });
    delete F_PesquisaGlobal7;
    F_PesquisaGlobal7 = nullptr;
    falha("company that does not exist, then a report", [] {
        // Changes the shared session; the next step sets company 1 again before it opens its own
        // window.
        Global_Library->SetEmpresa(999);
        TF_RMapeamentoExpedicaoQuatosV6 janela;
        // Called by hand because the window is never shown.
        janela.FormShow(&janela);
        janela.EdtSIF->setText(QStringLiteral("abc"));
        janela.cbFiltrarDataAbate->setChecked(false);
        janela.cbFiltrarDataCarregamento->setChecked(false);
        janela.setArquivoPdf(QStringLiteral("/nonexistent/folder/mapa.pdf"));
        janela.B_Imprime->click();
    });
    falha("unwritable PDF path", [] {
        Global_Library->SetEmpresa(1);
        TF_RMapeamentoExpedicaoQuatosV6 janela;
        janela.FormShow(&janela);
        janela.cbFiltrarDataAbate->setChecked(false);
        janela.cbFiltrarDataCarregamento->setChecked(false);
        janela.setArquivoPdf(QStringLiteral("/nonexistent/folder/mapa.pdf"));
        janela.B_Imprime->click();
        if (janela.pdfGravado())
            throw Error(QStringLiteral("written"));
    });
    Global_Library = nullptr;
    // Taken out before the qInfo calls below, so that these are printed and do not end up in
    // g_log.
    qInstallMessageHandler(nullptr);

    // Nine steps ran above, and each is expected to show the user at least one message.
    QVERIFY(mensagens.messages().size() >= 9);
    for (const Message &m : mensagens.messages()) {
        // Only the printed copy is cut to 200 characters; the search below gets the whole message.
        qInfo("shown: %s", qPrintable(m.text.left(200)));
        verificaSemSegredo(QStringLiteral("a message"), m.text);
    }
    verificaSemSegredo(QStringLiteral("Qt's log"), g_log.join(u'\n'));
    const QString logPdv = TGlobal_Library::logFolder();
    // The folder may not exist when nothing was logged, and that is no failure.
    if (QFileInfo::exists(logPdv))
        verificaSemSegredo(QStringLiteral("LogPDV"), conteudoDosLogs(logPdv));
}

// Each row gives arguments, environment, a text that the output must contain and the exit code.
// Words that start with "@" are placeholders, which the test replaces by paths in its temporary
// folder.
void TestSecrets::hostStepsNeverShowAPassword_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QStringList>("ambiente"); // KEY=VALUE; "@wrong-settings" for the wrong settings file
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("codigo");
    // Shared start of the export rows; with both date filters off, each row adds just the setting
    // that makes it fail.
    const QStringList exporta{"--export", "v6",
                              "--set",    "cbFiltrarDataAbate=0",
                              "--set",    "cbFiltrarDataCarregamento=0"};
    // The password travels in the environment, as an argument would put it on the very command
    // line that is searched.
    QTest::newRow("unknown server") << QStringList{"--connect-only", "--server", "host=/nonexistent dbname=karvo"}
                                    << QStringList{"KARVO_PASSWORD=" + senhaConexaoErrada} << "/nonexistent" << 1;
    // A secret written into SERVER NAME is refused, and the refusal does not
    // quote it; neither does the server's answer to a name it does not know.
    // (Given through KARVO_SERVER: on the command line the user would have
    // shown it already.)
    QTest::newRow("sslpassword in SERVER NAME")
        << QStringList{"--connect-only"}
        << QStringList{"KARVO_SERVER=" + TestDatabase::server() + " sslpassword=" + senhaNoServidor} << "SERVER NAME"
        << 1;
    QTest::newRow("password glued to the database name")
        << QStringList{"--connect-only"}
        << QStringList{"KARVO_SERVER=" + TestDatabase::server() + ";PASSWORD=" + senhaNoServidor} << "SERVER NAME" << 1;
    QTest::newRow("wrong login password")
        << QStringList{"--connect-only"} << QStringList{"KARVO_PASSWORD=" + senhaConexaoErrada}
        << "password authentication failed" << 1;
    QTest::newRow("wrong role password") << QStringList{"--connect-only"} << QStringList{"@wrong-settings"}
                                         << "Senha inválida" << 1;
    // The module refuses to start on it, and the host tells why.
    QTest::newRow("settings file readable by others")
        << QStringList{"--connect-only"} << QStringList{"@open-settings"} << "pode ser lido por outros usuários" << 1;
    QTest::newRow("malformed role password")
        << QStringList{"--connect-only"} << QStringList{"KARVO_ROLE_PASSWORD=" + senhaPapelMalFormada}
        << "senha do papel" << 1;
    // The module refuses a company that does not exist.
    QTest::newRow("company that does not exist") << exporta + QStringList{"--company", "999", "--pdf", "@pdf"}
                                                 << QStringList{} << "A empresa 999 não está cadastrada." << 1;
    QTest::newRow("failing query") << exporta + QStringList{"--set", "EdtSIF=abc", "--pdf", "@pdf"} << QStringList{}
                                   << "invalid input syntax" << 1;
    // Expects no particular text: every output contains the empty string, so this row rests on the
    // exit code and the searches.
    QTest::newRow("unwritable PDF path") << exporta + QStringList{"--pdf", "/nonexistent/folder/mapa.pdf"}
                                         << QStringList{} << "" << 1;
}

void TestSecrets::hostStepsNeverShowAPassword()
{
    QFETCH(QStringList, argumentos);
    QFETCH(QStringList, ambiente);
    QFETCH(QString, mensagem);
    QFETCH(int, codigo);
    const QString pdf = m_dir.filePath(QStringLiteral("mapa.pdf"));
    // Removes what an earlier row may have left, so that the existence check below speaks of this
    // run.
    QFile::remove(pdf);
    QProcessEnvironment env = TestDatabase::hostEnvironment();
    // Dropped so that the role password comes from the settings file of the row; the malformed row
    // puts the variable back in the loop below.
    env.remove(QStringLiteral("KARVO_ROLE_PASSWORD"));
    // Entries are cut at the first "=" only. "KARVO_SERVER=host=x port=1" sets KARVO_SERVER to
    // "host=x port=1".
    for (const QString &a : ambiente) {
        if (a == QLatin1String("@wrong-settings"))
            env.insert(QStringLiteral("KARVO_SETTINGS"), m_ajustesErrados);
        else if (a == QLatin1String("@open-settings"))
            env.insert(QStringLiteral("KARVO_SETTINGS"), m_ajustesAbertos);
        else
            env.insert(a.section(u'=', 0, 0), a.section(u'=', 1));
    }
    for (QString &a : argumentos) {
        if (a == QLatin1String("@pdf"))
            a = pdf;
    }
    QProcess host;
    host.setProcessEnvironment(env);
    // With no input to read, the host cannot sit waiting for an answer.
    host.setStandardInputFile(QProcess::nullDevice());
    host.start(QStringLiteral(KARVO_HOST_PROGRAM),
               QStringList{QStringLiteral("--module"), qEnvironmentVariable("KARVO_MODULE")} + argumentos);
    QVERIFY(host.waitForStarted());
    QStringList comandos;
    QElapsedTimer relogio;
    relogio.start();
    // Takes a sample of the process tree about every 20 ms, for two minutes at most.
    // waitForFinished also lets QProcess notice the end of the host; without it the state would
    // not change in this loop.
    while (host.state() != QProcess::NotRunning && relogio.elapsed() < 120000) {
        comandos << linhasDeComando(host.processId());
        host.waitForFinished(20);
    }
    // Fails here when the two minutes ran out with the host still running.
    QCOMPARE(host.state(), QProcess::NotRunning);
    const QString saida = QString::fromLocal8Bit(host.readAllStandardOutput());
    const QString erro = QString::fromLocal8Bit(host.readAllStandardError());
    qInfo("exit %d: %s", host.exitCode(), qPrintable((saida + erro).trimmed().left(300)));
    QCOMPARE(host.exitCode(), codigo);
    QVERIFY2((saida + erro).contains(mensagem), qPrintable(saida + erro));
    // A PDF must exist exactly when success was expected, so a failing export may not leave one at
    // this path.
    QCOMPARE(QFile::exists(pdf), codigo == 0);
    // Without a single sample the search of the command lines would pass and prove nothing.
    QVERIFY(!comandos.isEmpty());
    verificaSemSegredo(QStringLiteral("the standard output"), saida);
    verificaSemSegredo(QStringLiteral("the standard error"), erro);
    verificaSemSegredo(QStringLiteral("a command line"), comandos.join(u'\n'));
    // The host logs beside its own program, which need not be the folder of this test.
    const QString logPdv = QFileInfo(QStringLiteral(KARVO_HOST_PROGRAM)).absolutePath() + QStringLiteral("/LogPDV");
    if (QFileInfo::exists(logPdv))
        verificaSemSegredo(QStringLiteral("LogPDV"), conteudoDosLogs(logPdv));
}

// The database server's own log, after the steps above: a statement that
// fails is logged with its text, and the driver writes bound values into
// that text (EXECUTE ... ('value')); the password check keeps its failing
// statement out of the log, so the wrong role password never shows there.
void TestSecrets::serverLogNeverHoldsAPassword()
{
    QString cluster = QFileInfo(TestDatabase::values().value(QStringLiteral("KARVO_PASSWORD_FILE"))).absolutePath();
    // When this file exists, its content names the folder that holds the log; otherwise the folder
    // of the password file is used.
    QFile runtime(cluster + QStringLiteral("/runtime"));
    if (runtime.open(QIODevice::ReadOnly))
        cluster = QString::fromLocal8Bit(runtime.readAll()).trimmed();
    const QString log = conteudoDosLogs(cluster + QStringLiteral("/log"));
    // An empty text would pass every search below, so a missing log has to fail first.
    QVERIFY2(!log.isEmpty(), qPrintable(cluster));
    // Shows that the refusal of the wrong role password did reach this log; only then does the
    // absence of that password mean something.
    QVERIFY(log.contains(QStringLiteral("Senha inválida para habilitar o papel")));
    QVERIFY2(!log.contains(senhaPapelErrada), "the wrong role password is in the server's log");
    verificaSemSegredo(QStringLiteral("the server's log"), log);
}

QTEST_MAIN(TestSecrets)
#include "tst_Secrets.moc"
