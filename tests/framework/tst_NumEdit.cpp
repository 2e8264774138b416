// The numeric edit: its key filter, the value it reads from its text, the
// text it paints while unfocused, entering by click and the range check
// on leaving.

#include "FixtureReady.h"
#include "framework/NumEdit.h"
#include "support/MessageRecorder.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

using karvo::MessageKind;
namespace test = karvo::test;
using karvo::TNumEdit;

namespace {

// A window with the edit and a second box to move the focus to.
struct EditWindow : test::FixtureReady {
    // Declared first because the two boxes below take it as their parent while they are being
    // initialized. As a plain member it also owns them: its destructor deletes both, so the raw
    // pointers need no delete.
    QWidget window;
    TNumEdit *edit = new TNumEdit(&window);
    QLineEdit *other = new QLineEdit(&window);

    // The order matters: the window has to be shown and active before a setFocus call gives real
    // focus. The last step moves the focus to the second box, so each test starts with the edit
    // unfocused and enter() causes a true focus change.
    EditWindow()
    {
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        expect(QTest::qWaitForWindowActive(&window), "the window never became active");
        other->setFocus(Qt::OtherFocusReason); // activation focused the edit
    }

    // A failed QVERIFY returns from this helper, not from the calling test, though the test is
    // still marked as failed.
    void enter()
    {
        edit->setFocus(Qt::TabFocusReason);
        QVERIFY(edit->hasFocus());
    }

    // No check here that the focus has moved, because the range tests call this expecting the edit
    // to take the focus back.
    void leave() { other->setFocus(Qt::TabFocusReason); }
};

// Types `keys` into the widget: control characters 1 to 26 are Ctrl plus
// a letter, "\b" Backspace, "\r" Enter, anything else the character.
void type(QWidget *widget, const QString &keys)
{
    for (QChar c : keys) {
        const ushort u = c.unicode();
        // Backspace (8) and Enter (13) are tested before the range 1 to 26; otherwise they would
        // go out as Ctrl+H and Ctrl+M. For the rest of the range, "\x03" gives Key_A + 2, that is
        // Ctrl+C.
        if (u == 8)
            QTest::keyClick(widget, Qt::Key_Backspace);
        else if (u == 13)
            QTest::keyClick(widget, Qt::Key_Return);
        else if (u >= 1 && u <= 26)
            QTest::keyClick(widget, Qt::Key(Qt::Key_A + u - 1), Qt::ControlModifier);
        else
            QTest::keyClick(widget, char(u));
    }
}

} // namespace

class TestNumEdit : public QObject {
    Q_OBJECT
private slots:
    // The expected texts use a decimal comma and a point for thousands, so the default locale is
    // fixed here, before any test creates an edit, whatever the machine's own settings are.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void keyFilter_data();
    void keyFilter();
    void keyPressHandlerSeesTheRawKeyFirst();
    void keysStopWhenTheBoxIsFull();
    void value_data();
    void value();
    void writingValueAndDecimals();
    void paintText_data();
    void paintText();
    void unfocusedPaintingMatchesTheEditsOwnText();
    void enteringFormatsAndSelectsAll();
    void firstClickSelectsAll();
    void rangeCheckOnLeaving_data();
    void rangeCheckOnLeaving();
    void outOfRangeHandlerReplacesTheBeep();
};

// Each row is a starting state, the keys typed into it and the outcome. A selLength of 0 means a
// bare caret at selStart. Rows that expect a beep also expect text and caret unchanged.
void TestNumEdit::keyFilter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedCaret");
    QTest::addColumn<int>("beeps");

    // Digits and the decimal separator.
    QTest::newRow("full stop types the comma") << "" << 0 << 0 << 2 << "12.5"
                                               << "12,5" << 4 << 0;
    QTest::newRow("comma types the comma") << "" << 0 << 0 << 2 << "0,75"
                                           << "0,75" << 4 << 0;
    // The caret jumps from 1 to 3, just behind the comma already there, so typing a number out in
    // full over an existing one carries on in the decimals.
    QTest::newRow("second separator moves the caret") << "12,5" << 1 << 0 << 2 << ","
                                                      << "12,5" << 3 << 0;
    // The digits behind the caret become decimals and those beyond the allowed count are lost: "1"
    // + "," + the first two of "2345" gives "1,23", with the caret behind the comma.
    QTest::newRow("separator inside digits cuts") << "12345" << 1 << 0 << 2 << ","
                                                  << "1,23" << 2 << 0;
    // The cut follows the edit's decimals, not a fixed two: behind "12" stands "34567", of which
    // three digits stay.
    QTest::newRow("separator inside digits, 3 decimals") << "1234567" << 2 << 0 << 3 << ","
                                                         << "12,345" << 3 << 0;
    QTest::newRow("separator near the end keeps all") << "123" << 1 << 0 << 2 << ","
                                                      << "1,23" << 2 << 0;
    QTest::newRow("separator with 0 decimals beeps") << "12" << 2 << 0 << 0 << ","
                                                     << "12" << 2 << 1;
    // The selected text, its comma included, goes first, so the typed comma does not count as a
    // second separator.
    QTest::newRow("separator replaces a whole selection") << "12,50" << 0 << 5 << 2 << ","
                                                          << "," << 1 << 0;

    // A full decimal part.
    QTest::newRow("digit at the end of full decimals beeps") << "12,50" << 5 << 0 << 2 << "7"
                                                             << "12,50" << 5 << 1;
    // The digit behind the caret gives way: "12,5" + "7" replaces the final 0, so the decimals
    // stay at two. At the very end, as in the row above, there is no digit to give up and the key
    // is refused.
    QTest::newRow("digit inside full decimals makes room") << "12,50" << 4 << 0 << 2 << "7"
                                                           << "12,57" << 5 << 0;
    // The limit concerns the decimals alone; whole digits can still be added while the decimal
    // part is full.
    QTest::newRow("digit in front of the separator") << "12,50" << 0 << 0 << 2 << "3"
                                                     << "312,50" << 1 << 0;
    QTest::newRow("backspace inside full decimals") << "12,50" << 4 << 0 << 2 << "\b"
                                                    << "12,0" << 3 << 0;
    QTest::newRow("selected decimal is replaced") << "12,50" << 3 << 1 << 2 << "9"
                                                  << "12,90" << 4 << 0;
    // Ctrl+C arrives as a key too, and must be neither refused with a beep nor treated as a typed
    // digit that pushes out the last decimal.
    QTest::newRow("copy with full decimals changes nothing") << "12,50" << 4 << 0 << 2 << "\x03"
                                                             << "12,50" << 4 << 0;

    // The minus key.
    QTest::newRow("minus makes positive negative") << "5" << 1 << 0 << 2 << "-"
                                                   << "-5" << 2 << 0;
    // The minus key toggles the sign wherever the caret is. The caret moves with its digit:
    // removing the sign takes it from 2 to 1.
    QTest::newRow("minus makes negative positive") << "-5" << 2 << 0 << 2 << "-"
                                                   << "5" << 1 << 0;
    QTest::newRow("minus on zero does nothing") << "0" << 1 << 0 << 2 << "-"
                                                << "0" << 1 << 0;
    // An empty box also reads as zero, yet unlike the "0" above it accepts the minus; a negative
    // number can thus be started with its sign.
    QTest::newRow("minus in an empty box is typed") << "" << 0 << 0 << 2 << "-5"
                                                    << "-5" << 2 << 0;
    QTest::newRow("minus replaces a whole selection") << "12,50" << 0 << 5 << 2 << "-"
                                                      << "-" << 1 << 0;
    // With part of the text selected the minus still acts on the sign of the whole number; the
    // selected "2" is not replaced.
    QTest::newRow("minus with a partial selection") << "123" << 1 << 1 << 2 << "-"
                                                    << "-123" << 2 << 0;
    // The caret is already at 0 and stays there, as it cannot move left with the removed sign.
    QTest::newRow("minus before the minus sign") << "-5" << 0 << 0 << 2 << "-"
                                                 << "5" << 0 << 0;
    // Nothing may stand in front of the sign, since a minus that is not the first character is not
    // read as one (see value_data).
    QTest::newRow("digit before the minus sign beeps") << "-5" << 0 << 0 << 2 << "3"
                                                       << "-5" << 0 << 1;
    QTest::newRow("backspace before the minus sign beeps") << "-5" << 0 << 0 << 2 << "\b"
                                                           << "-5" << 0 << 1;

    // Characters outside the set.
    QTest::newRow("letter beeps") << "12" << 2 << 0 << 2 << "a"
                                  << "12" << 2 << 1;
    QTest::newRow("blank beeps") << "12" << 2 << 0 << 2 << " "
                                 << "12" << 2 << 1;
    // The preview's page box is such an edit, and its test for Enter counts on exactly this one
    // beep.
    QTest::newRow("enter beeps") << "12" << 2 << 0 << 2 << "\r"
                                 << "12" << 2 << 1;
    // Ctrl+A is refused rather than selecting everything: a selection of all would have left the
    // caret at 2, not 1.
    QTest::newRow("ctrl+a beeps") << "12" << 1 << 0 << 2 << "\x01"
                                  << "12" << 1 << 1;
    QTest::newRow("plus beeps") << "12" << 2 << 0 << 2 << "+"
                                << "12" << 2 << 1;
}

void TestNumEdit::keyFilter()
{
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, decimals);
    QFETCH(QString, keys);

    karvo::test::MessageRecorder recorder;
    EditWindow w;
    VERIFY_READY(w);
    // Decimals and focus come before the text, because setting decimals and entering both reformat
    // the content. Set earlier, a text such as "12,5" would have become "12,50" before the first
    // key.
    w.edit->setDecimals(decimals);
    w.enter();
    w.edit->setText(text);
    if (selLength > 0)
        w.edit->setSelection(selStart, selLength);
    else
        w.edit->setCursorPosition(selStart);

    type(w.edit, keys);

    QTEST(w.edit->text(), "expectedText");
    QTEST(w.edit->cursorPosition(), "expectedCaret");
    QTEST(recorder.count(MessageKind::Beep), "beeps");
    // The total equals the number of beeps, so no error box or other message came along with them.
    QCOMPARE(recorder.messages().size(), recorder.count(MessageKind::Beep));
}

// A window's key-press handler may change a key before the filter sees it,
// or cancel it so the filter never does.
void TestNumEdit::keyPressHandlerSeesTheRawKeyFirst()
{
    karvo::test::MessageRecorder recorder;
    EditWindow w;
    VERIFY_READY(w);
    QString seen;
    // The key comes by reference, so the handler's change is what the filter goes on with. For
    // "1a.x" the filter gets "1", "5", "." and nothing: a null character cancels the key without a
    // beep.
    QObject::connect(w.edit, &TNumEdit::OnKeyPress, w.edit, [&](QChar &key) {
        seen += key;
        if (key == QLatin1Char('a'))
            key = QLatin1Char('5');
        else if (key == QLatin1Char('x'))
            key = QChar();
    });
    w.enter();
    // Emptied after entering, because entering puts the formatted value into the box.
    w.edit->setText(QString());
    type(w.edit, QStringLiteral("1a.x"));
    QCOMPARE(seen, QStringLiteral("1a.x")); // raw: the full stop not yet a comma
    QCOMPARE(w.edit->text(), QStringLiteral("15,"));
    QCOMPARE(recorder.count(MessageKind::Beep), 0);
}

// A box 34 pixels wide takes digits until the text would no longer fit; further keys are dropped.
// How many fit depends on the font, so the test checks bounds and not a fixed count.
void TestNumEdit::keysStopWhenTheBoxIsFull()
{
    karvo::test::MessageRecorder recorder;
    EditWindow w;
    VERIFY_READY(w);
    w.edit->setFixedWidth(34);
    w.edit->setDecimals(0);
    w.enter();
    w.edit->setText(QString());
    type(w.edit, QStringLiteral("123456789012"));
    const QString typed = w.edit->text();
    QVERIFY2(typed.size() >= 2 && typed.size() < 12, qPrintable(typed));
    // The accepted digits are the first ones typed, with no gap: once a digit is refused, the
    // later ones are refused too.
    QVERIFY(QStringLiteral("123456789012").startsWith(typed));
    QVERIFY(w.edit->fontMetrics().horizontalAdvance(typed) < w.edit->width());
    // Room made by deleting is usable again.
    type(w.edit, QStringLiteral("\b7"));
    QCOMPARE(w.edit->text(), typed.left(typed.size() - 1) + QLatin1Char('7'));
}

// Reading is lenient: characters that mean nothing in a number are skipped and no text raises an
// error.
void TestNumEdit::value_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("no digits") << "abc" << 0.0;
    // The point is skipped as a thousands mark, and the comma starts the decimals.
    QTest::newRow("thousands and decimals") << "1.234,5" << 1234.5;
    QTest::newRow("negative") << "-12,5" << -12.5;
    // The leading blank makes the minus the second character, so it is skipped like any other
    // stray one and the value is positive.
    QTest::newRow("minus not first") << " -5" << 5.0;
    // The first comma counts and the second is ignored, so the digits 2 and 3 are both decimals.
    QTest::newRow("second separator skipped") << "1,2,3" << 1.23;
    QTest::newRow("separator only") << "," << 0.0;
    QTest::newRow("leading separator") << ",5" << 0.5;
    QTest::newRow("minus zero") << "-0" << 0.0;
    // 6000 digits exceed even an 80-bit long double, whose largest value is about 1.2e4932, so the
    // result must be infinity and not a failure.
    QTest::newRow("too many digits") << QString(6000, QLatin1Char('9')) << qInf();
    // The opposite end: 1e-6001 is below the smallest long double and must come out as plain zero.
    QTest::newRow("too small to tell from zero")
        << QStringLiteral("0,") + QString(6000, QLatin1Char('0')) + QStringLiteral("1") << 0.0;
}

void TestNumEdit::value()
{
    QFETCH(QString, text);
    TNumEdit edit;
    edit.setText(text);
    // Converted to double because QTEST needs the same type as the data column.
    QTEST(double(edit.Value()), "expected");
}

void TestNumEdit::writingValueAndDecimals()
{
    EditWindow w;
    VERIFY_READY(w);
    w.edit->setDecimals(0);
    w.edit->setValue(3);
    QCOMPARE(w.edit->text(), QStringLiteral("3"));

    w.edit->setDecimals(2);
    w.edit->setValue(1234.5L);
    // The text being edited carries no thousands separators; those belong to the unfocused
    // painting, where the same value shows as "1.234,50".
    QCOMPARE(w.edit->text(), QStringLiteral("1234,50"));
    QVERIFY(!w.edit->hasSelectedText());

    w.enter();
    w.edit->setText(QStringLiteral("12,5"));
    w.edit->setDecimals(3); // reformats the current value, focused: all selected
    QCOMPARE(w.edit->text(), QStringLiteral("12,500"));
    QCOMPARE(w.edit->selectedText(), QStringLiteral("12,500"));
    w.edit->setDecimals(3); // the same count still reformats
    // setText leaves the bare "7" in place, so the "7,000" below can come from nothing but the
    // repeated setDecimals(3).
    w.edit->setText(QStringLiteral("7"));
    w.edit->setDecimals(3);
    QCOMPARE(w.edit->text(), QStringLiteral("7,000"));
}

void TestNumEdit::paintText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("separators");
    QTest::addColumn<QString>("expected");
    QTest::newRow("with separators") << 1234.5 << 2 << true << "1.234,50";
    QTest::newRow("without separators") << 1234.5 << 2 << false << "1234,50";
    QTest::newRow("millions negative") << -1234567.891 << 2 << true << "-1.234.567,89";
    QTest::newRow("below a thousand") << 999.0 << 2 << true << "999,00";
    // 0.125 is exact in binary, so this is a true tie; rounding half to even would give "0,12".
    QTest::newRow("half rounds away from zero") << 0.125 << 2 << true << "0,13";
    // The grouping must work on the rounded number: taken from 999.995 itself, the result would be
    // "1000,00" without its point.
    QTest::newRow("rounding carries into thousands") << 999.995 << 2 << true << "1.000,00";
    // The sign is dropped when the rounded number is zero, so "-0,00" is not painted.
    QTest::newRow("negative rounding to zero") << -0.001 << 2 << true << "0,00";
    QTest::newRow("no decimals") << 3.0 << 0 << true << "3";
    QTest::newRow("no decimals rounds") << 2.5 << 0 << false << "3";
    // The whole part is larger than 32 bits can hold (about 4.29 thousand million), so it must not
    // pass through an int.
    QTest::newRow("large") << 12345678901.0 << 3 << true << "12.345.678.901,000";
}

void TestNumEdit::paintText()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(bool, separators);
    TNumEdit edit;
    edit.setDecimals(decimals);
    edit.setShowSeparator(separators);
    // Set after the decimals, because writing a value formats it with the decimals in force at
    // that moment.
    edit.setValue(value);
    QTEST(edit.paintText(), "expected");
}

// Unfocused, the box paints the formatted value exactly where the edit
// would show that text itself, so entering it does not make it jump.
void TestNumEdit::unfocusedPaintingMatchesTheEditsOwnText()
{
    for (Qt::Alignment alignment : {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter}) {
        EditWindow w;
        VERIFY_READY(w);
        w.edit->setAlignment(alignment);
        w.edit->setText(QStringLiteral("1234,5"));
        // A child of the window but created on the stack: being declared after w it is destroyed
        // first and leaves the window's child list, so it is not deleted twice.
        QLineEdit reference(&w.window);
        reference.setFont(w.edit->font());
        reference.setFixedSize(w.edit->size());
        reference.setAlignment(alignment | Qt::AlignVCenter);
        // It must not take the focus, or its grab would show a caret and a focus frame.
        reference.setFocusPolicy(Qt::NoFocus);
        reference.show();
        // Entering turns "1234,5" into "1234,50"; leaving again switches the edit to its own
        // painting, which is what the grabs below capture.
        w.enter();
        w.leave();
        const QImage painted = w.edit->grab().toImage();
        w.edit->setShowSeparator(false);
        const QImage withoutSeparators = w.edit->grab().toImage();

        reference.setText(QStringLiteral("1.234,50"));
        // A line edit scrolls to keep its caret in view, so the caret is put at the start before
        // the two images are compared pixel by pixel.
        reference.setCursorPosition(0);
        QCOMPARE(painted, reference.grab().toImage());
        reference.setText(QStringLiteral("1234,50"));
        reference.setCursorPosition(0);
        QCOMPARE(withoutSeparators, reference.grab().toImage());
    }
}

void TestNumEdit::enteringFormatsAndSelectsAll()
{
    EditWindow w;
    VERIFY_READY(w);
    QSignalSpy entered(w.edit, &TNumEdit::OnEnter);
    // Written while unfocused and left as it is, so the "12,50" below shows that entering does the
    // formatting.
    w.edit->setText(QStringLiteral("12,5"));
    w.enter();
    QCOMPARE(w.edit->text(), QStringLiteral("12,50"));
    QCOMPARE(w.edit->selectedText(), QStringLiteral("12,50"));
    QCOMPARE(entered.count(), 1);
}

void TestNumEdit::firstClickSelectsAll()
{
    EditWindow w;
    VERIFY_READY(w);
    w.edit->setValue(1234);
    w.other->setFocus();
    // A plain line edit places the caret on a press and so loses a selection made on focus. Here
    // the selection has to survive the whole click, press and release.
    QTest::mouseClick(w.edit, Qt::LeftButton, {}, QPoint(w.edit->width() / 2, w.edit->height() / 2));
    QVERIFY(w.edit->hasFocus());
    QCOMPARE(w.edit->selectedText(), QStringLiteral("1234,00"));
    QTest::qWait(QApplication::doubleClickInterval() + 50); // not a double click
    // With the focus already there, a click just places the caret. Without the wait it would count
    // as a double click, which selects text by itself.
    QTest::mouseClick(w.edit, Qt::LeftButton, {}, QPoint(w.edit->width() / 2, w.edit->height() / 2));
    QVERIFY(!w.edit->hasSelectedText());
}

void TestNumEdit::rangeCheckOnLeaving_data()
{
    QTest::addColumn<double>("minValue");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    // Minimum and maximum both 0 switch the check off, so any value may leave.
    QTest::newRow("no range") << 0.0 << 0.0 << "-999" << true;
    QTest::newRow("inside") << 1.0 << 10.0 << "5" << true;
    QTest::newRow("lower bound") << 1.0 << 10.0 << "1" << true;
    QTest::newRow("upper bound") << 1.0 << 10.0 << "10" << true;
    QTest::newRow("above") << 1.0 << 10.0 << "11" << false;
    // An empty box counts as 0, which is below the minimum of 1.
    QTest::newRow("zero below a bound") << 1.0 << 10.0 << "" << false;
    // No number is both at least 1 and at most 0. The check does not swap the bounds or switch
    // itself off.
    QTest::newRow("min above max: always fails") << 1.0 << 0.0 << "1" << false;
    // A maximum of 0 is a real limit as soon as the minimum is not 0 as well.
    QTest::newRow("zero max is a bound") << -5.0 << 0.0 << "-3" << true;
    QTest::newRow("zero max excludes positives") << -5.0 << 0.0 << "3" << false;
}

void TestNumEdit::rangeCheckOnLeaving()
{
    QFETCH(double, minValue);
    QFETCH(double, maxValue);
    QFETCH(QString, text);
    QFETCH(bool, passes);

    karvo::test::MessageRecorder recorder;
    EditWindow w;
    VERIFY_READY(w);
    w.edit->setMinValue(minValue);
    w.edit->setMaxValue(maxValue);
    QSignalSpy exited(w.edit, &TNumEdit::OnExit);
    w.enter();
    w.edit->setText(text);
    w.leave();

    // No events are processed between leave() and these checks, so the edit must have taken the
    // focus back within the setFocus call itself.
    QCOMPARE(w.other->hasFocus(), passes);
    QCOMPARE(w.edit->hasFocus(), !passes);
    // A refused leave does not count as an exit, so handlers of OnExit see values that passed the
    // check.
    QCOMPARE(exited.count(), passes ? 1 : 0);
    QCOMPARE(recorder.count(MessageKind::Beep), passes ? 0 : 1);
    if (!passes) {
        QCOMPARE(w.edit->text(), text); // left as typed
        QCOMPARE(w.edit->selectedText(), text);
        // Fixing the value lets the focus go.
        w.edit->setText(QString::number(minValue == 1.0 ? 5 : -3));
        // The new value is 5 for the range 1 to 10 and -3 for -5 to 0, both inside. In the row
        // with minimum 1 and maximum 0 no value passes, so leaving is not tried again.
        if (minValue <= maxValue) {
            w.leave();
            QVERIFY(w.other->hasFocus());
            QCOMPARE(exited.count(), 1);
        }
    }
}

void TestNumEdit::outOfRangeHandlerReplacesTheBeep()
{
    karvo::test::MessageRecorder recorder;
    EditWindow w;
    VERIFY_READY(w);
    w.edit->setMinValue(1);
    w.edit->setMaxValue(10);
    QList<QObject *> senders;
    // With a handler connected the edit leaves the reaction to it: no beep. The handler gets the
    // edit as sender, once per refused leave.
    QObject::connect(w.edit, &TNumEdit::OnOutOfRange, w.edit, [&](QObject *sender) { senders << sender; });
    w.enter();
    w.edit->setText(QStringLiteral("50"));
    w.leave();
    QCOMPARE(senders, QList<QObject *>{w.edit});
    QCOMPARE(recorder.count(MessageKind::Beep), 0);
    // The handler replaces the beep alone; the focus still returns to the edit.
    QVERIFY(w.edit->hasFocus());
}

QTEST_MAIN(TestNumEdit)
#include "tst_NumEdit.moc"
