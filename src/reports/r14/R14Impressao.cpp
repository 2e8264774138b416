#include "reports/r14/R14Impressao.h"

#include "framework/C_Print_Form7.h"
#include "reporting/Exporters.h"
#include "reporting/Generator.h"
#include "reporting/ReportModel.h"
#include "session/BackgroundQuery.h"
#include "session/Routines.h"

#include <chrono>
#include <utility>

namespace karvo::r14 {

namespace {

MedidorFases &medidorAtual()
{
    static MedidorFases medidor;
    return medidor;
}

qint64 agoraNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void setMedidorFases(MedidorFases medidor) { medidorAtual() = std::move(medidor); }

void medeFase(Fase fase, const std::function<void()> &passo)
{
    if (!medidorAtual()) {
        passo();
        return;
    }
    const qint64 inicio = agoraNs();
    passo();
    const qint64 fim = agoraNs();
    if (medidorAtual())
        medidorAtual()(fase, inicio, fim);
}

using reporting::Band;
using reporting::Item;
using reporting::Report;

R14Impressao::R14Impressao(std::unique_ptr<Report> relatorio, const QString &consultaRelatorio)
    : Q_Relatorio(Query::fromCatalog(consultaRelatorio)), Q_Legenda(Query::fromCatalog(QStringLiteral("Q_Legenda"))),
      logotipo([] { return LogotipoEmpresa(); }), m_relatorio(std::move(relatorio))
{
    m_relatorio->setRowSource(&m_fonteRelatorio);
    if (Item *legenda = m_relatorio->findItem(QStringLiteral("ppSubReportLegenda")); legenda && legenda->child)
        legenda->child->setRowSource(&m_fonteLegenda);
    conectaEventos();
}

R14Impressao::~R14Impressao() = default;

void R14Impressao::conectaEventos()
{
    m_relatorio->onBeforeReport([this](Report &) { ppRelatorioBeforePrint(); });
    m_relatorio->onBeforePrint(QStringLiteral("ppHeaderBand1"), [this](Band &) { ppHeaderBand1BeforePrint(); });
    m_relatorio->onBeforePrint(QStringLiteral("ppSummaryBand1"), [this](Band &) { ppSummaryBand1BeforePrint(); });
}

void R14Impressao::fecha()
{
    m_fonteRelatorio.setRows(nullptr);
    m_fonteLegenda.setRows(nullptr);
    m_legendaDaExecucao = false;
    cds_Relatorio = RowSet();
    cdsLegenda = RowSet();
}

// The report and legend queries can run long at a plant: they run on
// worker connections, with the cancel window over the window in front.
bool R14Impressao::abreRelatorio()
{
    fecha();
    medeFase(Fase::Consulta, [this] {
        cds_Relatorio = TCF_Print_Form7::AbreConsulta(Q_Relatorio, TCF_Print_Form7::janelaDaConsulta());
    });
    m_fonteRelatorio.setRows(&cds_Relatorio);
    return !cds_Relatorio.isEmpty();
}

// The legend needs nothing of the map's rows, so its statement runs while
// the map's runs, on a query worker of the session (the batch export's
// too, whose map query keeps the session's connection); the run waits for
// both before any page is made. Leaving early (an error, a cancel, no
// rows) stops the legend's statement.
bool R14Impressao::abreConsultas()
{
    if (!exibirLegenda)
        return abreRelatorio();
    Q_Legenda.setFloat(QStringLiteral("ID_LINHA_PRODUCAO"), linha.toDouble());
    BackgroundQuery legenda(Q_Legenda);
    legenda.start();
    if (!abreRelatorio())
        return false;
    medeFase(Fase::Legenda,
             [&] { cdsLegenda = TCF_Print_Form7::AguardaConsulta(legenda, TCF_Print_Form7::janelaDaConsulta()); });
    ++m_legendasAbertas;
    m_legendaDaExecucao = true;
    return true;
}

void R14Impressao::preparaDatas(const R14Filtros &f) { aplicaLinhasDatas(*m_relatorio, linhasDeData(f)); }

std::shared_ptr<reporting::Document> R14Impressao::gera()
{
    std::shared_ptr<reporting::Document> documento;
    medeFase(Fase::Geracao, [&] { documento = reporting::generate(*m_relatorio); });
    return documento;
}

reporting::ExportResult R14Impressao::gravaPdf(const QString &arquivo)
{
    reporting::ExportResult resultado;
    medeFase(Fase::Geracao, [&] { resultado = reporting::generatePdf(*m_relatorio, arquivo); });
    return resultado;
}

// The logo is fetched once per window, by its first preview or print; a
// failed fetch stops the run with its error and is tried again next run.
void R14Impressao::ppRelatorioBeforePrint()
{
    aplicaLogoUmaVez(*m_relatorio, m_logoBuscado, logotipo);
    if (aposLogotipo)
        aposLogotipo(*m_relatorio);
}

void R14Impressao::ppHeaderBand1BeforePrint() { aplicaFiltrosCabecalho(*m_relatorio, cabecalho); }

// The legend's rows are the run's when the summary first prints; a later
// printing (the preview's print command) queries them again. The legend
// is hidden when switched off (no query then) or when it has no rows.
void R14Impressao::ppSummaryBand1BeforePrint()
{
    Item &legenda = m_relatorio->item(QStringLiteral("ppSubReportLegenda"));
    if (!exibirLegenda) {
        legenda.visible = false;
        return;
    }
    if (!std::exchange(m_legendaDaExecucao, false)) {
        m_fonteLegenda.setRows(nullptr);
        cdsLegenda = RowSet();
        Q_Legenda.setFloat(QStringLiteral("ID_LINHA_PRODUCAO"), linha.toDouble());
        medeFase(Fase::Legenda, [this] {
            cdsLegenda = TCF_Print_Form7::AbreConsulta(Q_Legenda, TCF_Print_Form7::janelaDaConsulta());
        });
        ++m_legendasAbertas;
    }
    m_fonteLegenda.setRows(&cdsLegenda);
    legenda.visible = !cdsLegenda.isEmpty();
}

} // namespace karvo::r14
