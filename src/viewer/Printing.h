#pragma once

#include "reporting/DisplayList.h"
#include "reporting/Exporters.h"

class QPrinter;

namespace karvo::reporting {

// Prints on a printer the caller has set up (the print dialog belongs to the
// caller). Honours the printer's page range (fromPage/toPage, 1-based;
// 0 means all pages). A printer that prints to a PDF file writes it as
// exportPdf does: complete, or the file untouched.
ExportResult printDocument(const Document &doc, QPrinter &printer);

} // namespace karvo::reporting
