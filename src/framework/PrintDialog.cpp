#include "framework/PrintDialog.h"

#include "framework/SaveFileDialog.h"

#include <QLineEdit>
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

bool PrintDialog::run(QPrinter &printer, QWidget *parent, int minPage, int maxPage, const QString &pdfName)
{
    if (installedRunner())
        return installedRunner()(printer, parent, minPage, maxPage);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (maxPage > 0)
        dialog.setMinMax(minPage, maxPage);
    // Qt's own dialog (not the native one of Windows) offers the PDF file
    // in its "filename" box, by default under the print job's name in the
    // home folder.
    if (auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename")); file && !pdfName.isEmpty())
        file->setText(SaveFileDialog::inLastFolder(pdfName));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        SaveFileDialog::rememberFolderOf(printer.outputFileName());
    return true;
}

void PrintDialog::setRunner(Runner runner) { installedRunner() = std::move(runner); }

} // namespace karvo
