/*
 * Prints a range of a document's pages and reports the outcome as an ExportResult. printDocument
 * turns the printer's range into first and last page and sets up the paper, then either has
 * writePdfPages produce a file or lets paintPages draw on the device. The setup comes before the
 * painter starts, because the first page takes its layout at that moment.
 */
#include "viewer/Printing.h"

#include "reporting/PageRenderer.h"
#include "reporting/Units.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace karvo::reporting {

namespace {

ExportResult paintPages(const Document &doc, QPrinter &printer, int first, int last)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (printer.outputFormat() == QPrinter::PdfFormat)
            return {ExportResult::PrintError, writeFailureMessage(printer.outputFileName(), QString(), false)};
        const QString name = printer.printerName().isEmpty() ? QStringLiteral("padrão") : printer.printerName();
        return {ExportResult::PrintError,
                QStringLiteral("Não foi possível iniciar a impressão na impressora %1.").arg(name)};
    }
    const PageRenderer renderer(doc);
    const double scale = pixelsPerPoint(printer.resolution());
    for (int page = first; page <= last; ++page) {
        // Starting the painter already opens a page, so newPage is called only between pages;
        // pages 3 to 5 need two calls.
        if (page > first && !printer.newPage()) {
            painter.end();
            return {ExportResult::PrintError, QStringLiteral("A impressão foi interrompida na página %1.").arg(page)};
        }
        renderer.paintScaled(painter, page - 1, scale);
    }
    // Ending the painter finishes the job, so the printer's state is read after it to catch late
    // errors.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return {ExportResult::PrintError, QStringLiteral("A impressora informou um erro.")};
    return {ExportResult::Success, QStringLiteral("Impressas %1.").arg(describePages(last - first + 1))};
}

} // namespace

ExportResult printDocument(const Document &doc, QPrinter &printer)
{
    if (doc.pageCount() == 0)
        return {ExportResult::NothingToPrint, QStringLiteral("O relatório não tem páginas.")};
    // With 10 pages, a range of 3 to 20 becomes 3 to 10, while 12 to 20 gives first 12 and last
    // 10, which the next check rejects as empty.
    const int first = printer.fromPage() > 0 ? std::max(1, printer.fromPage()) : 1;
    const int last = printer.toPage() > 0 ? std::min(doc.pageCount(), printer.toPage()) : doc.pageCount();
    if (first > last)
        return {ExportResult::NothingToPrint, QStringLiteral("Nenhuma página no intervalo escolhido.")};
    // Puts the origin at the paper's corner instead of the printable area's.
    printer.setFullPage(true);
    printer.setDocName(doc.name);
    printer.setPageSize(QPageSize(QSizeF(ptToMm(doc.pageWidthPt), ptToMm(doc.pageHeightPt)), QPageSize::Millimeter));
    // "Print to file" of the print dialog: our own PDF of the chosen pages,
    // with the report's outline, written as exportPdf writes it.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        ExportResult result = writePdfPages(doc, printer.outputFileName(), first, last);
        // On failure the writer's own message is kept.
        if (result.ok())
            result.message = QStringLiteral("Impressas %1.").arg(describePages(last - first + 1));
        return result;
    }
    return paintPages(doc, printer, first, last);
}

} // namespace karvo::reporting
