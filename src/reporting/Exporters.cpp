/*
 * Writes a report as a PDF file and returns a result with a message for the user. Both routes go
 * through writeReplacing, which has a callback fill a temporary file and puts it in the target's
 * place only after everything was written, so a failure before that leaves the old file alone.
 * exportPdf starts from finished pages, while generatePdf writes each page as the generator closes
 * it.
 */
#include "reporting/Exporters.h"

#include "reporting/FileReplace.h"
#include "reporting/Generator.h"
#include "reporting/PdfWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace karvo::reporting {

namespace {

// A write the disk stopped partway (part of a block written) leaves Qt's
// file without the system's text: it then says only "Unknown error", which
// adds nothing to the reason.
bool saysSomething(const QString &systemText) { return !systemText.isEmpty() && systemText != QFile().errorString(); }

QString failureMessage(const QString &path, const QString &reason, const QString &systemText = QString())
{
    // Both values go into one arg() call, so a "%2" inside the path is not taken for a marker.
    QString message = QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
                          .arg(QDir::toNativeSeparators(path), reason);
    if (saysSomething(systemText))
        message += QStringLiteral(" (%1)").arg(systemText);
    return message;
}

} // namespace

QString describePages(int count)
{
    return count == 1 ? QStringLiteral("1 página") : QStringLiteral("%1 páginas").arg(count);
}

QString writeFailureMessage(const QString &path, const QString &systemText, bool whileWriting)
{
    // The most specific cause wins: a problem found with the destination, then an interrupted
    // write, then missing permission.
    QString reason = destinationProblem(path);
    if (reason.isEmpty() && whileWriting)
        reason = QStringLiteral("a gravação foi interrompida (disco cheio?)");
    if (reason.isEmpty())
        reason = QStringLiteral("sem permissão para gravar na pasta %1")
                     .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    return failureMessage(path, reason, systemText);
}

ExportResult writePdfPages(const Document &doc, const QString &path, int first, int last)
{
    return writeReplacing(path, [&](QFile &file, QString *error) {
        PdfWriter writer(doc);
        // Page numbers count from 1 here, as exportPdf's call shows.
        writer.setPageRange(first, last);
        return writer.write(file, error);
    });
}

ExportResult writeReplacing(const QString &path, const FileWriter &write)
{
    if (const QString problem = destinationProblem(path); !problem.isEmpty())
        return {ExportResult::FileError, failureMessage(path, problem)};
    // QTemporaryFile deletes its file when destroyed, so the early returns below leave nothing
    // behind.
    QTemporaryFile temp(stagingPattern(path));
    if (!temp.open())
        return {ExportResult::FileError, writeFailureMessage(path, temp.errorString(), false)};
    QString error;
    if (!write(temp, &error))
        return {ExportResult::FileError, writeFailureMessage(path, error, true)};
    // Buffered data may reach the disk only now, so a full disk can show up here after the
    // callback has succeeded.
    if (!temp.flush() || temp.error() != QFileDevice::NoError)
        return {ExportResult::FileError, writeFailureMessage(path, temp.errorString(), true)};
    temp.close();
    // The data is complete by this point, so the message must not blame an interrupted write.
    if (!replaceWithStaged(temp, path, &error))
        return {ExportResult::FileError, writeFailureMessage(path, error, false)};
    return {};
}

namespace {
ExportResult nothingToPrint() { return {ExportResult::NothingToPrint, QStringLiteral("O relatório não tem páginas.")}; }

ExportResult pdfWritten(const QString &path, int pages)
{
    return {ExportResult::Success,
            QStringLiteral("PDF gravado em %1 (%2).").arg(QDir::toNativeSeparators(path), describePages(pages))};
}

// Rows generated between two looks at the device: a failed write stops
// generation within a page or two.
constexpr int kRowsPerStep = 256;
} // namespace

ExportResult exportPdf(const Document &doc, const QString &path)
{
    // Tested before the destination is touched, so an empty report creates no file.
    if (doc.pageCount() == 0)
        return nothingToPrint();
    ExportResult result = writePdfPages(doc, path, 1, doc.pageCount());
    return result.ok() ? pdfWritten(path, doc.pageCount()) : result;
}

ExportResult generatePdf(Report &report, const QString &path)
{
    int pages = 0;
    bool empty = false;
    const ExportResult result = writeReplacing(path, [&](QFile &file, QString *error) {
        // Declared before the writer, which refers to its document, and so destroyed after it.
        Generator generator(report);
        PdfStreamWriter writer(*generator.document(), file);
        generator.setPageConsumer([&writer](const DisplayList &page, int) { writer.addPage(page); });
        bool finished = false;
        // A failed write ends the loop early; finish then still runs and its result decides the
        // outcome.
        while (!finished && !writer.failed())
            finished = generator.step(kRowsPerStep);
        // Taken from the writer, because the document keeps no pages when a consumer takes them.
        pages = writer.pageCount();
        if (finished && pages == 0) {
            empty = true;
            return false; // the staged file is removed: `path` stays as it was
        }
        return writer.finish(error);
    });
    // Must come before the test of `result`: returning false for an empty report made
    // writeReplacing answer with a file error, which this replaces.
    if (empty)
        return nothingToPrint();
    return result.ok() ? pdfWritten(path, pages) : result;
}

} // namespace karvo::reporting
