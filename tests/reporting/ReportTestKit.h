#pragma once

#include "reporting/DisplayList.h"
#include "reporting/ReportModel.h"
#include "reporting/RowSource.h"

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

struct PdfWord {
    int page = 0;            // 1-based
    double left = 0, top = 0, right = 0, bottom = 0; // mm from the page's top-left corner
    QString text;
};

// What poppler reads back from a PDF.
struct PdfText {
    int pages = 0;
    double pageWidthPt = 0, pageHeightPt = 0; // as pdfinfo prints them
    QList<PdfWord> words;

    QStringList wordsOnPage(int page) const;
    QList<PdfWord> find(const QString &text) const;
    // The single word with this text; fails the test when there is not exactly one.
    PdfWord only(const QString &text) const;
};

// Generates `report`, writes it as PDF and reads it back with pdftotext/pdfinfo.
PdfText generateAndRead(Report &report, std::shared_ptr<Document> *docOut = nullptr);
PdfText readPdf(const QString &path);

// A file's whole contents written (the process fails when it cannot be)
// and read back (empty when it cannot be read).
void writeFile(const QString &path, const QByteArray &content);
QByteArray readFile(const QString &path);

} // namespace karvo::reporting::test
