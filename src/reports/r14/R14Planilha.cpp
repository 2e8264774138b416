/*
 * Turns the result rows of a run into a spreadsheet file. One table describes the columns, and
 * colunasDaPlanilha filters it by the user's switches, both for the rows sheet and for the list of
 * column names among the filters. filtrosDaPlanilha writes the filters as caption and value pairs,
 * which feed the filters sheet and, shortened by resumoDosFiltros, a one-line summary.
 * gravaPlanilha ties these together and hands the sheets to the exporter.
 */
#include "reports/r14/R14Planilha.h"

#include "sheet/SheetExport.h"
#include "reports/r14/RowSetSource.h"
#include "session/RowSet.h"

#include <QFileInfo>

namespace karvo::r14 {

using reporting::SheetColumn;

namespace {

// A column of the rows sheet and the column choice that prints it.
struct ColunaDoMapa {
    SheetColumn coluna;
    // Points to a member of ColunasEscolhidas, not to a value, so the one static table serves any
    // set of choices.
    bool ColunasEscolhidas::*escolha = nullptr; // none: always printed
};

// The list order is the order in the sheet. The second entry of a column is the field name in the
// result rows, so it has to follow a renamed field in the query.
const QList<ColunaDoMapa> &colunasDoMapa()
{
    using K = SheetColumn;
    // Captions of the groups as the strips print them; the quarter's
    // columns under the map's own column captions, in print order.
    static const QList<ColunaDoMapa> colunas{
        {{QStringLiteral("Tipo de Quarto"), QStringLiteral("GRUPO"), K::Text, 0, 20}},
        {{QStringLiteral("Data Expedição"), QStringLiteral("DATA_SAIDA"), K::Date, 0, 12}},
        {{QStringLiteral("Pedido"), QStringLiteral("NUMERO_PEDIDO"), K::Integer, 0, 10}},
        {{QStringLiteral("NF"), QStringLiteral("NOTA_SAIDA"), K::Text, 0, 16}},
        {{QStringLiteral("Cliente"), QStringLiteral("CLIENTE"), K::Text, 0, 36}},
        {{QStringLiteral("Código Produto"), QStringLiteral("CODIGO_PRODUTO"), K::Integer, 0, 10}},
        {{QStringLiteral("Produto"), QStringLiteral("DESCRICAO_PRODUTO"), K::Text, 0, 30}},
        {{QStringLiteral("Câmara"), QStringLiteral("CAMARA"), K::Integer, 0, 8}, &ColunasEscolhidas::camara},
        {{QStringLiteral("Lote"), QStringLiteral("LOTE"), K::Integer, 0, 8}},
        {{QStringLiteral("Sequêncial"), QStringLiteral("SEQUENCIA_ABATE"), K::Integer, 0, 10}},
        {{QStringLiteral("Banda"), QStringLiteral("BANDA"), K::Text, 0, 7}},
        // Day number or ear tag: a text, so an ear tag keeps its zeros.
        {{QStringLiteral("SISBOV"), QStringLiteral("NUMERO_DIA"), K::Text, 0, 18}},
        {{QStringLiteral("Peso (kg)"), QStringLiteral("PESO"), K::Decimal, 3, 12}, &ColunasEscolhidas::pesoExpedicao},
        {{QStringLiteral("SIF"), QStringLiteral("CODIGO_SIF"), K::Integer, 0, 8}},
        {{QStringLiteral("Horário da Expedição"), QStringLiteral("HORARIO_EXPEDICAO"), K::Text, 0, 12},
         &ColunasEscolhidas::horarioExpedicao},
        {{QStringLiteral("Habilitação"), QStringLiteral("HABILITACAO"), K::Text, 0, 12}},
        {{QStringLiteral("Conforme Para"), QStringLiteral("STATUS"), K::Text, 0, 40}, &ColunasEscolhidas::conformePara},
    };
    return colunas;
}

QString intervalo(const QString &inicio, const QString &fim) { return inicio + QStringLiteral(" a ") + fim; }

QString simNao(bool valor) { return valor ? QStringLiteral("Sim") : QStringLiteral("Não"); }

// Code 0 means no filter and gives the label alone; otherwise code and label are joined, so 12
// with the label "Novilho" gives "12 - Novilho".
QString textoDoFiltro(double valor, const QString &texto, const QString &rotulo)
{
    return valor == 0 ? rotulo : texto + QStringLiteral(" - ") + rotulo;
}

} // namespace

std::optional<FormatoPlanilha> formatoDoArquivo(const QString &arquivo)
{
    // Only the part after the last dot counts: "mapa.v2.XLSX" gives "xlsx", and a name without a
    // dot gives no format.
    const QString sufixo = QFileInfo(arquivo).suffix().toLower();
    if (sufixo == QStringLiteral("xlsx"))
        return FormatoPlanilha::Xlsx;
    if (sufixo == QStringLiteral("csv"))
        return FormatoPlanilha::Csv;
    return std::nullopt;
}

QList<SheetColumn> colunasDaPlanilha(const ColunasEscolhidas &colunas)
{
    QList<SheetColumn> impressas;
    // Reads the switch through the member pointer. Of the 17 columns four have a switch, so 13
    // remain when all four are off.
    for (const ColunaDoMapa &c : colunasDoMapa())
        if (!c.escolha || colunas.*c.escolha)
            impressas << c.coluna;
    return impressas;
}

QList<LinhaDeFiltro> filtrosDaPlanilha(const R14Filtros &f, const FiltrosCabecalho &h, const RowSet &linhas)
{
    // The production line is not taken from the form but from the first result row; without the
    // field or without rows its value stays empty.
    const int colunaLinha = linhas.findField(QStringLiteral("LINHA_PRODUCAO"));
    const QString linhaProducao = colunaLinha >= 0 && !linhas.isEmpty() ? linhas.text(0, colunaLinha) : QString();
    const QString semFiltro = QStringLiteral("<Todas>");
    const QString shortDate = QStringLiteral("dd/MM/yyyy");
    QStringList colunas;
    // The braces fill ColunasEscolhidas by position, so the four values must keep the order in
    // which that struct declares its members. gravaPlanilha does the same.
    for (const SheetColumn &c :
         colunasDaPlanilha({f.exibirCamara, f.conformePara, f.horarioExpedicao, f.pesoExpedicao}))
        colunas << c.caption;
    return {
        {QStringLiteral("Linha Produção:"), linhaProducao},
        {QStringLiteral("Família:"), textoDoFiltro(h.familia, h.familiaTexto, h.lblFamilia)},
        {QStringLiteral("Habilitação:"), h.lblHabilitacao},
        {QStringLiteral("Romaneio:"), h.romaneio == 0 ? h.lblRomaneioIni : h.romaneioTexto},
        {QStringLiteral("Pedido:"), h.pedido == 0 ? h.lblDescricaoPedido : h.pedidoTexto},
        {QStringLiteral("Data do Abate:"),
         f.filtrarDataAbate ? intervalo(f.dataAbateInicial.toString(shortDate), f.dataAbateFinal.toString(shortDate))
                            : semFiltro},
        {QStringLiteral("Carregamento:"),
         f.filtrarDataCarregamento ? intervalo(f.textoCarregaInicial, f.textoCarregaFinal) : semFiltro},
        {QStringLiteral("SIF:"), f.sif == QStringLiteral("0") ? QStringLiteral("<Todos>") : f.sif},
        {QStringLiteral("Ordenação:"),
         f.ordem == 0 ? QStringLiteral("Sequência Abate") : QStringLiteral("Horário Expedição")},
        {QStringLiteral("Legenda:"), simNao(f.exibirLegenda)},
        {QStringLiteral("Colunas:"), colunas.join(QStringLiteral(", "))},
    };
}

QString resumoDosFiltros(const QList<LinhaDeFiltro> &filtros)
{
    QStringList partes;
    for (const auto &[rotulo, valor] : filtros)
        if (rotulo != QLatin1String("Colunas:") && rotulo != QLatin1String("Legenda:"))
            partes << rotulo + u' ' + valor;
    return partes.join(QStringLiteral("; "));
}

reporting::ExportResult gravaPlanilha(const RowSet &linhas, const R14Filtros &f, const FiltrosCabecalho &cabecalho,
                                      const QString &arquivo, FormatoPlanilha formato,
                                      const QList<LinhaDeFiltro> &extras)
{
    // Reads the rows in place, so `linhas` must stay alive and unchanged until the export returns.
    RowSetSource fonte(&linhas);
    const reporting::Sheet mapa{QStringLiteral("Mapa"),
                                colunasDaPlanilha(
                                    {f.exibirCamara, f.conformePara, f.horarioExpedicao, f.pesoExpedicao}),
                                &fonte};
    // A CSV file holds one table, so the filters and `extras` are not written in this format.
    if (formato == FormatoPlanilha::Csv)
        return reporting::exportCsv(mapa, arquivo);

    // Declared in the function's own scope because the sheet below keeps its address until
    // exportXlsx has run.
    reporting::MemoryTable tabelaFiltros({QStringLiteral("FILTRO"), QStringLiteral("VALOR")});
    for (const auto &[filtro, valor] : filtrosDaPlanilha(f, cabecalho, linhas) + extras)
        tabelaFiltros.addRow({filtro, valor});
    const reporting::Sheet filtros{QStringLiteral("Filtros"),
                                   {{QStringLiteral("Filtro"), QStringLiteral("FILTRO"), SheetColumn::Text, 0, 20},
                                    {QStringLiteral("Valor"), QStringLiteral("VALOR"), SheetColumn::Text, 0, 60}},
                                   &tabelaFiltros};
    return reporting::exportXlsx({filtros, mapa}, arquivo);
}

} // namespace karvo::r14
