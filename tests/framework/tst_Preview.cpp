// The preview window over a small multi-page report: generation on the
// first entry into the page box, paging by buttons, by the page box and by
// its keys across page boundaries, the zoom list, the shortcuts, printing
// through the print dialog, and the print form's Preview.

#include "framework/C_Print_Form7.h"
#include "framework/NumEdit.h"
#include "framework/PrintDialog.h"
#include "framework/QtTranslations.h"
#include "framework/SaveFileDialog.h"
#include "framework/U_Preview7.h"
#include "OpenedPreview.h"
#include "PagedReport.h"
#include "viewer/PageViewer.h"
#include "reporting/ReportModel.h"
#include "reporting/RowSource.h"
#include "support/MessageRecorder.h"
#include "support/PdfText.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace karvo;
using reporting::PageViewer;

namespace {

using test::PagedReport;

// Pages of a PagedReport built with its defaults. OpenPreview checks the count, so the tests can
// rely on page 4 being the last.
constexpr int kPages = 4;

// An open preview whose report has been generated.
struct OpenPreview : test::OpenedPreview<PagedReport> {
    // The base class has already opened the window and waited for the report by now. The count is
    // checked only if that went well, so an earlier failure is not followed by a misleading one.
    OpenPreview()
    {
        if (ready())
            expect(window.ppViewer1->pageCount() == kPages, "the report does not have its four pages");
    }
};

// An open preview of a long report (about 4,500 pages) still being
// generated, its first page shown.
struct GeneratingPreview : test::FixtureReady {
    // The order of the members matters: the spy needs the window's viewer, and destruction runs
    // backwards, so the window is gone before the report it shows.
    PagedReport paged{40000};
    TCF_Preview7 window;
    QSignalSpy finished{window.ppViewer1, &PageViewer::generationFinished};

    // Returns at the first condition that fails and leaves the reason for VERIFY_READY to report
    // in the test. The waits process events, so the generation advances meanwhile until page 1 is
    // shown.
    GeneratingPreview()
    {
        window.Open(paged.report);
        if (!expect(QTest::qWaitForWindowActive(&window), "the preview never became the active window"))
            return;
        if (!expect(QTest::qWaitFor([this] { return window.ppViewer1->currentPage() == 1; }), "no first page shown"))
            return;
        // If the generation were already over, a request would run at once instead of waiting, and
        // the tests using this fixture would prove nothing.
        expect(window.ppViewer1->isBusy(), "the generation must still run");
    }
};

// The print dialog answered by `runner` while the object lives.
class PrintDialogAnswer {
public:
    // The runner is shared by all print dialogs, not tied to one window. Resetting it in the
    // destructor also covers a test that returns early from a failed check; copying is deleted
    // because a copy's end would reset it too soon.
    explicit PrintDialogAnswer(PrintDialog::Runner runner) { PrintDialog::setRunner(std::move(runner)); }
    ~PrintDialogAnswer() { PrintDialog::setRunner({}); }
    PrintDialogAnswer(const PrintDialogAnswer &) = delete;
    PrintDialogAnswer &operator=(const PrintDialogAnswer &) = delete;
};

} // namespace

class TestPreview : public QObject {
    Q_OBJECT
private slots:
    // The page box formats and reads its number by the default locale, so this must be set before
    // the first preview is built.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void generatesOncePerShowing();
    void pagingButtonsUpdateThePageBox_data();
    void pagingButtonsUpdateThePageBox();
    void enterInThePageBoxGoesToThePage();
    void pageBoxTextThatIsNotAWholeNumber();
    void pageBoxKeys_data();
    void pageBoxKeys();
    void pageKeysAtWholePageMoveAPage();
    void horizontalKeys();
    void contextMenuSeparatorsHaveNoCaption();
    void zoomList_data();
    void zoomList();
    void shortcutsMoveTheFocus();
    void escapeCloses_data();
    void escapeCloses();
    void printingGoesThroughThePrintDialog();
    void qtDialogsSpeakPortugueseAndOfferTheReportsName();
    void cancelledPrintDialogPrintsNothing();
    void printFormPreviewRunsModallyAndReleasesTheWindow();
    void requestsWaitForTheGeneration_data();
    void requestsWaitForTheGeneration();
    void closingDropsAWaitingRequest_data();
    void closingDropsAWaitingRequest();
};

// Generation starts with the first entry into the page box after a showing. The spy's count tells
// how often it has run: 1 after moving the focus around, 2 after hiding and opening again.
void TestPreview::generatesOncePerShowing()
{
    test::MessageRecorder recorder;
    OpenPreview p;
    VERIFY_READY(p);
    QVERIFY(p.window.executed());
    QVERIFY(p.window.NumEdit1->hasFocus());
    QCOMPARE(p.window.NumEdit1->Value(), 1.0L);
    QCOMPARE(p.window.L_Status->text(), p.viewer()->statusText());
    QCOMPARE(p.window.L_Status->text(), QStringLiteral("Página 1 de 4"));
    QCOMPARE(p.window.AdrockComboBox1->currentIndex(), 0);

    // Leaving the page box and entering it again does not generate again.
    p.window.AdrockComboBox1->setFocus();
    // A second entry within the same showing. The short wait lets a generation that was wrongly
    // queued start before the count is read.
    p.window.NumEdit1->setFocus();
    QTest::qWait(50);
    QCOMPARE(p.finished.count(), 1);

    // A new showing generates again.
    p.window.hide();
    // The same window and report are used again, so what allows the second generation is the new
    // showing and not a new object.
    p.window.Open(p.fixture.report);
    QVERIFY(QTest::qWaitForWindowActive(&p.window));
    QVERIFY(p.finished.wait(10000));
    QCOMPARE(p.finished.count(), 2);
    QVERIFY(recorder.messages().isEmpty());
}

void TestPreview::pagingButtonsUpdateThePageBox_data()
{
    // Object names of the tool buttons. As the rows show, SpeedButton3 goes to the first page, 4
    // to the previous, 5 to the next and 6 to the last.
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("page");
    QTest::newRow("last") << QStringList{QStringLiteral("SpeedButton6")} << 4;
    QTest::newRow("next") << QStringList{QStringLiteral("SpeedButton5")} << 2;
    QTest::newRow("last then previous") << QStringList{QStringLiteral("SpeedButton6"), QStringLiteral("SpeedButton4")}
                                        << 3;
    QTest::newRow("next twice then first")
        << QStringList{QStringLiteral("SpeedButton5"), QStringLiteral("SpeedButton5"), QStringLiteral("SpeedButton3")}
        << 1;
    // At either end of the report the button leaves the page as it is, without wrapping round.
    QTest::newRow("previous on the first page") << QStringList{QStringLiteral("SpeedButton4")} << 1;
    QTest::newRow("next on the last page")
        << QStringList{QStringLiteral("SpeedButton6"), QStringLiteral("SpeedButton5")} << 4;
}

void TestPreview::pagingButtonsUpdateThePageBox()
{
    QFETCH(QStringList, buttons);
    QFETCH(int, page);
    OpenPreview p;
    VERIFY_READY(p);
    for (const QString &name : buttons)
        QTest::mouseClick(p.window.findChild<QToolButton *>(name), Qt::LeftButton);
    QCOMPARE(p.page(), page);
    // The page box must follow the viewer, as its number is what Enter or leaving the box would go
    // to next.
    QCOMPARE(p.window.NumEdit1->Value(), (long double)page);
}

void TestPreview::enterInThePageBoxGoesToThePage()
{
    test::MessageRecorder recorder;
    OpenPreview p;
    VERIFY_READY(p);
    QVERIFY(p.window.NumEdit1->hasFocus());
    // The box holds "1"; selecting it makes the typed 3 replace it instead of adding to it.
    p.window.NumEdit1->selectAll();
    QTest::keyClick(p.window.NumEdit1, '3');
    QTest::keyClick(p.window.NumEdit1, Qt::Key_Return);
    QCOMPARE(p.page(), 3);
    // Going to the page keeps the focus in the box, so another number can be typed straight away.
    QVERIFY(p.window.NumEdit1->hasFocus());
    QCOMPARE(p.window.NumEdit1->text(), QStringLiteral("3"));
    // The edit itself refuses the Enter character.
    QCOMPARE(recorder.count(MessageKind::Beep), 1);

    // A page beyond the report is passed on and ignored by the viewer.
    p.window.NumEdit1->setText(QStringLiteral("9"));
    // The keypad's Enter is a key of its own in Qt and has to work like Return.
    QTest::keyClick(p.window.NumEdit1, Qt::Key_Enter);
    QCOMPARE(p.page(), 3);

    // Leaving the box goes to the page too.
    p.window.NumEdit1->setText(QStringLiteral("2"));
    // No Enter is pressed this time: the focus moving to the zoom list is what sends the viewer to
    // page 2.
    p.window.AdrockComboBox1->setFocus();
    QCOMPARE(p.page(), 2);
}

void TestPreview::pageBoxTextThatIsNotAWholeNumber()
{
    test::MessageRecorder recorder;
    OpenPreview p;
    VERIFY_READY(p);
    // Set directly because typing could not produce it if the edit allows no decimals; a text that
    // arrives without key presses still has to be checked when it is used.
    p.window.NumEdit1->setText(QStringLiteral("2,5")); // pasted
    QTest::keyClick(p.window.NumEdit1, Qt::Key_Return);
    QCOMPARE(p.page(), 1);
    QCOMPARE(recorder.count(MessageKind::Error), 1);
    // The error has to be the first message recorded, ahead of any beep for the Enter key. For
    // that reason the total number of messages is not compared.
    QCOMPARE(recorder.messages().first().kind, MessageKind::Error);
    QCOMPARE(recorder.messages().first().text, QStringLiteral("'2,5' não é um valor inteiro válido"));
}

namespace {
// Vertical positions that depend on the page area: its bottom, one screen
// (the area's height) below the top, one screen above the bottom.
constexpr int kBottom = -1;
// Negative values cannot clash with real scroll positions, which start at 0. pageBoxKeys() turns
// them into pixels once the window's size is known.
constexpr int kOneScreen = -2;
constexpr int kScreenAboveBottom = -3;
} // namespace

void TestPreview::pageBoxKeys_data()
{
    QTest::addColumn<int>("startPage");
    QTest::addColumn<int>("startPosition");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("position");

    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // Line step 10; Page Down and Page Up move a screen.
    QTest::newRow("PgDn inside the page") << 2 << 0 << int(Qt::Key_PageDown) << none << 2 << kOneScreen;
    // The page changes only when there is nothing left to scroll, and reading goes on at the top
    // of the next one.
    QTest::newRow("PgDn at the bottom: next page, top") << 2 << kBottom << int(Qt::Key_PageDown) << none << 3 << 0;
    // There is no next page, but the position still goes to the top, so the last page starts over.
    QTest::newRow("PgDn at the bottom of the last page") << 4 << kBottom << int(Qt::Key_PageDown) << none << 4 << 0;
    QTest::newRow("PgUp inside the page") << 2 << kBottom << int(Qt::Key_PageUp) << none << 2 << kScreenAboveBottom;
    // A screen is more than 100 pixels here, so moving up from 40 would end below 0 and is held at
    // 0.
    QTest::newRow("PgUp near the top stops at 0") << 2 << 40 << int(Qt::Key_PageUp) << none << 2 << 0;
    // The mirror of Page Down: the previous page is entered at its bottom, where reading backwards
    // continues.
    QTest::newRow("PgUp at the top: previous page, bottom") << 2 << 0 << int(Qt::Key_PageUp) << none << 1 << kBottom;
    // As on the last page, the page stays while the position is set as if it had changed, here to
    // the bottom of page 1.
    QTest::newRow("PgUp at the top of the first page") << 1 << 0 << int(Qt::Key_PageUp) << none << 1 << kBottom;
    // The jump to another page drops the old position of 100 and starts at the top.
    QTest::newRow("Ctrl+End: last page") << 2 << 100 << int(Qt::Key_End) << ctrl << 4 << 0;
    QTest::newRow("Ctrl+Home: first page") << 3 << 100 << int(Qt::Key_Home) << ctrl << 1 << 0;
    // With Shift held as well the key no longer changes the page and acts as End alone does.
    QTest::newRow("Ctrl+Shift+End: bottom only") << 2 << 100 << int(Qt::Key_End) << ctrlShift << 2 << kBottom;
    QTest::newRow("End: bottom") << 2 << 100 << int(Qt::Key_End) << none << 2 << kBottom;
    QTest::newRow("Home: top") << 2 << 100 << int(Qt::Key_Home) << none << 2 << 0;
    QTest::newRow("Down: one line") << 2 << 100 << int(Qt::Key_Down) << none << 2 << 110;
    QTest::newRow("Up: one line") << 2 << 100 << int(Qt::Key_Up) << none << 2 << 90;
    QTest::newRow("Up at the top stays") << 2 << 0 << int(Qt::Key_Up) << none << 2 << 0;
    QTest::newRow("Down at the bottom stays") << 2 << kBottom << int(Qt::Key_Down) << none << 2 << kBottom;
    // A key the page box has no use for must not move anything.
    QTest::newRow("other key") << 2 << 100 << int(Qt::Key_F5) << none << 2 << 100;
}

void TestPreview::pageBoxKeys()
{
    QFETCH(int, startPage);
    QFETCH(int, startPosition);
    QFETCH(int, key);
    QFETCH(int, modifiers);

    OpenPreview p;

    VERIFY_READY(p);
    PageViewer *v = p.viewer();
    v->setZoomPercentage(150); // a page of more than two screens
    // Fixed so that the arrow rows have known results: from 100, Down gives 110 and Up gives 90.
    v->setVerticalLineStep(10);
    const int bottom = v->verticalMaximum();
    QVERIFY2(bottom > 300, "the page must scroll in the test window");
    const int screen = v->visibleHeight();
    // Both limits serve the rows: a screen above 40 makes Page Up reach 0, and one smaller than
    // the bottom makes Page Down from the top stop at one screen instead of at the end of the
    // page.
    QVERIFY2(screen > 100 && screen < bottom,
             qPrintable(QStringLiteral("screen %1, bottom %2").arg(screen).arg(bottom)));
    // Passes ordinary positions through and replaces the three markers. With a bottom of 900 and a
    // screen of 400, for example, kScreenAboveBottom becomes 500.
    const auto resolved = [&](int position) {
        switch (position) {
        case kBottom: return bottom;
        case kOneScreen: return screen;
        case kScreenAboveBottom: return bottom - screen;
        default: return position;
        }
    };
    v->gotoPage(startPage);
    QCOMPARE(p.page(), startPage);
    // Set after gotoPage, so that a change of page cannot overwrite the starting position.
    v->setVerticalPosition(resolved(startPosition));

    QTest::keyClick(p.window.NumEdit1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QTEST(p.page(), "page");
    QFETCH(int, position);
    QCOMPARE(v->verticalPosition(), resolved(position));
    // After any of these keys the box shows the page reached, also when the page did not change.
    QCOMPARE(p.window.NumEdit1->Value(), (long double)p.page());
    QVERIFY(p.window.NumEdit1->hasFocus());
}

// At "Página Inteira" the whole page is in view: Page Down and Page Up
// move a page.
void TestPreview::pageKeysAtWholePageMoveAPage()
{
    OpenPreview p;
    VERIFY_READY(p);
    QTest::keyClick(p.window.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    // The list starts at its first entry, the page width, so one Down chooses the second. Choosing
    // also hands the focus back to the page box, which the next keys need.
    QTest::keyClick(p.window.AdrockComboBox1, Qt::Key_Down); // "Página Inteira"
    QCOMPARE(p.window.AdrockComboBox1->currentText(), QStringLiteral("Página Inteira"));
    QVERIFY(p.window.NumEdit1->hasFocus());
    // With no room to scroll, the view is at the top and at the bottom at once, so each Page Down
    // or Page Up meets the condition for changing the page.
    QCOMPARE(p.viewer()->verticalMaximum(), 0);
    QTest::keyClick(p.window.NumEdit1, Qt::Key_PageDown);
    QCOMPARE(p.page(), 2);
    QTest::keyClick(p.window.NumEdit1, Qt::Key_PageDown);
    QCOMPARE(p.page(), 3);
    QTest::keyClick(p.window.NumEdit1, Qt::Key_PageUp);
    QCOMPARE(p.page(), 2);
}

void TestPreview::horizontalKeys()
{
    OpenPreview p;
    VERIFY_READY(p);
    PageViewer *v = p.viewer();
    v->setZoomPercentage(150);
    v->setHorizontalLineStep(20);
    // Leaves room for a full step of 20, so the position after Right is the step and not the end
    // of the scroll range.
    QVERIFY(v->horizontalMaximum() > 40);
    QTest::keyClick(p.window.NumEdit1, Qt::Key_Right);
    QCOMPARE(v->horizontalPosition(), 20);
    // The first Left returns from 20 to 0; the second must stay there and not go negative.
    QTest::keyClick(p.window.NumEdit1, Qt::Key_Left);
    QTest::keyClick(p.window.NumEdit1, Qt::Key_Left);
    QCOMPARE(v->horizontalPosition(), 0);
}

// The window's context menu: separators are lines alone (a style draws a
// separator's caption beside its line).
void TestPreview::contextMenuSeparatorsHaveNoCaption()
{
    OpenPreview p;
    VERIFY_READY(p);
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(20, 20), p.window.mapToGlobal(QPoint(20, 20)));
    // sendEvent delivers the event before it returns. That the next line is reached with the menu
    // open shows that the menu does not block its caller.
    QApplication::sendEvent(&p.window, &menuKey);
    QVERIFY(p.window.PopupMenu1->isVisible());
    int separators = 0;
    for (QAction *item : p.window.PopupMenu1->actions()) {
        if (!item->isSeparator())
            continue;
        ++separators;
        QVERIFY2(item->text().isEmpty(), qPrintable(item->objectName()));
    }
    QCOMPARE(separators, 3);
    // An open popup takes the keyboard, so the Esc goes to the menu, and the window must not take
    // it as its own command to close.
    QTest::keyClick(p.window.PopupMenu1, Qt::Key_Escape);
    QVERIFY(!p.window.PopupMenu1->isVisible());
    QVERIFY(p.window.isVisible()); // Esc closed the menu only
}

void TestPreview::zoomList_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("percentage");
    using Z = PageViewer::ZoomMode;
    // A percentage of 0 means the row has none to check, because these two modes work it out from
    // the window's size.
    QTest::newRow("page width") << 0 << "Largura da Página" << int(Z::PageWidth) << 0;
    QTest::newRow("whole page") << 1 << "Página Inteira" << int(Z::WholePage) << 0;
    // Gives the same zoom as the entry "100%" further down; the list has both.
    QTest::newRow("normal size") << 2 << "Tamanho Normal" << int(Z::Percentage) << 100;
    QTest::newRow("10%") << 3 << "10%" << int(Z::Percentage) << 10;
    QTest::newRow("25%") << 4 << "25%" << int(Z::Percentage) << 25;
    QTest::newRow("50%") << 5 << "50%" << int(Z::Percentage) << 50;
    QTest::newRow("75%") << 6 << "75%" << int(Z::Percentage) << 75;
    QTest::newRow("100%") << 7 << "100%" << int(Z::Percentage) << 100;
    QTest::newRow("150%") << 8 << "150%" << int(Z::Percentage) << 150;
}

void TestPreview::zoomList()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(int, percentage);

    OpenPreview p;

    VERIFY_READY(p);
    QCOMPARE(p.window.AdrockComboBox1->itemText(index), text);
    // Start from another zoom so the choice is seen to act.
    p.viewer()->setZoomPercentage(index == 8 ? 75 : 150);
    // The focus is put in the list first, so that the final check shows it being sent back to the
    // page box.
    p.window.AdrockComboBox1->setFocus();
    p.window.AdrockComboBox1->setCurrentIndex(index);
    // Changing the index from code does not emit activated, which Qt reserves for a choice by the
    // user, so the test emits it itself.
    emit p.window.AdrockComboBox1->activated(index);

    QCOMPARE(int(p.viewer()->zoomMode()), mode);
    if (percentage)
        QCOMPARE(p.viewer()->zoomPercentage(), percentage);
    QVERIFY(p.window.NumEdit1->hasFocus());
    // A new zoom redraws the pages at hand; neither it nor the focus returning to the page box may
    // generate the report again.
    QCOMPARE(p.finished.count(), 1);
}

void TestPreview::shortcutsMoveTheFocus()
{
    OpenPreview p;
    VERIFY_READY(p);
    // Each shortcut is pressed while the other control has the focus, so both must work from
    // anywhere in these two and not be swallowed by the control that gets the key.
    QTest::keyClick(p.window.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(p.window.AdrockComboBox1->hasFocus());
    QTest::keyClick(p.window.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
    QVERIFY(p.window.NumEdit1->hasFocus());
}

void TestPreview::escapeCloses_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("page box") << "NumEdit1";
    QTest::newRow("zoom list") << "AdrockComboBox1";
}

void TestPreview::escapeCloses()
{
    QFETCH(QString, focus);
    test::MessageRecorder recorder;
    OpenPreview p;
    VERIFY_READY(p);
    // Found by object name, because the two rows have widgets of different classes.
    auto *target = p.window.findChild<QWidget *>(focus);
    target->setFocus();
    // The key goes to the focused control, so neither the edit's key filter nor the list may keep
    // the Esc from the window.
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(!p.window.isVisible());
    QVERIFY(recorder.messages().isEmpty()); // no beep for the Esc either
}

namespace {

// The texts of the first visible top-level dialog of class `className` that
// opens while `open` runs; the dialog is then cancelled.
struct DialogTexts {
    // A field stays empty if the dialog has no such widget. The names of the offered printers are
    // joined, each followed by "|".
    QString title, accept, fileName, fileLabel, lookIn, printers;
};

// The call to `open` blocks while the modal dialog runs its own event loop. A timer started
// beforehand fires inside that loop, finds the dialog, copies its texts and rejects it, which ends
// the loop and lets `open` return.
DialogTexts textsOfDialog(const char *className, const std::function<void()> &open)
{
    DialogTexts texts;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // Compared by class name, which also accepts subclasses, so one function serves both
            // the file and the print dialog.
            if (!w->inherits(className) || !w->isVisible())
                continue;
            texts.title = w->windowTitle();
            if (auto *box = w->findChild<QDialogButtonBox *>())
                for (QAbstractButton *b : box->buttons())
                    if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                        texts.accept = b->text();
            // The file dialog calls its name field "fileNameEdit" and the print dialog "filename";
            // whichever exists is read.
            for (const char *name : {"fileNameEdit", "filename"})
                if (auto *edit = w->findChild<QLineEdit *>(QString::fromLatin1(name)))
                    texts.fileName = edit->text();
            if (auto *label = w->findChild<QLabel *>(QStringLiteral("fileNameLabel")))
                texts.fileLabel = label->text();
            if (auto *label = w->findChild<QLabel *>(QStringLiteral("lookInLabel")))
                texts.lookIn = label->text();
            if (auto *list = w->findChild<QComboBox *>(QStringLiteral("printers")))
                for (int i = 0; i < list->count(); ++i)
                    texts.printers += list->itemText(i) + u'|';
            // The cast holds because both class names passed in belong to subclasses of QDialog.
            static_cast<QDialog *>(w)->reject();
            poll.stop();
        }
    });
    poll.start(50);
    open();
    return texts;
}

} // namespace

// With the module's Qt catalogue installed the save and print dialogs are in
// Portuguese, and both offer the report's file name in the last folder used.
void TestPreview::qtDialogsSpeakPortugueseAndOfferTheReportsName()
{
    // Qt's own folder holds the catalogue on Linux; the Windows run names the
    // module's folder, whose "translations" holds it as an installation does.
    QVERIFY(installQtTranslations(qEnvironmentVariable("KARVO_TEST_MODULE_FOLDER")));
    // Created after the catalogue is installed, as Qt looks up a dialog's texts when it builds the
    // dialog.
    OpenPreview p;
    VERIFY_READY(p);
    p.fixture.report.info.fileName = QStringLiteral("Mapa de teste - 05-03-2026");
    p.window.setSpreadsheetExport([](const QString &) { return reporting::ExportResult{}; });
    QTemporaryDir folder;
    // The file need not exist; what counts is its folder, which the print dialog must offer again
    // further down.
    SaveFileDialog::rememberFolderOf(folder.filePath(QStringLiteral("anterior.xlsx")));

    const DialogTexts save = textsOfDialog("QFileDialog",
                                           [&] { QTest::keyClick(&p.window, Qt::Key_E, Qt::ControlModifier); });
    p.window.activateWindow(); // the file dialog had it
    QVERIFY(QTest::qWaitForWindowActive(&p.window));
#ifndef Q_OS_WIN
    const DialogTexts print = textsOfDialog("QPrintDialog",
                                            [&] { QTest::keyClick(&p.window, Qt::Key_P, Qt::ControlModifier); });
#endif
    // Done before the comparisons, since a failed one returns from the test and would leave the
    // later tests with Portuguese Qt texts.
    removeQtTranslations();

    QCOMPARE(save.title, QStringLiteral("Exportar planilha"));
    QCOMPARE(save.lookIn, QStringLiteral("Procurar em:"));
    QCOMPARE(save.fileLabel, QStringLiteral("&Nome do arquivo:"));
    QCOMPARE(save.accept, QStringLiteral("&Salvar"));
    // The report's name comes without an extension; the save dialog adds ".xlsx" and the print
    // dialog ".pdf".
    QCOMPARE(save.fileName, QStringLiteral("Mapa de teste - 05-03-2026.xlsx"));
#ifdef Q_OS_WIN
    // Windows prints through its own dialog, in the system's language: Qt's
    // catalogue has no part in it.
#else
    QCOMPARE(print.title, QStringLiteral("Imprimir"));
    QCOMPARE(print.accept, QStringLiteral("&Imprimir"));
    QVERIFY2(print.printers.contains(QStringLiteral("Imprimir para arquivo (PDF)")), qPrintable(print.printers));
    QCOMPARE(print.fileName, folder.filePath(QStringLiteral("Mapa de teste - 05-03-2026.pdf")));
#endif
    // Without the catalogue Qt speaks English again.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "&Save"), QStringLiteral("&Save"));
}

void TestPreview::printingGoesThroughThePrintDialog()
{
    test::MessageRecorder recorder;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("impresso.pdf"));
    // Values no page range can have, so a runner that was never called shows up in the comparisons
    // below.
    int offeredFirst = -1, offeredLast = -1;
    // Takes the dialog's place: it notes the range offered, chooses a PDF file and pages 2 to 3,
    // and returns true as an accepted dialog would.
    const PrintDialogAnswer answer([&](QPrinter &printer, QWidget *, int minPage, int maxPage) {
        offeredFirst = minPage;
        offeredLast = maxPage;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setFromTo(2, 3);
        return true;
    });
    {
        // The inner block destroys the preview, and anything still tied to it, before the file is
        // read back.
        OpenPreview p;
        VERIFY_READY(p);
        QTest::keyClick(p.window.NumEdit1, Qt::Key_P, Qt::ControlModifier);
    }
    QCOMPARE(offeredFirst, 1);
    QCOMPARE(offeredLast, kPages);
    // Two pages and not four: the range set on the printer is respected.
    QCOMPARE(test::readPdf(pdf).pages, 2);
    QVERIFY(recorder.messages().isEmpty());
}

void TestPreview::cancelledPrintDialogPrintsNothing()
{
    test::MessageRecorder recorder;
    int asked = 0;
    const PrintDialogAnswer answer([&](QPrinter &printer, QWidget *, int, int) {
        ++asked;
        // The printer is fully set up even though the answer is no, so the returned false alone
        // must stop the printing.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QStringLiteral("/nonexistent/never.pdf"));
        return false;
    });
    {
        OpenPreview p;
        VERIFY_READY(p);
        QTest::mouseClick(p.window.B_Imprime, Qt::LeftButton);
    }
    QCOMPARE(asked, 1);
    QVERIFY(recorder.messages().isEmpty());
}

void TestPreview::printFormPreviewRunsModallyAndReleasesTheWindow()
{
    PagedReport paged;
    TCF_Print_Form7 form;
    QPointer<TCF_Preview7> seen;
    int pages = 0;
    // Queued before Preview() is called, because that call blocks until the window closes. The
    // function runs inside the modal loop and plays the user.
    QTimer::singleShot(0, [&] {
        seen = CF_Preview7;
        QVERIFY(seen);
        QVERIFY(seen->isModal());
        QSignalSpy finished(seen->ppViewer1, &PageViewer::generationFinished);
        // The generation may be over already, in which case the signal would not come again;
        // waiting is needed only if the pages are not all there.
        QVERIFY(seen->ppViewer1->pageCount() == kPages || finished.wait(10000));
        pages = seen->ppViewer1->pageCount();
        QCOMPARE(seen->windowTitle(), QStringLiteral("Visualização"));
        // Closing the window ends the modal loop, so form.Preview() below returns.
        seen->B_Sair->click();
    });
    form.Preview(&form, paged.report);
    // The count was copied inside the modal loop, so a value of 4 also shows that the steps above
    // ran to the end.
    QCOMPARE(pages, kPages);
    QVERIFY(seen); // released later, once its pending events are handled
    QVERIFY(!seen->isVisible());
    // Deferred deletions wait for an event loop, and none is running here, so they are carried out
    // explicitly. The QPointer then turns null, which shows the window was really deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!seen);
}

void TestPreview::requestsWaitForTheGeneration_data()
{
    QTest::addColumn<QStringList>("steps"); // keys and buttons, while the report is generated
    QTest::addColumn<QString>("note");      // what the status line adds meanwhile
    QTest::addColumn<bool>("lastPage");     // the last page shown once generated (else the first)
    QTest::addColumn<bool>("printDialog");  // the print dialog opened once generated
    const QString last = QStringLiteral("Última página: aguardando o fim da geração.");
    const QString print = QStringLiteral("Impressão: aguardando o fim da geração.");
    QTest::newRow("Ctrl+End") << QStringList{"Ctrl+End"} << last << true << false;
    QTest::newRow("last-page button") << QStringList{"SpeedButton6"} << last << true << false;
    QTest::newRow("Ctrl+P") << QStringList{"Ctrl+P"} << print << false << true;
    QTest::newRow("print button") << QStringList{"B_Imprime"} << print << false << true;
    // One place for a waiting request: the later one replaces the earlier, so no print dialog
    // opens.
    QTest::newRow("Ctrl+P, then Ctrl+End: the last request counts")
        << QStringList{"Ctrl+P", "Ctrl+End"} << last << true << false;
    // An empty note means that nothing waits any more. These commands drop the request, and the
    // view then stays on page 1 with no dialog.
    QTest::newRow("Ctrl+Home cancels") << QStringList{"Ctrl+End", "Ctrl+Home"} << "" << false << false;
    QTest::newRow("Page Down cancels") << QStringList{"Ctrl+End", "PageDown"} << "" << false << false;
    QTest::newRow("next-page button cancels printing") << QStringList{"Ctrl+P", "SpeedButton5"} << "" << false << false;
}

void TestPreview::requestsWaitForTheGeneration()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, note);
    QFETCH(bool, lastPage);
    QFETCH(bool, printDialog);
    test::MessageRecorder recorder;
    int asked = 0, offeredLast = 0;
    // Counts the dialogs and refuses each, so that the thousands of pages are not printed.
    const PrintDialogAnswer answer([&](QPrinter &, QWidget *, int, int maxPage) {
        ++asked;
        offeredLast = maxPage;
        return false;
    });
    {
        GeneratingPreview p;
        VERIFY_READY(p);
        TCF_Preview7 &w = p.window;
        for (const QString &step : steps) {
            if (step == QLatin1String("Ctrl+End"))
                QTest::keyClick(w.NumEdit1, Qt::Key_End, Qt::ControlModifier);
            else if (step == QLatin1String("Ctrl+Home"))
                QTest::keyClick(w.NumEdit1, Qt::Key_Home, Qt::ControlModifier);
            else if (step == QLatin1String("Ctrl+P"))
                QTest::keyClick(w.NumEdit1, Qt::Key_P, Qt::ControlModifier);
            else if (step == QLatin1String("Esc"))
                QTest::keyClick(w.NumEdit1, Qt::Key_Escape);
            else if (step == QLatin1String("PageDown"))
                QTest::keyClick(w.NumEdit1, Qt::Key_PageDown);
            else
                QTest::mouseClick(w.findChild<QToolButton *>(step), Qt::LeftButton);
        }
        // Checked after the steps: had the generation finished in between, the request would have
        // run already and the checks on the waiting state would be wrong.
        QVERIFY2(w.ppViewer1->isBusy(), "the generation must still run");
        QCOMPARE(w.ppViewer1->currentPage(), 1);
        // While a request waits, its note follows the viewer's own status after two blanks; with
        // none waiting the two texts are equal.
        if (note.isEmpty())
            QCOMPARE(w.L_Status->text(), w.ppViewer1->statusText());
        else
            QCOMPARE(w.L_Status->text(), w.ppViewer1->statusText() + QStringLiteral("  ") + note);

        QVERIFY(p.finished.wait(120000));
        QTest::qWait(50); // the request runs from the event loop after the generation
        const int pages = w.ppViewer1->pageCount();
        // Confirms a report long enough to be still in progress during the steps above.
        QVERIFY(pages > 4000);
        QCOMPARE(w.ppViewer1->currentPage(), lastPage ? pages : 1);
        QCOMPARE(w.NumEdit1->Value(), (long double)w.ppViewer1->currentPage());
        // The note is gone from the status line once the request has been carried out or dropped.
        QCOMPARE(w.L_Status->text(), QStringLiteral("Página %1 de %2").arg(w.ppViewer1->currentPage()).arg(pages));
        QCOMPARE(asked, printDialog ? 1 : 0);
        if (printDialog)
            QCOMPARE(offeredLast, pages);
        // The waiting request must not close the window when it runs.
        QVERIFY(w.isVisible());
    }
    QVERIFY(recorder.messages().isEmpty());
}

void TestPreview::closingDropsAWaitingRequest_data()
{
    QTest::addColumn<QString>("request"); // asked for while the report is generated
    QTest::addColumn<QString>("close");   // how the window is closed then
    // Two requests and three ways of closing give six rows, each named after its pair.
    for (const char *request : {"Ctrl+End", "Ctrl+P"}) {
        for (const char *close : {"Esc in the page box", "Esc in the zoom list", "Sair"})
            QTest::addRow("%s, %s", request, close) << request << close;
    }
}

// One Esc or "Sair" closes the window although a request waits, and the
// request never runs: no print dialog once the generation ends.
void TestPreview::closingDropsAWaitingRequest()
{
    QFETCH(QString, request);
    QFETCH(QString, close);
    test::MessageRecorder recorder;
    int asked = 0;
    const PrintDialogAnswer answer([&](QPrinter &, QWidget *, int, int) {
        ++asked;
        return false;
    });
    {
        GeneratingPreview p;
        VERIFY_READY(p);
        TCF_Preview7 &w = p.window;
        QTest::keyClick(w.NumEdit1, request == QLatin1String("Ctrl+P") ? Qt::Key_P : Qt::Key_End, Qt::ControlModifier);
        // Proves that there is something to drop; without a waiting request the final checks would
        // pass for no reason.
        QVERIFY(w.L_Status->text() != w.ppViewer1->statusText()); // the request waits
        if (close == QLatin1String("Sair")) {
            w.Sair1->trigger();
        } else {
            // The cast gives both branches one common type, as the edit and the list are of
            // different classes.
            QWidget *target = close.endsWith(QLatin1String("page box")) ? static_cast<QWidget *>(w.NumEdit1)
                                                                        : w.AdrockComboBox1;
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Escape);
        }
        QVERIFY(!w.isVisible());
        // The window is hidden but still exists, and its generation runs on to the end; that is
        // the moment at which a request left over would act.
        QVERIFY(p.finished.wait(120000));
        QTest::qWait(50); // a request would run from the event loop after the generation
        // Covers the Ctrl+End rows, whose request would have moved to the last page; the count of
        // dialogs below covers those with Ctrl+P.
        QCOMPARE(w.ppViewer1->currentPage(), 1);
        QCOMPARE(asked, 0);
    }
    QVERIFY(recorder.messages().isEmpty());
}

// Creates a full QApplication before the tests run, which the windows, focus and shortcuts here
// need.
QTEST_MAIN(TestPreview)
#include "tst_Preview.moc"
