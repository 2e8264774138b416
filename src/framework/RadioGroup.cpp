#include "framework/RadioGroup.h"

#include <QList>
#include <QRadioButton>

namespace karvo::form {

namespace {

// Only the item Tab may stop at takes the Tab focus; the others still take
// the focus on a click or by the arrow keys (auto-exclusive buttons move the
// focus and the check among themselves).
void keepOneTabStop(const QList<QRadioButton *> &items)
{
    QRadioButton *stop = items.isEmpty() ? nullptr : items.first();
    for (QRadioButton *item : items) {
        if (item->isChecked())
            stop = item;
    }
    for (QRadioButton *item : items)
        item->setFocusPolicy(item == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace

void makeRadioGroup(QWidget *group)
{
    const QList<QRadioButton *> items = group->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
    for (QRadioButton *item : items) {
        item->setAutoExclusive(true);
        QObject::connect(item, &QRadioButton::toggled, group, [items] { keepOneTabStop(items); });
    }
    keepOneTabStop(items);
}

} // namespace karvo::form
