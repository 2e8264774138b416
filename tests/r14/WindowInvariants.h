#pragma once
// What holds for every window a clerk sees, whatever its exact geometry:
// the controls it must have are there and shown, every caption, check box,
// button and date text fits its widget, every widget lies inside the one
// that holds it, and no two widgets of one parent cover each other.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QToolButton>
#include <QWidget>

namespace r14test {

inline QString shownText(QString text) { return text.remove(u'&'); }

// The width a widget's text needs, or -1 for a widget without a single-line
// text of its own.
inline int neededWidth(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return -1;
        const int margins = 2 * label->margin() + qMax(label->indent(), 0);
        return label->fontMetrics().horizontalAdvance(shownText(label->text())) + margins;
    }
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
        return static_cast<const QAbstractButton *>(w)->text().isEmpty() ? -1 : w->sizeHint().width();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        const QString text = shownText(button->text());
        if (text.isEmpty())
            return -1;
        const auto *tool = qobject_cast<const QToolButton *>(w);
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return -1;
        const int margin = w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
        const int textWidth = button->fontMetrics().horizontalAdvance(text);
        const int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width();
        // A tool button's caption under its icon needs the wider of the two.
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
            return qMax(textWidth, iconWidth) + 2 * margin;
        return textWidth + (iconWidth ? iconWidth + 4 : 0) + 2 * margin;
    }
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return spin->sizeHint().width();
    return -1;
}

inline bool ownWidget(const QWidget *w, const QWidget *window)
{
    return w->isVisibleTo(window) && !w->objectName().startsWith(QLatin1String("qt_")) && !w->isWindow();
}

inline QString widgetName(const QWidget *w)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()), w->objectName());
}

// One line per widget of `window` whose text is cut or that its parent cuts.
inline QStringList cutWidgets(QWidget *window)
{
    QStringList cut;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!ownWidget(w, window))
            continue;
        const int needed = neededWidth(w);
        if (needed > w->width())
            cut << QStringLiteral("%1: needs %2 px, has %3").arg(widgetName(w)).arg(needed).arg(w->width());
        // What a scroll area shows is meant to be larger than its viewport.
        const QWidget *parent = w->parentWidget();
        const bool scrolled = parent && parent->objectName() == QLatin1String("qt_scrollarea_viewport");
        if (parent && !scrolled && !parent->rect().contains(w->geometry()))
            cut << QStringLiteral("%1: outside its parent %2").arg(widgetName(w), parent->objectName());
    }
    return cut;
}

// Where a widget paints, in its parent: a plain container without a frame
// of its own (a radio group's holder) paints only its children.
inline QRect paintedRect(const QWidget *w)
{
    if (w->metaObject() == &QWidget::staticMetaObject && !w->childrenRect().isEmpty())
        return w->childrenRect().translated(w->geometry().topLeft());
    return w->geometry();
}

// One line per pair of shown widgets of one parent that cover each other.
inline QStringList overlappingWidgets(QWidget *window)
{
    QStringList overlapping;
    QList<QWidget *> holders{window};
    holders += window->findChildren<QWidget *>();
    for (QWidget *holder : holders) {
        if (holder != window && !ownWidget(holder, window))
            continue;
        QList<QWidget *> children;
        for (QWidget *child : holder->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (ownWidget(child, window))
                children << child;
        for (int i = 0; i < children.size(); ++i)
            for (int k = i + 1; k < children.size(); ++k)
                if (paintedRect(children[i]).intersects(paintedRect(children[k])))
                    overlapping << QStringLiteral("%1 and %2").arg(widgetName(children[i]), widgetName(children[k]));
    }
    return overlapping;
}

// The names of `names` that `window` has no shown widget for.
inline QStringList missingWidgets(QWidget *window, const QStringList &names)
{
    QStringList missing;
    for (const QString &name : names) {
        const QWidget *w = window->findChild<QWidget *>(name);
        if (!w || !w->isVisibleTo(window))
            missing << name;
    }
    return missing;
}

} // namespace r14test
