#pragma once
// What a shipping-map window prints: the report layout ppRelatorio, its two
// queries and their in-memory results, and the layout's event handlers
// (company logo, page-header filter texts, the legend opened when the
// summary prints). Both versions of the window own one; version 8 adds its
// own handlers to the same report.

#include "reports/r14/R14Filtros.h"
#include "reports/r14/RowSetSource.h"
#include "session/Query.h"
#include "session/RowSet.h"

#include <QImage>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace karvo::reporting {
class Report;
class Document;
struct ExportResult;
} // namespace karvo::reporting

namespace karvo::r14 {

// Steps of a run that a benchmark times: the main query until its rows are
// in memory, the legend query, the generation of the pages (with the legend
// query when a repeated print opens it again; in the batch export, with the
// PDF written as the pages close) and the whole print command (generation
// and output included).
enum class Fase { Consulta, Legenda, Geracao, Impressao };

// Called after each step that completed, with its start and end on the
// steady clock (nanoseconds since its epoch). Nothing is timed while no
// meter is set, which is normal use; benchmarks set one.
using MedidorFases = std::function<void(Fase, qint64 inicioNs, qint64 fimNs)>;
void setMedidorFases(MedidorFases medidor);

// Runs `passo`, reporting it to the meter as `fase` when it completes.
void medeFase(Fase fase, const std::function<void()> &passo);

class R14Impressao {
public:
    // `consultaRelatorio`: the catalog statement of Q_Relatorio (each
    // version has its own).
    explicit R14Impressao(std::unique_ptr<reporting::Report> relatorio,
                          const QString &consultaRelatorio = QStringLiteral("Q_Relatorio"));
    ~R14Impressao();
    R14Impressao(const R14Impressao &) = delete;
    R14Impressao &operator=(const R14Impressao &) = delete;

    reporting::Report &ppRelatorio() { return *m_relatorio; }

    Query Q_Relatorio;
    Query Q_Legenda;
    RowSet cds_Relatorio;
    RowSet cdsLegenda;

    // Set by each run, read by the page header and summary handlers
    // (cabecalho carries the emission-date setting).
    FiltrosCabecalho cabecalho;
    bool exibirLegenda = true;
    QVariant linha; // key value of the production-line selector

    // Closes both results (the run's reset).
    void fecha();
    // Runs Q_Relatorio (on a worker connection, cancellable, see
    // TCF_Print_Form7::AbreConsulta) and gives its rows to the report;
    // true when it returned rows.
    bool abreRelatorio();
    // The run's queries: abreRelatorio and, when the legend prints
    // (exibirLegenda, with linha set before), Q_Legenda at the same time on
    // a connection of its own, its rows in cdsLegenda on return. The
    // legend's failure or cancel ends the run as the map query's does.
    bool abreConsultas();
    // The header's date lines and the visibility of their regions.
    void preparaDatas(const R14Filtros &f);

    // Generates the pages (events run here).
    std::shared_ptr<reporting::Document> gera();
    // Generates the pages into the PDF `arquivo`, each written as it closes
    // and not kept (the batch export); events run here.
    reporting::ExportResult gravaPdf(const QString &arquivo);

    // The company logo's source; tests replace it. Default: LogotipoEmpresa.
    std::function<QImage()> logotipo;
    // Steps a window adds to the report start, run after the logo step
    // whether or not the logo was fetched (version 8: observation and order
    // breakdown).
    std::function<void(reporting::Report &)> aposLogotipo;
    // Whether the logo has been fetched (the image's tag).
    bool logoBuscado() const { return m_logoBuscado; }
    // How often the legend query ran (for tests of when it runs).
    int legendasAbertas() const { return m_legendasAbertas; }

private:
    void ppRelatorioBeforePrint();
    void ppHeaderBand1BeforePrint();
    void ppSummaryBand1BeforePrint();
    void conectaEventos();

    std::unique_ptr<reporting::Report> m_relatorio;
    RowSetSource m_fonteRelatorio;
    RowSetSource m_fonteLegenda;
    bool m_logoBuscado = false;
    int m_legendasAbertas = 0;
    bool m_legendaDaExecucao = false; // cdsLegenda holds the run's rows, not yet printed
};

} // namespace karvo::r14
