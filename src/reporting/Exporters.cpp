#include "reporting/Exporters.h"

#include "reporting/FileReplace.h"
#include "reporting/PageRenderer.h"
#include "reporting/PdfWriter.h"
#include "reporting/Units.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>

namespace karvo::reporting {

namespace {

QString describePages(int count) { return count == 1 ? QStringLiteral("1 página") : QStringLiteral("%1 páginas").arg(count); }

QString failureMessage(const QString &path, const QString &reason, const QString &systemText = QString())
{
    QString message = QStringLiteral("Não foi possível gravar o arquivo %1: %2.").arg(QDir::toNativeSeparators(path), reason);
    if (!systemText.isEmpty())
        message += QStringLiteral(" (%1)").arg(systemText);
    return message;
}

// Why a file could not be written, in the user's words, with the system's
// own text after it for whoever looks into it.
QString writeFailure(const QString &path, const QString &systemText, bool whileWriting)
{
    QString reason = destinationProblem(path);
    if (reason.isEmpty() && whileWriting)
        reason = QStringLiteral("a gravação foi interrompida (disco cheio?)");
    if (reason.isEmpty())
        reason = QStringLiteral("sem permissão para gravar na pasta %1")
                     .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    return failureMessage(path, reason, systemText);
}

ExportResult paintPages(const Document &doc, QPrinter &printer, int first, int last)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (printer.outputFormat() == QPrinter::PdfFormat)
            return {ExportResult::PrintError, writeFailure(printer.outputFileName(), QString(), false)};
        const QString name = printer.printerName().isEmpty() ? QStringLiteral("padrão") : printer.printerName();
        return {ExportResult::PrintError,
                QStringLiteral("Não foi possível iniciar a impressão na impressora %1.").arg(name)};
    }
    const PageRenderer renderer(doc);
    const double scale = printer.resolution() / kPointsPerInch;
    for (int page = first; page <= last; ++page) {
        if (page > first && !printer.newPage()) {
            painter.end();
            return {ExportResult::PrintError, QStringLiteral("A impressão foi interrompida na página %1.").arg(page)};
        }
        renderer.paintScaled(painter, page - 1, scale);
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return {ExportResult::PrintError, QStringLiteral("A impressora informou um erro.")};
    return {ExportResult::Success, QStringLiteral("Impressas %1.").arg(describePages(last - first + 1))};
}

// Writes pages first..last of the document as a PDF file under a temporary
// name beside `path`, which it replaces only when complete.
ExportResult writePdfFile(const Document &doc, const QString &path, int first, int last)
{
    return writeReplacing(path, [&](QFile &file, QString *error) {
        PdfWriter writer(doc);
        writer.setPageRange(first, last);
        return writer.write(file, error);
    });
}

} // namespace

ExportResult writeReplacing(const QString &path, const FileWriter &write)
{
    if (const QString problem = destinationProblem(path); !problem.isEmpty())
        return {ExportResult::FileError, failureMessage(path, problem)};
    QTemporaryFile temp(stagingPattern(path));
    if (!temp.open())
        return {ExportResult::FileError, writeFailure(path, temp.errorString(), false)};
    QString error;
    if (!write(temp, &error))
        return {ExportResult::FileError, writeFailure(path, error, true)};
    if (!temp.flush() || temp.error() != QFileDevice::NoError)
        return {ExportResult::FileError, writeFailure(path, temp.errorString(), true)};
    temp.close();
    if (!replaceWithStaged(temp, path, &error))
        return {ExportResult::FileError, writeFailure(path, error, false)};
    return {};
}

ExportResult exportPdf(const Document &doc, const QString &path)
{
    if (doc.pageCount() == 0)
        return {ExportResult::NothingToPrint, QStringLiteral("O relatório não tem páginas.")};
    ExportResult result = writePdfFile(doc, path, 1, doc.pageCount());
    if (result.ok())
        result.message = QStringLiteral("PDF gravado em %1 (%2).")
                             .arg(QDir::toNativeSeparators(path), describePages(doc.pageCount()));
    return result;
}

ExportResult printDocument(const Document &doc, QPrinter &printer)
{
    if (doc.pageCount() == 0)
        return {ExportResult::NothingToPrint, QStringLiteral("O relatório não tem páginas.")};
    const int first = printer.fromPage() > 0 ? std::max(1, printer.fromPage()) : 1;
    const int last = printer.toPage() > 0 ? std::min(doc.pageCount(), printer.toPage()) : doc.pageCount();
    if (first > last)
        return {ExportResult::NothingToPrint, QStringLiteral("Nenhuma página no intervalo escolhido.")};
    printer.setFullPage(true);
    printer.setDocName(doc.name);
    printer.setPageSize(QPageSize(QSizeF(ptToMm(doc.pageWidthPt), ptToMm(doc.pageHeightPt)), QPageSize::Millimeter));
    // "Print to file" of the print dialog: our own PDF of the chosen pages,
    // with the report's outline, written as exportPdf writes it.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        ExportResult result = writePdfFile(doc, printer.outputFileName(), first, last);
        if (result.ok())
            result.message = QStringLiteral("Impressas %1.").arg(describePages(last - first + 1));
        return result;
    }
    return paintPages(doc, printer, first, last);
}

} // namespace karvo::reporting
