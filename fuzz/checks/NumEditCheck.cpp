// The numeric edit's key filter driven by a script of keys and caret moves.

#include "checks/FuzzChecks.h"

#include "framework/ScopedMessageHandler.h"
#include "framework/NumEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>

#include <iterator>

namespace karvo::fuzz {

namespace {

// The keys a user types into the box, filtered by the edit. Paste is left
// out: it inserts the clipboard as it is, which the filter does not check.
struct TypedKey {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char *text;
};

// A script byte picks its entry by remainder over the table size, so with 22 entries both 10 and
// 32 type the comma. Adding or reordering entries changes what stored inputs do.
const TypedKey kTypedKeys[] = {
    {Qt::Key_0, Qt::NoModifier, "0"},         {Qt::Key_1, Qt::NoModifier, "1"},
    {Qt::Key_2, Qt::NoModifier, "2"},         {Qt::Key_3, Qt::NoModifier, "3"},
    {Qt::Key_4, Qt::NoModifier, "4"},         {Qt::Key_5, Qt::NoModifier, "5"},
    {Qt::Key_6, Qt::NoModifier, "6"},         {Qt::Key_7, Qt::NoModifier, "7"},
    {Qt::Key_8, Qt::NoModifier, "8"},         {Qt::Key_9, Qt::NoModifier, "9"},
    {Qt::Key_Comma, Qt::NoModifier, ","},     {Qt::Key_Period, Qt::NoModifier, "."},
    {Qt::Key_Minus, Qt::NoModifier, "-"},     {Qt::Key_Backspace, Qt::NoModifier, "\b"},
    {Qt::Key_C, Qt::ControlModifier, "\x03"}, {Qt::Key_X, Qt::ControlModifier, "\x18"},
    {Qt::Key_A, Qt::ControlModifier, "\x01"}, {Qt::Key_A, Qt::NoModifier, "a"},
    {Qt::Key_E, Qt::NoModifier, "e"},         {Qt::Key_Space, Qt::NoModifier, " "},
    {Qt::Key_Plus, Qt::NoModifier, "+"},      {Qt::Key_Apostrophe, Qt::NoModifier, "'"},
};

// Keys that type nothing: the edit handles them without the filter.
const TypedKey kEditingKeys[] = {
    {Qt::Key_Left, Qt::NoModifier, ""},     {Qt::Key_Right, Qt::NoModifier, ""},
    {Qt::Key_Home, Qt::NoModifier, ""},     {Qt::Key_End, Qt::NoModifier, ""},
    {Qt::Key_Delete, Qt::NoModifier, ""},   {Qt::Key_Left, Qt::ShiftModifier, ""},
    {Qt::Key_Right, Qt::ShiftModifier, ""}, {Qt::Key_Home, Qt::ShiftModifier, ""},
    {Qt::Key_End, Qt::ShiftModifier, ""},
};

// sendEvent delivers the event before it returns, so the caller can compare the text and the beep
// count straight away.
void press(karvo::TNumEdit &edit, const TypedKey &k)
{
    QKeyEvent event(QEvent::KeyPress, k.key, k.modifiers, QString::fromLatin1(k.text));
    QCoreApplication::sendEvent(&edit, &event);
}

class BeepCounter {
public:
    int beeps = 0;

private:
    // The callback keeps this object's address, so the counter must stay in place while the
    // handler lives. Declared after the count, the handler is also destroyed before it.
    karvo::ScopedMessageHandler handler_{[this](const karvo::Message &m) {
        if (m.kind == karvo::MessageKind::Beep)
            ++beeps;
    }};
};

// Returns an empty text when the rules hold. A minus sign passes at any position and in any
// number; only digits and separators are restricted.
QString checkText(const QString &text, int decimals, QChar separator)
{
    int separators = 0;
    qsizetype separatorAt = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == separator) {
            ++separators;
            separatorAt = i;
        } else if (!(c >= u'0' && c <= u'9') && c != u'-') {
            return QStringLiteral("the text \"%1\" holds \"%2\"").arg(text, c);
        }
    }
    if (separators > 1)
        return QStringLiteral("the text \"%1\" holds %2 decimal separators").arg(text).arg(separators);
    if (separators == 1 && decimals == 0)
        return QStringLiteral("the text \"%1\" holds a decimal separator with no decimals").arg(text);
    // With two decimals, "12,345" has its separator at 2, so 6 - 2 - 1 = 3 digits follow it and
    // the text fails.
    if (separators == 1 && text.size() - separatorAt - 1 > decimals)
        return QStringLiteral("the text \"%1\" holds more than %2 decimals").arg(text).arg(decimals);
    return {};
}

// Counts from the first nonzero digit on, trailing zeros included: "0,0120" gives 3.
int significantDigits(const QString &text)
{
    int digits = 0;
    bool leading = true;
    for (QChar c : text) {
        if (c >= u'1' && c <= u'9')
            leading = false;
        if (c.isDigit() && !leading)
            ++digits;
    }
    return digits;
}

} // namespace

NumEditChecker::NumEditChecker()
    : m_edit(std::make_unique<karvo::TNumEdit>()), m_probe(std::make_unique<karvo::TNumEdit>())
{
    // The module's locale: decimal comma, thousands full stop.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // A box wide enough for a few dozen characters: typing stops at its width.
    m_edit->resize(300, 24);
    m_edit->show();
    m_edit->activateWindow();
    m_edit->setFocus(Qt::OtherFocusReason);
}

// Defined here because the header only forward-declares TNumEdit, and unique_ptr needs the
// complete type to delete it.
NumEditChecker::~NumEditChecker() = default;

// Reads the bytes in order: decimals, a start flag, four value bytes if flagged, then the script.
// The edit is reused from one input to the next, so decimals and text are set anew before the
// first key.
QString NumEditChecker::check(const QByteArray &data)
{
    if (data.size() < 2)
        return {};
    const QChar separator = QLocale().decimalPoint().at(0);
    BeepCounter beeps;
    karvo::TNumEdit &edit = *m_edit;

    // The start: Decimals 0 to 6, then an empty box or a value of up to
    // eight digits with two decimals and a sign.
    const int decimals = uchar(data.at(0)) % 7;
    edit.setDecimals(decimals);
    qsizetype at = 1;
    // The flag byte is consumed before the size is tested, so a value needs six bytes in all. With
    // fewer, the box starts empty and the remaining bytes run as script.
    if (uchar(data.at(at++)) & 1 && data.size() >= at + 4) {
        qint32 raw = 0;
        // The highest byte comes first, and shifting as unsigned avoids overflowing a signed
        // number. Bytes 00 00 04 D2 make 1234, which starts the box at 12.34.
        for (int i = 0; i < 4; ++i)
            raw = qint32(quint32(raw) << 8 | uchar(data.at(at++)));
        // The remainder keeps the sign: -123456789 becomes -23456789, then -234567.89.
        edit.setValue((raw % 100000000) / 100.0L);
    } else {
        edit.setText(QString());
    }
    if (QString failure = checkText(edit.text(), decimals, separator); !failure.isEmpty())
        return QStringLiteral("at the start: ") + failure;

    while (at < data.size()) {
        const uchar op = uchar(data.at(at++));
        const QString before = edit.text();
        const int beepsBefore = beeps.beeps;
        const int length = int(before.size());
        QString step;
        if (op < 0x80) {
            const TypedKey &k = kTypedKeys[op % std::size(kTypedKeys)];
            press(edit, k);
            step = QStringLiteral("typing \"%1\"").arg(QString::fromLatin1(k.text).toHtmlEscaped());
            // A beep marks a refused key. The reverse is not demanded, since a key such as Ctrl+C
            // may change nothing without a beep.
            if (beeps.beeps != beepsBefore && edit.text() != before)
                return QStringLiteral("%1 beeped but changed \"%2\" to \"%3\"").arg(step, before, edit.text());
        } else if (op < 0xA0) {
            // A text of length n has n + 1 caret places. On "12,5", op 0x87 gives 7 % 5 = 2, just
            // before the comma.
            edit.setCursorPosition((op & 0x1F) % (length + 1));
            step = QStringLiteral("moving the caret");
        } else if (op < 0xC0) {
            const int start = (op & 0x1F) % (length + 1);
            // The count is a signed byte, so 0xFE means two characters backward; a script ending
            // here selects one forward.
            const int count = at < data.size() ? qint8(data.at(at++)) : 1;
            // Forward or backward, within the text.
            const int end = qBound(0, start + count, length);
            // A negative length selects backward and leaves the caret at the lower end: start 3
            // and end 1 pass -2.
            edit.setSelection(start, end - start);
            step = QStringLiteral("selecting");
        } else if (op < 0xF0) {
            const TypedKey &k = kEditingKeys[(op - 0xC0) % std::size(kEditingKeys)];
            press(edit, k);
            step = QStringLiteral("an editing key");
        } else {
            edit.selectAll();
            step = QStringLiteral("selecting all");
        }
        if (QString failure = checkText(edit.text(), decimals, separator); !failure.isEmpty())
            return QStringLiteral("after %1 on \"%2\": %3").arg(step, before, failure);
    }

    // The text reads back as the same value once the box shows it again
    // in fixed form, as on entering it.
    const QString text = edit.text();
    // A double holds any decimal of up to 15 significant digits without loss, so longer texts are
    // left out of the exact comparison below.
    if (significantDigits(text) <= 15) {
        const long double value = edit.Value();
        // The probe needs the same decimals as the edit before it takes the text, so that both
        // read it under the same setting.
        m_probe->setDecimals(decimals);
        m_probe->setText(edit.fixedText(value));
        if (m_probe->Value() != value)
            return QStringLiteral("\"%1\" reads %2, shown again as \"%3\" it reads %4")
                .arg(text)
                .arg(double(value))
                .arg(m_probe->text())
                .arg(double(m_probe->Value()));
    }
    return {};
}

} // namespace karvo::fuzz
