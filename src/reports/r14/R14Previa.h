#pragma once
// The preview of a shipping map: a preview window owned by the report
// window, kept in CF_Preview7 while it is open, released afterwards (also
// when the preview fails).

#include "reporting/Exporters.h"

#include <functional>

class QWidget;

namespace karvo {
class TCF_Preview7;
namespace reporting {
class Report;
}
} // namespace karvo

namespace karvo::r14 {

// `planilha` writes the run's rows to a spreadsheet file: the preview's
// "Planilha" command.
void previsualiza(QWidget *janela, reporting::Report &relatorio,
                  std::function<reporting::ExportResult(const QString &)> planilha = {});

// How the preview window is shown; tests replace it to look at the window
// without waiting for it to close. Default: TCF_Preview7::Execute (modal).
using ExibePrevia = std::function<void(TCF_Preview7 &, reporting::Report &)>;
void setExibePrevia(ExibePrevia exibe);

} // namespace karvo::r14
