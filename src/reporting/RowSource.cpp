/*
 * Finds columns by name for any row source and implements the in-memory table, whose first(),
 * next() and value() share one cursor index into the stored rows.
 */
#include "reporting/RowSource.h"

#include <stdexcept>

namespace karvo::reporting {

int RowSource::columnIndex(const QString &name) const
{
    const QStringList cols = columns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

MemoryTable::MemoryTable(QStringList columns) : columns_(std::move(columns)) {}

void MemoryTable::addRow(std::vector<QVariant> values)
{
    if (values.size() != std::size_t(columns_.size()))
        throw std::invalid_argument("MemoryTable::addRow: wrong number of values");
    rows_.push_back(std::move(values));
}

bool MemoryTable::first()
{
    current_ = 0;
    return !rows_.empty();
}

bool MemoryTable::next()
{
    // The index stops at the row count, so value() returns a null QVariant once the rows have run
    // out.
    if (current_ < rows_.size())
        ++current_;
    return current_ < rows_.size();
}

QVariant MemoryTable::value(int column) const
{
    if (current_ >= rows_.size() || column < 0 || column >= columns_.size())
        return {};
    return rows_[current_][std::size_t(column)];
}

} // namespace karvo::reporting
