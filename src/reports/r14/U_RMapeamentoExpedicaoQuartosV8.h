#pragma once
// TF_RMapeamentoExpedicaoQuartosV8: the version 8 window of the report
// "R14 - Mapeamento Expedição Quartos". Its filter form is version 6's
// (the controls, their exit checks, searches and the run come from
// TF_RMapeamentoExpedicaoQuatosV6) with the lower half moved down to make
// room for the observation memo, plus the switch "Quebrar por Pedido". It
// prints its own layout and Q_Relatorio: the observation box after the
// legend, and the order and invoice breakdown only while the switch is on.

#include "reports/r14/U_RMapeamentoExpedicaoQuatosV6.h"

class QPlainTextEdit;

namespace Ui {
class TF_RMapeamentoExpedicaoQuartosV8;
}

namespace karvo::reporting {
class Report;
}

namespace karvo {

class TF_RMapeamentoExpedicaoQuartosV8 : public TF_RMapeamentoExpedicaoQuatosV6 {
    Q_OBJECT
public:
    explicit TF_RMapeamentoExpedicaoQuartosV8(QWidget *parent = nullptr);
    ~TF_RMapeamentoExpedicaoQuartosV8() override;

    // Click of "Quebrar por Pedido": checked unlocks the order filter;
    // cleared empties it (value 0), locks it and its search button and
    // empties its result label.
    void ckbQuebrarPorPedidoClick(QObject *Sender);

    QLabel *Label6 = nullptr;
    QPlainTextEdit *edtObservacao = nullptr;
    QCheckBox *ckbQuebrarPorPedido = nullptr;

protected:
    void ajustaConsultaRelatorio(Query &Q_Relatorio) override;
    QList<r14::LinhaDeFiltro> filtrosProprios() const override;

private:
    void desceControles();
    void ppRelatorioBeforePrint(reporting::Report &ppRelatorio);

    std::unique_ptr<Ui::TF_RMapeamentoExpedicaoQuartosV8> ui8;
};

// The version 8 window the export last created.
extern QPointer<TF_RMapeamentoExpedicaoQuartosV8> F_RMapeamentoExpedicaoQuartosV8;

} // namespace karvo
