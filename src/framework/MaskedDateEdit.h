#pragma once
// MaskedDateEdit: the date and date-time edit of the filter forms.
//
// It keeps QDateTimeEdit's value, display format, calendar pop-up, arrow
// keys and mouse (Up and Down change the part at the caret, a click puts the
// caret in a part), but types as a masked edit does:
// - Tab and Shift+Tab leave the control: it is one tab stop, whatever the
//   number of parts (Ctrl+Left and Ctrl+Right still move between parts);
// - a digit replaces the digit at the caret (the start of a selection) and
//   the caret moves on to the next digit, over the separators; the value
//   follows as soon as the text is a valid date. Digits that are not a date
//   yet (31/02 on the way to 31/03) are kept while the user types on; the
//   spin box shows, and reads when the focus leaves, a day past the
//   month's end as its last day. A part's later digits become 0 when a
//   digit would take it past its largest value (3 over 17 gives 30); a
//   digit that even so would is refused with a beep.
// The display formats it serves have parts of fixed width (dd/MM/yyyy,
// dd/MM/yyyy HH:mm:ss). A format without the time keeps the time of the
// value.

#include <QDateTimeEdit>

class QLineEdit;

namespace karvo {

class MaskedDateEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit MaskedDateEdit(QWidget *parent = nullptr);

    // The line edit the text is typed in (the caret, the selection).
    QLineEdit *editor() const { return lineEdit(); }

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool typeDigit(QChar digit);
    bool fitsItsPart(QString &text, int position) const;
    int digitAtOrAfter(const QString &text, int position) const;
    QDateTime parsed(const QString &text) const;

    bool m_movingBetweenParts = false;
    // The digits as typed while they are not a date yet, and the caret
    // they left.
    QString m_typed;
    int m_typedCaret = -1;
};

} // namespace karvo
