/*
 * Puts the caller's actions into two pop-up menus owned by the dialog, and adds those meant for
 * the whole dialog to the dialog itself.
 */
#include "lookup/LookupMenus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace karvo {

LookupMenus setUpLookupMenus(QWidget *dialog, QAction *pesquisar1, QAction *ok1, QAction *cancela1, QAction *localizar1)
{
    LookupMenus menus;
    menus.popupMenu1 = new QMenu(dialog);
    menus.popupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    menus.popupMenu1->addAction(pesquisar1);
    menus.popupMenu1->addSeparator();
    menus.popupMenu1->addAction(ok1);
    menus.popupMenu1->addAction(cancela1);
    menus.popupMenu2 = new QMenu(dialog);
    menus.popupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    menus.popupMenu2->addAction(localizar1);

    // Qt treats the main Return key and the keypad's Enter as different keys, so both are listed.
    ok1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    localizar1->setShortcutContext(Qt::WidgetShortcut);
    // An action held only by a pop-up menu would not answer its shortcut while that menu is
    // closed. localizar1 is left out, as LookupDialog::eventFilter triggers it.
    dialog->addAction(pesquisar1);
    dialog->addAction(ok1);
    dialog->addAction(cancela1);
    return menus;
}

} // namespace karvo
