#pragma once

#include "reporting/DisplayList.h"

#include <QString>

#include <functional>

class QFile;
class QPrinter;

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

// Prints on a printer the caller has set up (the print dialog belongs to the
// caller). Honours the printer's page range (fromPage/toPage, 1-based;
// 0 means all pages). A printer that prints to a PDF file writes it as
// exportPdf does: complete, or the file untouched.
ExportResult printDocument(const Document &doc, QPrinter &printer);

} // namespace karvo::reporting
