#include "lookup/LookupWindow.h"

#include <QDialog>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>

namespace karvo::lookup {

void placeAtDesignedPosition(QDialog *dialog)
{
    // An explicit move also keeps the dialog from being centred when shown.
    dialog->move(kDesignedPosition);
}

namespace {

// Double clicks where the grid has no cell: the view itself reports only
// those on a cell.
class BlankAreaDoubleClick : public QObject {
public:
    BlankAreaDoubleClick(QTableView *grid, std::function<void()> handler)
        : QObject(grid), m_grid(grid), m_viewport(grid->viewport()), m_handler(std::move(handler))
    {
        m_viewport->installEventFilter(this);
    }

protected:
    // The event type is checked first: the grid is not asked anything while
    // it is being destroyed.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick && watched == m_viewport) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && !m_grid->indexAt(mouse->position().toPoint()).isValid())
                m_handler();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView *m_grid;
    QWidget *m_viewport;
    std::function<void()> m_handler;
};

// Swallows the typing of Alt chords; AltGr (Ctrl+Alt on Windows) still types
// its character.
class AltChordFilter : public QObject {
public:
    explicit AltChordFilter(QLineEdit *wordBox) : QObject(wordBox) { wordBox->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const Qt::KeyboardModifiers chord = key->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
            if (chord == Qt::AltModifier && !key->text().isEmpty())
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepAltChordsOutOf(QLineEdit *wordBox) { new AltChordFilter(wordBox); }

void connectGridDoubleClick(QTableView *grid, const std::function<void()> &handler)
{
    QObject::connect(grid, &QTableView::doubleClicked, grid, [handler] { handler(); });
    new BlankAreaDoubleClick(grid, handler);
}

ColumnMinimumWidth::ColumnMinimumWidth(QTableView *grid, int column, int minimum)
    : QObject(grid), m_grid(grid), m_column(column), m_minimum(minimum)
{
    connect(header(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) { raiseWhenNarrower(logical, size); });
}

QHeaderView *ColumnMinimumWidth::header() const { return m_grid->horizontalHeader(); }

void ColumnMinimumWidth::apply() { raiseWhenNarrower(m_column, header()->sectionSize(m_column)); }

// A stretched column is sized by the view alone and cannot be dragged.
void ColumnMinimumWidth::raiseWhenNarrower(int logical, int size)
{
    if (logical != m_column || size >= m_minimum || header()->isSectionHidden(m_column)
        || header()->sectionResizeMode(m_column) == QHeaderView::Stretch)
        return;
    header()->resizeSection(m_column, m_minimum);
}

} // namespace karvo::lookup
