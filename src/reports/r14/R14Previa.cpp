/*
 * Opens the preview window for a report, either modally or through the replacement set with
 * setExibePrevia.
 */
#include "reports/r14/R14Previa.h"

#include "framework/U_Preview7.h"

#include <memory>

namespace karvo::r14 {

namespace {
ExibePrevia &exibeAtual()
{
    static ExibePrevia e;
    return e;
}
} // namespace

void setExibePrevia(ExibePrevia exibe) { exibeAtual() = std::move(exibe); }

void previsualiza(QWidget *janela, reporting::Report &relatorio,
                  std::function<reporting::ExportResult(const QString &)> planilha)
{
    // The deleter runs on every way out, exceptions included; deleteLater leaves the deletion to
    // the event loop, so events still under way find the window.
    std::unique_ptr<TCF_Preview7, void (*)(TCF_Preview7 *)> previa(new TCF_Preview7(janela),
                                                                   [](TCF_Preview7 *w) { w->deleteLater(); });
    previa->setSpreadsheetExport(std::move(planilha));
    CF_Preview7 = previa.get();
    if (exibeAtual())
        exibeAtual()(*previa, relatorio);
    else
        previa->Execute(relatorio);
}

} // namespace karvo::r14
