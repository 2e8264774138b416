#pragma once
// A run of the shipping map as the window makes it, for the database tests:
// the filter values, and the two report queries built from the catalog with
// the markers replaced and every parameter set with the type the run gives
// it. Also the fixture's independent list of loaded pieces.

#include "R14Assembly.h"

#include "session/Query.h"
#include "session/Routines.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QMetaType>
#include <QStringList>

#include <optional>
#include <utility>

namespace r14test {

struct Run {
    bool v8 = false;
    double linha = 10;                 // DBLookupComboBoxLinha
    int grupo = 0;                     // family group of edtFamilia (referencia_rastreabilidade)
    double habilitacao = 0;            // edtHabilitacao
    double pedido = 0;                 // edtPedido
    double romaneio = 0;               // edRomaneio
    QString sif = QStringLiteral("0"); // EdtSIF
    int ordem = 0;                     // RdGOrdenacao
    int listarConformePara = 1;        // ckbExibirCamara
    int pesoFinalExpedicao = 0;        // "GERAR_ESTOQUE_ABATE" = "P"
    int quebraPedido = 1;              // ckbQuebrarPorPedido (version 8)
    std::optional<std::pair<QDate, QDate>> abate;
    std::optional<std::pair<QDateTime, QDateTime>> carregamento;

    Filters filters() const { return {abate.has_value(), carregamento.has_value(), romaneio > 0}; }
};

// The parameters both queries share, then the markers and their parameters.
inline void setFilters(karvo::Query &query, const Run &run, bool legend)
{
    query.setFloat(QStringLiteral("ID_LINHA_PRODUCAO"), run.linha);
    query.setInteger(QStringLiteral("REFERENCIA_RASTREABILIDADE"), run.grupo);
    query.setFloat(QStringLiteral("ID_DESTINO_ABATE"), run.habilitacao);
    query.setFloat(QStringLiteral("SEQUENCIAL_PEDIDO"), run.pedido);
    query.setString(QStringLiteral("codigo_sif"), run.sif);
    if (run.abate) {
        karvo::SubstituiMarcadorSQL(query, markerDataAbate, dataAbateText(legend));
        query.setDate(QStringLiteral("DATA_ABATE_INICIAL"), run.abate->first);
        query.setDate(QStringLiteral("DATA_ABATE_FINAL"), run.abate->second);
    }
    if (run.carregamento) {
        karvo::SubstituiMarcadorSQL(query, markerDataCarregamento, dataCarregamentoText());
        query.setDateTime(QStringLiteral("DATA_CARREGA_INI"), run.carregamento->first);
        query.setDateTime(QStringLiteral("DATA_CARREGA_FIM"), run.carregamento->second);
    }
    if (run.romaneio > 0) {
        karvo::SubstituiMarcadorSQL(query, markerRomaneio, romaneioText());
        query.setFloat(QStringLiteral("SEQUENCIAL_ROMANEIO"), run.romaneio);
    }
}

inline karvo::Query reportQuery(const Run &run)
{
    karvo::Query query = karvo::Query::fromCatalog(run.v8 ? QStringLiteral("Q_RelatorioV8")
                                                          : QStringLiteral("Q_Relatorio"));
    setFilters(query, run, false);
    query.setInteger(QStringLiteral("ORDEM"), run.ordem);
    query.setInteger(QStringLiteral("listarConformePara"), run.listarConformePara);
    query.setInteger(QStringLiteral("PESO_FINAL_EXPEDICAO"), run.pesoFinalExpedicao);
    if (run.v8)
        query.setInteger(QStringLiteral("QUEBRA_PEDIDO"), run.quebraPedido);
    if (run.abate)
        query.setDate(QStringLiteral("DATA_ABATE"), run.abate->first);
    else
        query.setNull(QStringLiteral("DATA_ABATE"), karvo::ParamType::String);
    return query;
}

inline karvo::Query legendQuery(const Run &run)
{
    karvo::Query query = karvo::Query::fromCatalog(QStringLiteral("Q_Legenda"));
    setFilters(query, run, true);
    return query;
}

// The fixture's loaded pieces of the line's company (columns: see the file),
// narrowed by `condition` (SQL over those columns).
inline karvo::Query expectedPieces(double linha, const QString &condition, const QString &select = QStringLiteral("*"))
{
    QFile file(QString::fromLocal8Bit(qgetenv("KARVO_SOURCE_DIR"))
               + QStringLiteral("/tests/queries/expected/pecas_expedidas.sql"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    karvo::Query query;
    query.setSql(QStringLiteral("SELECT %1 FROM (\n%2\n) pecas WHERE %3")
                     .arg(select, QString::fromUtf8(file.readAll()), condition));
    query.setFloat(QStringLiteral("linha"), linha);
    return query;
}

} // namespace r14test

Q_DECLARE_METATYPE(r14test::Run)
