#include "framework/NumEdit.h"

#include "framework/MessageService.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMetaMethod>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <charconv>
#include <cmath>
#include <string>

namespace karvo {

namespace {

constexpr QChar kBackspace(8);
constexpr QChar kCopy(3);
constexpr QChar kPaste(22);
constexpr QChar kCut(24);

// QLineEdit keeps this many pixels between its contents rectangle and the
// text; the painted value uses the same so it does not jump on entering.
constexpr int kHorizontalMargin = 2;

// Digits of |value| rounded half away from zero to `decimals` places, as
// an integer part and a fraction part. The value is first taken to 18
// significant digits, the precision of the module's extended values, so
// that 0.125 stored in binary still rounds to 0.13.
struct Digits {
    std::string integer;
    std::string fraction;
    bool zero = true;
};

Digits roundedDigits(long double value, int decimals)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
    const std::string sci(buf, res.ptr);
    const auto e = sci.find('e');
    std::string mantissa = sci.substr(0, e);
    mantissa.erase(1, 1); // drop the point: 18 digits d.ddd → dddd
    const int exponent = std::stoi(sci.substr(e + 1));

    // All digits with the point after `point` of them.
    std::string all = mantissa;
    int point = exponent + 1;
    if (point <= 0) {
        all.insert(0, std::string(1 - point, '0'));
        point = 1;
    } else if (point > int(all.size())) {
        all.append(point - int(all.size()), '0');
    }
    const size_t keep = size_t(point + decimals);
    if (all.size() > keep) {
        const bool up = all[keep] >= '5';
        all.resize(keep);
        for (size_t i = keep; up && i-- > 0;) {
            if (all[i] == '9') {
                all[i] = '0';
                if (i == 0) {
                    all.insert(all.begin(), '1');
                    ++point;
                }
            } else {
                ++all[i];
                break;
            }
        }
    } else {
        all.append(keep - all.size(), '0');
    }
    Digits d;
    d.integer = all.substr(0, all.size() - decimals);
    d.fraction = all.substr(all.size() - decimals);
    const auto first = d.integer.find_first_not_of('0');
    d.integer = first == std::string::npos ? "0" : d.integer.substr(first);
    d.zero = all.find_first_not_of('0') == std::string::npos;
    return d;
}

QString formatted(long double value, int decimals, QChar decimalPoint, QChar group)
{
    if (!std::isfinite(value))
        return QString::fromLatin1(std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF"));
    const Digits d = roundedDigits(value, decimals);
    QString out;
    if (value < 0 && !d.zero)
        out += QLatin1Char('-');
    const int n = int(d.integer.size());
    for (int i = 0; i < n; ++i) {
        if (!group.isNull() && i > 0 && (n - i) % 3 == 0)
            out += group;
        out += QLatin1Char(d.integer[i]);
    }
    if (decimals > 0) {
        out += decimalPoint;
        out += QString::fromLatin1(d.fraction.data(), int(d.fraction.size()));
    }
    return out;
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The character a key types, as the edit's key filter sees it: control
// characters for Backspace, Enter, Esc and Ctrl+letter, the typed text
// otherwise; QChar() for keys that type nothing (arrows, Delete, F keys),
// which the edit handles unfiltered.
QChar typedCharacter(const QKeyEvent *e)
{
    const auto mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods == Qt::ControlModifier && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
        return QChar(e->key() - Qt::Key_A + 1);
    switch (e->key()) {
    case Qt::Key_Backspace: return kBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(13);
    case Qt::Key_Escape: return QChar(27);
    default: break;
    }
    const QString text = e->text();
    if (text.isEmpty() || text.at(0).unicode() < 32 || text.at(0).unicode() == 127)
        return QChar();
    return text.at(0);
}

bool isTransientFocusChange(const QFocusEvent *e)
{
    // Switching windows or opening a pop-up menu neither enters nor leaves
    // the control.
    return e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
}

} // namespace

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent) { QLineEdit::setAlignment(m_alignment | Qt::AlignVCenter); }

void TNumEdit::setAlignment(Qt::Alignment alignment)
{
    alignment &= Qt::AlignHorizontal_Mask;
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    QLineEdit::setAlignment(alignment | Qt::AlignVCenter);
    selectAllIfFocused();
}

void TNumEdit::setDecimals(int decimals)
{
    const long double value = Value();
    m_decimals = qBound(0, decimals, 255);
    setText(fixedText(value));
    selectAllIfFocused();
    update();
}

void TNumEdit::setShowSeparator(bool show)
{
    if (show == m_showSeparator)
        return;
    m_showSeparator = show;
    update();
}

QChar TNumEdit::decimalSeparator() const { return QLocale().decimalPoint().at(0); }

long double TNumEdit::Value() const
{
    const QChar separator = decimalSeparator();
    const QString text = this->text();
    std::string digits = "0";
    bool hasSeparator = false;
    for (QChar c : text) {
        if (isDigit(c)) {
            digits += char(c.unicode());
        } else if (c == separator && !hasSeparator) {
            digits += '.';
            hasSeparator = true;
        }
    }
    long double value = 0;
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // Thousands of digits: too large for the type, or too small to
        // tell from 0. Painting and the key filter read the value too, so
        // this never throws.
        const auto point = digits.find('.');
        const auto integerDigits = digits.substr(0, point).find_first_not_of('0');
        value = integerDigits == std::string::npos ? 0 : HUGE_VALL;
    }
    if (digits != "0" && text.indexOf(QLatin1Char('-')) == 0)
        value = -value;
    return value;
}

void TNumEdit::setValue(long double value)
{
    setText(fixedText(value));
    selectAllIfFocused();
    update();
}

QString TNumEdit::fixedText(long double value) const
{
    return formatted(value, m_decimals, decimalSeparator(), QChar());
}

QString TNumEdit::numberText(long double value) const
{
    return formatted(value, m_decimals, decimalSeparator(), QLocale().groupSeparator().at(0));
}

QString TNumEdit::paintText() const
{
    const long double value = Value();
    return m_showSeparator ? numberText(value) : fixedText(value);
}

bool TNumEdit::inRange() const
{
    if (m_minValue == 0 && m_maxValue == 0)
        return true;
    const long double value = Value();
    return m_minValue <= value && value <= m_maxValue;
}

int TNumEdit::selStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

int TNumEdit::selLength() const { return hasSelectedText() ? int(selectedText().size()) : 0; }

void TNumEdit::selectAllIfFocused()
{
    if (hasFocus())
        selectAll();
}

// --- Keys -----------------------------------------------------------------

bool TNumEdit::event(QEvent *e)
{
    // The window's shortcuts (Ctrl+Z, Ctrl+G, ...) win over the line edit's
    // own editing shortcuts; only copy, cut and paste stay with the edit.
    if (e->type() == QEvent::ShortcutOverride) {
        auto *ke = static_cast<QKeyEvent *>(e);
        if ((ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !ke->matches(QKeySequence::Copy)
            && !ke->matches(QKeySequence::Cut) && !ke->matches(QKeySequence::Paste)) {
            ke->ignore();
            return false;
        }
    }
    return QLineEdit::event(e);
}

void TNumEdit::keyPressEvent(QKeyEvent *e)
{
    emit OnKeyDown(e);
    QChar key = typedCharacter(e);
    if (key.isNull()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    emit OnKeyPress(key);
    if (!key.isNull())
        key = filterKey(key);
    e->accept();
    if (!key.isNull())
        deliver(key, e);
}

QChar TNumEdit::reject()
{
    MessageService::beep();
    return QChar();
}

QChar TNumEdit::filterKey(QChar key)
{
    const QChar separator = decimalSeparator();
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        key = separator;

    const bool admitted = key == kCopy || key == kBackspace || key == kPaste || key == kCut || key == QLatin1Char(',')
                          || key == QLatin1Char('-') || key == QLatin1Char('.') || isDigit(key);
    if (!admitted)
        return reject();
    // Nothing may be typed in front of the minus sign.
    if (key != QLatin1Char('-') && selStart() == 0 && selLength() == 0 && Value() < 0)
        return reject();
    if (key == separator && m_decimals == 0)
        return reject();

    if (key == QLatin1Char('-'))
        return toggleSign() ? key : QChar();
    if (key == separator && !placeDecimalSeparator())
        return QChar();
    // Copy and cut type nothing, so they never make room in the decimals.
    if (key != kBackspace && key != kCopy && key != kCut && !makeRoomInDecimals())
        return reject();
    return key;
}

// The minus key replaces a wholly selected text; anywhere else it toggles
// the sign in place and types nothing. Returns whether "-" is to be typed.
bool TNumEdit::toggleSign()
{
    const QString before = text();
    if (selLength() == before.size())
        return true;
    const int caret = selStart();
    const long double value = Value();
    QString after = before;
    if (value > 0)
        after.prepend(QLatin1Char('-'));
    else if (value < 0)
        after.remove(0, 1);
    setText(after);
    setCursorPosition(qMax(0, caret + int(after.size() - before.size())));
    return false;
}

// A second separator only moves the caret behind the first. A separator
// typed inside the digits drops what would exceed the decimals. Returns
// whether the separator is to be typed.
bool TNumEdit::placeDecimalSeparator()
{
    const QString current = text();
    const int length = current.size();
    const bool wholeSelected = selLength() == length;
    const int existing = current.indexOf(decimalSeparator());
    if (existing >= 0 && !wholeSelected) {
        setCursorPosition(existing + 1);
        return false;
    }
    const int caret = selStart();
    if (!wholeSelected && caret + m_decimals < length) {
        setText(current.left(caret + m_decimals));
        setCursorPosition(caret);
    }
    return true;
}

// With every decimal place taken, a character typed inside the decimals
// pushes the last digit out; at the end there is no room. Returns false
// when the key must be refused.
bool TNumEdit::makeRoomInDecimals()
{
    const QString current = text();
    const int length = current.size();
    const int separator = current.indexOf(decimalSeparator()) + 1; // 1-based, 0 when none
    const int caret = selStart();
    const bool full = separator > 0 && caret >= separator && length - separator >= m_decimals && selLength() == 0;
    if (!full)
        return true;
    if (caret >= length)
        return false;
    setText(current.left(length - 1));
    setCursorPosition(caret);
    return true;
}

void TNumEdit::deliver(QChar key, QKeyEvent *original)
{
    if (key == kBackspace || key == kCopy || key == kCut || key == kPaste) {
        QLineEdit::keyPressEvent(original);
        return;
    }
    // Typing stops when the text fills the visible width, as the box
    // does not scroll.
    const QString before = text();
    const int cursor = cursorPosition();
    const int start = selectionStart();
    const int selected = selLength();
    QKeyEvent typed(QEvent::KeyPress, key.unicode(), Qt::NoModifier, QString(key));
    QLineEdit::keyPressEvent(&typed);
    if (text().size() > before.size() && !textFits(text())) {
        setText(before);
        if (selected > 0)
            setSelection(start == cursor ? start + selected : start, start == cursor ? -selected : selected);
        else
            setCursorPosition(cursor);
    }
}

bool TNumEdit::textFits(const QString &text) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    return fontMetrics().horizontalAdvance(text) <= contents.width() - 2 * kHorizontalMargin;
}

// --- Focus and mouse -------------------------------------------------------

void TNumEdit::focusInEvent(QFocusEvent *e)
{
    if (m_refocusing || (m_entered && isTransientFocusChange(e))) {
        QLineEdit::focusInEvent(e);
        return;
    }
    setText(fixedText(Value()));
    QLineEdit::focusInEvent(e);
    m_entered = true;
    m_mouseEntered = e->reason() == Qt::MouseFocusReason;
    emit OnEnter(this);
    selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    m_mouseEntered = false;
    if (!m_entered || isTransientFocusChange(e))
        return;
    if (inRange() || !isVisible()) {
        m_entered = false;
        update();
        emit OnExit(this);
        return;
    }
    if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::OnOutOfRange)))
        emit OnOutOfRange(this);
    else
        MessageService::beep();
    selectAll();
    m_refocusing = true;
    setFocus(Qt::OtherFocusReason);
    m_refocusing = false;
}

void TNumEdit::mousePressEvent(QMouseEvent *e)
{
    QLineEdit::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && m_mouseEntered)
        selectAll();
    m_mouseEntered = false;
}

// --- Painting ----------------------------------------------------------------

void TNumEdit::paintEvent(QPaintEvent *e)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(e);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    painter.setClipRect(r);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));

    // The text goes where the edit itself places it, so that entering the
    // box does not make the number jump: the same line box, margins and
    // room for the caret behind right-aligned text.
    const QString text = paintText();
    const QFontMetrics fm = fontMetrics();
    const int top = r.y() + (r.height() - fm.height() + 1) / 2;
    const QRect line(r.x() + kHorizontalMargin, top, r.width() - 2 * kHorizontalMargin, fm.height());
    const int used = qRound(QFontMetricsF(font()).horizontalAdvance(text)) + 1;
    int indent = 0;
    if (used <= line.width()) {
        if (m_alignment & Qt::AlignRight)
            indent = used - line.width() + 1;
        else if (m_alignment & Qt::AlignHCenter)
            indent = (used - line.width()) / 2;
    }
    painter.drawText(QPoint(line.x() - indent, line.y() + fm.ascent()), text);
}

} // namespace karvo
