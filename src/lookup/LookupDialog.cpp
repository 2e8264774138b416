/*
 * Joins the search row, the grid and the buttons into one dialog, whose search itself comes from
 * the derived form. setUpLookup must run first, because the other methods use the pointers in
 * m_controls unchecked. A click, a menu item or a key in the word box then leads to
 * B_LocalizaClick, for which searchLine turns the row's state into a WHERE line and binds its word
 * in m_query. The list counts as closed while m_rows is empty, and the row methods test that
 * before they touch the grid.
 */
#include "lookup/LookupDialog.h"

#include "framework/GuardedConnection.h"
#include "framework/ModuleWindows.h"
#include "lookup/LookupGridModel.h"
#include "lookup/LookupMenus.h"
#include "lookup/LookupWindow.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

namespace karvo::lookup {

LookupDialog::LookupDialog(QWidget *parent) : QDialog(parent), m_query(QSqlDatabase())
{
    markModuleWindow(this);
    setModal(true);
}

LookupDialog::~LookupDialog() = default;

void LookupDialog::setUpLookup(const Controls &controls)
{
    m_controls = controls;
    placeAtDesignedPosition(this);
    // The dialog is the model's parent and deletes it; setModel does not make the view its owner.
    m_model = new LookupGridModel(this);
    m_controls.grid->setModel(m_model);

    const LookupMenus menus = setUpLookupMenus(this, m_controls.Pesquisar1, m_controls.OK1, m_controls.Cancela1,
                                               m_controls.Localizar1);
    m_popupMenu1 = menus.popupMenu1;
    m_popupMenu2 = menus.popupMenu2;

    connectGuarded(m_controls.B_OK, &QToolButton::clicked, this, [this] { B_OKClick(); });
    connectGuarded(m_controls.B_Cancela, &QToolButton::clicked, this, [this] { B_CancelaClick(); });
    connectGuarded(m_controls.B_Localiza, &QToolButton::clicked, this, [this] { B_LocalizaClick(); });
    connectGuarded(m_controls.Pesquisar1, &QAction::triggered, this, [this] { B_LocalizaClick(); });
    connectGuarded(m_controls.OK1, &QAction::triggered, this, [this] { B_OKClick(); });
    connectGuarded(m_controls.Cancela1, &QAction::triggered, this, [this] { B_CancelaClick(); });
    connectGuarded(m_controls.Localizar1, &QAction::triggered, this, [this] { Localizar1Click(); });
    // textChanged comes only on a change, so B_Localiza keeps the state the form gave it until the
    // word is first edited.
    connect(m_controls.Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(); });
    // The signal gives the position in the widget's own coordinates, hence the mapping. Qt emits
    // it only for a widget whose context menu policy is Qt::CustomContextMenu, which this method
    // does not set.
    const auto popup = [](QMenu *menu, QWidget *widget) {
        return [menu, widget](const QPoint &pos) { menu->popup(widget->mapToGlobal(pos)); };
    };
    connect(this, &QWidget::customContextMenuRequested, this, popup(m_popupMenu1, this));
    connect(m_controls.grid, &QWidget::customContextMenuRequested, this, popup(m_popupMenu1, m_controls.grid));
    connect(m_controls.Word_Search, &QWidget::customContextMenuRequested, this,
            popup(m_popupMenu2, m_controls.Word_Search));

    m_controls.Word_Search->installEventFilter(this);
    // Must come after the line above: Qt asks the filter installed last first. An Alt+Enter that
    // carries text is thus swallowed before eventFilter could take it for an Enter with a modifier
    // and search.
    keepAltChordsOutOf(m_controls.Word_Search);
}

bool LookupDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends ShortcutOverride before it looks for a shortcut. Accepting it makes the key arrive
    // as an ordinary KeyPress, so one Enter passes through here twice.
    const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (watched == m_controls.Word_Search && key) {
        const auto *press = static_cast<QKeyEvent *>(event);
        if (press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter) {
            // The Enter of the numeric keypad carries KeypadModifier; masking it out lets that key
            // count as plain too.
            if ((press->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                // Localizar1's key: claimed from the form's OK shortcut, then searched.
                event->accept();
                // Only the second of the two events searches, otherwise one key press would search
                // twice. Triggering the action runs Localizar1Click through its guarded
                // connection.
                if (event->type() == QEvent::KeyPress)
                    m_controls.Localizar1->trigger();
                return true;
            }
            // No menu item has this key: it reaches the word box.
            if (event->type() == QEvent::KeyPress)
                runGuarded([this] { Word_SearchKeyDown(); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

Predicate LookupDialog::Predicado(const QString &operador, const QString &valor) const
{
    return predicado(operador, valor);
}

void LookupDialog::B_OKClick() { done(QDialog::Accepted); }

void LookupDialog::B_CancelaClick() { done(QDialog::Rejected); }

void LookupDialog::Localizar1Click()
{
    B_LocalizaClick();
    // Not reached when the search throws, so the focus then stays where it was.
    m_controls.grid->setFocus();
}

void LookupDialog::Word_SearchKeyDown() { B_LocalizaClick(); }

// Only an empty text disables the button. Two spaces enable it, although predicado trims them to
// an empty word. Enter in the word box goes through Localizar1 and does not depend on this state.
void LookupDialog::Word_SearchChange() { m_controls.B_Localiza->setEnabled(!m_controls.Word_Search->text().isEmpty()); }

void LookupDialog::focusFirstControl()
{
    if (m_wordSearchMode) {
        m_controls.Word_Search->setFocus();
        m_controls.Word_Search->selectAll();
    } else {
        m_controls.grid->setFocus();
    }
}

LetterCase LookupDialog::letterCase() const
{
    if (m_controls.RadioMaiuscula->isChecked())
        return LetterCase::Upper;
    if (m_controls.RadioMinuscula->isChecked())
        return LetterCase::Lower;
    return LetterCase::Exact;
}

// With field NOME, operator Contendo, word boi and upper case, the line is WHERE UPPER("NOME")
// LIKE :PALAVRA and the bound value is %BOI%. The value is set in m_query here, so the line
// returned belongs with this binding and not with that of a later call.
QString LookupDialog::searchLine()
{
    const QString field = m_controls.ComboBox1->currentText();
    const QString operador = m_controls.ComboBox2->currentText();
    const LetterCase lc = letterCase();
    const FieldType type = fieldType(m_fields, field);
    const Predicate condition = Predicado(operador, applyLetterCase(m_controls.Word_Search->text(), lc));
    m_query.setString(kWordParam, condition.value);
    return QStringLiteral("WHERE ") + columnExpression(field, type, lc, operador, m_query.dialect()) + u' '
           + condition.condition;
}

int LookupDialog::currentRow() const
{
    if (!m_rows || m_rows->rowCount() == 0)
        return -1;
    const QModelIndex current = m_controls.grid->currentIndex();
    // A filled list without a current cell, as after a model reset, counts as being on its first
    // row.
    return current.isValid() ? current.row() : 0;
}

// The row becomes current on its first column that shows.
void LookupDialog::setCurrentRow(int row)
{
    if (!m_rows || row < 0 || row >= m_rows->rowCount())
        return;
    int column = 0;
    // With columns 0 and 1 of four hidden this stops at 2. The limit of columnCount() - 1 ends the
    // walk on the last column even if that one is hidden as well.
    while (column < m_model->columnCount() - 1 && m_controls.grid->isColumnHidden(column))
        ++column;
    m_controls.grid->setCurrentIndex(m_model->index(row, column));
}

} // namespace karvo::lookup
