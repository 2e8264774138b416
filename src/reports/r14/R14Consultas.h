#pragma once
// Assembly of the shipping map's two queries from their pristine templates
// and the filters: markers replaced, every parameter set with its type.
// Both versions of the window use it; version 8 adds its own parameters.

#include "reports/r14/R14Filtros.h"

#include <QStringList>

namespace karvo {
class Query;
}

namespace karvo::r14 {

inline const QString kMarcadorDataAbate = QStringLiteral("/*FILTRODATAABATE*/");
inline const QString kMarcadorDataCarregamento = QStringLiteral("/*FILTRODATACARREGAMENTO*/");
inline const QString kMarcadorRomaneio = QStringLiteral("/*FILTRARROMANEIO*/");

inline const QString kTextoDataAbate = QStringLiteral(
    "AND R.DATA_ABATE BETWEEN :DATA_ABATE_INICIAL AND :DATA_ABATE_FINAL");
// The legend's text ends with one blank more.
inline const QString kTextoDataAbateLegenda = kTextoDataAbate + QLatin1Char(' ');
inline const QString kTextoDataCarregamento = QStringLiteral(
    "AND IPL.DATA_MOVIMENTACAO BETWEEN :DATA_CARREGA_INI AND :DATA_CARREGA_FIM");
inline const QString kTextoRomaneio = QStringLiteral("AND  P.SEQUENCIAL_ROMANEIO   = :SEQUENCIAL_ROMANEIO");

// Family group of the chosen family: 0 when no family is chosen; the
// family's referencia_rastreabilidade when it has one; else `anterior`
// (the window keeps its previous value).
int grupoDaFamilia(double familia, int anterior);

// True unless the slaughter filter is on with its first date after the last.
bool datasAbateEmOrdem(const R14Filtros &f);

// 1 when the configuration item "GERAR_ESTOQUE_ABATE" is exactly "P".
int pesoFinalExpedicao();

// Restores `query` to `modelo` (text and parameters), then fills in the
// report query: parameters, markers of the switched-on filters.
void montaRelatorio(Query &query, const QStringList &modelo, const R14Filtros &f, int referencia, int pesoFinal);

// The same for the legend query.
void montaLegenda(Query &query, const QStringList &modelo, const R14Filtros &f, int referencia);

// Whether the company's report setting asks for the emission date in the
// page footer (DATA_EMISSAO_RELATORIO = 1; no row counts as 0).
bool imprimeDataEmissao(const QVariant &codigoEmpresa);

// ppLblCarregaIniFimRel: the two loading edits' texts joined by " a ".
QString textoCarregamento(const R14Filtros &f);

} // namespace karvo::r14
