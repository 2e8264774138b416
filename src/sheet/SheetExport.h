#pragma once
// A report's rows handed to a spreadsheet: XLSX workbooks of one or more
// sheets, and CSV files as a Brazilian spreadsheet opens them (UTF-8 with a
// byte-order mark, ";" between fields, decimal comma). Numbers stay numbers
// and dates stay dates, so the spreadsheet can sum and sort them.

#include "reporting/Exporters.h"
#include "reporting/RowSource.h"

#include <QList>
#include <QString>

namespace karvo::reporting {

// One column of a sheet: its caption in the first row, the row source's
// column it takes its values from and how the spreadsheet shows them.
struct SheetColumn {
    enum Kind {
        Text,     // as the value's text
        Integer,  // a number without decimals
        Decimal,  // a number shown with `decimals` digits and thousands groups
        Date,     // a date (the time of day dropped)
        DateTime, // a date with its time of day
    };
    QString caption;
    QString field;
    Kind kind = Text;
    int decimals = 0;
    double width = 12; // in characters
};

// A sheet: its name (the XLSX tab), its columns and the rows, walked once
// from the first. The row source belongs to the caller.
struct Sheet {
    QString name;
    QList<SheetColumn> columns;
    RowSource *rows = nullptr;
};

// The spreadsheet number format of a column: weights as "#,##0.000", dates
// as "dd/mm/yyyy"; empty for text.
QString sheetNumberFormat(const SheetColumn &column);

// Writes the sheets, in order, as an XLSX workbook: a bold caption row kept
// in view, the rows below it. Written under a temporary name and renamed
// when complete, like a PDF. A build without the XLSX library refuses with
// a message.
ExportResult exportXlsx(const QList<Sheet> &sheets, const QString &path);

// Writes one sheet as CSV: captions, then one line per row, CR LF line
// ends. Numbers with a decimal comma and no thousands separator, dates as
// dd/mm/yyyy (and hh:mm:ss); a field holding ";", a quote or a line break is
// quoted. Written under a temporary name and renamed when complete.
ExportResult exportCsv(const Sheet &sheet, const QString &path);

// Whether this build writes XLSX.
bool xlsxAvailable();

} // namespace karvo::reporting
