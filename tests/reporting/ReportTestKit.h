#pragma once

#include "reporting/DisplayList.h"
#include "reporting/ReportModel.h"
#include "reporting/RowSource.h"
#include "support/PdfText.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace karvo::reporting::test {

// A report object of a layout file, given without the file's envelope.
std::unique_ptr<Report> reportFromJson(const QByteArray &reportObject);

// A small page (100 × 50 mm, 5 mm margins) with a 5 mm page header showing
// "HDR" and the field K of the page's first row, a 5 mm page footer with the
// page-number caption, and `bands` (JSON members: "detail", "groups", ...).
// Its body holds 30 mm: six 5 mm rows.
std::unique_ptr<Report> smallReport(const QByteArray &bands);

// Rows from lines of comma-separated values; whole numbers become
// integers, numbers with a '.' doubles, "-" null, anything else text.
std::unique_ptr<MemoryTable> table(const QString &columns, const QStringList &rows);

// The words of a PDF as poppler reads them (tests/support).
using karvo::test::PdfText;
using karvo::test::PdfWord;
using karvo::test::readPdf;

// Generates `report`, writes it as PDF and reads it back with pdftotext/pdfinfo.
PdfText generateAndRead(Report &report, std::shared_ptr<Document> *docOut = nullptr);

// A file's whole contents written (the process fails when it cannot be)
// and read back (empty when it cannot be read).
void writeFile(const QString &path, const QByteArray &content);
QByteArray readFile(const QString &path);

} // namespace karvo::reporting::test
