#pragma once

#include "reporting/DisplayList.h"

#include <QString>

class QPrinter;

namespace karvo::reporting {

// The outcome of writing a document somewhere, with a message for the user.
struct ExportResult {
    enum Status { Success, FileError, PrintError, NothingToPrint };
    Status status = Success;
    QString message;
    bool ok() const { return status == Success; }
};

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
