#pragma once
// The filters of a shipping-map window read into plain values, so that the
// run, the query assembly and the page-header texts work the same for both
// versions of the window and can be tested without one.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include "reports/r14/R14Layout.h"

namespace karvo::r14 {

struct R14Filtros {
    QVariant linha;                      // key of DBLookupComboBoxLinha; null when no line is chosen
    QVariant codigoEmpresaLinha;         // codigo_empresa of the chosen line's row
    double familia = 0;                  // edtFamilia
    bool filtrarDataAbate = true;        // cbFiltrarDataAbate
    QDate dataAbateInicial;              // cxDateEditDataAbate
    QDate dataAbateFinal;                // cxDateEditDataAbateFinal
    bool filtrarDataCarregamento = true; // cbFiltrarDataCarregamento
    QDateTime carregaInicial;            // cxDtCarregamentoInicial
    QDateTime carregaFinal;              // cxDtCarregamentoFinal
    QString textoCarregaInicial;         // the two loading edits' texts as shown
    QString textoCarregaFinal;
    double habilitacao = 0;            // edtHabilitacao
    double romaneio = 0;               // edRomaneio
    double pedido = 0;                 // edtPedido
    QString sif = QStringLiteral("0"); // EdtSIF
    int ordem = 0;                     // RdGOrdenacao: 0 slaughter sequence, 1 shipping time
    bool exibirLegenda = true;         // CkB_ExibirLegenda
    bool exibirCamara = true;          // ckbExibirCamara
    bool conformePara = true;          // ckbComformePara
    bool horarioExpedicao = true;      // ckbHorarioExpedicao
    bool pesoExpedicao = true;         // ckbPesoExpedicao

    // What the filter edits and their result labels show, for the page
    // header.
    QString textoFamilia;  // edtFamilia as shown
    QString textoRomaneio; // edRomaneio as shown
    QString textoPedido;   // edtPedido as shown
    QString lblFamilia = QStringLiteral("<Todas>");
    QString lblHabilitacao = QStringLiteral("<Todas>");
    QString lblRomaneio;
    QString lblPedido;
};

// What the page header prints of the filters: the emission-date setting
// comes from the run, the rest from the filter edits and labels.
FiltrosCabecalho filtrosCabecalho(const R14Filtros &f, bool imprimirDataEmissao);

// The header's date lines: a range for each date filter that is on.
LinhasDatas linhasDeData(const R14Filtros &f);

// The name offered for the map's files, without suffix: "Mapeamento
// Expedição Quartos - " and the slaughter dates filtered (one date, or the
// first and the last), else the loading dates, else `hoje`; dates written
// dd-MM-yyyy, as a file name may hold no "/".
QString nomeDoArquivo(const R14Filtros &f, const QDate &hoje);

} // namespace karvo::r14
