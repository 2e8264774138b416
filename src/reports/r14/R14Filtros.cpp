/*
 * Turns a window's filter values into what the map shows of them: header texts, date lines and a
 * file name. Each function works from its arguments alone, so the same filters give the same
 * result.
 */
#include "reports/r14/R14Filtros.h"

namespace karvo::r14 {

FiltrosCabecalho filtrosCabecalho(const R14Filtros &f, bool imprimirDataEmissao)
{
    FiltrosCabecalho h;
    h.imprimirDataEmissao = imprimirDataEmissao;
    h.familia = f.familia;
    h.familiaTexto = f.textoFamilia;
    h.lblFamilia = f.lblFamilia;
    h.lblHabilitacao = f.lblHabilitacao;
    h.romaneio = f.romaneio;
    h.romaneioTexto = f.textoRomaneio;
    h.lblRomaneioIni = f.lblRomaneio;
    h.pedido = f.pedido;
    h.pedidoTexto = f.textoPedido;
    h.lblDescricaoPedido = f.lblPedido;
    return h;
}

LinhasDatas linhasDeData(const R14Filtros &f)
{
    // A range left unset tells the header step to hide that date's region.
    LinhasDatas d;
    if (f.filtrarDataAbate)
        d.abate = std::make_pair(f.dataAbateInicial, f.dataAbateFinal);
    if (f.filtrarDataCarregamento)
        d.carregamento = std::make_pair(f.textoCarregaInicial, f.textoCarregaFinal);
    return d;
}

QString nomeDoArquivo(const R14Filtros &f, const QDate &hoje)
{
    QDate inicio = hoje, fim = hoje;
    // Slaughter dates win when both filters are on, as they are by default.
    if (f.filtrarDataAbate) {
        inicio = f.dataAbateInicial;
        fim = f.dataAbateFinal;
    } else if (f.filtrarDataCarregamento) {
        // Only the day counts: loading from 06:00 to 18:00 on one day gives a single date.
        inicio = f.carregaInicial.date();
        fim = f.carregaFinal.date();
    }
    const QString formato = QStringLiteral("dd-MM-yyyy");
    QString datas = inicio.toString(formato);
    if (fim != inicio)
        datas += QStringLiteral(" a ") + fim.toString(formato);
    return QStringLiteral("Mapeamento Expedição Quartos - ") + datas;
}

} // namespace karvo::r14
