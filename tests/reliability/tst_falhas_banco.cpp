// The server going away and coming back, and a long query cancelled by the
// user, on a cluster of this test's own that it stops and starts: the
// version 6 window reports the server's message, stays usable, leaves no
// PDF behind, and its next run works without a new session object.
#include "ClusterProprio.h"
#include "r14/R14Fixture.h"

#include "framework/U_Preview7.h"
#include "session/Errors.h"
#include "viewer/PageViewer.h"
#include "reports/r14/R14ExportacaoLote.h"
#include "reports/r14/R14Impressao.h"
#include "reports/r14/R14Lancamento.h"
#include "reports/r14/R14Previa.h"
#include "reports/r14/U_RMapeamentoExpedicaoQuatosV6.h"
#include "support/MessageRecorder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include <csignal>
#include <sys/resource.h>

using namespace karvo;
using karvo::test::MessageRecorder;
using Janela = TF_RMapeamentoExpedicaoQuatosV6;
using r14test::novaJanela;
using r14test::semDatas;

namespace {

// Fragments that only the report query and only the legend query hold.
const QString trechoRelatorio = QStringLiteral("pkg_destino_abate_concatena_destino");
const QString trechoLegenda = QStringLiteral("quantidade_traseiro");

QString empresaDaSessao()
{
    Query query;
    query.setSql(QStringLiteral("SELECT karvo.pkg_karvo_get_empresa()"));
    return query.open().text(0, 0);
}

// What the user saw as errors, joined.
QString erros(const MessageRecorder &mensagens)
{
    QStringList textos;
    for (const Message &m : mensagens.messages()) {
        if (m.kind == MessageKind::Error)
            textos << m.text;
    }
    return textos.join(u'\n');
}

// Runs `acao` from the event loop once a session of the module sleeps in
// the marked statement; the caller's click blocks meanwhile.
void quandoEsperando(const falhas::ClusterProprio &cluster, std::function<void()> acao)
{
    auto *vigia = new QTimer;
    vigia->setInterval(100);
    QObject::connect(vigia, &QTimer::timeout, vigia, [vigia, &cluster, acao] {
        if (cluster.esperando() == 0)
            return;
        vigia->stop();
        acao();
        vigia->deleteLater();
    });
    vigia->start();
}

// karvo-host's batch export of version 6 on this cluster; a positive
// `limiteArquivo` keeps the files of the host from growing beyond it (a
// disk that fills up while the PDF is written).
std::unique_ptr<QProcess> exportaPeloHospedeiro(const QString &pdf, rlim_t limiteArquivo)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(karvo::test::TestDatabase::hostExportEnvironment());
    if (limiteArquivo > 0) {
        p->setChildProcessModifier([limiteArquivo] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limite{};
            getrlimit(RLIMIT_FSIZE, &limite);
            limite.rlim_cur = limiteArquivo;
            setrlimit(RLIMIT_FSIZE, &limite);
        });
    }
    p->start(QStringLiteral(KARVO_HOST_PATH),
             karvo::test::TestDatabase::hostExportArguments(QStringLiteral("v6"), pdf, semDatas));
    return p;
}

} // namespace

class TestFalhasBanco : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void sessaoDerrubadaEntreExecucoesReabreSozinha();
    void consultaQueFalhaPorQuedaReabreNaSeguinte();
    void servidorParadoEntreExecucoes();
    void quedaDuranteAConsulta_data();
    void quedaDuranteAConsulta();
    void servidorDesligadoDeImediatoMostraSuaMensagem();
    void legendaComServidorParadoAntesDaPrevia();
    void cancelaConsultaLonga_data();
    void cancelaConsultaLonga();
    void exportacaoEmLoteSemOndeGravar_data();
    void exportacaoEmLoteSemOndeGravar();

private:
    falhas::ClusterProprio m_cluster{QStringLiteral("falhas_banco")};
    TGlobal_Library *m_sessao = nullptr;
    int m_previas = 0;
    std::function<void(TCF_Preview7 &, reporting::Report &)> m_previa;
    std::unique_ptr<r14test::FalsosGlobais> m_falsos;

    void religaSeParado();
    bool m_parado = false;
};

void TestFalhasBanco::initTestCase()
{
    m_cluster.inicia();
    m_cluster.instalaEspera();
    m_sessao = r14test::conectaFixture();
}

void TestFalhasBanco::cleanupTestCase()
{
    Global_Library = nullptr;
    delete m_sessao;
    m_cluster.para();
}

void TestFalhasBanco::init()
{
    m_previas = 0;
    m_previa = nullptr;
    m_falsos = std::make_unique<r14test::FalsosGlobais>();
    m_falsos->previa([this](TCF_Preview7 &previa, reporting::Report &relatorio) {
        ++m_previas;
        if (m_previa)
            m_previa(previa, relatorio);
    });
}

void TestFalhasBanco::cleanup()
{
    m_falsos.reset();
    religaSeParado();
    m_cluster.liberaPausa();
    // The next test starts with the connection text's company again.
    if (m_sessao->empresaAtual() != 1)
        m_sessao->SetEmpresa(1);
}

void TestFalhasBanco::religaSeParado()
{
    if (m_parado) {
        m_cluster.inicia();
        m_parado = false;
    }
}

// The server ended the session while the window sat idle: the next run
// notices it before its first statement, opens the session again with its
// set-up (the company the host set last, not the connection text's) and
// prints.
void TestFalhasBanco::sessaoDerrubadaEntreExecucoesReabreSozinha()
{
    MessageRecorder mensagens;
    auto j = novaJanela<Janela>(semDatas);
    m_sessao->SetEmpresa(2);
    QCOMPARE(empresaDaSessao(), QStringLiteral("2"));
    m_cluster.derrubaSessoes();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("mapa.pdf"));
    j->setArquivoPdf(pdf);
    j->B_Imprime->click();
    QCOMPARE(erros(mensagens), QString());
    QVERIFY(j->pdfGravado());
    QVERIFY(QFileInfo(pdf).size() > 0);
    QCOMPARE(empresaDaSessao(), QStringLiteral("2"));
}

// Outside a run (a lookup when an edit is left): the statement that meets
// the dropped session fails with the server's message and is not run
// again; the session finds itself lost and the next statement reopens it.
void TestFalhasBanco::consultaQueFalhaPorQuedaReabreNaSeguinte()
{
    m_sessao->SetEmpresa(2);
    m_cluster.derrubaSessoes();
    try {
        empresaDaSessao();
        QFAIL("the statement on the dropped session should fail");
    } catch (const DatabaseError &e) {
        QVERIFY2(e.text().contains(QStringLiteral("terminating connection due to administrator command")),
                 qPrintable(e.text()));
    }
    QVERIFY(m_sessao->conexaoPerdida());
    QCOMPARE(empresaDaSessao(), QStringLiteral("2"));
    QVERIFY(!m_sessao->conexaoPerdida());
}

// The server is down when the user presses the button: the error box
// shows why, the window stays usable, no PDF; once the server is back the
// same window prints.
void TestFalhasBanco::servidorParadoEntreExecucoes()
{
    MessageRecorder mensagens;
    auto j = novaJanela<Janela>(semDatas);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("mapa.pdf"));
    j->setArquivoPdf(pdf);
    m_cluster.para();
    m_parado = true;
    j->B_Imprime->click();
    QVERIFY2(erros(mensagens).contains(QStringLiteral("server"), Qt::CaseInsensitive), qPrintable(erros(mensagens)));
    QVERIFY(!j->botaoClicado());
    QVERIFY(j->B_Imprime->isEnabled() && j->B_Visualiza->isEnabled());
    QVERIFY(!j->pdfGravado());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);

    // Pressed again while the server is still down: the same message, no
    // crash, nothing written.
    mensagens.clear();
    j->B_Imprime->click();
    QVERIFY(!erros(mensagens).isEmpty());
    QVERIFY(!j->pdfGravado());

    religaSeParado();
    mensagens.clear();
    j->B_Imprime->click();
    QCOMPARE(erros(mensagens), QString());
    QVERIFY(j->pdfGravado());
    QCOMPARE(empresaDaSessao(), QStringLiteral("1"));
}

void TestFalhasBanco::quedaDuranteAConsulta_data()
{
    QTest::addColumn<QString>("trecho");
    QTest::addColumn<bool>("paraServidor"); // else the sessions are ended (network drop)
    QTest::newRow("relatório, sessão derrubada") << trechoRelatorio << false;
    QTest::newRow("relatório, servidor parado") << trechoRelatorio << true;
    QTest::newRow("legenda, sessão derrubada") << trechoLegenda << false;
    QTest::newRow("legenda, servidor parado") << trechoLegenda << true;
}

// The connection is lost while the report query or the legend query
// (when the summary prints) runs: the server's message in the error box,
// no PDF, the guard released; the next run prints.
void TestFalhasBanco::quedaDuranteAConsulta()
{
    QFETCH(QString, trecho);
    QFETCH(bool, paraServidor);
    MessageRecorder mensagens;
    auto j = novaJanela<Janela>(semDatas + QStringList{QStringLiteral("CkB_ExibirLegenda=1")});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("mapa.pdf"));
    {
        QFile antigo(pdf);
        QVERIFY(antigo.open(QIODevice::WriteOnly));
        antigo.write("antigo");
    }
    j->setArquivoPdf(pdf);
    m_cluster.pausa(trecho);
    quandoEsperando(m_cluster, [&] {
        if (paraServidor) {
            m_cluster.para();
            m_parado = true;
        } else {
            m_cluster.derrubaSessoes();
        }
    });
    j->B_Imprime->click();
    QVERIFY2(erros(mensagens).contains(QStringLiteral("terminating connection due to administrator command")),
             qPrintable(erros(mensagens)));
    QVERIFY(!j->pdfGravado());
    QVERIFY(!j->botaoClicado());
    QFile antigo(pdf);
    QVERIFY(antigo.open(QIODevice::ReadOnly));
    QCOMPARE(antigo.readAll(), QByteArray("antigo"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    religaSeParado();
    m_cluster.liberaPausa();
    mensagens.clear();
    j->B_Imprime->click();
    QCOMPARE(erros(mensagens), QString());
    QVERIFY(j->pdfGravado());
    QVERIFY(QFileInfo(pdf).size() > 100);
}

// The server shut down at once while the report query runs: the message
// starts with the server's own warning, shown once, followed by the
// driver's closed connection, without an empty error code.
void TestFalhasBanco::servidorDesligadoDeImediatoMostraSuaMensagem()
{
    MessageRecorder mensagens;
    auto j = novaJanela<Janela>(semDatas);
    QTemporaryDir dir;
    j->setArquivoPdf(dir.filePath(QStringLiteral("mapa.pdf")));
    m_cluster.pausa(trechoRelatorio);
    quandoEsperando(m_cluster, [&] {
        m_cluster.paraImediatamente();
        m_parado = true;
    });
    j->B_Imprime->click();
    const QString aviso = QStringLiteral("WARNING:  terminating connection due to immediate shutdown command");
    const QString texto = erros(mensagens);
    QVERIFY2(texto.startsWith(aviso + u'\n'), qPrintable(texto));
    QCOMPARE(texto.count(aviso), 1);
    QVERIFY2(texto.contains(QStringLiteral("server closed the connection unexpectedly")), qPrintable(texto));
    QVERIFY2(!texto.contains(QStringLiteral("()")), qPrintable(texto));
    QVERIFY(!j->pdfGravado());

    religaSeParado();
    m_cluster.liberaPausa();
    mensagens.clear();
    j->B_Imprime->click();
    QCOMPARE(erros(mensagens), QString());
    QVERIFY(j->pdfGravado());
}

// The legend query runs beside the map's and fails once the map's rows are
// in: the run reports the server's message before any preview opens (no
// map without its legend is shown), the window stays usable, and the next
// preview is complete.
void TestFalhasBanco::legendaComServidorParadoAntesDaPrevia()
{
    MessageRecorder mensagens;
    auto j = novaJanela<Janela>(semDatas + QStringList{QStringLiteral("CkB_ExibirLegenda=1")});
    QString status;
    m_previa = [&](TCF_Preview7 &previa, reporting::Report &relatorio) {
        previa.Open(relatorio);
        QTRY_VERIFY_WITH_TIMEOUT(previa.executed() && !previa.ppViewer1->isBusy(), 120000);
        status = previa.L_Status->text();
        previa.SpeedButton3->click(); // still answers
        previa.close();
    };
    bool mapaLido = false;
    r14::setMedidorFases([&mapaLido](r14::Fase fase, qint64, qint64) {
        if (fase == r14::Fase::Consulta)
            mapaLido = true;
    });
    const auto semMedidor = qScopeGuard([] { r14::setMedidorFases({}); });
    m_cluster.pausa(trechoLegenda);
    auto *vigia = new QTimer;
    vigia->setInterval(50);
    QObject::connect(vigia, &QTimer::timeout, vigia, [&, vigia] {
        if (!mapaLido || m_cluster.esperando() == 0)
            return;
        vigia->stop();
        m_cluster.para();
        m_parado = true;
        vigia->deleteLater();
    });
    vigia->start();
    j->B_Visualiza->click();
    QVERIFY(mapaLido);
    QCOMPARE(m_previas, 0);
    QVERIFY2(erros(mensagens).contains(QStringLiteral("terminating connection")), qPrintable(erros(mensagens)));
    QCOMPARE(erros(mensagens).count(QStringLiteral("terminating connection")), 1);
    QVERIFY(!j->botaoClicado());

    religaSeParado();
    m_cluster.liberaPausa();
    mensagens.clear();
    j->B_Visualiza->click();
    QCOMPARE(erros(mensagens), QString());
    QCOMPARE(m_previas, 1);
    QVERIFY(status.startsWith(QStringLiteral("Página 1 de ")));
}

void TestFalhasBanco::cancelaConsultaLonga_data()
{
    QTest::addColumn<QString>("trecho");
    QTest::newRow("relatório") << trechoRelatorio;
    QTest::newRow("legenda") << trechoLegenda;
}

// A statement made to wait (the map's, or the legend's beside it) is
// cancelled with the cancel window's button, clicked from a timer: the
// windows process events meanwhile, the server stops the statement, the
// user reads a short note, no preview opens, and the next run works.
void TestFalhasBanco::cancelaConsultaLonga()
{
    QFETCH(QString, trecho);
    MessageRecorder mensagens;
    auto j = novaJanela<Janela>(semDatas + QStringList{QStringLiteral("CkB_ExibirLegenda=1")});
    j->show();
    j->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(j.get()));
    QString status;
    m_previa = [&](TCF_Preview7 &previa, reporting::Report &relatorio) {
        previa.Open(relatorio);
        previa.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(previa.executed() && !previa.ppViewer1->isBusy(), 120000);
        status = previa.L_Status->text();
        previa.close();
    };

    int batidas = 0; // events the event loop handled while the query ran
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&batidas] { ++batidas; });
    relogio.start(20);
    QElapsedTimer cronometro;
    bool cancelou = false;
    int batidasAoCancelar = 0;
    QTimer botao;
    QObject::connect(&botao, &QTimer::timeout, [&] {
        auto *progresso = qApp->findChild<QProgressDialog *>(QStringLiteral("ProgressoConsulta"));
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!progresso && w->objectName() == QStringLiteral("ProgressoConsulta"))
                progresso = qobject_cast<QProgressDialog *>(w);
            if (!progresso)
                progresso = w->findChild<QProgressDialog *>(QStringLiteral("ProgressoConsulta"));
        }
        if (!progresso || !progresso->isVisible() || m_cluster.esperando() == 0)
            return;
        botao.stop();
        batidasAoCancelar = batidas;
        progresso->findChild<QPushButton *>(QStringLiteral("B_Cancelar"))->click();
        cancelou = true;
        cronometro.start();
    });
    botao.start(100);
    m_cluster.pausa(trecho);
    j->B_Visualiza->click();
    relogio.stop();

    QVERIFY(cancelou);
    QVERIFY2(batidasAoCancelar > 5, qPrintable(QString::number(batidasAoCancelar)));
    QVERIFY(cronometro.elapsed() < 10000); // the server stopped it at once
    QCOMPARE(erros(mensagens), QString());
    QCOMPARE(mensagens.count(MessageKind::Information), 1);
    QCOMPARE(mensagens.lastText(), QStringLiteral("Consulta cancelada pelo usuário."));
    QCOMPARE(m_cluster.esperando(), 0);
    QVERIFY(!j->botaoClicado());
    QCOMPARE(m_previas, 0);

    m_cluster.liberaPausa();
    mensagens.clear();
    const int previasAntes = m_previas;
    j->B_Visualiza->click();
    QCOMPARE(erros(mensagens), QString());
    QCOMPARE(m_previas, previasAntes + 1);
    QVERIFY(status.startsWith(QStringLiteral("Página 1 de ")));
}

void TestFalhasBanco::exportacaoEmLoteSemOndeGravar_data()
{
    QTest::addColumn<QString>("arquivo"); // relative to a fresh folder, or absolute
    QTest::addColumn<int>("limite");      // bytes a file of the host may hold; 0 = no limit
    QTest::addColumn<QString>("motivo");
    QTest::newRow("pasta inexistente") << QStringLiteral("falta/mapa.pdf") << 0 << QStringLiteral("não existe");
    QTest::newRow("pasta sem escrita") << QStringLiteral("/proc/karvo-mapa.pdf") << 0
                                       << QStringLiteral("sem permissão para gravar na pasta /proc");
    QTest::newRow("disco cheio") << QStringLiteral("mapa.pdf") << 8192
                                 << QStringLiteral("a gravação foi interrompida (disco cheio?)");
}

// karvo-host --export (KarvoExportPdfV6) to a file it cannot write: exit
// status 1 with the reason, an existing file as it was, no temporary file.
void TestFalhasBanco::exportacaoEmLoteSemOndeGravar()
{
    QFETCH(QString, arquivo);
    QFETCH(int, limite);
    QFETCH(QString, motivo);
    QTemporaryDir dir;
    const QString destino = QDir::isAbsolutePath(arquivo) ? arquivo : dir.filePath(arquivo);
    QFile antigo(destino);
    const bool haAntigo = antigo.open(QIODevice::WriteOnly);
    if (haAntigo) {
        antigo.write("antigo");
        antigo.close();
    }
    const auto p = exportaPeloHospedeiro(destino, rlim_t(limite));
    QVERIFY(p->waitForFinished(120000));
    const QString erro = QString::fromLocal8Bit(p->readAllStandardError());
    QCOMPARE(p->exitCode(), 1);
    QVERIFY2(erro.contains(QStringLiteral("Não foi possível gravar o arquivo %1: ").arg(destino)), qPrintable(erro));
    QVERIFY2(erro.contains(motivo), qPrintable(erro));
    if (haAntigo) {
        QVERIFY(antigo.open(QIODevice::ReadOnly));
        QCOMPARE(antigo.readAll(), QByteArray("antigo"));
    } else {
        QVERIFY(!QFileInfo::exists(destino));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), haAntigo ? 1 : 0);
}

QTEST_MAIN(TestFalhasBanco)
#include "tst_falhas_banco.moc"
