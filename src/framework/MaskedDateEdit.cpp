#include "framework/MaskedDateEdit.h"

#include "framework/MessageService.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace karvo {

MaskedDateEdit::MaskedDateEdit(QWidget *parent) : QDateTimeEdit(parent) {}

// Tab leaves the control; moving between the parts is Ctrl+arrow's job.
bool MaskedDateEdit::focusNextPrevChild(bool next)
{
    if (m_movingBetweenParts)
        return QDateTimeEdit::focusNextPrevChild(next);
    return QWidget::focusNextPrevChild(next);
}

void MaskedDateEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const Qt::KeyboardModifiers chord = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (chord == Qt::NoModifier && typed.size() == 1 && typed[0] >= u'0' && typed[0] <= u'9') {
        if (isReadOnly() || !typeDigit(typed[0]))
            MessageService::beep();
        event->accept();
        return;
    }
    m_typed.clear();
    const bool partMove = (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)
                          && (event->modifiers() & Qt::ControlModifier);
    m_movingBetweenParts = partMove;
    QDateTimeEdit::keyPressEvent(event);
    m_movingBetweenParts = false;
}

void MaskedDateEdit::focusOutEvent(QFocusEvent *event)
{
    m_typed.clear();
    QDateTimeEdit::focusOutEvent(event);
}

// The digit goes over the one at the caret (or at the selection's start);
// the caret then stands before the next digit.
bool MaskedDateEdit::typeDigit(QChar digit)
{
    QLineEdit *edit = lineEdit();
    const int from = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    // Typing on from where the last digit left the caret goes on over what
    // was typed, also where that is not a date yet.
    const bool goingOn = !m_typed.isEmpty() && !edit->hasSelectedText() && from == m_typedCaret
                         && m_typed.size() == edit->text().size();
    QString text = goingOn ? m_typed : edit->text();
    m_typed.clear();
    const int position = digitAtOrAfter(text, from);
    if (position >= text.size())
        return false;
    text[position] = digit;
    if (!fitsItsPart(text, position))
        return false;
    const int caret = digitAtOrAfter(text, position + 1);
    const QDateTime value = parsed(text);
    if (value.isValid()) {
        setDateTime(value);
    } else {
        // The spin box shows a day past the month's end as the month's last
        // day (30/02 as 28/02) and reads it so when the focus leaves; the
        // digits typed are kept for the next one.
        edit->setText(text);
        m_typed = text;
        m_typedCaret = caret;
    }
    edit->setCursorPosition(caret);
    return true;
}

// A part's digits after the one typed become 0 when the part would pass its
// largest value ("3" over the "1" of 17/02 gives 30/02, on the way to 31);
// false when even so it would pass it ("4" as the day's first digit).
bool MaskedDateEdit::fitsItsPart(QString &text, int position) const
{
    const QString format = displayFormat();
    if (position >= format.size())
        return true;
    const QChar kind = format[position];
    int largest = 0;
    switch (kind.unicode()) {
    case 'd': largest = 31; break;
    case 'M': largest = 12; break;
    case 'H':
    case 'h': largest = 23; break;
    case 'm':
    case 's': largest = 59; break;
    default: return true;
    }
    int start = position, end = position + 1;
    while (start > 0 && format[start - 1] == kind)
        --start;
    while (end < format.size() && format[end] == kind)
        ++end;
    if (text.mid(start, end - start).toInt() <= largest)
        return true;
    for (int i = position + 1; i < end; ++i)
        text[i] = u'0';
    return text.mid(start, end - start).toInt() <= largest;
}

int MaskedDateEdit::digitAtOrAfter(const QString &text, int position) const
{
    while (position < text.size() && !text[position].isDigit())
        ++position;
    return position;
}

QDateTime MaskedDateEdit::parsed(const QString &text) const
{
    QDateTime value;
    if (displayedSections() & TimeSections_Mask) {
        value = QDateTime::fromString(text, displayFormat());
    } else {
        const QDate date = QDate::fromString(text, displayFormat());
        if (date.isValid())
            value = QDateTime(date, time());
    }
    if (!value.isValid() || value < minimumDateTime() || value > maximumDateTime())
        return {};
    return value;
}

} // namespace karvo
