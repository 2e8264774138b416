#pragma once
// The searches behind the filter buttons of the shipping-map windows: the
// search statements and the two module-wide lookup dialogs they open.
// Tests replace the dialogs with their own answers.

#include "lookup/C_PesquisaGlobal7.h"

#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace karvo::r14 {

class R14Pesquisa {
public:
    virtual ~R14Pesquisa() = default;

    // The single-choice dialog F_PesquisaGlobal7: the chosen row's result
    // value, or a null variant when the user cancels.
    virtual QVariant pesquisaUnica(const QString &sql, int resultField, int defaultField, int defaultOperator,
                                   pgStyle style, const QString &orderField);

    // The multi-choice dialog F_PesquisaGlobal7Report with only its SQL
    // set (single-choice mode): the chosen codes as text, or nothing when
    // the user cancels.
    virtual std::optional<QStringList> pesquisaUnicaReport(const QString &sql);
};

// The dialogs every new window uses; tests replace them.
std::shared_ptr<R14Pesquisa> pesquisaPadrao();
void setPesquisaPadrao(std::shared_ptr<R14Pesquisa> pesquisa);

// Search statements of the filters, in the connection's dialect.
QString sqlPesquisaFamilia();
QString sqlPesquisaHabilitacao();
QString sqlPesquisaRomaneio();
// The orders of packing list `romaneio` (0: of every packing list); the
// number is written into the text as a plain whole number, never text a
// user typed.
QString sqlPesquisaPedido(qint64 romaneio);

// The first code of a multi-choice answer as a number read with the
// locale's number format; throws ConversionError when it is not one.
double primeiroCodigo(const QStringList &codigos);

} // namespace karvo::r14
