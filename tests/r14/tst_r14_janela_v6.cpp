// The version 6 shipping-map window on the fixture database: its defaults,
// exit checks, searches, the run with each filter, its messages, the
// printed result and the batch PDF export through karvo-host.
#include "R14Fixture.h"
#include "WindowInvariants.h"

#include "framework/MaskedDateEdit.h"
#include "framework/NumEdit.h"
#include "framework/PrintDialog.h"
#include "framework/SaveFileDialog.h"
#include "framework/U_Preview7.h"
#include "reporting/ReportModel.h"
#include "reports/r14/R14Consultas.h"
#include "reports/r14/R14ExportacaoLote.h"
#include "reports/r14/R14Impressao.h"
#include "reports/r14/R14Lancamento.h"
#include "reports/r14/R14Pesquisa.h"
#include "reports/r14/R14Previa.h"
#include "reports/r14/U_RMapeamentoExpedicaoQuatosV6.h"
#include "session/SqlCatalog.h"
#include "support/MessageRecorder.h"
#include "support/PdfText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace karvo;
using karvo::test::MessageRecorder;
using Janela = TF_RMapeamentoExpedicaoQuatosV6;
using r14test::ajusta;
using r14test::novaJanela;
using r14test::pdfTexto;
using r14test::semDatas;
using r14test::somaPeso;

namespace {

const QDateTime relogioLocal(QDate(2026, 3, 5), QTime(9, 30, 0));
// Set 1 h 15 min 12 s after the local clock on purpose: with two different times, a window that
// read the wrong clock for its loading moments would show 09:30:00 instead of 10:45:12.
const QDateTime relogioServidor(QDate(2026, 3, 5), QTime(10, 45, 12));

// Answers of the search dialogs, and the statements they were given.
class PesquisaFalsa : public r14::R14Pesquisa {
public:
    // Without a value it plays a cancelled multi-choice dialog; an invalid QVariant in unica does
    // the same for the single-choice one. Both start out cancelled, so a test sets only the answer
    // it needs.
    std::optional<QStringList> multipla;
    QVariant unica;
    QStringList sqls;
    QVariant pesquisaUnica(const QString &sql, int, int, int, pgStyle, const QString &) override
    {
        // The statement is recorded before the answer is returned, so a cancelled search is
        // counted as well. The other arguments are ignored and no test can check them through this
        // class.
        sqls << sql;
        return unica;
    }
    std::optional<QStringList> pesquisaUnicaReport(const QString &sql) override
    {
        sqls << sql;
        return multipla;
    }
};

} // namespace

// QTest calls init and cleanup around each test function and around each of its data rows, so no
// row sees the preview count, search answers or recorded statements of the row before. Only the
// session is shared.
class TestR14JanelaV6 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void showSetsTheDefaults();
    void namedControls_data();
    void namedControls();
    void formHoldsTogether();
    void tabOrderFollowsTheFilters();
    // The bodies of these three pairs are in r14test and take the window type as a template
    // argument; a change there reaches whatever other window uses them.
    void ordenacaoIsOneTabStop_data() { r14test::dadosOrdenacaoUmaParada(); }
    void ordenacaoIsOneTabStop() { r14test::verificaOrdenacaoUmaParada<Janela>(); }
    void eachDateEditIsOneTabStop_data() { r14test::dadosParadasEntreFamiliaEHabilitacao(); }
    void eachDateEditIsOneTabStop() { r14test::verificaParadasEntreFamiliaEHabilitacao<Janela>(); }
    void digitsTypeOverTheDateAtTheCaret_data() { r14test::dadosDigitacaoNasDatas(); }
    void digitsTypeOverTheDateAtTheCaret() { r14test::verificaDigitacaoNasDatas<Janela>(); }
    void datePairsFollowTheirCheckBoxes();
    void exitChecks_data();
    void exitChecks();
    void leavingAnEditRunsItsCheck();
    void qualificationTypedOrLookedUpAlike_data();
    void qualificationTypedOrLookedUpAlike();

    void runKeepsTheRightPieces_data();
    void runKeepsTheRightPieces();
    void weightRules_data();
    void weightRules();
    void twoRunsDoNotAccumulate();
    void runMessagesStopTheRun_data();
    void runMessagesStopTheRun();
    void previewAndPrintTakeTheirPaths();
    void printGoesThroughThePrintDialog();
    void filesCarryTheReportsNameAndFilters();

    void searchButtons_data();
    void searchButtons();
    void orderSearchListsThePackingListsOrders_data();
    void orderSearchListsThePackingListsOrders();

    void legendOpensWhenTheSummaryPrints();
    void printedTotalsMatchTheDatabase();
    void printedHeaderShowsTheFilters();

    void batchExport_data();
    void batchExport();
    void batchExportKeepsAnOldFileWhenItFails();

private:
    // Not a slot, so QTest does not run it as a test of its own. A QVERIFY that fails inside it
    // returns only from this helper, not from its caller, which is why batchExport calls it last.
    void confereIndice(const QString &pdf);

    TGlobal_Library *m_session = nullptr;
    std::unique_ptr<r14test::FalsosGlobais> m_falsos;
    // Shared with m_falsos, so a test can set the next answer and read the recorded statements
    // while the window is using the same object.
    std::shared_ptr<PesquisaFalsa> m_pesquisa;
    // Counts previews since init. A run that stops with a message or goes to the printer must
    // leave it unchanged.
    int m_previas = 0;
};

void TestR14JanelaV6::initTestCase() { m_session = r14test::conectaFixture(); }

void TestR14JanelaV6::cleanupTestCase()
{
    // Cleared before the delete so that the global never points to a destroyed session.
    Global_Library = nullptr;
    delete m_session;
}

void TestR14JanelaV6::init()
{
    m_falsos = std::make_unique<r14test::FalsosGlobais>();
    // The local clock comes first and the server's second; swapping them would make
    // showSetsTheDefaults fail on both pairs of dates.
    m_falsos->relogios({[] { return relogioLocal; }, [] { return relogioServidor; }});
    m_pesquisa = std::make_shared<PesquisaFalsa>();
    m_falsos->pesquisa(m_pesquisa);
    m_previas = 0;
    // Takes the place of showing the preview: the run goes through its usual steps, then this
    // handler counts it and returns. It also checks that the global CF_Preview7 already refers to
    // the window being handed over. Tests that need to act inside the preview install their own
    // handler over this one, and m_previas then stays at 0.
    m_falsos->previa([this](TCF_Preview7 &previa, reporting::Report &) {
        ++m_previas;
        QCOMPARE(CF_Preview7.data(), &previa);
    });
}

// Handlers installed by a test hold references to its local variables, so the fakes are dropped
// before another test or data row can call them.
void TestR14JanelaV6::cleanup() { m_falsos.reset(); }

// ---------------------------------------------------------------- the form

void TestR14JanelaV6::showSetsTheDefaults()
{
    // Created before the window, so a message shown while it is built or opened is recorded too;
    // the last check expects none.
    MessageRecorder mensagens;
    auto j = novaJanela<Janela>();
    QCOMPARE(j->windowTitle(), QStringLiteral("R14 - Mapeamento Expedição Quartos"));
    QCOMPARE(j->objectName(), QStringLiteral("F_RMapeamentoExpedicaoQuatosV6"));
    QCOMPARE(j->size(), QSize(543, 392));
    // Company 1's active lines of process "M" first; line 10 is the only one.
    QCOMPARE(j->DBLookupComboBoxLinha->currentData().toDouble(), 10.0);
    QCOMPARE(j->DBLookupComboBoxLinha->count(), 2); // 10 (company 1), 20 (company 2)
    QCOMPARE(j->DBLookupComboBoxLinha->itemData(1).toDouble(), 20.0);
    QCOMPARE(j->edtFamilia->text(), QStringLiteral("0"));
    QCOMPARE(j->lblFamilia->text(), QStringLiteral("<Todas>"));
    // Slaughter dates come from the local clock and loading moments from the server's. The date is
    // the same on both here, so only the time of the loading edits tells the sources apart.
    QCOMPARE(j->cxDateEditDataAbate->date(), relogioLocal.date());
    QCOMPARE(j->cxDateEditDataAbateFinal->date(), relogioLocal.date());
    QCOMPARE(j->cxDtCarregamentoInicial->dateTime(), relogioServidor);
    QCOMPARE(j->cxDtCarregamentoFinal->dateTime(), relogioServidor);
    QVERIFY(j->cbFiltrarDataAbate->isChecked());
    QVERIFY(j->cbFiltrarDataCarregamento->isChecked());
    QCOMPARE(j->edtHabilitacao->Value(), 0.0L);
    QCOMPARE(j->lblHabilitacao->text(), QStringLiteral("<Todas>"));
    QCOMPARE(j->edRomaneio->text(), QStringLiteral("0"));
    QCOMPARE(j->lblRomaneio_ini->text(), QString()); // no packing list 0
    QCOMPARE(j->edtPedido->Value(), 0.0L);
    QCOMPARE(j->lblDescricaoPedido->text(), QStringLiteral("<Todos>"));
    QCOMPARE(j->EdtSIF->text(), QStringLiteral("0"));
    QCOMPARE(j->lblSifFiltrado->text(), QStringLiteral("<Todos>"));
    QCOMPARE(j->ordenacao(), 0);
    for (QCheckBox *box :
         {j->CkB_ExibirLegenda, j->ckbExibirCamara, j->ckbComformePara, j->ckbHorarioExpedicao, j->ckbPesoExpedicao})
        QVERIFY2(box->isChecked(), qPrintable(box->objectName()));
    // The window keeps its statements as lists of lines. Joined again they must equal the
    // catalogue's text for the session's dialect, since each run builds its query from them.
    QCOMPARE(j->SQL_QRelatorio.join(u'\n'), SqlCatalog::text(QStringLiteral("Q_Relatorio"), Global_Library->dialect()));
    QCOMPARE(j->SQL_QLegenda.join(u'\n'), SqlCatalog::text(QStringLiteral("Q_Legenda"), Global_Library->dialect()));
    QCOMPARE(mensagens.messages().size(), 0);
}

void TestR14JanelaV6::namedControls_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("dica");
    QTest::addColumn<QString>("texto");
    // An empty hint is a real expectation, the control must have none, while an empty caption
    // means the caption is not compared. The names must match the object names letter by letter,
    // accents and odd spellings included, hence fromUtf8.
    auto row = [](const char *nome, const char *dica = "", const char *texto = "") {
        QTest::newRow(nome) << QString::fromUtf8(nome) << QString::fromUtf8(dica) << QString::fromUtf8(texto);
    };
    row("DBLookupComboBoxLinha", "Selecione a Linha de Produção");
    row("edtFamilia");
    row("btnFamília");
    row("cxDateEditDataAbate", "Informe a Data do Abate");
    row("cxDateEditDataAbateFinal", "Informe a Data do Abate Final");
    row("cbFiltrarDataAbate");
    row("cxDtCarregamentoInicial", "Informe a Data Inicial do Carregamento");
    row("cxDtCarregamentoFinal", "Informe a Data Final do Carregamento");
    row("cbFiltrarDataCarregamento");
    row("edtHabilitacao");
    row("btnHabiitacao");
    row("lblHabilitacao", "", "<Todas>");
    row("edRomaneio");
    row("SpeedButton1");
    row("lblRomaneio_ini");
    row("edtPedido");
    row("spbBuscaPedidos");
    row("lblDescricaoPedido", "", "<Todos>");
    row("EdtSIF");
    row("lblSifFiltrado", "", "<Todos>");
    row("RdGOrdenacao");
    row("CkB_ExibirLegenda", "", "Exibir Quadro Legenda");
    row("ckbExibirCamara", "", "Exibir Câmara");
    row("ckbComformePara", "", "Exibir Comforme Para");
    row("ckbHorarioExpedicao", "", "Exibir Horário da Expedição");
    row("ckbPesoExpedicao", "", "Exibir Peso da Expedição");
    row("B_Visualiza", "Exibir o relatório em vídeo", "&Visualiza");
    row("B_Imprime", "Imprimir o relatório", "&Imprime");
    row("B_Sair", "Fechar a janela", "&Sair");
}

// Each control the form names is there and shown, with its hint and caption.
void TestR14JanelaV6::namedControls()
{
    QFETCH(QString, nome);
    QFETCH(QString, dica);
    QFETCH(QString, texto);
    auto j = novaJanela<Janela>();
    j->show();
    // isVisible is true only for a control whose window has been shown, so the window is on screen
    // before the lookup.
    QVERIFY(QTest::qWaitForWindowExposed(j.get()));
    auto *w = j->findChild<QWidget *>(nome);
    QVERIFY2(w, qPrintable(nome));
    QVERIFY(w->isVisible());
    QCOMPARE(w->toolTip(), dica);
    if (!texto.isEmpty()) {
        // Check boxes and push buttons are both QAbstractButton, so one branch covers them. The
        // ampersand of a shortcut is part of the text compared, as in "&Sair".
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            QCOMPARE(button->text(), texto);
        else if (auto *label = qobject_cast<QLabel *>(w))
            QCOMPARE(label->text(), texto);
        else
            QFAIL("a caption on a control without one");
    }
}

// Shown as the host shows it: every caption fits its control, every control
// lies inside its parent and none covers another.
void TestR14JanelaV6::formHoldsTogether()
{
    auto j = novaJanela<Janela>();
    j->show();
    QVERIFY(QTest::qWaitForWindowExposed(j.get()));
    // The helper returns one line per misfit, and the joined list becomes the failure text, so one
    // run names them all instead of stopping at the first.
    const QStringList cut = r14test::cutWidgets(j.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    const QStringList overlapping = r14test::overlappingWidgets(j.get());
    QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping.join(u'\n')));
}

void TestR14JanelaV6::tabOrderFollowsTheFilters()
{
    // The window is neither shown nor filled: the focus chain is fixed once the controls exist.
    Janela j;
    const QStringList esperada{"DBLookupComboBoxLinha",
                               "edtFamilia",
                               "cxDateEditDataAbate",
                               "cxDateEditDataAbateFinal",
                               "cbFiltrarDataAbate",
                               "cxDtCarregamentoInicial",
                               "cxDtCarregamentoFinal",
                               "cbFiltrarDataCarregamento",
                               "edtHabilitacao",
                               "edRomaneio",
                               "edtPedido",
                               "EdtSIF",
                               "RdGOrdenacaoItem0",
                               "RdGOrdenacaoItem1",
                               "CkB_ExibirLegenda",
                               "ckbExibirCamara",
                               "ckbComformePara",
                               "ckbHorarioExpedicao",
                               "ckbPesoExpedicao"};
    QStringList vista;
    QWidget *w = j.DBLookupComboBoxLinha;
    // The focus chain is a ring, so the walk needs a limit: it stops when all 19 names are seen or
    // after 200 steps. Widgets outside the list, such as buttons and inner editors, are stepped
    // over, so they may stand anywhere. A name missing from the chain leaves vista short and the
    // comparison fails.
    for (int i = 0; i < 200 && vista.size() < esperada.size(); ++i, w = w->nextInFocusChain()) {
        if (esperada.contains(w->objectName()) && !vista.contains(w->objectName()))
            vista << w->objectName();
    }
    QCOMPARE(vista, esperada);
}

void TestR14JanelaV6::datePairsFollowTheirCheckBoxes()
{
    auto j = novaJanela<Janela>();
    const QColor branco(Qt::white);
    struct Par {
        QCheckBox *box;
        QWidget *a, *b;
    };
    for (const Par &par : {Par{j->cbFiltrarDataAbate, j->cxDateEditDataAbate, j->cxDateEditDataAbateFinal},
                           Par{j->cbFiltrarDataCarregamento, j->cxDtCarregamentoInicial, j->cxDtCarregamentoFinal}}) {
        // Both boxes start checked, so the first click switches the pair off and the second
        // switches it on again. A real click is used because it sends the same signals as the
        // user's mouse.
        par.box->click();
        QVERIFY(!par.box->isChecked());
        for (QWidget *e : {par.a, par.b}) {
            QVERIFY(!e->isEnabled());
            // Only a difference from white is asked for, not a particular grey, so the disabled
            // colour may change. The enabled colour below is compared exactly.
            QVERIFY(e->palette().color(QPalette::Disabled, QPalette::Base) != branco);
        }
        par.box->click();
        for (QWidget *e : {par.a, par.b}) {
            QVERIFY(e->isEnabled());
            QCOMPARE(e->palette().color(QPalette::Active, QPalette::Base), branco);
        }
    }
}

// The edits do not fail alike, and the rows pin the differences. A missing family warns, returns
// to 0 and aborts; a missing qualification or order shows an error and returns to 0 but goes on; a
// missing packing list keeps its number without a message. An emptied packing list becomes 0 with
// the label "<Nenhum>", while a typed 0 leaves the label blank.
void TestR14JanelaV6::exitChecks_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<QString>("textoDepois");
    QTest::addColumn<int>("tipo"); // MessageKind, -1 for none
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("aborta");
    const int nenhuma = -1;
    const int aviso = int(MessageKind::Warning), erro = int(MessageKind::Error);
    QTest::newRow("family found") << "edtFamilia"
                                  << "101"
                                  << "TRASEIRO SERROTE"
                                  << "101" << nenhuma << "" << false;
    QTest::newRow("family 0") << "edtFamilia"
                              << "0"
                              << "<Todas>"
                              << "0" << nenhuma << "" << false;
    QTest::newRow("family missing") << "edtFamilia"
                                    << "999"
                                    << "<Todas>"
                                    << "0" << aviso << "Família de Rendimento não encontrada no Sistema!" << true;
    QTest::newRow("qualification found") << "edtHabilitacao"
                                         << "1"
                                         << "UNIÃO EUROPEIA"
                                         << "1" << nenhuma << "" << false;
    QTest::newRow("qualification missing") << "edtHabilitacao"
                                           << "77"
                                           << "<Todas>"
                                           << "0" << erro << "Habilitação não encontrada!" << false;
    QTest::newRow("order found") << "edtPedido"
                                 << "2"
                                 << "2"
                                 << "2" << nenhuma << "" << false;
    QTest::newRow("order 0") << "edtPedido"
                             << "0"
                             << "<Todos>"
                             << "0" << nenhuma << "" << false;
    QTest::newRow("order missing") << "edtPedido"
                                   << "77"
                                   << "<Todos>"
                                   << "0" << erro << "Pedido não encontrado!" << false;
    QTest::newRow("packing list empty") << "edRomaneio"
                                        << ""
                                        << "<Nenhum>"
                                        << "0" << nenhuma << "" << false;
    QTest::newRow("packing list 0") << "edRomaneio"
                                    << "0"
                                    << ""
                                    << "0" << nenhuma << "" << false;
    QTest::newRow("packing list missing") << "edRomaneio"
                                          << "77"
                                          << ""
                                          << "77" << nenhuma << "" << false;
    QTest::newRow("SIF 0") << "EdtSIF"
                           << "0"
                           << "<Todos>"
                           << "0" << nenhuma << "" << false;
    QTest::newRow("SIF blank 0") << "EdtSIF"
                                 << " 0"
                                 << ""
                                 << " 0" << nenhuma << "" << false;
    QTest::newRow("SIF 00") << "EdtSIF"
                            << "00"
                            << ""
                            << "00" << nenhuma << "" << false;
    QTest::newRow("SIF number") << "EdtSIF"
                                << "2222"
                                << ""
                                << "2222" << nenhuma << "" << false;
}

void TestR14JanelaV6::exitChecks()
{
    QFETCH(QString, edit);
    QFETCH(QString, texto);
    QFETCH(QString, rotulo);
    QFETCH(QString, textoDepois);
    QFETCH(int, tipo);
    QFETCH(QString, mensagem);
    QFETCH(bool, aborta);
    auto j = novaJanela<Janela>();
    // Created after the window, so only messages from the exit check itself are counted.
    MessageRecorder mensagens;
    auto *campo = j->findChild<QLineEdit *>(edit);
    QVERIFY(campo);
    campo->setText(texto);
    using Handler = void (Janela::*)(QObject *);
    // Maps each edit's name to its exit handler and the label that handler writes. The handler is
    // called directly, so no window has to be active; leavingAnEditRunsItsCheck covers the link
    // between losing focus and the handler. An edit added to the data needs an entry here, or a
    // null handler would be called.
    const QHash<QString, std::pair<Handler, QLabel *>> checks{
        {"edtFamilia", {&Janela::edtFamiliaExit, j->lblFamilia}},
        {"edtHabilitacao", {&Janela::edtHabilitacaoExit, j->lblHabilitacao}},
        {"edtPedido", {&Janela::edtPedidoExit, j->lblDescricaoPedido}},
        {"edRomaneio", {&Janela::edRomaneioExit, j->lblRomaneio_ini}},
        {"EdtSIF", {&Janela::NumEditSIFExit, j->lblSifFiltrado}}};
    const auto [handler, label] = checks.value(edit);
    // A structured binding cannot be captured by reference in C++17, so handler is copied into the
    // lambda under the same name. runGuarded returns false when the handler aborts, which is how
    // the test sees an abort.
    const bool terminou = runGuarded([&, handler = handler] { ((*j).*handler)(campo); });
    QCOMPARE(terminou, !aborta);
    QCOMPARE(label->text(), rotulo);
    // Numeric edits are compared by value, so the way they format a number does not matter. Other
    // edits are compared letter by letter.
    if (auto *num = qobject_cast<TNumEdit *>(campo))
        QCOMPARE(double(num->Value()), textoDepois.toDouble());
    else
        QCOMPARE(campo->text(), textoDepois);
    if (tipo < 0) {
        QCOMPARE(mensagens.messages().size(), 0);
    } else {
        QCOMPARE(mensagens.messages().size(), 1);
        // Reached only after the count above passed, so first() has an element.
        QCOMPARE(int(mensagens.messages().first().kind), tipo);
        QCOMPARE(mensagens.lastText(), mensagem);
    }
}

void TestR14JanelaV6::leavingAnEditRunsItsCheck()
{
    auto j = novaJanela<Janela>();
    j->show();
    QApplication::setActiveWindow(j.get());
    // Focus changes are delivered only in an active window; without this wait the exit checks
    // below might never run.
    QVERIFY(QTest::qWaitForWindowActive(j.get()));
    j->edtFamilia->setFocus();
    j->edtFamilia->setText(QStringLiteral("103"));
    j->edtHabilitacao->setFocus();
    QTRY_COMPARE(j->lblFamilia->text(), QStringLiteral("DIANTEIRO"));
    j->EdtSIF->setFocus();
    j->EdtSIF->setText(QStringLiteral("1234"));
    j->edtPedido->setFocus();
    QTRY_COMPARE(j->lblSifFiltrado->text(), QString());
}

// A qualification code is accepted alike typed in the edit (Tab in, the
// digits, Tab out) and chosen in the search: 6 has no abbreviation and a
// description of more than 100 characters; 4 is inactive, listed by the
// search only with "Inativos" and accepted typed.
void TestR14JanelaV6::qualificationTypedOrLookedUpAlike_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("digitado");
    QTest::addColumn<QString>("rotulo");
    const QString seis = QStringLiteral("HABILITAÇÃO PROVISÓRIA PARA PAÍSES DA LISTA GERAL COM EXIGÊNCIA DE "
                                        "RASTREABILIDADE INDIVIDUAL E CERTIFICADO COMPLEMENTAR");
    QTest::newRow("6 typed") << "6" << true << seis;
    QTest::newRow("6 chosen") << "6" << false << seis;
    QTest::newRow("4 typed") << "4" << true << "COTA HILTON";
    QTest::newRow("4 chosen") << "4" << false << "COTA HILTON";
}

void TestR14JanelaV6::qualificationTypedOrLookedUpAlike()
{
    QFETCH(QString, codigo);
    QFETCH(bool, digitado);
    QFETCH(QString, rotulo);
    auto j = r14test::janelaAtiva<Janela>();
    MessageRecorder mensagens;
    if (digitado) {
        // The tab order puts the qualification edit right after this check box, so one Tab enters
        // it as a user would, and the Tab after the digits leaves it and runs the exit check.
        j->cbFiltrarDataCarregamento->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(j->cbFiltrarDataCarregamento, Qt::Key_Tab);
        QVERIFY(j->edtHabilitacao->hasFocus());
        QTest::keyClicks(j->edtHabilitacao, codigo);
        QTest::keyClick(j->edtHabilitacao, Qt::Key_Tab);
        QVERIFY(!j->edtHabilitacao->hasFocus());
    } else {
        // The answer must be in place before F3, because the search is asked and answered within
        // that key press.
        m_pesquisa->multipla = QStringList{codigo};
        j->edtHabilitacao->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(j->edtHabilitacao, Qt::Key_F3);
    }
    // Both ways must end alike: no message, the same value and the same label.
    QCOMPARE(mensagens.messages().size(), 0);
    QCOMPARE(double(j->edtHabilitacao->Value()), codigo.toDouble());
    QCOMPARE(j->lblHabilitacao->text(), rotulo);
}

// ---------------------------------------------------------------- the run

void TestR14JanelaV6::runKeepsTheRightPieces_data()
{
    // Each condition is SQL over the separate list of shipped pieces, not over the report's own
    // query, so a mistake in the report's filters cannot hide in the expected figures. Groups 1 to
    // 3 are named throughout because pieces of no quarter type stay out of the map.
    QTest::addColumn<QStringList>("ajustes");
    QTest::addColumn<QString>("condicao"); // over the independent piece list
    const QString grupos = QStringLiteral("grupo IN (1, 2, 3)");
    QTest::newRow("no filter") << semDatas << grupos;
    QTest::newRow("family of group 1") << semDatas + QStringList{"edtFamilia=101"} << "grupo = 1";
    QTest::newRow("family of group 2") << semDatas + QStringList{"edtFamilia=102"} << "grupo = 2";
    QTest::newRow("family of group 3") << semDatas + QStringList{"edtFamilia=103"} << "grupo = 3";
    QTest::newRow("qualification") << semDatas + QStringList{"edtHabilitacao=1"} << grupos + " AND destino = 1";
    QTest::newRow("order") << semDatas + QStringList{"edtPedido=1"} << grupos + " AND pedido = 1";
    QTest::newRow("packing list 15") << semDatas + QStringList{"edRomaneio=15"} << grupos + " AND romaneio = 15";
    // For packing list and SIF, 0 means no filter, so both rows expect the same pieces as "no
    // filter".
    QTest::newRow("packing list 0") << semDatas + QStringList{"edRomaneio=0"} << grupos;
    QTest::newRow("SIF 0") << semDatas + QStringList{"EdtSIF=0"} << grupos;
    QTest::newRow("SIF of received pieces") << semDatas + QStringList{"EdtSIF=2222"} << grupos + " AND sif = 2222";
    QTest::newRow("plant SIF") << semDatas + QStringList{"EdtSIF=1234"} << grupos + " AND sif = 1234";
    QTest::newRow("slaughter dates") << QStringList{"cbFiltrarDataCarregamento=0", "cxDateEditDataAbate=02/03/2026",
                                                    "cxDateEditDataAbateFinal=03/03/2026"}
                                     << grupos + " AND abate BETWEEN DATE '2026-03-02' AND DATE '2026-03-03'";
    // With the first and last day equal the range must still keep that whole day, so both ends are
    // inclusive.
    QTest::newRow("equal slaughter dates")
        << QStringList{"cbFiltrarDataCarregamento=0", "cxDateEditDataAbate=03/03/2026",
                       "cxDateEditDataAbateFinal=03/03/2026"}
        << grupos + " AND abate = DATE '2026-03-03'";
    // The loading filter works with times, not only days: both ends are on 4 March, five minutes
    // apart, and pieces loaded at 06:05 or 06:10 count.
    QTest::newRow("loading moments") << QStringList{"cbFiltrarDataAbate=0",
                                                    "cxDtCarregamentoInicial=04/03/2026 06:05:00",
                                                    "cxDtCarregamentoFinal=04/03/2026 06:10:00"}
                                     << grupos + " AND carregamento BETWEEN '2026-03-04 06:05' AND '2026-03-04 06:10'";
    // Ordering must change only the sequence, so the expected set is the unfiltered one.
    QTest::newRow("shipping-time ordering") << semDatas + QStringList{"RdGOrdenacao=1"} << grupos;
}

void TestR14JanelaV6::runKeepsTheRightPieces()
{
    QFETCH(QStringList, ajustes);
    QFETCH(QString, condicao);
    MessageRecorder mensagens;
    auto j = novaJanela<Janela>();
    ajusta(*j, ajustes);
    j->B_Visualiza->click();
    QCOMPARE(mensagens.messages().size(), 0);
    // Exactly one preview shows that the click ran the report once and that no check stopped it.
    QCOMPARE(m_previas, 1);
    const r14test::Totais esperado = r14test::totaisEsperados(condicao);
    const RowSet &rows = j->impressao().cds_Relatorio;
    QCOMPARE(rows.rowCount(), int(esperado.pecas));
    // "Exibir Câmara" is on: the entry weight ("GERAR_ESTOQUE_ABATE" is "N").
    QCOMPARE(qRound64(somaPeso(rows) * 1000), qRound64(esperado.pesoEntrada * 1000));
    const int pDataAbate = rows.fieldIndex(QStringLiteral("P_DATA_ABATE"));
    // The slaughter date column must be null in every row when that filter is off and filled in
    // every row when it is on.
    for (int row = 0; row < rows.rowCount(); ++row)
        QCOMPARE(rows.isNull(row, pDataAbate), !j->cbFiltrarDataAbate->isChecked());
}

// With the chamber hidden the shipped weight counts under either setting. With it shown, "N" takes
// the entry weight for every piece, while "P" takes it only for received pieces and the shipped
// weight for the rest.
void TestR14JanelaV6::weightRules_data()
{
    QTest::addColumn<int>("pesoFinal"); // "GERAR_ESTOQUE_ABATE" = "P"
    QTest::addColumn<bool>("camara");   // "Exibir Câmara"
    QTest::addColumn<QString>("peso");  // expected weight per piece
    QTest::newRow("N, chamber shown") << 0 << true << "peso_entrada";
    QTest::newRow("N, chamber hidden") << 0 << false << "peso_expedido";
    QTest::newRow("P, chamber shown") << 1 << true << "CASE WHEN recebida THEN peso_entrada ELSE peso_expedido END";
    QTest::newRow("P, chamber hidden") << 1 << false << "peso_expedido";
}

void TestR14JanelaV6::weightRules()
{
    QFETCH(int, pesoFinal);
    QFETCH(bool, camara);
    QFETCH(QString, peso);
    auto j = novaJanela<Janela>();
    ajusta(*j, semDatas);
    j->ckbExibirCamara->setChecked(camara);
    // The database holds "N", so the "P" rows cannot come from a normal run. The value is passed
    // to montaRelatorio directly, which leaves the shared fixture unchanged for the other tests.
    QCOMPARE(r14::pesoFinalExpedicao(), 0); // the fixture's setting is "N"
    r14::R14Impressao &imp = j->impressao();
    r14::montaRelatorio(imp.Q_Relatorio, j->SQL_QRelatorio, j->filtros(), 0, pesoFinal);
    // The two parameters are checked before the query opens, so a wrong weight further down can be
    // told from a wrong parameter.
    QCOMPARE(imp.Q_Relatorio.paramValue(QStringLiteral("PESO_FINAL_EXPEDICAO")).toInt(), pesoFinal);
    QCOMPARE(imp.Q_Relatorio.paramValue(QStringLiteral("listarConformePara")).toInt(), camara ? 1 : 0);
    QVERIFY(imp.abreRelatorio());
    karvo::Query esperado;
    QFile file(QString::fromLocal8Bit(qgetenv("KARVO_SOURCE_DIR"))
               + QStringLiteral("/tests/queries/expected/pecas_expedidas.sql"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The expected list is wrapped as a subquery and the weight rule summed over it, so the file
    // has to stay a single SELECT that can stand inside parentheses and offer the columns named in
    // the data.
    esperado.setSql(QStringLiteral("SELECT sum(%1) FROM (\n%2\n) p WHERE grupo IN (1, 2, 3)")
                        .arg(peso, QString::fromUtf8(file.readAll())));
    esperado.setFloat(QStringLiteral("linha"), 10);
    QCOMPARE(qRound64(somaPeso(imp.cds_Relatorio) * 1000), qRound64(esperado.open().toDouble(0, 0) * 1000));
}

void TestR14JanelaV6::twoRunsDoNotAccumulate()
{
    auto j = novaJanela<Janela>();
    // The first run adds a packing list and a slaughter date condition to the SQL; the checks
    // after it prove they were really there, otherwise their absence after the second run would
    // show nothing.
    ajusta(*j, {"edRomaneio=15", "cxDateEditDataAbate=02/03/2026", "cxDateEditDataAbateFinal=03/03/2026",
                "cbFiltrarDataCarregamento=0"});
    j->B_Visualiza->click();
    const QString primeiro = j->impressao().Q_Relatorio.text();
    QVERIFY(primeiro.contains(QStringLiteral(":SEQUENCIAL_ROMANEIO")));
    QVERIFY(primeiro.contains(QStringLiteral(":DATA_ABATE_INICIAL")));
    QVERIFY(j->impressao().Q_Legenda.text().contains(QStringLiteral(":SEQUENCIAL_ROMANEIO")));

    // The same window runs again with both conditions off. Its statements must be built afresh
    // from the originals: a leftover marker would keep filtering or ask for a value nobody sets.
    // The row count at the end confirms that the full map is back.
    ajusta(*j, {"edRomaneio=0", "cbFiltrarDataAbate=0"});
    j->B_Visualiza->click();
    QCOMPARE(m_previas, 2);
    const QString segundo = j->impressao().Q_Relatorio.text();
    QVERIFY(!segundo.contains(QStringLiteral(":SEQUENCIAL_ROMANEIO")));
    QVERIFY(!segundo.contains(QStringLiteral(":DATA_ABATE_INICIAL")));
    QVERIFY(!segundo.contains(QStringLiteral(":DATA_CARREGA_INI")));
    QVERIFY(!j->impressao().Q_Legenda.text().contains(QStringLiteral(":SEQUENCIAL_ROMANEIO")));
    QCOMPARE(j->impressao().cds_Relatorio.rowCount(), int(r14test::totaisEsperados("grupo IN (1, 2, 3)").pecas));
}

void TestR14JanelaV6::runMessagesStopTheRun_data()
{
    QTest::addColumn<QStringList>("ajustes");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("nothing found") << semDatas + QStringList{"EdtSIF=9999"} << int(MessageKind::Information)
                                   << "Não foi encontrado dados para a impressão do relatório!";
    // Both loading edits open at the same server moment, 05/03/2026 10:45:12, so the default range
    // is a single instant and no fixture piece was loaded in it.
    QTest::newRow("default loading moment finds nothing")
        << QStringList{"cbFiltrarDataAbate=0"} << int(MessageKind::Information)
        << "Não foi encontrado dados para a impressão do relatório!";
    // The first day, 3 March, is after the last, 2 March. The message is the Plain kind, unlike
    // the Information box for an empty result.
    QTest::newRow("slaughter dates reversed")
        << QStringList{"cbFiltrarDataCarregamento=0", "cxDateEditDataAbate=03/03/2026",
                       "cxDateEditDataAbateFinal=02/03/2026"}
        << int(MessageKind::Plain) << "Data de Abate Final maior do que a Data Abate Inicial !";
}

void TestR14JanelaV6::runMessagesStopTheRun()
{
    QFETCH(QStringList, ajustes);
    QFETCH(int, tipo);
    QFETCH(QString, mensagem);
    auto j = novaJanela<Janela>();
    ajusta(*j, ajustes);
    // Starts after the controls are set, so the single message expected can only come from the
    // click.
    MessageRecorder mensagens;
    j->B_Visualiza->click();
    QCOMPARE(mensagens.messages().size(), 1);
    QCOMPARE(int(mensagens.messages().first().kind), tipo);
    QCOMPARE(mensagens.lastText(), mensagem);
    // A stopped run must not reach the preview.
    QCOMPARE(m_previas, 0);
    QVERIFY(!j->botaoClicado()); // the guard is released
}

void TestR14JanelaV6::previewAndPrintTakeTheirPaths()
{
    auto j = novaJanela<Janela>();
    ajusta(*j, semDatas + QStringList{"CkB_ExibirLegenda=0"});
    j->B_Visualiza->click();
    QCOMPARE(m_previas, 1);
    QVERIFY(j->ImprimiDataEmissao); // company 1: data_emissao_relatorio = 1
    // Printing creates no preview window and writes the chosen file.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("mapa.pdf"));
    // With a file set, the print button writes it without asking for a printer, which lets the
    // test run unattended.
    j->setArquivoPdf(pdf);
    j->B_Imprime->click();
    // Still 1 from the earlier preview: printing must not add another.
    QCOMPARE(m_previas, 1);
    QVERIFY(j->pdfGravado());
    // A rough lower limit that only rules out an empty or broken file; other tests read the text.
    QVERIFY(QFileInfo(pdf).size() > 1000);
    // Line 20 belongs to company 2, whose emission-date setting is 0.
    ajusta(*j, {"DBLookupComboBoxLinha=20"});
    j->B_Visualiza->click();
    QVERIFY(!j->ImprimiDataEmissao);
}

void TestR14JanelaV6::printGoesThroughThePrintDialog()
{
    auto j = novaJanela<Janela>();
    ajusta(*j, semDatas + QStringList{"CkB_ExibirLegenda=0"});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("impresso.pdf"));
    // A logo fetch that fails (the database, not a company without a logo)
    // stops the print with its error and is tried again by the next one;
    // a company without a logo prints without it, and is not asked again.
    int logos = 0;
    // Throws on the first call and gives a null image, meaning no logo, afterwards. The three
    // presses of print below are thus a failed fetch, a fetch without a logo, and a print that
    // must not fetch at all, so the count ends at 2.
    j->impressao().logotipo = [&logos]() -> QImage {
        if (++logos == 1)
            throw std::runtime_error("logo unreadable");
        return QImage();
    };
    int oferecidas = 0, primeira = 0;
    bool confirma = false;
    // Stands in for the print dialog. It records the page range offered and sets up the printer
    // before returning confirma, so a cancelled print has a valid destination too and must be
    // stopped by the return value alone.
    m_falsos->dialogoImpressao([&](QPrinter &printer, QWidget *, int minPage, int maxPage) -> bool {
        primeira = minPage;
        oferecidas = maxPage;
        // The user picks "print to file" (PDF), pages 2 to 3.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setFromTo(2, 3);
        return confirma;
    });
    {
        MessageRecorder mensagens;
        j->B_Imprime->click();
        // Still at its starting value, so the failed logo fetch ended the print before the dialog
        // was asked for.
        QCOMPARE(primeira, 0); // no print dialog
        QCOMPARE(mensagens.messages().size(), 1);
        QVERIFY2(mensagens.messages().first().text.contains(QStringLiteral("logo unreadable")),
                 qPrintable(mensagens.messages().first().text));
        // A failed fetch must not be remembered as done, or the next print would silently go out
        // without a logo.
        QVERIFY(!j->impressao().logoBuscado());
    }
    j->B_Imprime->click();
    QCOMPARE(primeira, 1);
    QCOMPARE(oferecidas, 7);          // one page per quarter type and shipping date
    QVERIFY(!QFileInfo::exists(pdf)); // cancelled: nothing printed
    confirma = true;
    j->B_Imprime->click();
    QCOMPARE(m_previas, 0);
    // The second and third print share one fetch: the null image counts as an answer.
    QCOMPARE(logos, 2);
    QVERIFY(j->impressao().logoBuscado());
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30000));
    // Pages 2 to 3 include both ends, so the file has 2 of the 7 pages. The word boundary keeps a
    // count such as 20 from matching.
    QVERIFY(
        QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))));
}

// The files the map is saved as are offered under its name and date, in the
// last folder used; its PDF's title and subject are the report's.
void TestR14JanelaV6::filesCarryTheReportsNameAndFilters()
{
    auto j = novaJanela<Janela>();
    // With neither date filter on, the report has no dates of its own for the file name, so the
    // day comes from the local clock.
    ajusta(*j, {"CkB_ExibirLegenda=0", "cbFiltrarDataCarregamento=0", "cbFiltrarDataAbate=0"});
    const QString nome = QStringLiteral("Mapeamento Expedição Quartos - 05-03-2026"); // the local clock's day
    QStringList oferecidos;
    // Records the suggested path and returns an empty string, as a cancelled dialog does, so no
    // spreadsheet is written and only the suggestion is tested.
    m_falsos->dialogoSalvar([&](QWidget *, const QString &, const QString &sugerido, const QStringList &) {
        oferecidos << sugerido;
        return QString();
    });
    QTemporaryDir pasta;
    m_falsos->previa([&](TCF_Preview7 &previa, reporting::Report &relatorio) {
        previa.Open(relatorio);
        // The shortcut reaches the preview only once it is the active window.
        QVERIFY(QTest::qWaitForWindowActive(&previa));
        QTest::keyClick(&previa, Qt::Key_E, Qt::ControlModifier); // "Exportar planilha ..."
        // Remembering another file's folder between the two exports must move the second
        // suggestion there while the name stays the same.
        SaveFileDialog::rememberFolderOf(pasta.filePath(QStringLiteral("outro.xlsx")));
        QTest::keyClick(&previa, Qt::Key_E, Qt::ControlModifier);
        previa.close();
    });
    // Worked out before the click because the last folder is shared state that the handler
    // changes; computed afterwards, it would already give the new folder.
    const QString antes = SaveFileDialog::inLastFolder(nome + QStringLiteral(".xlsx"));
    j->B_Visualiza->click();
    QCOMPARE(oferecidos, (QStringList{antes, pasta.filePath(nome + QStringLiteral(".xlsx"))}));

    // The print dialog offers the PDF file under the same name.
    QString arquivoDoDialogo;
    QTimer espera;
    // The click on the print button does not return while the real dialog is open, so the dialog
    // has to be read and closed from a timer that fires inside its event loop. It looks every 50
    // ms, copies the offered file name and rejects the dialog, so nothing is printed.
    QObject::connect(&espera, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->inherits("QPrintDialog") && w->isVisible()) {
                // Looks for the dialog's file name field by its object name. If there is none, the
                // text stays empty and the comparison below fails.
                if (auto *arquivo = w->findChild<QLineEdit *>(QStringLiteral("filename")))
                    arquivoDoDialogo = arquivo->text();
                static_cast<QDialog *>(w)->reject();
                espera.stop();
            }
        }
    });
    espera.start(50);
    j->B_Imprime->click();
    // Stops the timer if the dialog never appeared; it refers to local variables of this test.
    espera.stop();
    QCOMPARE(arquivoDoDialogo, pasta.filePath(nome + QStringLiteral(".pdf")));

    // Slaughter dates filtered: the first and the last in the name.
    ajusta(*j, {"cbFiltrarDataAbate=1", "cxDateEditDataAbate=01/01/2020", "cxDateEditDataAbateFinal=31/12/2030"});
    const QString pdf = pasta.filePath(QStringLiteral("mapa.pdf"));
    j->setArquivoPdf(pdf);
    j->B_Imprime->click();
    QVERIFY(j->pdfGravado());
    // Dashes take the place of the slashes of the dates, since a slash cannot be part of a file
    // name.
    QCOMPARE(j->impressao().ppRelatorio().info.fileName,
             QStringLiteral("Mapeamento Expedição Quartos - 01-01-2020 a 31-12-2030"));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30000));
    const QString saida = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(saida.contains(QRegularExpression(QStringLiteral("Title:\\s+R14 - Mapeamento Expedição Quartos\n"))),
             qPrintable(saida));
    // The subject lists the filters in words. The line's text is matched loosely, as anything not
    // blank, while the dates must be exact.
    QVERIFY2(saida.contains(QRegularExpression(
                 QStringLiteral("Subject:\\s+Linha Produção: \\S.*; Data do Abate: 01/01/2020 a 31/12/2030;"))),
             qPrintable(saida));
}

// ---------------------------------------------------------------- searches

void TestR14JanelaV6::searchButtons_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QVariant>("resposta"); // QStringList for the multi-choice dialog, else the single answer
    QTest::addColumn<QString>("catalogo");  // statement the dialog must get
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("rotulo");
    QTest::newRow("family") << "btnFamília" << QVariant(QStringList{"101"}) << "Q_Familia"
                            << "edtFamilia"
                            << "101"
                            << "TRASEIRO SERROTE";
    QTest::newRow("family cancelled") << "btnFamília" << QVariant() << "Q_Familia"
                                      << "edtFamilia"
                                      << "0"
                                      << "<Todas>";
    QTest::newRow("qualification all") << "btnHabiitacao" << QVariant(QStringList{"0"}) << "PesquisaHabilitacao"
                                       << "edtHabilitacao"
                                       << "0"
                                       << "<Todas>";
    QTest::newRow("qualification") << "btnHabiitacao" << QVariant(QStringList{"2"}) << "PesquisaHabilitacao"
                                   << "edtHabilitacao"
                                   << "2"
                                   << "CHINA";
    // The order search has no fixed catalogue statement to compare, because its SQL depends on the
    // packing list chosen; orderSearchListsThePackingListsOrders runs that SQL instead.
    QTest::newRow("order") << "spbBuscaPedidos" << QVariant(QStringList{"3"}) << ""
                           << "edtPedido"
                           << "3"
                           << "3";
    QTest::newRow("packing list") << "SpeedButton1" << QVariant(15) << "PesquisaRomaneio"
                                  << "edRomaneio"
                                  << "15"
                                  << "";
    // Cancelling must leave the edit at its 0 and the label as it was, without a message.
    QTest::newRow("packing list cancelled") << "SpeedButton1" << QVariant() << "PesquisaRomaneio"
                                            << "edRomaneio"
                                            << "0"
                                            << "";
}

void TestR14JanelaV6::searchButtons()
{
    QFETCH(QString, botao);
    QFETCH(QVariant, resposta);
    QFETCH(QString, catalogo);
    QFETCH(QString, edit);
    QFETCH(QString, valor);
    QFETCH(QString, rotulo);
    auto j = novaJanela<Janela>();
    MessageRecorder mensagens;
    // Only the packing list button uses the single-choice dialog. An invalid answer on the other
    // buttons sets nothing, so multipla stays without a value and plays a cancelled dialog.
    if (botao == QStringLiteral("SpeedButton1"))
        m_pesquisa->unica = resposta;
    else if (resposta.isValid())
        m_pesquisa->multipla = resposta.toStringList();
    j->findChild<QToolButton *>(botao)->click();
    // One click asks exactly once; the statement is recorded even when the dialog is cancelled.
    QCOMPARE(m_pesquisa->sqls.size(), 1);
    if (!catalogo.isEmpty())
        QCOMPARE(m_pesquisa->sqls.first(), SqlCatalog::text(catalogo, Global_Library->dialect()));
    auto *campo = j->findChild<TNumEdit *>(edit);
    QCOMPARE(double(campo->Value()), valor.toDouble());
    const QHash<QString, QLabel *> rotulos{{"edtFamilia", j->lblFamilia},
                                           {"edtHabilitacao", j->lblHabilitacao},
                                           {"edtPedido", j->lblDescricaoPedido},
                                           {"edRomaneio", j->lblRomaneio_ini}};
    // A packing list is labelled with its date, which the data column leaves empty. The label is
    // parsed and compared as a date, here 4 March 2026.
    if (edit == QStringLiteral("edRomaneio") && valor != QStringLiteral("0"))
        QCOMPARE(QDate::fromString(rotulos[edit]->text(), QStringLiteral("dd/MM/yyyy")), QDate(2026, 3, 4));
    else
        QCOMPARE(rotulos[edit]->text(), rotulo);
    QCOMPARE(mensagens.messages().size(), 0);

    // F3 in the edit opens the same search.
    m_pesquisa->sqls.clear();
    // The answers are cleared as well as the statements, so F3 meets a cancelled dialog and the
    // test only counts that it was opened.
    m_pesquisa->multipla.reset();
    m_pesquisa->unica = QVariant();
    QTest::keyClick(campo, Qt::Key_F3);
    QCOMPARE(m_pesquisa->sqls.size(), 1);
}

void TestR14JanelaV6::orderSearchListsThePackingListsOrders_data()
{
    QTest::addColumn<QString>("romaneio");
    QTest::addColumn<QList<int>>("pedidos");
    // Order 3 is absent from the full listing, although an order edit set to 3 is accepted in
    // searchButtons; the listing and the exit check do not apply the same rule.
    QTest::newRow("every packing list") << "0" << QList<int>{1, 2, 4, 5, 6};
    QTest::newRow("packing list 15") << "15" << QList<int>{1, 2};
}

void TestR14JanelaV6::orderSearchListsThePackingListsOrders()
{
    QFETCH(QString, romaneio);
    QFETCH(QList<int>, pedidos);
    auto j = novaJanela<Janela>();
    j->edRomaneio->setText(romaneio);
    j->spbBuscaPedidos->click();
    QCOMPARE(m_pesquisa->sqls.size(), 1);
    Query q;
    // The statement the dialog was given is run as it is, so this also proves that it is complete,
    // with no parameter left to fill. Its first column is the order number.
    q.setSql(m_pesquisa->sqls.first());
    const RowSet rows = q.open();
    QList<int> vistos;
    for (int row = 0; row < rows.rowCount(); ++row)
        vistos << int(rows.toInt64(row, 0));
    // Sorted because only the set of orders is tested, not the sequence of the listing.
    std::sort(vistos.begin(), vistos.end());
    QCOMPARE(vistos, pedidos);

    // An answer that is not a number: the standard error box, the edit unchanged.
    MessageRecorder mensagens;
    // One chosen row with an empty code: not a cancelled dialog, but an answer that cannot be
    // turned into a number. The 2 set beforehand shows whether the edit was touched.
    m_pesquisa->multipla = QStringList{QString()};
    j->edtPedido->setText(QStringLiteral("2"));
    j->spbBuscaPedidos->click();
    QCOMPARE(mensagens.count(MessageKind::Error), 1);
    QCOMPARE(double(j->edtPedido->Value()), 2.0);
}

// ---------------------------------------------------------------- printed map

// The summary band's event runs the legend query with the run's filters;
// fired here directly, without generating the pages.
void TestR14JanelaV6::legendOpensWhenTheSummaryPrints()
{
    auto j = novaJanela<Janela>();
    ajusta(*j, semDatas);
    j->B_Visualiza->click();
    r14::R14Impressao &imp = j->impressao();
    // This reference is used again after the second preview, so it relies on the window keeping
    // the same report from run to run.
    reporting::Report &r = imp.ppRelatorio();
    reporting::Item &legenda = r.item(QStringLiteral("ppSubReportLegenda"));
    QCOMPARE(imp.legendasAbertas(), 1); // the run opens it beside the map's rows
    r.fireBeforePrint(r.band(QStringLiteral("ppSummaryBand1")));
    QCOMPARE(imp.legendasAbertas(), 1); // the summary takes the run's rows
    QVERIFY(legenda.visible);
    const RowSet &rows = imp.cdsLegenda;
    qint64 pecas = 0;
    double peso = 0;
    for (int row = 0; row < rows.rowCount(); ++row) {
        pecas += rows.toInt64(row, rows.fieldIndex(QStringLiteral("QUANTIDADE_CLASSIFICACAO")));
        peso += rows.toDouble(row, rows.fieldIndex(QStringLiteral("PESO_CLASSIFICACAO")));
    }
    const r14test::Totais todos = r14test::totaisEsperados(QStringLiteral("grupo IN (1, 2, 3)"));
    QCOMPARE(pecas, todos.pecas);
    // The legend adds up the shipped weight, while the map's own rows show the entry weight in
    // this setting, so the two totals are compared with different fields.
    QCOMPARE(qRound64(peso * 1000), qRound64(todos.pesoExpedido * 1000));

    // No legend rows: hidden, though the query ran.
    imp.Q_Legenda.setString(QStringLiteral("codigo_sif"), QStringLiteral("9999"));
    r.fireBeforePrint(r.band(QStringLiteral("ppSummaryBand1")));
    QCOMPARE(imp.legendasAbertas(), 2);
    QVERIFY(!legenda.visible);

    // Switched off: hidden, and no query.
    ajusta(*j, {"CkB_ExibirLegenda=0"});
    j->B_Visualiza->click();
    r.fireBeforePrint(r.band(QStringLiteral("ppSummaryBand1")));
    // Still 2: neither the new run nor the summary event may query a legend that is switched off.
    QCOMPARE(imp.legendasAbertas(), 2);
    QVERIFY(!legenda.visible);
}

void TestR14JanelaV6::printedTotalsMatchTheDatabase()
{
    auto j = novaJanela<Janela>();
    // The legend is left out so that its own figures cannot be mistaken for the map's totals in
    // the extracted text.
    ajusta(*j, semDatas + QStringList{"CkB_ExibirLegenda=0"});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("mapa.pdf"));
    j->setArquivoPdf(pdf);
    j->B_Imprime->click();
    QVERIFY(j->pdfGravado());
    const QString texto = pdfTexto(pdf);
    QVERIFY(!texto.isEmpty());

    // One page per shipping date and quarter type: the date totals in print
    // order are the database's per (group, date), entry weights.
    static const QRegularExpression totalData(QStringLiteral("Total Data\\s+(\\d+) Peças\\s+([\\d.,]+) kg"));
    QList<std::pair<qint64, double>> impressos;
    for (auto it = totalData.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        impressos.append({m.captured(1).toLongLong(), karvo::test::brazilianNumber(m.captured(2))});
    }
    karvo::Query porData;
    QFile file(QString::fromLocal8Bit(qgetenv("KARVO_SOURCE_DIR"))
               + QStringLiteral("/tests/queries/expected/pecas_expedidas.sql"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Groups print in the order of their captions: Dianteiro (3), Ponta de
    // Agulha (2), Traseiro Serrote (1).
    porData.setSql(QStringLiteral("SELECT count(*), sum(p.peso_entrada) FROM (\n%1\n) p "
                                  "JOIN karvo_ven.pedido o ON o.sequencial_pedido = p.pedido "
                                  "WHERE grupo IN (1, 2, 3) GROUP BY grupo, o.data_faturamento "
                                  "ORDER BY CASE grupo WHEN 3 THEN 1 WHEN 2 THEN 2 ELSE 3 END, o.data_faturamento")
                       .arg(QString::fromUtf8(file.readAll())));
    // The report's line is the default 10, so the expected list is asked for the same one.
    porData.setFloat(QStringLiteral("linha"), 10);
    const RowSet esperado = porData.open();
    // The sizes must agree before the loop, which reads both lists by the same index.
    QCOMPARE(impressos.size(), esperado.rowCount());
    for (int row = 0; row < esperado.rowCount(); ++row) {
        // Compared position by position, so a right total printed in the wrong place fails too.
        // That is why the query's ORDER BY repeats the print order of the groups and dates.
        QCOMPARE(impressos[row].first, esperado.toInt64(row, 0));
        QCOMPARE(qRound64(impressos[row].second * 1000), qRound64(esperado.toDouble(row, 1) * 1000));
    }
    static const QRegularExpression totalGeral(QStringLiteral("Total Geral\\s+(\\d+)\\s+Peças\\s+([\\d.,]+)\\s*kg"));
    const auto m = totalGeral.match(texto);
    QVERIFY2(m.hasMatch(), qPrintable(texto.right(600)));
    const r14test::Totais todos = r14test::totaisEsperados(QStringLiteral("grupo IN (1, 2, 3)"));
    // Count and weight of the grand total are checked against the entry weight, like the date
    // totals above, since "Exibir Câmara" is on by default.
    QCOMPARE(m.captured(1).toLongLong(), todos.pecas);
    QCOMPARE(qRound64(karvo::test::brazilianNumber(m.captured(2)) * 1000), qRound64(todos.pesoEntrada * 1000));
    QVERIFY(!texto.contains(QStringLiteral("Legenda")));
}

void TestR14JanelaV6::printedHeaderShowsTheFilters()
{
    auto j = novaJanela<Janela>();
    // Each filter set here must be readable in the header, so that someone holding the paper knows
    // what was left out. Family 101 is expected with its description, as looked up by the exit
    // check.
    ajusta(*j, {"cbFiltrarDataAbate=1", "cxDateEditDataAbate=02/03/2026", "cxDateEditDataAbateFinal=03/03/2026",
                "cbFiltrarDataCarregamento=0", "edtFamilia=101", "edRomaneio=15", "CkB_ExibirLegenda=0"});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("mapa.pdf"));
    j->setArquivoPdf(pdf);
    j->B_Imprime->click();
    QVERIFY(j->pdfGravado());
    const QString texto = pdfTexto(pdf);
    QVERIFY2(texto.contains(QStringLiteral("101 - TRASEIRO SERROTE")), qPrintable(texto.left(800)));
    QVERIFY(texto.contains(QStringLiteral("02/03/2026")));
    QVERIFY(texto.contains(QStringLiteral("03/03/2026")));
    // The extracted text may put any amount of space after the caption. The word boundary stops a
    // number such as 150 from passing for 15.
    static const QRegularExpression romaneio(QStringLiteral("Romaneio:\\s*15\\b"));
    QVERIFY(romaneio.match(texto).hasMatch());
    QVERIFY(texto.contains(QStringLiteral("<Todos>"))); // no order chosen
    QVERIFY(texto.contains(QStringLiteral("Emissão:")));
}

// ---------------------------------------------------------------- batch export

void TestR14JanelaV6::batchExport_data()
{
    QTest::addColumn<QStringList>("ajustes");
    QTest::addColumn<bool>("grava");
    QTest::addColumn<QString>("mensagem"); // in standard error
    QTest::newRow("whole map with legend") << semDatas << true << "";
    QTest::newRow("whole map without legend") << semDatas + QStringList{"CkB_ExibirLegenda=0"} << true << "";
    QTest::newRow("empty result") << semDatas + QStringList{"EdtSIF=9999"} << false
                                  << "Não foi encontrado dados para a impressão do relatório!";
    QTest::newRow("unknown control") << semDatas + QStringList{"edtNada=1"} << false << "edtNada";
    // 31 February does not exist and must be refused, not moved to a day in March.
    QTest::newRow("malformed date") << QStringList{"cxDateEditDataAbate=31/02/2026"} << false << "31/02/2026";
    QTest::newRow("malformed number") << QStringList{"edtFamilia=1a"} << false << "edtFamilia";
    QTest::newRow("failed exit check") << semDatas + QStringList{"edtFamilia=999"} << false
                                       << "Família de Rendimento não encontrada no Sistema!";
    QTest::newRow("line not in the list") << semDatas + QStringList{"DBLookupComboBoxLinha=30"} << false << "30";
    // Values the window's controls could not hold: refused, not printed
    // over a map they did not filter. (A negative order or family fails
    // the window's own exit check, as "failed exit check" above.)
    QTest::newRow("negative packing list")
        << semDatas + QStringList{"edRomaneio=-5"} << false << "Valor inválido para edRomaneio: \"-5\"";
    QTest::newRow("negative order") << semDatas + QStringList{"edtPedido=-5"} << false << "Pedido não encontrado!";
    QTest::newRow("slaughter date before the control's first day")
        << QStringList{"cbFiltrarDataCarregamento=0", "cxDateEditDataAbate=01/01/0001"} << false
        << "Valor inválido para cxDateEditDataAbate: \"01/01/0001\" (esperado: uma data de 14/09/1752 a 31/12/9999)";
    QTest::newRow("loading moment before the control's first day")
        << QStringList{"cbFiltrarDataAbate=0", "cxDtCarregamentoFinal=01/01/1700 10:00:00"} << false
        << "Valor inválido para cxDtCarregamentoFinal";
}

namespace {
// Only starts the process; the caller owns the pointer and has to wait for the end. The
// environment is set before start because a running process can no longer receive it.
QProcess *hospedeiro(const QStringList &ajustes, const QString &pdf)
{
    auto *p = new QProcess;
    p->setProcessEnvironment(karvo::test::TestDatabase::hostExportEnvironment());
    p->start(QStringLiteral(KARVO_HOST_PATH),
             karvo::test::TestDatabase::hostExportArguments(QStringLiteral("v6"), pdf, ajustes));
    return p;
}
} // namespace

void TestR14JanelaV6::batchExport()
{
    QFETCH(QStringList, ajustes);
    QFETCH(bool, grava);
    QFETCH(QString, mensagem);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("mapa.pdf"));
    // The settings travel as arguments to another process, so the clocks and dialogs replaced in
    // init have no effect on it.
    std::unique_ptr<QProcess> p(hospedeiro(ajustes, pdf));
    QVERIFY(p->waitForFinished(120000));
    const QString erro = QString::fromUtf8(p->readAllStandardError());
    // Tells a refusal from a crash: even a failed export must end normally, with a non-zero exit
    // code.
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode() == 0, grava);
    QCOMPARE(QFileInfo::exists(pdf), grava);
    // Nothing half-written is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), grava ? 1 : 0);
    if (!grava) {
        QVERIFY2(erro.contains(mensagem), qPrintable(erro));
        return;
    }
    // On success the standard output holds just the path of the file, so a script can read it from
    // there.
    QCOMPARE(QString::fromUtf8(p->readAllStandardOutput()).trimmed(), pdf);
    const QString texto = pdfTexto(pdf);
    QVERIFY(texto.contains(QStringLiteral("Total Geral")));
    if (!ajustes.contains(QStringLiteral("CkB_ExibirLegenda=0"))) {
        // The legend's total row: every loaded piece of the line, by the
        // shipped weight.
        const r14test::Totais todos = r14test::totaisEsperados(QStringLiteral("grupo IN (1, 2, 3)"));
        // The total is formatted the Brazilian way with three decimals before the search, for
        // example 12345.6 as "12.345,600".
        QVERIFY2(texto.contains(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(todos.pesoExpedido, 'f', 3)),
                 qPrintable(texto.right(1500)));
    }
    confereIndice(pdf);
}

// The exported map's bookmarks: quarter type, shipping date, order; each
// type on a page that prints it, and one order entry for each order of
// each quarter type in the fixture's loaded pieces.
void TestR14JanelaV6::confereIndice(const QString &pdf)
{
    // The text marks the end of a page with a form feed, so the bookmark page n, counted from 1,
    // is paginas[n - 1].
    const QStringList paginas = pdfTexto(pdf).split(u'\f');
    const QList<karvo::test::PdfBookmark> indice = karvo::test::pdfBookmarks(pdf, 841.89);
    QVERIFY(!indice.isEmpty());
    // Starting at -1 forces the first bookmark to level 0. From there a bookmark may go one level
    // deeper than the one before it or return to any higher level: 0, 1, 2, 0 passes, while 0, 2
    // fails because 2 is more than 0 + 1.
    int pedidos = 0, nivelAnterior = -1;
    for (const karvo::test::PdfBookmark &b : indice) {
        QVERIFY2(b.level <= nivelAnterior + 1, qPrintable(b.title)); // nested one level at a time
        nivelAnterior = b.level;
        QVERIFY(b.page >= 1 && b.page <= paginas.size());
        // The top level carries the quarter type, and its title must be found on the page it
        // points to, which catches a bookmark that is off by a page.
        if (b.level == 0)
            QVERIFY2(paginas[b.page - 1].contains(b.title), qPrintable(b.title));
        if (b.level == 2) {
            QVERIFY2(b.title.startsWith(QLatin1String("Pedido ")), qPrintable(b.title));
            ++pedidos;
        }
    }
    karvo::Query distintos;
    QFile lista(QString::fromLocal8Bit(qgetenv("KARVO_SOURCE_DIR"))
                + QStringLiteral("/tests/queries/expected/pecas_expedidas.sql"));
    QVERIFY(lista.open(QIODevice::ReadOnly));
    // Pieces of no quarter type stay out of the map, as out of its legend.
    distintos.setSql(
        QStringLiteral("SELECT count(DISTINCT (grupo, pedido)) FROM (\n%1\n) pecas WHERE grupo IN (1, 2, 3)")
            .arg(QString::fromUtf8(lista.readAll())));
    distintos.setFloat(QStringLiteral("linha"), 10);
    QCOMPARE(pedidos, int(distintos.open().toInt64(0, 0)));
}

void TestR14JanelaV6::batchExportKeepsAnOldFileWhenItFails()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("mapa.pdf"));
    {
        // The inner block closes the file, so its content is on disk before the host starts.
        QFile antigo(pdf);
        QVERIFY(antigo.open(QIODevice::WriteOnly));
        antigo.write("antigo");
    }
    // SIF 9999 matches nothing, so the export fails after its target was named. The old file must
    // come through with the same bytes, which means the target may be replaced only once a new map
    // is complete.
    std::unique_ptr<QProcess> p(hospedeiro(semDatas + QStringList{"EdtSIF=9999"}, pdf));
    QVERIFY(p->waitForFinished(120000));
    QVERIFY(p->exitCode() != 0);
    QFile antigo(pdf);
    QVERIFY(antigo.open(QIODevice::ReadOnly));
    QCOMPARE(antigo.readAll(), QByteArray("antigo"));
}

QTEST_MAIN(TestR14JanelaV6)
#include "tst_r14_janela_v6.moc"
