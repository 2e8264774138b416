#pragma once

#include "reporting/RowSource.h"

#include <QString>
#include <memory>

namespace karvo::bench {

// Synthetic rows shaped like the shipping map's: five nested group levels
// (quarter type, shipping date, order, invoice, product), ten printed
// columns, and a destination text of 0 to 100 characters. Deterministic.
std::unique_ptr<reporting::MemoryTable> r14ShapeRows(int count);

// Writes rows as tab-separated text (header line first) for the ReportLab run.
void writeTsv(reporting::MemoryTable &rows, const QString &path);

} // namespace karvo::bench
