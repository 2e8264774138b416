/*
 * Carries one run of the map from the filters to an opened result, and from there to a PDF, a
 * spreadsheet or printed pages. prepara must come first and return Pronto: it fills the queries
 * and header of the shared R14Impressao and then stores the filters that the writers read later.
 * After that, gravaArquivo writes the file if a destination path is set, and otherwise returns
 * false so that the caller can use gera for the printer. Failures in gravaArquivo are thrown,
 * while the spreadsheet functions return theirs as a result.
 */
#include "reports/r14/R14Execucao.h"

#include "framework/MessageService.h"
#include "reporting/ReportModel.h"
#include "reports/r14/R14Consultas.h"
#include "reports/r14/R14Impressao.h"
#include "reports/r14/R14Lancamento.h"
#include "reports/r14/R14Layout.h"
#include "session/Errors.h"

namespace karvo::r14 {

R14Execucao::R14Execucao(R14Impressao &impressao) : m_impressao(impressao) {}

R14Execucao::Preparo R14Execucao::prepara(const PedidoDeExecucao &pedido)
{
    const R14Filtros &f = pedido.filtros;
    // Stored before the checks, so referencia() changes even when the run is then refused; the
    // stored filters and the header change only once rows were found.
    m_referencia = grupoDaFamilia(f.familia, pedido.referenciaAnterior);
    if (!datasAbateEmOrdem(f)) {
        MessageService::plain(QStringLiteral("Data de Abate Final maior do que a Data Abate Inicial !"));
        return Preparo::DatasForaDeOrdem;
    }
    R14Impressao &imp = m_impressao;
    // The previous results are closed before the columns and queries they came from are changed.
    imp.fecha();
    AjustaColunasRelatorio(imp.ppRelatorio(), {f.exibirCamara, f.conformePara, f.horarioExpedicao, f.pesoExpedicao});
    if (f.exibirLegenda)
        AjustaColunasLegenda(imp.ppRelatorio(), f.pesoExpedicao);
    montaRelatorio(imp.Q_Relatorio, pedido.modeloRelatorio, f, m_referencia, pesoFinalExpedicao());
    // Has to follow montaRelatorio, which clears all parameters: anything a version set earlier
    // would be lost.
    if (pedido.ajustaRelatorio)
        pedido.ajustaRelatorio(imp.Q_Relatorio);
    imp.preparaDatas(f);
    // Assembled even when the legend is hidden; exibirLegenda, set just below, passes that choice
    // on and must be in place before abreConsultas.
    montaLegenda(imp.Q_Legenda, pedido.modeloLegenda, f, m_referencia);
    imp.exibirLegenda = f.exibirLegenda;
    imp.linha = f.linha;
    if (!imp.abreConsultas()) {
        MessageService::information(QStringLiteral("Não foi encontrado dados para a impressão do relatório!"));
        return Preparo::SemDados;
    }
    // The r14:: is needed, since the member of the same name hides the free function inside this
    // class.
    m_imprimeDataEmissao = r14::imprimeDataEmissao(f.codigoEmpresaLinha);
    imp.cabecalho = filtrosCabecalho(f, m_imprimeDataEmissao);
    m_filtros = f;
    m_filtrosProprios = pedido.filtrosProprios;
    // Comes last because the subject is built from m_filtros, the header texts and the rows, all
    // of which must already belong to this run.
    descreveDocumento(pedido.titulo);
    return Preparo::Pronto;
}

// What the map's files say of it: the PDF's title and subject, the name
// offered when saving.
void R14Execucao::descreveDocumento(const QString &titulo)
{
    reporting::DocumentInfo &info = m_impressao.ppRelatorio().info;
    info.title = titulo;
    info.subject = resumoDosFiltros(filtrosDaPlanilha(m_filtros, m_impressao.cabecalho, m_impressao.cds_Relatorio));
    info.fileName = nomeDoArquivo(m_filtros, relogios().local().date());
}

// The setters do not clear each other's path, so when both are set the spreadsheet wins.
SaidaImpressao R14Execucao::saida() const
{
    if (!m_arquivoPlanilha.isEmpty())
        return SaidaImpressao::Planilha;
    if (!m_arquivoPdf.isEmpty())
        return SaidaImpressao::Pdf;
    return SaidaImpressao::Impressora;
}

bool R14Execucao::gravaArquivo()
{
    // Both flags are cleared first: if writing throws, the batch export must not read the success
    // of an earlier run.
    m_pdfGravado = false;
    m_planilhaGravada = false;
    switch (saida()) {
    case SaidaImpressao::Planilha: {
        // The rows need no pages: the spreadsheet is written from the result.
        const reporting::ExportResult result = gravaPlanilha(m_arquivoPlanilha, m_formatoPlanilha);
        if (!result.ok())
            throw Error(result.message);
        m_planilhaGravada = true;
        return true;
    }
    case SaidaImpressao::Pdf: {
        // Each page goes to the file as it closes: a month at a plant never holds all its pages.
        const reporting::ExportResult result = m_impressao.gravaPdf(m_arquivoPdf);
        if (!result.ok())
            throw Error(result.message);
        m_pdfGravado = true;
        return true;
    }
    case SaidaImpressao::Impressora: break;
    }
    return false;
}

std::shared_ptr<reporting::Document> R14Execucao::gera() { return m_impressao.gera(); }

reporting::ExportResult R14Execucao::gravaPlanilha(const QString &arquivo, FormatoPlanilha formato) const
{
    return r14::gravaPlanilha(m_impressao.cds_Relatorio, m_filtros, m_impressao.cabecalho, arquivo, formato,
                              m_filtrosProprios);
}

reporting::ExportResult R14Execucao::gravaPlanilhaDaPrevia(const QString &arquivo) const
{
    // A suffix that gives no format comes back as a FileError result and nothing is written.
    // Unlike gravaArquivo this does not throw, so the caller must look at the result.
    const auto formato = formatoDoArquivo(arquivo);
    if (!formato)
        return {reporting::ExportResult::FileError,
                QStringLiteral("O arquivo %1 não é uma planilha: use .xlsx ou .csv.").arg(arquivo)};
    return gravaPlanilha(arquivo, *formato);
}

} // namespace karvo::r14
