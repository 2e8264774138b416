/*
 * Walks a borrowed row set with the cursor m_row: first() rewinds, next() advances and value()
 * reads the current row.
 */
#include "reports/r14/RowSetSource.h"

namespace karvo::r14 {

void RowSetSource::setRows(const RowSet *rows)
{
    m_rows = rows;
    m_row = 0;
}

QStringList RowSetSource::columns() const { return m_rows ? m_rows->fieldNames() : QStringList(); }

bool RowSetSource::first()
{
    m_row = 0;
    return m_rows && m_rows->rowCount() > 0;
}

bool RowSetSource::next()
{
    // With three rows the cursor goes 0, 1, 2, then 3 and stays there, where value() returns an
    // empty variant.
    if (!m_rows || m_row >= m_rows->rowCount())
        return false;
    ++m_row;
    return m_row < m_rows->rowCount();
}

QVariant RowSetSource::value(int column) const
{
    // The range check comes before isNull, so no row past the end is asked for.
    if (!m_rows || m_row >= m_rows->rowCount() || m_rows->isNull(m_row, column))
        return {};
    switch (m_rows->fieldDef(column).type) {
    case FieldType::Int8:
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::Boolean: return qlonglong(m_rows->toInt64(m_row, column));
    case FieldType::Double: return m_rows->toDouble(m_row, column);
    case FieldType::DateTime: return m_rows->toDateTime(m_row, column);
    case FieldType::Text:
    case FieldType::Blob: break;
    }
    return m_rows->text(m_row, column);
}

} // namespace karvo::r14
