#pragma once
// Lets the report engine walk a loaded row set (the report's client
// dataset) without copying it.

#include "reporting/RowSource.h"
#include "session/RowSet.h"

namespace karvo::r14 {

class RowSetSource : public reporting::RowSource {
public:
    explicit RowSetSource(const RowSet *rows = nullptr) : m_rows(rows) {}
    void setRows(const RowSet *rows);

    QStringList columns() const override;
    bool first() override;
    bool next() override;
    QVariant value(int column) const override;

private:
    const RowSet *m_rows;
    int m_row = 0;
};

} // namespace karvo::r14
