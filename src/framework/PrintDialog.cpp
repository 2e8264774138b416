#include "framework/PrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>

namespace karvo {

namespace {
PrintDialog::Runner &installedRunner()
{
    static PrintDialog::Runner runner;
    return runner;
}
} // namespace

bool PrintDialog::run(QPrinter &printer, QWidget *parent, int minPage, int maxPage)
{
    if (installedRunner())
        return installedRunner()(printer, parent, minPage, maxPage);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (maxPage > 0)
        dialog.setMinMax(minPage, maxPage);
    return dialog.exec() == QDialog::Accepted;
}

void PrintDialog::setRunner(Runner runner) { installedRunner() = std::move(runner); }

} // namespace karvo
