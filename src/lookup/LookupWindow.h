#pragma once
// What both lookup dialogs share about their window and grid: the place
// they open at, double clicks anywhere in the grid, and the minimum width of
// the grid's first data column.

#include <QObject>
#include <QPoint>

#include <functional>

class QDialog;
class QHeaderView;
class QLineEdit;
class QTableView;

namespace karvo::lookup {

// Both dialogs open at this position of the screen, not centred.
inline constexpr QPoint kDesignedPosition{209, 128};
void placeAtDesignedPosition(QDialog *dialog);

// Runs `handler` on a double click on a row of `grid` and also on one on an
// empty grid or on the blank area below the rows: the dialogs confirm from
// any double click in their grid.
void connectGridDoubleClick(QTableView *grid, const std::function<void()> &handler);

// Alt+letter in the word box types nothing: it is a button's or a radio
// button's key, or no key at all (Alt+L while "Localizar" is disabled), never
// a letter of the word to search for.
void keepAltChordsOutOf(QLineEdit *wordBox);

// Keeps one grid column at least `minimum` pixels wide when it is sized to
// its content or dragged narrower by the user. (Sharing the grid's width it
// is always wider: the dialogs cannot be made narrow enough.)
class ColumnMinimumWidth : public QObject {
public:
    ColumnMinimumWidth(QTableView *grid, int column, int minimum);

    // Raises the column to its minimum; called after the columns are sized.
    void apply();

private:
    QTableView *m_grid;
    int m_column;
    int m_minimum;

    QHeaderView *header() const;
    void raiseWhenNarrower(int logical, int size);
};

} // namespace karvo::lookup
