#pragma once

#include <QStringList>
#include <QVariant>
#include <vector>

namespace karvo::reporting {

// The rows a report walks. A forward cursor: first() rewinds to the first row
// (false when there is none), next() moves on (false past the last row).
// value() returns a null QVariant for a null, otherwise QString, qlonglong,
// double or QDateTime.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual QStringList columns() const = 0;
    virtual bool first() = 0;
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;

    int columnIndex(const QString &name) const;
};

// Rows held in memory, for tests and small sub-reports.
class MemoryTable : public RowSource {
public:
    explicit MemoryTable(QStringList columns = {});
    void addRow(std::vector<QVariant> values);
    int rowCount() const { return int(rows_.size()); }

    QStringList columns() const override { return columns_; }
    bool first() override;
    bool next() override;
    QVariant value(int column) const override;

private:
    QStringList columns_;
    std::vector<std::vector<QVariant>> rows_;
    std::size_t current_ = 0;
};

} // namespace karvo::reporting
