#pragma once

// The printed shipping map "R14 - Mapeamento Expedição Quartos": loading the
// layouts of versions 6 and 8 and the arrangements both report windows make
// on them before each preview or print. Everything here works on the report
// model and plain values, never on the windows' widgets.

#include "reporting/ReportModel.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace karvo::r14 {

enum class VersaoLayout { V6, V8 };

// The layout's resource path and a fresh report object built from it.
QString caminhoDoLayout(VersaoLayout version);
std::unique_ptr<reporting::Report> carregaLayout(VersaoLayout version);

// Which of the four optional columns the user wants printed.
struct ColunasEscolhidas {
    bool camara = true;           // ckbExibirCamara
    bool conformePara = true;     // ckbComformePara
    bool horarioExpedicao = true; // ckbHorarioExpedicao
    bool pesoExpedicao = true;    // ckbPesoExpedicao
};

// Spreads the ten columns across the width of ppShapeFiltro: the shares of
// the columns switched off go in equal parts to the others, neighbouring
// boxes share one border line, and the last column ends one border short of
// the right edge. Also places and shows or hides the footers' weight sums.
void AjustaColunasRelatorio(reporting::Report &report, const ColunasEscolhidas &choices);

// Sizes the legend cells: with the weight shown each quarter type has a
// pieces cell and a weight cell; without it the pieces cell takes the whole
// quarter-type box and the weight cells get no width.
void AjustaColunasLegenda(reporting::Report &report, bool pesoExpedicao);

// What the page header's filter lines print, as the filter form holds it.
struct FiltrosCabecalho {
    bool imprimirDataEmissao = false; // company's emission-date setting
    double familia = 0;               // edtFamilia
    QString familiaTexto;             // edtFamilia as the edit shows it
    QString lblFamilia;               // family description or "<Todas>"
    QString lblHabilitacao;           // qualification description or "<Todas>"
    double romaneio = 0;              // edRomaneio
    QString romaneioTexto;
    QString lblRomaneioIni;
    double pedido = 0; // edtPedido
    QString pedidoTexto;
    QString lblDescricaoPedido;
};

// Before each page header: the filter texts and the footer's emission date.
void aplicaFiltrosCabecalho(reporting::Report &report, const FiltrosCabecalho &filters);

// The date lines of the page header, filled by the run before each preview
// or print. An absent range hides its line.
struct LinhasDatas {
    std::optional<std::pair<QDate, QDate>> abate;            // slaughter-date range
    std::optional<std::pair<QString, QString>> carregamento; // loading range as the edits show it
};
void aplicaLinhasDatas(reporting::Report &report, const LinhasDatas &lines);

// The company logo, fetched at most once per report window: `fetched` is the
// window's flag, set once a fetch succeeded (an empty picture included: the
// company has no logo). An error of the fetch leaves the image as it was
// and reaches the caller; the next run fetches again.
void aplicaLogoUmaVez(reporting::Report &report, bool &fetched, const std::function<QImage()> &fetchLogo);

// Version 8: the observation box prints when the text holds more than blanks
// and control characters; the memo prints the text as typed.
void aplicaObservacao(reporting::Report &report, const QString &observacao);

// Version 8: with "Quebrar por Pedido" cleared the order strip and the
// "Total NF" line disappear and the caption row moves to the top of the
// invoice header, which shrinks by as much; the document's outline loses
// its order level.
void aplicaQuebraPorPedido(reporting::Report &report, bool quebrarPorPedido);

} // namespace karvo::r14
