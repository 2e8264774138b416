/*
 * Fills the report and legend queries from their templates and the window's filters, and reads the
 * few database settings the map depends on. montaRelatorio and montaLegenda both restore the
 * template, then let filtrosComuns set the shared parameters and replace the markers of the
 * filters that are on. A filter value that cannot become a parameter raises ConversionError, which
 * leaves the query partly filled, so it must be assembled again before it is opened. The functions
 * keep no state of their own.
 */
#include "reports/r14/R14Consultas.h"

#include "session/Errors.h"
#include "session/Query.h"
#include "session/Routines.h"

namespace karvo::r14 {

namespace {

// Each assembly has to start from the template, because a replaced marker is gone from the text:
// without this, a filter switched off since the last run would keep its condition.
void restaura(Query &query, const QStringList &modelo)
{
    query.clearParams();
    query.setSql(modelo);
}

// A date edit of an active filter that holds no date cannot be turned into
// a parameter; the run stops with a conversion error.
QDate exigeData(const QDate &date)
{
    if (!date.isValid())
        throw ConversionError(QStringLiteral("'' não é uma data válida"));
    return date;
}

QDateTime exigeDataHora(const QDateTime &moment)
{
    if (!moment.isValid())
        throw ConversionError(QStringLiteral("'' não é uma data e hora válida"));
    return moment;
}

double valorLinha(const R14Filtros &f)
{
    bool ok = false;
    const double linha = f.linha.toDouble(&ok);
    // A missing line and one that does not convert both stop the run, so no query is opened for a
    // line the user did not choose.
    if (f.linha.isNull() || !ok)
        throw ConversionError(QStringLiteral("Linha de produção não informada"));
    return linha;
}

// The parameters and markers both queries share.
void filtrosComuns(Query &query, const R14Filtros &f, int referencia, bool legenda)
{
    // These five are set on each run, whether or not the user chose a value; the optional filters
    // below touch the query only when they are on.
    query.setFloat(QStringLiteral("ID_LINHA_PRODUCAO"), valorLinha(f));
    query.setInteger(QStringLiteral("REFERENCIA_RASTREABILIDADE"), referencia);
    query.setFloat(QStringLiteral("ID_DESTINO_ABATE"), f.habilitacao);
    query.setFloat(QStringLiteral("SEQUENCIAL_PEDIDO"), f.pedido);
    query.setString(QStringLiteral("codigo_sif"), f.sif);
    if (f.filtrarDataAbate) {
        // The marker is replaced before the dates are set because the inserted text is what names
        // :DATA_ABATE_INICIAL and :DATA_ABATE_FINAL. With the filter off the marker stays behind
        // as an SQL comment and restricts nothing.
        SubstituiMarcadorSQL(query, kMarcadorDataAbate, legenda ? kTextoDataAbateLegenda : kTextoDataAbate);
        query.setDate(QStringLiteral("DATA_ABATE_INICIAL"), exigeData(f.dataAbateInicial));
        query.setDate(QStringLiteral("DATA_ABATE_FINAL"), exigeData(f.dataAbateFinal));
    }
    if (f.filtrarDataCarregamento) {
        SubstituiMarcadorSQL(query, kMarcadorDataCarregamento, kTextoDataCarregamento);
        query.setDateTime(QStringLiteral("DATA_CARREGA_INI"), exigeDataHora(f.carregaInicial));
        query.setDateTime(QStringLiteral("DATA_CARREGA_FIM"), exigeDataHora(f.carregaFinal));
    }
    // Only a positive number filters; with 0 the marker stays and SEQUENCIAL_ROMANEIO is not set.
    if (f.romaneio > 0) {
        SubstituiMarcadorSQL(query, kMarcadorRomaneio, kTextoRomaneio);
        query.setFloat(QStringLiteral("SEQUENCIAL_ROMANEIO"), f.romaneio);
    }
}

} // namespace

int grupoDaFamilia(double familia, int anterior)
{
    if (familia == 0)
        return 0;
    const QVariant grupo = BuscaCampo(QStringLiteral("karvo_pcp.familia"), QStringLiteral("referencia_rastreabilidade"),
                                      QStringLiteral("codigo_familia"), QString(), familia);
    if (grupo.isNull())
        return anterior;
    bool ok = false;
    // The group is read through its text, so "3" gives 3, while an empty text or "3.5" raises an
    // error instead of being cut to a number.
    const int valor = grupo.toString().toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' não é um valor inteiro válido").arg(grupo.toString()));
    return valor;
}

bool datasAbateEmOrdem(const R14Filtros &f)
{
    if (!f.filtrarDataAbate)
        return true;
    // Equal dates are in order. An invalid date raises ConversionError here, before prepara has
    // closed the previous results.
    return !(exigeData(f.dataAbateInicial) > exigeData(f.dataAbateFinal));
}

int pesoFinalExpedicao()
{
    const QVariant valor = ValorConfiguracao(QStringLiteral("GERAR_ESTOQUE_ABATE"));
    // A missing item gives 0, as does any other text, a lower-case "p" included.
    return !valor.isNull() && valor.toString() == QStringLiteral("P") ? 1 : 0;
}

void montaRelatorio(Query &query, const QStringList &modelo, const R14Filtros &f, int referencia, int pesoFinal)
{
    restaura(query, modelo);
    query.setInteger(QStringLiteral("ORDEM"), f.ordem);
    // On purpose: listarConformePara follows the chamber check box ("Exibir
    // Câmara"), not "Exibir Conforme Para". That is how the shipping map has
    // always chosen whether side A lists its destinations, and printed maps
    // must stay the same; "Exibir Conforme Para" only shows or hides the column.
    query.setInteger(QStringLiteral("listarConformePara"), f.exibirCamara ? 1 : 0);
    query.setInteger(QStringLiteral("PESO_FINAL_EXPEDICAO"), pesoFinal);
    // Must come after restaura, which clears the parameters, and before the DATA_ABATE choice
    // below, which relies on it having checked the first slaughter date.
    filtrosComuns(query, f, referencia, false);
    // DATA_ABATE is set in both cases: to the first slaughter date, or to a null typed as text
    // when the filter is off.
    if (f.filtrarDataAbate)
        query.setDate(QStringLiteral("DATA_ABATE"), f.dataAbateInicial);
    else
        query.setNull(QStringLiteral("DATA_ABATE"), ParamType::String);
}

void montaLegenda(Query &query, const QStringList &modelo, const R14Filtros &f, int referencia)
{
    restaura(query, modelo);
    // The legend takes only the shared parameters; ORDEM, listarConformePara, PESO_FINAL_EXPEDICAO
    // and DATA_ABATE belong to the report query alone.
    filtrosComuns(query, f, referencia, true);
}

bool imprimeDataEmissao(const QVariant &codigoEmpresa)
{
    Query query = Query::fromCatalog(QStringLiteral("Q_DataEmissao"));
    query.setValue(QStringLiteral("codigo_empresa"), codigoEmpresa);
    const RowSet rows = query.open();
    if (rows.isEmpty())
        return false;
    // Only the first column of the first row counts, and a database NULL there means no, like a
    // missing row.
    return !rows.isNull(0, 0) && rows.toInt64(0, 0) == 1;
}

QString textoCarregamento(const R14Filtros &f)
{
    return f.textoCarregaInicial + QStringLiteral(" a ") + f.textoCarregaFinal;
}

} // namespace karvo::r14
