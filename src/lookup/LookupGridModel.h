#pragma once
// The grid of a lookup dialog over its in-memory rows: each grid column
// shows one field of the rows (or none). The rows are read-only except the
// check column of the multi-choice dialog, whose marks are written to the
// rows in memory only. Rows of an inactive record are drawn in red while the
// dialog's active filter is shown.

#include "session/RowSet.h"

#include <QAbstractTableModel>
#include <QList>

namespace karvo::lookup {

class LookupGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LookupGridModel(QObject *parent = nullptr);

    // The rows shown; nullptr shows an empty grid (the rows are closed).
    void setRows(RowSet *rows);
    RowSet *rows() const { return m_rows; }

    // One entry per grid column: the field it shows, -1 for none.
    void setColumnFields(const QList<int> &fields);
    int columnField(int column) const { return m_fields.value(column, -1); }
    void bindColumn(int column, int field);

    // The column shown as a check box (value 1 checked, 0 unchecked); -1 for none.
    void setCheckColumn(int column) { m_checkColumn = column; }
    int checkColumn() const { return m_checkColumn; }
    void setCheckCaption(const QString &caption) { m_checkCaption = caption; }

    // Active colouring: while `shown`, a row whose field `activeField` does
    // not read "1" is drawn in red.
    void setActiveColouring(bool shown, int activeField);
    bool isInactiveRow(int row) const;

    // Writes a mark into the check column's field of a row (in memory).
    void setMark(int row, int value);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The rows changed in place (marks); repaint them.
    void refresh();

private:
    RowSet *m_rows = nullptr;
    QList<int> m_fields;
    int m_checkColumn = -1;
    QString m_checkCaption;
    bool m_activeShown = false;
    int m_activeField = -1;

    bool validField(int field) const;
};

} // namespace karvo::lookup
