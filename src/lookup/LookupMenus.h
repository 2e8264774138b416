#pragma once
// The two pop-up menus that both lookup dialogs carry: PopupMenu1 (Localizar
// F3, OK Enter, Cancela Esc) for the whole dialog, PopupMenu2 (Localizar on
// Enter) for the word box.

class QAction;
class QMenu;
class QWidget;

namespace karvo {

struct LookupMenus {
    QMenu *popupMenu1 = nullptr;
    QMenu *popupMenu2 = nullptr;
};

// Builds both menus on `dialog` from its actions and makes the dialog-wide
// shortcuts act wherever the focus is; Enter in the word box belongs to the
// word box (its event filter), so Localizar1 keeps a widget-only shortcut.
LookupMenus setUpLookupMenus(QWidget *dialog, QAction *pesquisar1, QAction *ok1, QAction *cancela1,
                             QAction *localizar1);

} // namespace karvo
