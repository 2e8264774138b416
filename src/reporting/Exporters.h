#pragma once

#include "reporting/DisplayList.h"

#include <QString>

#include <functional>

class QFile;

namespace karvo::reporting {

// The outcome of writing a document somewhere, with a message for the user.
struct ExportResult {
    enum Status { Success, FileError, PrintError, NothingToPrint };
    Status status = Success;
    QString message;
    bool ok() const { return status == Success; }
};

// Fills the file it is given (open for writing) and returns true, or false
// with the reason in `error`.
using FileWriter = std::function<bool(QFile &file, QString *error)>;

// Writes `path` through `write` under a hidden temporary name beside it
// (with the destination's suffix) and renames it over `path` when complete, so `path`
// holds either the whole file or what it held before; the new file keeps
// the old one's permissions (a new one gets the umask's). A destination
// that is a folder, a device, a pipe or a socket, or is write-protected,
// is refused before anything is written. A missing folder, a folder
// without write permission or a failed write (full disk) give a message
// that says which.
ExportResult writeReplacing(const QString &path, const FileWriter &write);

// Writes the document as PDF (fonts embedded, text extractable). The file is
// written under a temporary name and renamed when complete, so `path` holds
// either the whole document or what it held before.
ExportResult exportPdf(const Document &doc, const QString &path);

// Generates `report` and writes it as PDF at `path` page by page, each as
// it closes, keeping no page in memory: the file, results and messages
// exportPdf gives for the whole document. `path` holds either the whole
// document or what it held before, also when generation throws (the
// exception passes through). A destination that cannot be written is
// refused before generation starts; a failed write stops generation.
ExportResult generatePdf(Report &report, const QString &path);

// Writes pages first..last (1-based, inclusive) of the document as a PDF
// file as exportPdf does; the result has no message when it succeeds.
ExportResult writePdfPages(const Document &doc, const QString &path, int first, int last);

// Why `path` could not be written, in the user's words, with the system's
// own text after it; `whileWriting` when it failed after the writing began.
QString writeFailureMessage(const QString &path, const QString &systemText, bool whileWriting);

// "1 página", "3 páginas".
QString describePages(int count);

} // namespace karvo::reporting
