#pragma once
// TNumEdit: a one-line edit for a decimal number.
//
// While it has the focus it shows the number as plain text and filters the
// keys typed into it: digits, one decimal separator (comma and full stop
// both type it), a minus key that toggles the sign, and a fixed number of
// decimals. While it does not have the focus it paints the value itself,
// with exactly Decimals digits and, with ShowSeparator, thousands
// separators. On leaving it checks the range [MinValue, MaxValue] (both 0:
// no check) and keeps the focus when the value is outside it.
//
// The number is never stored: Value() always parses the text. Separators
// come from the default QLocale (the module sets Brazilian Portuguese:
// decimal comma, thousands full stop). Refused keys sound
// MessageService::beep().

#include <QLineEdit>

class QKeyEvent;

namespace karvo {

class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget *parent = nullptr);

    // Horizontal placement of the text, typed and painted: Qt::AlignLeft,
    // Qt::AlignRight or Qt::AlignHCenter.
    Qt::Alignment Alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

    int Decimals() const { return m_decimals; }
    void setDecimals(int decimals); // 0 to 255

    long double MinValue() const { return m_minValue; }
    void setMinValue(long double value) { m_minValue = value; }
    long double MaxValue() const { return m_maxValue; }
    void setMaxValue(long double value) { m_maxValue = value; }

    bool ShowSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool show);

    // Parse of the text: digits and the first decimal separator count,
    // everything else is skipped; a leading "-" makes it negative. An
    // empty text reads 0.
    long double Value() const;
    void setValue(long double value);

    // The two text forms of a number with Decimals digits: fixed
    // (1234,50) and number (1.234,50).
    QString fixedText(long double value) const;
    QString numberText(long double value) const;

    // What the control paints while it does not have the focus.
    QString paintText() const;

    // Whether the value passes the range check made on leaving.
    bool inRange() const;

signals:
    // The window's view of the control, in the order they happen: a key
    // goes down (before any filtering; the edit still handles it), a
    // character is about to be filtered (a handler may change it or
    // cancel it by setting it to QChar()), the control is entered, the
    // control is left with a value in range.
    void OnKeyDown(QKeyEvent *event);
    void OnKeyPress(QChar &key);
    void OnEnter(QObject *sender);
    void OnExit(QObject *sender);
    // The value failed the range check on leaving; without a receiver the
    // control beeps instead.
    void OnOutOfRange(QObject *sender);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    QChar decimalSeparator() const;
    int selStart() const;
    int selLength() const;
    QChar filterKey(QChar key);
    QChar reject();
    bool toggleSign();
    bool placeDecimalSeparator();
    bool makeRoomInDecimals();
    void deliver(QChar key, QKeyEvent *original);
    bool textFits(const QString &text) const;
    void selectAllIfFocused();

    Qt::Alignment m_alignment = Qt::AlignRight;
    int m_decimals = 2;
    long double m_minValue = 0;
    long double m_maxValue = 0;
    bool m_showSeparator = true;
    bool m_entered = false;      // between an enter and the matching exit
    bool m_mouseEntered = false; // entered by a click not yet handled
    bool m_refocusing = false;   // taking the focus back after a failed check
};

} // namespace karvo
