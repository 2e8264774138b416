#pragma once
// Reading back a finished XLSX workbook before it replaces the user's file.
// The spreadsheet library assembles the workbook from scratch files whose
// failed writes it does not report: a workbook made while a disk filled up
// can hold empty or cut parts and still look written.

#include <QString>

namespace karvo::reporting {

// Whether the ZIP package at `path` is whole: every part is listed in the
// central directory, inflates to the size and checksum listed there, is
// not empty, and every XML part ends with the closing tag of its root
// element. False with the first fault in *problem.
bool checkWorkbookPackage(const QString &path, QString *problem);

} // namespace karvo::reporting
