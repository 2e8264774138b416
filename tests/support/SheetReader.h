#pragma once
// Reading written spreadsheets back with an independent reader: XLSX
// through openpyxl (tests/support/read_xlsx.py), CSV as text.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace karvo::test {

// The workbook as read_xlsx.py prints it; throws std::runtime_error when
// the reader fails (its message included).
QJsonObject readXlsx(const QString &file);

// The rows of the sheet named `sheet` (each a list of cells, null for
// empty); throws when there is no such sheet.
QList<QJsonArray> xlsxRows(const QJsonObject &workbook, const QString &sheet);

// A CSV file's bytes: whether it starts with the UTF-8 byte-order mark,
// and its records split at ";" with quoted fields unquoted (a quoted field
// may hold ";", quotes and line breaks).
struct CsvFile {
    bool byteOrderMark = false;
    bool crlf = true; // every record ends in CR LF
    QList<QStringList> records;
};
CsvFile readCsv(const QString &file);

} // namespace karvo::test
