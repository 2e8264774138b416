/*
 * Drives the filter form of the shipping map, directly for version 6 and as the base class of
 * version 8. Showing the window sets the dates, loads the production lines and the first family,
 * and keeps the SQL texts of both queries as templates for the runs. Leaving a coded filter looks
 * its code up and fills the label beside it; the search buttons and F3 write a code and run the
 * same check. B_VisualizaClick collects the form into an R14Filtros, lets m_execucao prepare the
 * run and then previews or prints the result.
 */
#include "reports/r14/U_RMapeamentoExpedicaoQuatosV6.h"
#include "ui_U_RMapeamentoExpedicaoQuatosV6.h"

#include "framework/FormStyle.h"
#include "framework/GuardedConnection.h"
#include "framework/MaskedDateEdit.h"
#include "framework/MessageService.h"
#include "framework/NumEdit.h"
#include "framework/PrintDialog.h"
#include "framework/RadioGroup.h"
#include "reporting/Exporters.h"
#include "reporting/ReportModel.h"
#include "reports/r14/R14Consultas.h"
#include "reports/r14/R14Execucao.h"
#include "reports/r14/R14Impressao.h"
#include "reports/r14/R14Lancamento.h"
#include "reports/r14/R14Layout.h"
#include "reports/r14/R14Pesquisa.h"
#include "reports/r14/R14Previa.h"
#include "session/Errors.h"
#include "session/Query.h"
#include "session/Routines.h"
#include "viewer/Printing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>
#include <QToolButton>

namespace karvo {

// Becomes null by itself when the window is destroyed, so test it before use.
QPointer<TF_RMapeamentoExpedicaoQuatosV6> F_RMapeamentoExpedicaoQuatosV6;

namespace {

const QString kTodas = QStringLiteral("<Todas>");
const QString kTodos = QStringLiteral("<Todos>");

// A magnifying glass for the search buttons.
QIcon lupa()
{
    // A new pixmap has undefined contents, hence the transparent fill before painting.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.drawEllipse(QRectF(2, 2, 8, 8));
    // The lens is centred on (6, 6) with radius 4, so its outer edge lies 5 from the centre, while
    // the handle starts at (10, 10), about 5.7 away. The round cap of the 3 wide pen closes that
    // gap.
    p.setPen(QPen(QColor(0, 0, 128), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    return QIcon(pixmap);
}

// Values of the numeric filter edits: whole numbers (display format "0").
double valor(const TNumEdit *edit) { return double(edit->Value()); }

// Format 'f' with no decimals keeps large codes out of exponent notation: 1234567 stays "1234567".
QString textoDoValor(double v) { return QString::number(v, 'f', 0); }

} // namespace

TF_RMapeamentoExpedicaoQuatosV6::TF_RMapeamentoExpedicaoQuatosV6(QWidget *parent)
    : TF_RMapeamentoExpedicaoQuatosV6(parent, r14::VersaoLayout::V6, QStringLiteral("Q_Relatorio"),
                                      QStringLiteral("F_RMapeamentoExpedicaoQuatosV6"))
{
}

// Shared by both versions, which differ here in layout, report query and object name. R14Execucao
// works on *m_impressao, so m_impressao must be built before it and outlive it.
TF_RMapeamentoExpedicaoQuatosV6::TF_RMapeamentoExpedicaoQuatosV6(QWidget *parent, r14::VersaoLayout versao,
                                                                 const QString &consultaRelatorio,
                                                                 const QString &nomeInstancia)
    : TCF_Print_Form7(parent), ui(std::make_unique<Ui::TF_RMapeamentoExpedicaoQuatosV6>()),
      m_impressao(std::make_unique<r14::R14Impressao>(r14::carregaLayout(versao), consultaRelatorio)),
      m_execucao(std::make_unique<r14::R14Execucao>(*m_impressao)), m_pesquisa(r14::pesquisaPadrao())
{
    setObjectName(nomeInstancia);
    setWindowTitle(QStringLiteral("R14 - Mapeamento Expedição Quartos"));
    ui->setupUi(clientArea());
    setClientSize(543, 392);
    // This has to come first: styling and connecting go through the member pointers that
    // takeComponents fills.
    takeComponents();
    styleComponents();
    connectHandlers();
}

// Defined here because deleting the unique_ptr needs the complete Ui class, which the header only
// declares.
TF_RMapeamentoExpedicaoQuatosV6::~TF_RMapeamentoExpedicaoQuatosV6() = default;

// Copies the form's widget pointers into members, so that the derived window and other code reach
// the controls without the Ui class. These are plain references; the widgets belong to their Qt
// parent.
void TF_RMapeamentoExpedicaoQuatosV6::takeComponents()
{
    DBLookupComboBoxLinha = ui->DBLookupComboBoxLinha;
    edtFamilia = ui->edtFamilia;
    btnFamília = ui->btnFamília;
    lblFamilia = ui->lblFamilia;
    cxDateEditDataAbate = ui->cxDateEditDataAbate;
    cxDateEditDataAbateFinal = ui->cxDateEditDataAbateFinal;
    cbFiltrarDataAbate = ui->cbFiltrarDataAbate;
    cxDtCarregamentoInicial = ui->cxDtCarregamentoInicial;
    cxDtCarregamentoFinal = ui->cxDtCarregamentoFinal;
    cbFiltrarDataCarregamento = ui->cbFiltrarDataCarregamento;
    edtHabilitacao = ui->edtHabilitacao;
    btnHabiitacao = ui->btnHabiitacao;
    lblHabilitacao = ui->lblHabilitacao;
    edRomaneio = ui->edRomaneio;
    SpeedButton1 = ui->SpeedButton1;
    lblRomaneio_ini = ui->lblRomaneio_ini;
    edtPedido = ui->edtPedido;
    spbBuscaPedidos = ui->spbBuscaPedidos;
    lblDescricaoPedido = ui->lblDescricaoPedido;
    EdtSIF = ui->EdtSIF;
    lblSifFiltrado = ui->lblSifFiltrado;
    RdGOrdenacao = ui->RdGOrdenacao;
    CkB_ExibirLegenda = ui->CkB_ExibirLegenda;
    ckbExibirCamara = ui->ckbExibirCamara;
    ckbComformePara = ui->ckbComformePara;
    ckbHorarioExpedicao = ui->ckbHorarioExpedicao;
    ckbPesoExpedicao = ui->ckbPesoExpedicao;
}

void TF_RMapeamentoExpedicaoQuatosV6::styleComponents()
{
    // Coded filters: whole numbers, no range check.
    for (TNumEdit *edit : {edtFamilia, edtHabilitacao, edRomaneio, edtPedido}) {
        edit->setDecimals(0);
        edit->setShowSeparator(false);
        edit->setValue(0);
    }
    // Result labels: bold navy.
    for (QLabel *label : {lblFamilia, lblHabilitacao, lblRomaneio_ini, lblDescricaoPedido, lblSifFiltrado}) {
        label->setFont(form::sansSerif(11, true));
        // palette() returns a copy, so the change takes effect only through setPalette.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, form::navy());
        label->setPalette(palette);
    }
    lblFamilia->adjustSize();
    const QIcon icone = lupa();
    for (QToolButton *button : {btnFamília, btnHabiitacao, SpeedButton1, spbBuscaPedidos})
        button->setIcon(icone);
    DBLookupComboBoxLinha->setEditable(false);
    form::makeRadioGroup(RdGOrdenacao);
}

void TF_RMapeamentoExpedicaoQuatosV6::connectHandlers()
{
    using Janela = TF_RMapeamentoExpedicaoQuatosV6;
    connectGuarded(edtFamilia, &TNumEdit::OnExit, this, &Janela::edtFamiliaExit);
    connectGuarded(edtHabilitacao, &TNumEdit::OnExit, this, &Janela::edtHabilitacaoExit);
    connectGuarded(edRomaneio, &TNumEdit::OnExit, this, &Janela::edRomaneioExit);
    connectGuarded(edtPedido, &TNumEdit::OnExit, this, &Janela::edtPedidoExit);
    // The exit of EdtSIF is noticed in eventFilter through its FocusOut event, not through an
    // OnExit signal as for the four edits above.
    EdtSIF->installEventFilter(this);

    connectGuarded(cbFiltrarDataAbate, &QCheckBox::clicked, this, &Janela::cbFiltrarDataAbateClick);
    connectGuarded(cbFiltrarDataCarregamento, &QCheckBox::clicked, this, &Janela::cbFiltrarDataCarregamentoClick);

    connectGuarded(btnFamília, &QToolButton::clicked, this, &Janela::btnFamíliaClick);
    connectGuarded(btnHabiitacao, &QToolButton::clicked, this, &Janela::btnHabiitacaoClick);
    connectGuarded(spbBuscaPedidos, &QToolButton::clicked, this, &Janela::spbBuscaPedidosClick);
    connectGuarded(SpeedButton1, &QToolButton::clicked, this, &Janela::SpeedButton1Click);

    using KeyHandler = void (Janela::*)(QObject *, QKeyEvent *);
    const std::pair<TNumEdit *, KeyHandler> keys[] = {
        {edtFamilia, &Janela::edtFamiliaKeyDown},
        {edtHabilitacao, &Janela::edtHabilitacaoKeyDown},
        {edRomaneio, &Janela::edRomaneioKeyDown},
        {edtPedido, &Janela::edtPedidoKeyDown},
    };
    // The lambda takes its own copies of edit and handler, since the array is gone once this
    // method returns.
    for (const auto &[edit, handler] : keys)
        connectGuarded(edit, &TNumEdit::OnKeyDown, this,
                       [this, edit = edit, handler = handler](QKeyEvent *key) { (this->*handler)(edit, key); });
}

int TF_RMapeamentoExpedicaoQuatosV6::ordenacao() const { return ui->RdGOrdenacaoItem1->isChecked() ? 1 : 0; }

// Item 1 is the only special value; any other number selects item 0, which matches how ordenacao()
// reads the group.
void TF_RMapeamentoExpedicaoQuatosV6::setOrdenacao(int item)
{
    (item == 1 ? ui->RdGOrdenacaoItem1 : ui->RdGOrdenacaoItem0)->setChecked(true);
}

void TF_RMapeamentoExpedicaoQuatosV6::setPesquisa(std::shared_ptr<r14::R14Pesquisa> pesquisa)
{
    // A null pointer returns this window to the current shared search object, so m_pesquisa can be
    // used without a test.
    m_pesquisa = pesquisa ? std::move(pesquisa) : r14::pesquisaPadrao();
}

// ------------------------------------------------------------ showing

void TF_RMapeamentoExpedicaoQuatosV6::showEvent(QShowEvent *event)
{
    TCF_Print_Form7::showEvent(event);
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored. Running FormShow then would overwrite the dates and the family the user has
    // entered.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(this); });
}

void TF_RMapeamentoExpedicaoQuatosV6::FormShow(QObject *)
{
    // The slaughter dates start from the local clock, the loading range below from the server's
    // clock.
    const QDate hoje = r14::relogios().local().date();
    cxDateEditDataAbate->setDate(hoje);
    cxDateEditDataAbateFinal->setDate(hoje);
    // Called by hand because `clicked` is not emitted without a click, and the date edits must
    // match the box from the start.
    cbFiltrarDataAbateClick(cbFiltrarDataAbate);

    cxDtCarregamentoInicial->setDateTime(r14::relogios().servidor());
    cxDtCarregamentoFinal->setDateTime(r14::relogios().servidor());
    cbFiltrarDataCarregamentoClick(cbFiltrarDataCarregamento);

    abreLinhasProducao();
    abreFamilias();

    // Fills the labels of packing list and order for the values now in the edits, as if the user
    // had just left them.
    edRomaneioExit(edRomaneio);
    edtPedidoExit(edtPedido);

    // B_VisualizaClick passes these texts as the templates of the run, so the window must have
    // been shown before a run can use them.
    SQL_QRelatorio = m_impressao->Q_Relatorio.sql();
    SQL_QLegenda = m_impressao->Q_Legenda.sql();
}

void TF_RMapeamentoExpedicaoQuatosV6::abreLinhasProducao()
{
    cds_LinhaProducao = Query::fromCatalog(QStringLiteral("Q_LinhaProducao")).open();
    const int id = cds_LinhaProducao.fieldIndex(QStringLiteral("id_linha_producao"));
    const int descricao = cds_LinhaProducao.fieldIndex(QStringLiteral("descricao"));
    DBLookupComboBoxLinha->clear();
    // Adds one item per row in the same order. filtros() relies on this and uses the combo's index
    // as the row number, so sorting or skipping items here would pair a line with another line's
    // company.
    for (int row = 0; row < cds_LinhaProducao.rowCount(); ++row)
        DBLookupComboBoxLinha->addItem(cds_LinhaProducao.text(row, descricao), cds_LinhaProducao.value(row, id));
    cds_LinhaProducao.first();
    // Without production lines the index is -1, and filtros() then leaves the line fields unset.
    DBLookupComboBoxLinha->setCurrentIndex(cds_LinhaProducao.isEmpty() ? -1 : 0);
}

void TF_RMapeamentoExpedicaoQuatosV6::abreFamilias()
{
    cds_Familia = Query::fromCatalog(QStringLiteral("Q_Familia")).open();
    cds_Familia.first();
    // Takes the first column of the first row as the preset family code; without families the edit
    // keeps its value.
    if (!cds_Familia.isEmpty())
        edtFamilia->setText(cds_Familia.text(0, 0));
}

void TF_RMapeamentoExpedicaoQuatosV6::habilitaPar(QWidget *primeiro, QWidget *segundo, bool ligado)
{
    // Sets the background for all three colour groups because a disabled widget paints with the
    // Disabled group. White marks an edit in use, the application's button colour a locked one.
    for (QWidget *edit : {primeiro, segundo}) {
        edit->setEnabled(ligado);
        QPalette palette = edit->palette();
        const QColor fundo = ligado ? QColor(Qt::white) : QApplication::palette().color(QPalette::Button);
        palette.setColor(QPalette::Active, QPalette::Base, fundo);
        palette.setColor(QPalette::Inactive, QPalette::Base, fundo);
        palette.setColor(QPalette::Disabled, QPalette::Base, fundo);
        edit->setPalette(palette);
    }
}

void TF_RMapeamentoExpedicaoQuatosV6::cbFiltrarDataAbateClick(QObject *)
{
    habilitaPar(cxDateEditDataAbate, cxDateEditDataAbateFinal, cbFiltrarDataAbate->isChecked());
}

void TF_RMapeamentoExpedicaoQuatosV6::cbFiltrarDataCarregamentoClick(QObject *)
{
    habilitaPar(cxDtCarregamentoInicial, cxDtCarregamentoFinal, cbFiltrarDataCarregamento->isChecked());
}

// ------------------------------------------------------------ exit checks

void TF_RMapeamentoExpedicaoQuatosV6::edtFamiliaExit(QObject *)
{
    // Code 0 stands for no filter and needs no lookup. A known code shows its description; an
    // unknown one goes back to 0 after the warning.
    const double familia = valor(edtFamilia);
    if (familia == 0) {
        lblFamilia->setText(kTodas);
        lblFamilia->adjustSize();
        return;
    }
    const QVariant descricao = BuscaCampo(QStringLiteral("KARVO_PCP.FAMILIA"), QStringLiteral("DESCRICAO"),
                                          QStringLiteral("CODIGO_FAMILIA"), QString(), familia);
    if (!descricao.isNull()) {
        lblFamilia->setText(descricao.toString());
        lblFamilia->adjustSize();
        return;
    }
    MessageService::warning(QStringLiteral("Família de Rendimento não encontrada no Sistema!"));
    // Edit and label are reset before the abort, so the form is already consistent when the
    // handler is left.
    edtFamilia->setText(QStringLiteral("0"));
    lblFamilia->setText(kTodas);
    lblFamilia->adjustSize();
    // Unlike the checks of qualification and order, this one also aborts whatever called it.
    abortSilently();
}

void TF_RMapeamentoExpedicaoQuatosV6::edtHabilitacaoExit(QObject *)
{
    // Works like the family check, but after an unknown code it resets the filter and returns
    // normally, so the caller carries on with 0.
    const double habilitacao = valor(edtHabilitacao);
    if (habilitacao == 0) {
        lblHabilitacao->setText(kTodas);
        return;
    }
    const QVariant descricao = BuscaCampo(QStringLiteral("KARVO_PEC.DESTINO_ABATE"), QStringLiteral("DESCRICAO"),
                                          QStringLiteral("ID_DESTINO_ABATE"), QString(), habilitacao);
    if (!descricao.isNull()) {
        lblHabilitacao->setText(descricao.toString());
        return;
    }
    MessageService::error(QStringLiteral("Habilitação não encontrada!"));
    lblHabilitacao->setText(kTodas);
    edtHabilitacao->setValue(0);
}

void TF_RMapeamentoExpedicaoQuatosV6::edtPedidoExit(QObject *)
{
    const double pedido = valor(edtPedido);
    if (pedido == 0) {
        lblDescricaoPedido->setText(kTodos);
        return;
    }
    // Looks the order up by its own number and asks for the same field back: the query only proves
    // that the order exists, and the label repeats its number.
    const QVariant numero = BuscaCampo(QStringLiteral("KARVO_VEN.PEDIDO"), QStringLiteral("SEQUENCIAL_PEDIDO"),
                                       QStringLiteral("SEQUENCIAL_PEDIDO"), QString(), pedido);
    if (!numero.isNull()) {
        lblDescricaoPedido->setText(numero.toString());
        return;
    }
    MessageService::error(QStringLiteral("Pedido não encontrado!"));
    lblDescricaoPedido->setText(kTodos);
    edtPedido->setValue(0);
}

void TF_RMapeamentoExpedicaoQuatosV6::edRomaneioExit(QObject *)
{
    // Only an empty edit counts as no packing list here; a typed "0" goes through the lookup like
    // any other number.
    if (edRomaneio->text().isEmpty()) {
        edRomaneio->setText(QStringLiteral("0"));
        lblRomaneio_ini->setText(QStringLiteral("<Nenhum>"));
        return;
    }
    // The packing list's date, empty when there is no such packing list.
    const QVariant data = BuscaCampo(QStringLiteral("KARVO_VEN.Romaneio"), QStringLiteral("Data"),
                                     QStringLiteral("Sequencial_romaneio"), QString(), edRomaneio->text());
    // A null result converts to an empty text, so an unknown packing list clears the label without
    // a message and its number stays in the edit.
    lblRomaneio_ini->setText(data.toString());
}

void TF_RMapeamentoExpedicaoQuatosV6::NumEditSIFExit(QObject *)
{
    lblSifFiltrado->setText(EdtSIF->text() == QStringLiteral("0") ? kTodos : QString());
}

bool TF_RMapeamentoExpedicaoQuatosV6::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EdtSIF && event->type() == QEvent::FocusOut)
        runGuarded([this] { NumEditSIFExit(EdtSIF); });
    // The event goes on to the base class after the check, so the edit's own handling of the lost
    // focus is not cut off here.
    return TCF_Print_Form7::eventFilter(watched, event);
}

// ------------------------------------------------------------ searches

void TF_RMapeamentoExpedicaoQuatosV6::edtFamiliaKeyDown(QObject *, QKeyEvent *Key)
{
    // click() does nothing on a disabled button, so F3 respects the button's state.
    if (Key->key() == Qt::Key_F3)
        btnFamília->click();
}

void TF_RMapeamentoExpedicaoQuatosV6::edtHabilitacaoKeyDown(QObject *, QKeyEvent *Key)
{
    // Calls the handler directly instead of clicking, so the button's state plays no part and
    // Sender is always the button.
    if (Key->key() == Qt::Key_F3)
        btnHabiitacaoClick(btnHabiitacao);
}

void TF_RMapeamentoExpedicaoQuatosV6::edRomaneioKeyDown(QObject *, QKeyEvent *Key)
{
    if (Key->key() == Qt::Key_F3)
        SpeedButton1->click();
}

void TF_RMapeamentoExpedicaoQuatosV6::edtPedidoKeyDown(QObject *, QKeyEvent *Key)
{
    if (Key->key() == Qt::Key_F3)
        spbBuscaPedidos->click();
}

// Common path of the code searches: focus the edit, ask for a code, write it and run the edit's
// exit check. `edit` must be a TNumEdit, because the cast below does not test it.
void TF_RMapeamentoExpedicaoQuatosV6::pesquisaCodigo(QWidget *edit, const QString &sql,
                                                     void (TF_RMapeamentoExpedicaoQuatosV6::*exit)(QObject *),
                                                     QObject *Sender)
{
    edit->setFocus();
    // No value means the user cancelled, and the edit keeps its old code. An answer that is not a
    // number throws in primeiroCodigo, also before the edit is touched.
    const std::optional<QStringList> codigos = m_pesquisa->pesquisaUnicaReport(sql);
    if (!codigos)
        return;
    const double codigo = r14::primeiroCodigo(*codigos);
    // Written without decimals, so 12.0 becomes "12". The exit check is then called by hand,
    // because setting the text does not move the focus out of the edit.
    static_cast<TNumEdit *>(edit)->setText(textoDoValor(codigo));
    (this->*exit)(Sender);
}

void TF_RMapeamentoExpedicaoQuatosV6::btnFamíliaClick(QObject *Sender)
{
    pesquisaCodigo(edtFamilia, r14::sqlPesquisaFamilia(), &TF_RMapeamentoExpedicaoQuatosV6::edtFamiliaExit, Sender);
}

void TF_RMapeamentoExpedicaoQuatosV6::btnHabiitacaoClick(QObject *Sender)
{
    pesquisaCodigo(edtHabilitacao, r14::sqlPesquisaHabilitacao(), &TF_RMapeamentoExpedicaoQuatosV6::edtHabilitacaoExit,
                   Sender);
}

void TF_RMapeamentoExpedicaoQuatosV6::spbBuscaPedidosClick(QObject *Sender)
{
    // Narrows the order search to the packing list now in the form, whether or not its lookup
    // found anything.
    const qint64 romaneio = qint64(valor(edRomaneio));
    pesquisaCodigo(edtPedido, r14::sqlPesquisaPedido(romaneio), &TF_RMapeamentoExpedicaoQuatosV6::edtPedidoExit,
                   Sender);
}

void TF_RMapeamentoExpedicaoQuatosV6::SpeedButton1Click(QObject *Sender)
{
    edRomaneio->setFocus();
    // This search uses the single-choice dialog and returns one value instead of a list, so it
    // cannot go through pesquisaCodigo. Field 1 is the result and field 2 the preset search field,
    // to be kept in step with the statement PesquisaRomaneio.
    const QVariant romaneio = m_pesquisa->pesquisaUnica(r14::sqlPesquisaRomaneio(), 1, 2, 3, pgWordSearch, QString());
    if (romaneio.isNull())
        return;
    edRomaneio->setText(romaneio.toString());
    edRomaneioExit(Sender);
}

// ------------------------------------------------------------ the run

r14::R14Filtros TF_RMapeamentoExpedicaoQuatosV6::filtros() const
{
    // Takes a snapshot of the whole form, values as well as displayed texts, so that the run works
    // on plain data and does not read the widgets again.
    r14::R14Filtros f;
    const int linha = DBLookupComboBoxLinha->currentIndex();
    if (linha >= 0) {
        f.linha = DBLookupComboBoxLinha->itemData(linha);
        // The combo index is also the row in cds_LinhaProducao, which gives the company of the
        // chosen line.
        f.codigoEmpresaLinha = cds_LinhaProducao.value(linha,
                                                       cds_LinhaProducao.fieldIndex(QStringLiteral("codigo_empresa")));
    }
    f.familia = valor(edtFamilia);
    f.filtrarDataAbate = cbFiltrarDataAbate->isChecked();
    f.dataAbateInicial = cxDateEditDataAbate->date();
    f.dataAbateFinal = cxDateEditDataAbateFinal->date();
    f.filtrarDataCarregamento = cbFiltrarDataCarregamento->isChecked();
    f.carregaInicial = cxDtCarregamentoInicial->dateTime();
    f.carregaFinal = cxDtCarregamentoFinal->dateTime();
    // The range is kept twice: as date-times for the values and as the edits show it for printed
    // lines.
    f.textoCarregaInicial = cxDtCarregamentoInicial->text();
    f.textoCarregaFinal = cxDtCarregamentoFinal->text();
    f.habilitacao = valor(edtHabilitacao);
    f.romaneio = valor(edRomaneio);
    f.pedido = valor(edtPedido);
    f.sif = SemCaracteresNulos(EdtSIF->text());
    f.ordem = ordenacao();
    f.exibirLegenda = CkB_ExibirLegenda->isChecked();
    f.exibirCamara = ckbExibirCamara->isChecked();
    f.conformePara = ckbComformePara->isChecked();
    f.horarioExpedicao = ckbHorarioExpedicao->isChecked();
    f.pesoExpedicao = ckbPesoExpedicao->isChecked();
    f.textoFamilia = edtFamilia->paintText();
    f.textoRomaneio = edRomaneio->paintText();
    f.textoPedido = edtPedido->paintText();
    f.lblFamilia = lblFamilia->text();
    f.lblHabilitacao = lblHabilitacao->text();
    f.lblRomaneio = lblRomaneio_ini->text();
    f.lblPedido = lblDescricaoPedido->text();
    return f;
}

void TF_RMapeamentoExpedicaoQuatosV6::B_VisualizaClick(QObject *Sender)
{
    // The base class handles the click first; the steps of this report follow.
    TCF_Print_Form7::B_VisualizaClick(Sender);
    r14::PedidoDeExecucao pedido;
    pedido.filtros = filtros();
    // Each run gets the texts saved when the window was shown, not the query's present text.
    pedido.modeloRelatorio = SQL_QRelatorio;
    pedido.modeloLegenda = SQL_QLegenda;
    pedido.referenciaAnterior = referencia_rastreabilidade;
    // The virtual call inside the callback lets the version 8 window set its own query parameter
    // during the preparation.
    pedido.ajustaRelatorio = [this](Query &Q_Relatorio) { ajustaConsultaRelatorio(Q_Relatorio); };
    pedido.titulo = windowTitle();
    pedido.filtrosProprios = filtrosProprios();
    const r14::R14Execucao::Preparo preparo = m_execucao->prepara(pedido);
    // Read back before the outcome is checked, so the reference is kept for the next run even when
    // this one stops below.
    referencia_rastreabilidade = m_execucao->referencia();
    // Dates out of order bring the user back to the first slaughter date before the run is given
    // up.
    if (preparo == r14::R14Execucao::Preparo::DatasForaDeOrdem)
        cxDateEditDataAbate->setFocus();
    // Everything below needs a prepared report, so any outcome other than Pronto must leave the
    // method here.
    if (preparo != r14::R14Execucao::Preparo::Pronto)
        abortSilently();
    ImprimiDataEmissao = m_execucao->imprimeDataEmissao();
    // Preview and print share the preparation; the button that sent the click decides which of
    // them follows.
    if (Sender == B_Visualiza)
        visualiza();
    else if (Sender == B_Imprime)
        imprime();
}

void TF_RMapeamentoExpedicaoQuatosV6::visualiza()
{
    // The callback saves the rows of the prepared run from inside the preview and uses `this`, so
    // the window has to outlive the preview.
    r14::previsualiza(this, m_impressao->ppRelatorio(),
                      [this](const QString &arquivo) { return m_execucao->gravaPlanilhaDaPrevia(arquivo); });
}

void TF_RMapeamentoExpedicaoQuatosV6::imprime()
{
    // True ends the print here, before a document is generated or the print dialog appears.
    if (m_execucao->gravaArquivo())
        return;
    // The document is generated before the dialog opens, because the dialog needs its page count
    // as the upper limit: 7 pages give the range 1 to 7.
    const auto documento = m_execucao->gera();
    QPrinter &printer = PrintDialog1Printer();
    printer.setDocName(m_impressao->ppRelatorio().page.documentName);
    const QString nomePdf = m_impressao->ppRelatorio().info.fileName + QStringLiteral(".pdf");
    // Leaving the dialog without confirming prints nothing and is not treated as an error.
    if (!PrintDialog::run(printer, this, 1, documento->pageCount(), nomePdf))
        return;
    // A failed print comes back as a result, not as an exception, so it is turned into an Error
    // carrying the printing step's message.
    const reporting::ExportResult result = reporting::printDocument(*documento, printer);
    if (!result.ok())
        throw Error(result.message);
}

} // namespace karvo
