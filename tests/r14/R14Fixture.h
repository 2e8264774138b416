#pragma once
// The fixture database for the shipping-map window tests: the session on
// the test cluster, and the independent list of loaded pieces
// (tests/queries/expected/pecas_expedidas.sql) narrowed by a condition.

#include "reports/r14/R14ExportacaoPdf.h"
#include "reports/r14/U_RMapeamentoExpedicaoQuatosV6.h"
#include "session/Global_Library.h"
#include "session/Query.h"
#include "session/Settings.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QStringList>

#include <memory>

namespace r14test {

inline karvo::TGlobal_Library *conectaFixture()
{
    karvo::test::TestDatabase::useClusterSettings();
    auto *session = new karvo::TGlobal_Library(karvo::ModuleSettings::load());
    karvo::Global_Library = session;
    session->setConnectionParams(karvo::test::TestDatabase::server(), karvo::test::TestDatabase::user(),
                                 karvo::test::TestDatabase::password(), karvo::test::TestDatabase::company());
    session->openDBXConnection();
    return session;
}

// Count and weight sum of the fixture's loaded pieces of production line
// 10 that satisfy `condicao` (SQL over the columns of the piece list).
struct Totais {
    qint64 pecas = 0;
    double pesoExpedido = 0;
    double pesoEntrada = 0;
};

inline Totais totaisEsperados(const QString &condicao)
{
    QFile file(QString::fromLocal8Bit(qgetenv("KARVO_SOURCE_DIR"))
               + QStringLiteral("/tests/queries/expected/pecas_expedidas.sql"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    karvo::Query query;
    query.setSql(QStringLiteral("SELECT count(*), coalesce(sum(peso_expedido), 0), coalesce(sum(peso_entrada), 0) "
                                "FROM (\n%1\n) pecas WHERE %2")
                     .arg(QString::fromUtf8(file.readAll()), condicao));
    query.setFloat(QStringLiteral("linha"), 10);
    const karvo::RowSet rows = query.open();
    return {rows.toInt64(0, 0), rows.toDouble(0, 1), rows.toDouble(0, 2)};
}

// A version 6 window shown once, its filters set from "objectName=value"
// lines as the batch export sets them.
inline std::unique_ptr<karvo::TF_RMapeamentoExpedicaoQuatosV6> janelaAjustada(const QStringList &ajustes)
{
    auto janela = std::make_unique<karvo::TF_RMapeamentoExpedicaoQuatosV6>();
    janela->FormShow(janela.get());
    for (const QString &linha : ajustes) {
        const qsizetype igual = linha.indexOf(u'=');
        karvo::r14::aplicaAjuste(*janela, linha.left(igual), linha.mid(igual + 1));
    }
    return janela;
}

} // namespace r14test
