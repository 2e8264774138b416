/*
 * Builds the version 8 window on top of the version 6 form. The base constructor makes the shared
 * controls, then this one adds its own to the same client area and moves the lower ones down.
 * During a run the base class calls back for the query parameter and the extra filters, and the
 * print hook applies the observation and the order breakdown to the layout.
 */
#include "reports/r14/U_RMapeamentoExpedicaoQuartosV8.h"
#include "ui_U_RMapeamentoExpedicaoQuartosV8.h"

#include "framework/GuardedConnection.h"
#include "framework/MessageService.h"
#include "framework/NumEdit.h"
#include "reports/r14/R14Impressao.h"
#include "reports/r14/R14Layout.h"
#include "session/Query.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

namespace karvo {

// A QPointer turns null by itself when the window is destroyed.
QPointer<TF_RMapeamentoExpedicaoQuartosV8> F_RMapeamentoExpedicaoQuartosV8;

TF_RMapeamentoExpedicaoQuartosV8::TF_RMapeamentoExpedicaoQuartosV8(QWidget *parent)
    : TF_RMapeamentoExpedicaoQuatosV6(parent, r14::VersaoLayout::V8, QStringLiteral("Q_RelatorioV8"),
                                      QStringLiteral("F_RMapeamentoExpedicaoQuartosV8")),
      ui8(std::make_unique<Ui::TF_RMapeamentoExpedicaoQuartosV8>())
{
    // The base class has already filled this client area; the second setup adds the version 8
    // controls beside the existing ones.
    ui8->setupUi(clientArea());
    setClientSize(543, 537);
    Label6 = ui8->Label6;
    edtObservacao = ui8->edtObservacao;
    ckbQuebrarPorPedido = ui8->ckbQuebrarPorPedido;
    desceControles();
    // Tab order: the memo and the switch follow the version 6 controls.
    setTabOrder(ckbPesoExpedicao, edtObservacao);
    setTabOrder(edtObservacao, ckbQuebrarPorPedido);
    connectGuarded(ckbQuebrarPorPedido, &QCheckBox::clicked, this,
                   &TF_RMapeamentoExpedicaoQuartosV8::ckbQuebrarPorPedidoClick);
    impressao().aposLogotipo = [this](reporting::Report &ppRelatorio) { ppRelatorioBeforePrint(ppRelatorio); };
}

TF_RMapeamentoExpedicaoQuartosV8::~TF_RMapeamentoExpedicaoQuartosV8() = default;

// The ordering and the column switches sit below the memo.
void TF_RMapeamentoExpedicaoQuartosV8::desceControles()
{
    const std::pair<QWidget *, int> novos[] = {
        {clientArea()->findChild<QLabel *>(QStringLiteral("Label4")), 326}, // "Ordenar"
        {RdGOrdenacao, 326},
        {ckbExibirCamara, 352},
        {ckbComformePara, 370},
        {ckbHorarioExpedicao, 387},
        {ckbPesoExpedicao, 405},
        {CkB_ExibirLegenda, 423},
    };
    for (const auto &[controle, topo] : novos) {
        // The assertion vanishes in release builds, where the test below skips a control that was
        // not found.
        Q_ASSERT(controle);
        if (controle)
            controle->move(controle->x(), topo);
    }
}

void TF_RMapeamentoExpedicaoQuartosV8::ckbQuebrarPorPedidoClick(QObject *)
{
    // When `clicked` arrives the box already has its new state.
    const bool quebrar = ckbQuebrarPorPedido->isChecked();
    if (!quebrar) {
        // filtros() reads the order edit even while it is disabled, so locking it alone would
        // leave the old order number filtering the run.
        edtPedido->clear();
        lblDescricaoPedido->clear();
    }
    edtPedido->setEnabled(quebrar);
    spbBuscaPedidos->setEnabled(quebrar);
}

void TF_RMapeamentoExpedicaoQuartosV8::ajustaConsultaRelatorio(Query &Q_Relatorio)
{
    // Called back while the run is prepared; the name must match the parameter in the statement
    // Q_RelatorioV8.
    Q_Relatorio.setInteger(QStringLiteral("QUEBRA_PEDIDO"), ckbQuebrarPorPedido->isChecked() ? 1 : 0);
}

QList<r14::LinhaDeFiltro> TF_RMapeamentoExpedicaoQuartosV8::filtrosProprios() const
{
    return {{QStringLiteral("Quebrar por Pedido:"),
             ckbQuebrarPorPedido->isChecked() ? QStringLiteral("Sim") : QStringLiteral("Não")},
            {QStringLiteral("Observação:"), edtObservacao->toPlainText()}};
}

// After the logo step: the observation box and the order breakdown, read
// from the form each time the report starts.
void TF_RMapeamentoExpedicaoQuartosV8::ppRelatorioBeforePrint(reporting::Report &ppRelatorio)
{
    // Both calls get the current state, on or off, because the same report object is used again
    // for the next run.
    r14::aplicaObservacao(ppRelatorio, edtObservacao->toPlainText());
    r14::aplicaQuebraPorPedido(ppRelatorio, ckbQuebrarPorPedido->isChecked());
}

} // namespace karvo
