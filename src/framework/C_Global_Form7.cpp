/*
 * Builds the common window frame and turns Enter into a move to the next control or grid column.
 * An application-wide event filter catches the key press, hands character 13 to the virtual
 * FormKeyPress and reads it back: a nulled character swallows the press, an unchanged one lets it
 * reach the control. Apart from this, two helpers rewrite the provider flags and required marks of
 * a RowSet and touch no window state.
 */
#include "framework/C_Global_Form7.h"
#include "ui_C_Global_Form7.h"

#include "framework/FormStyle.h"
#include "framework/MessageService.h"
#include "framework/ModuleWindows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>

namespace karvo {

namespace {
void paintWhite(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    // Without auto-fill a plain child widget does not paint its own Window colour.
    widget->setAutoFillBackground(true);
}
} // namespace

TCF_Global_Form7::TCF_Global_Form7(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TCF_Global_Form7>())
{
    ui->setupUi(this);
    markModuleWindow(this);
    // These pointers exist only after setupUi; the widgets belong to the window's Qt parent tree.
    Panel_ToolBar = ui->Panel_ToolBar;
    Bevel_Panel = ui->Bevel_Panel;
    Panel_TopToolBar = ui->Panel_TopToolBar;
    ToolBar1 = ui->ToolBar1;
    Template_Separator1 = ui->Template_Separator1;
    Panel_Separator_1 = ui->Panel_Separator_1;
    ClientArea = ui->ClientArea;

    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFont(form::sansSerif(11));
    for (QWidget *w : {static_cast<QWidget *>(Panel_ToolBar), static_cast<QWidget *>(Panel_TopToolBar),
                       static_cast<QWidget *>(ToolBar1), static_cast<QWidget *>(Panel_Separator_1)})
        paintWhite(w);
    // A starting size: a derived constructor calls this again, as TCF_Print_Form7 does with 481 by
    // 199, and the last call wins.
    setClientSize(615, 335);

    // Key preview: the application's filter sees each key before the
    // focused control does; keys of other windows are left alone.
    qApp->installEventFilter(this);
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares it.
TCF_Global_Form7::~TCF_Global_Form7() = default;

void TCF_Global_Form7::setClientSize(int width, int height) { setFixedSize(width, height); }

void TCF_Global_Form7::addToolBarWidget(QWidget *widget)
{
    auto *layout = ui->ToolBar1Layout;
    // With three items the widget goes in at index 2 and the spacer moves to 3, so buttons keep
    // the order of the calls.
    layout->insertWidget(layout->count() - 1, widget); // before the closing spacer
}

bool TCF_Global_Form7::isMyKeyEvent(QObject *watched, QEvent *event) const
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // A key the focused control ignores travels on to its parents; the
    // preview looks at it once, on its first delivery.
    if (QWidget *focused = QApplication::focusWidget())
        return watched == focused && focused->window() == this;
    // With no focused control the window itself receives the press.
    return watched == this;
}

bool TCF_Global_Form7::eventFilter(QObject *watched, QEvent *event)
{
    if (!isMyKeyEvent(watched, event))
        return QDialog::eventFilter(watched, event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    // Shift and the keypad modifier do not exclude the key; Ctrl and Alt do.
    const bool enter = (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter)
                       && !(keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!enter)
        return false;
    QChar key(13);
    runGuarded([&] { FormKeyPress(this, key); });
    // True stops the event here, before the focused control sees it.
    return key.isNull();
}

void TCF_Global_Form7::FormKeyPress(QObject *, QChar &Key)
{
    if (Key != QChar(13))
        return;
    if (auto *grid = qobject_cast<QTableView *>(focusWidget())) {
        selectNextGridColumn(grid);
        return;
    }
    // Nulling Key makes eventFilter consume the press; the grid branch above leaves it at 13.
    Key = QChar();
    moveToNextControl();
}

void TCF_Global_Form7::moveToNextControl() { focusNextPrevChild(true); }

void TCF_Global_Form7::selectNextGridColumn(QTableView *grid)
{
    QAbstractItemModel *model = grid->model();
    if (!model || model->rowCount() == 0)
        return;
    const QModelIndex current = grid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int column = current.isValid() ? current.column() : 0;
    // With four columns, column 3 wraps to 0 in the same row; with no current cell, 0 is assumed
    // and column 1 is selected.
    const int next = column < model->columnCount() - 1 ? column + 1 : 0;
    grid->setCurrentIndex(model->index(row, next));
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close the windows of the family.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog's own handler would reject the dialog on Esc, so the press must not reach it.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TCF_Global_Form7::SetFlagField(RowSet &DataSet, const QStringList &Field, ProviderFlags Flags) const
{
    for (const QString &name : Field) {
        const int column = DataSet.fieldIndex(name);
        DataSet.setProviderFlags(column, Flags);
        DataSet.setRequired(column, false);
    }
}

void TCF_Global_Form7::SetFlagKey(RowSet &DataSet, const QStringList &Keys) const
{
    // Replaces a key field's flags whole. A name in Keys that matches no field is passed over
    // silently, unlike in SetFlagField.
    const ProviderFlags keyFlags = ProviderFlags(pfInUpdate) | pfInWhere | pfInKey;
    for (int column = 0; column < DataSet.fieldCount(); ++column) {
        const FieldDef &field = DataSet.fieldDef(column);
        if (Keys.contains(field.name, Qt::CaseSensitive))
            DataSet.setProviderFlags(column, keyFlags);
        else
            DataSet.setProviderFlags(column, field.providerFlags & ~ProviderFlags(pfInWhere));
    }
}

} // namespace karvo
