#pragma once
// The in-memory, read-only copy of a query's result: field definitions,
// every row, a cursor and random access. Values are stored by column in
// typed vectors (texts interned per column, a null bitmap), so a month of
// quarters (hundreds of thousands of rows, some thirty columns) stays
// small. Nothing is ever written back to the database; the only edits are
// in memory (a lookup dialog marking its selection column).

#include "session/DayNumbers.h"
#include "session/FieldTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QFlags>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

class QSqlQuery;

namespace karvo {

enum ProviderFlag {
    pfInUpdate = 0x1,
    pfInWhere = 0x2,
    pfInKey = 0x4,
    pfHidden = 0x8,
};
Q_DECLARE_FLAGS(ProviderFlags, ProviderFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ProviderFlags)

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = -1;  // declared length or precision, -1 when unknown
    int scale = -1; // digits after the decimal point of numbers, -1 when unknown
    ProviderFlags providerFlags = ProviderFlags(pfInUpdate) | pfInWhere;
    bool required = false;
};

class RowSet {
public:
    RowSet();
    ~RowSet();
    RowSet(RowSet &&) noexcept;
    RowSet &operator=(RowSet &&) noexcept;
    RowSet(const RowSet &) = delete;
    RowSet &operator=(const RowSet &) = delete;

    // Reads every remaining row of an executed query.
    static RowSet load(QSqlQuery &query, ColumnTypes types);

    // Builds an empty row set with the given fields; rows are appended with
    // appendRow (tests, and results assembled in memory).
    explicit RowSet(const QList<FieldDef> &fields);
    void appendRow(const QVariantList &values);

    // Fields.
    int fieldCount() const;
    const FieldDef &fieldDef(int column) const;
    QStringList fieldNames() const;
    int findField(const QString &name) const;  // ignores letter case; -1 when absent
    int fieldIndex(const QString &name) const; // throws karvo::Error when absent
    void setProviderFlags(int column, ProviderFlags flags);
    void setRequired(int column, bool required);

    // Random access (row from 0).
    int rowCount() const;
    bool isEmpty() const { return rowCount() == 0; }
    bool isNull(int row, int column) const;
    QVariant value(int row, int column) const;       // typed null variant for null
    QString text(int row, int column) const;         // display text; empty for null
    double toDouble(int row, int column) const;      // 0 for null
    qint64 toInt64(int row, int column) const;       // 0 for null
    QDateTime toDateTime(int row, int column) const; // invalid for null
    QString toString(int row, int column) const;     // stored text of a text field

    // In-memory edits; the value is converted to the field's type
    // (karvo::ConversionError when it cannot be).
    void setValue(int row, int column, const QVariant &value);

    // Cursor, after the client dataset: open leaves it on the first row
    // with bof() true; next() past the last row sets eof() and stays there.
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recNo() const;                       // 1-based; 0 when empty
    void setRecNo(int recNo);                // 1-based, clamped to the rows
    int currentRow() const { return m_row; } // 0-based; -1 when empty

    // The current row's values.
    QVariant value(const QString &field) const;
    bool isNull(const QString &field) const;
    QString text(const QString &field) const;
    double toDouble(const QString &field) const;
    qint64 toInt64(const QString &field) const;
    QDateTime toDateTime(const QString &field) const;

    // Bytes held by the stored values (benchmarks).
    qint64 memoryUsage() const;

private:
    struct Column;
    std::vector<std::unique_ptr<Column>> m_columns;
    QHash<QString, int> m_index; // upper-case name -> column
    int m_rows = 0;
    int m_row = -1;
    bool m_eof = true;
    bool m_bof = true;

    void addField(const FieldDef &def);
    void appendValue(Column &column, const QVariant &value);
    void checkCell(int row, int column) const;
    int currentRowChecked() const;
};

} // namespace karvo
