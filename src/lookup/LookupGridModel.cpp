/*
 * Shows a RowSet it does not own as a table: a grid column is looked up in m_fields, and the field
 * number found there selects the text in m_rows. A number outside the rows' fields gives a blank
 * cell, not an error. A click on a check box passes through setData and setMark into the RowSet,
 * and dataChanged then repaints the cell. Whoever owns the rows must call setRows again before the
 * old ones go away. The check column and caption setters send no signal, so set them before a
 * reset.
 */
#include "lookup/LookupGridModel.h"

#include <QColor>

namespace karvo::lookup {

namespace {

// The check column shows "1" checked and "0" unchecked; any other value,
// null included, greyed.
Qt::CheckState markState(const QString &sel)
{
    if (sel == QLatin1String("1"))
        return Qt::Checked;
    if (sel == QLatin1String("0"))
        return Qt::Unchecked;
    return Qt::PartiallyChecked;
}

} // namespace

LookupGridModel::LookupGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void LookupGridModel::setRows(RowSet *rows)
{
    // Needed even when the pointer stays the same, as when new rows take the place of the old ones
    // in one std::optional: views learn the new row count from the reset. It also clears their
    // current cell and selection.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void LookupGridModel::setColumnFields(const QList<int> &fields)
{
    beginResetModel();
    m_fields = fields;
    endResetModel();
}

void LookupGridModel::bindColumn(int column, int field)
{
    if (column < 0 || column >= m_fields.size())
        return;
    // The number of columns stays the same, so change signals are enough and the view keeps its
    // current cell, which a reset would drop.
    m_fields[column] = field;
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

void LookupGridModel::setActiveColouring(bool shown, int activeField)
{
    m_activeShown = shown;
    m_activeField = activeField;
    refresh();
}

// Also false while there are no rows, so a caller may use m_rows once this returns true.
bool LookupGridModel::validField(int field) const { return m_rows && field >= 0 && field < m_rows->fieldCount(); }

bool LookupGridModel::isInactiveRow(int row) const
{
    if (!m_activeShown)
        return false;
    // An invalid active field reads as empty text. While the colouring is shown,
    // setActiveColouring(true, -1) therefore makes every row inactive.
    const QString text = validField(m_activeField) ? m_rows->text(row, m_activeField) : QString();
    return text != QLatin1String("1");
}

void LookupGridModel::setMark(int row, int value)
{
    // Without a check column, m_checkColumn is -1, columnField(-1) gives -1 as well, and the test
    // below drops the call.
    const int field = columnField(m_checkColumn);
    if (!validField(field) || row < 0 || row >= rowCount())
        return;
    m_rows->setValue(row, field, value);
    emit dataChanged(index(row, m_checkColumn), index(row, m_checkColumn));
}

int LookupGridModel::rowCount(const QModelIndex &parent) const
{
    // A table has no rows below a cell, so Qt expects 0 for any valid parent.
    return parent.isValid() || !m_rows ? 0 : m_rows->rowCount();
}

int LookupGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant LookupGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_rows)
        return {};
    const int field = columnField(index.column());
    const bool check = index.column() == m_checkColumn;
    switch (role) {
    case Qt::DisplayRole:
        if (check || !validField(field))
            return {};
        return m_rows->text(index.row(), field);
    case Qt::CheckStateRole:
        // Other columns must return an empty value here, since any valid check state makes the
        // view draw a box in the cell.
        if (!check || !validField(field))
            return {};
        return markState(m_rows->text(index.row(), field));
    case Qt::ForegroundRole: return QColor(isInactiveRow(index.row()) ? Qt::red : Qt::black);
    case Qt::TextAlignmentRole:
        if (check)
            return int(Qt::AlignCenter);
        return {};
    default: return {};
    }
}

bool LookupGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != m_checkColumn || role != Qt::CheckStateRole)
        return false;
    const int field = columnField(index.column());
    if (!validField(field))
        return false;
    // The view passes a Qt::CheckState, where Checked is 2, while the rows store 1 or 0. So 2
    // becomes 1, and both 0 and PartiallyChecked become 0.
    setMark(index.row(), value.toInt() == Qt::Checked ? 1 : 0);
    return true;
}

QVariant LookupGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    if (section == m_checkColumn)
        return m_checkCaption;
    const int field = columnField(section);
    return validField(field) ? m_rows->fieldDef(field).name : QString();
}

Qt::ItemFlags LookupGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == m_checkColumn)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

void LookupGridModel::refresh()
{
    // An empty grid has no valid corner cells to report. Unlike a reset, this signal leaves the
    // current cell and the selection alone.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

} // namespace karvo::lookup
