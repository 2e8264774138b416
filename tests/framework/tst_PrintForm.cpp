// The print form base's run guard as a derived report window sees it: both
// buttons and the menu reach the one derived handler with the button as
// sender, the edit being left runs its exit check first, a command during a
// run is dropped silently, and an exception leaves the guard ready.

#include "FixtureReady.h"
#include "framework/C_Print_Form7.h"
#include "framework/NumEdit.h"
#include "framework/U_Preview7.h"
#include "session/Errors.h"
#include "support/MessageRecorder.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace karvo;

namespace {

// A report window after the family's pattern: one handler for both
// buttons, a filter edit with an exit check.
class ReportWindow : public TCF_Print_Form7, public karvo::test::FixtureReady {
public:
    // The base class is constructed before these members, so clientArea() can already be called in
    // their initializers.
    TNumEdit *filter = new TNumEdit(clientArea());
    QLineEdit *other = new QLineEdit(clientArea());
    QList<QObject *> senders;
    QStringList log;
    // Empty unless a test sets it. It runs last in the handler, so a hook that throws still leaves
    // its run recorded in senders and log.
    std::function<void(QObject *)> onRun;
    // Stays false when the handler never ran, so a true value proves both that it ran and that the
    // guard was set at that moment.
    bool guardSetDuringRun = false;

    ReportWindow()
    {
        auto *layout = new QVBoxLayout(clientArea());
        layout->addWidget(filter);
        layout->addWidget(other);
        connect(filter, &TNumEdit::OnExit, this, [this] { log << QStringLiteral("exit"); });
        show();
        activateWindow();
        // The tests' focus and key events depend on an active window. A QVERIFY here would only
        // return from the constructor and let the test go on, so the result goes to expect() and
        // each test asks for it with VERIFY_READY.
        expect(QTest::qWaitForWindowActive(this), "the window never became active");
    }

    void B_VisualizaClick(QObject *Sender) override
    {
        // The base handler goes first, so the guard value read below is the one it leaves for the
        // derived code.
        TCF_Print_Form7::B_VisualizaClick(Sender);
        senders << Sender;
        log << QStringLiteral("run");
        guardSetDuringRun = BotaoClicado;
        if (onRun)
            onRun(Sender);
    }
    // Passes Sender on unchanged, which is how the shared handler can still tell B_Imprime from
    // B_Visualiza.
    void B_ImprimeClick(QObject *Sender) override { B_VisualizaClick(Sender); }
};

} // namespace

class TestPrintForm : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests; QLocale objects default-constructed afterwards follow Brazilian
    // conventions, so it has to precede the first window.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void commandsReachTheDerivedHandler_data();
    void commandsReachTheDerivedHandler();
    void menuShortcutsActOnlyWhenTheMenuIsAssigned();
    void menuSeparatorHasNoCaption();
    void exitCheckRunsBeforeTheHandler();
    void commandDuringARunIsDroppedSilently();
    void exceptionIsShownAndTheNextCommandWorks();
    void silentAbortShowsNothing();
    void sairCloses_data();
    void sairCloses();
    void cancelWindowOwnerWithoutActiveWindow_data();
    void cancelWindowOwnerWithoutActiveWindow();
};

void TestPrintForm::commandsReachTheDerivedHandler_data()
{
    // A command is either a key sequence or the object name of a button or menu action; the sender
    // is the object name the handler must receive, which is a button even for menu and key
    // commands.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("sender");
    QTest::newRow("preview button") << "B_Visualiza"
                                    << "B_Visualiza";
    QTest::newRow("print button") << "B_Imprime"
                                  << "B_Imprime";
    QTest::newRow("menu Visualiza") << "Visualiza1"
                                    << "B_Visualiza";
    QTest::newRow("menu Imprime") << "Imprime1"
                                  << "B_Imprime";
    QTest::newRow("Ctrl+I") << "Ctrl+I"
                            << "B_Visualiza";
    QTest::newRow("Ctrl+P") << "Ctrl+P"
                            << "B_Imprime";
}

void TestPrintForm::commandsReachTheDerivedHandler()
{
    QFETCH(QString, command);
    QFETCH(QString, sender);
    test::MessageRecorder recorder;
    ReportWindow window;
    VERIFY_READY(window);
    // The Ctrl+ rows need this call: without the menu assigned the shortcuts do nothing, as
    // menuShortcutsActOnlyWhenTheMenuIsAssigned checks.
    window.usePrintPopupMenu();

    // Tries the cases in order: a "Ctrl+" prefix is typed, a name that finds a tool button is
    // clicked, and the rest are triggered as actions. "Visualiza1" finds no tool button and so
    // reaches the last branch.
    if (command.startsWith(QLatin1String("Ctrl+")))
        QTest::keySequence(&window, QKeySequence(command));
    else if (auto *button = window.findChild<QToolButton *>(command))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        window.findChild<QAction *>(command)->trigger();

    // Must come before first(): a failed comparison leaves the test, so an empty list is never
    // accessed.
    QCOMPARE(window.senders.size(), 1);
    QCOMPARE(window.senders.first()->objectName(), sender);
    QVERIFY(window.guardSetDuringRun);
    QVERIFY(!window.botaoClicado());
    QVERIFY(recorder.messages().isEmpty());
}

void TestPrintForm::menuShortcutsActOnlyWhenTheMenuIsAssigned()
{
    ReportWindow window;
    VERIFY_READY(window);
    // Both shortcuts are tried before the menu is assigned; the same Ctrl+P afterwards must give
    // exactly one run, which shows that the assignment made the difference.
    QTest::keySequence(&window, QKeySequence(QStringLiteral("Ctrl+P")));
    QTest::keySequence(&window, QKeySequence(QStringLiteral("Ctrl+I")));
    QVERIFY(window.senders.isEmpty());
    window.usePrintPopupMenu();
    QTest::keySequence(&window, QKeySequence(QStringLiteral("Ctrl+P")));
    QCOMPARE(window.senders.size(), 1);
}

// A style draws a separator's caption beside its line.
void TestPrintForm::menuSeparatorHasNoCaption()
{
    ReportWindow window;
    VERIFY_READY(window);
    QStringList separators;
    for (QAction *item : window.Print_PopupMenu->actions())
        if (item->isSeparator())
            separators << item->objectName() + u'=' + item->text();
    // Joining name and text checks three things at once: there is one separator, it is named N2,
    // and nothing follows the equals sign.
    QCOMPARE(separators, QStringList{QStringLiteral("N2=")});
}

void TestPrintForm::exitCheckRunsBeforeTheHandler()
{
    ReportWindow window;
    VERIFY_READY(window);
    window.filter->setFocus();
    // Confirms the starting point: if the filter never had the focus, the click could not make it
    // lose it and "exit" would be missing for another reason.
    QVERIFY(window.filter->hasFocus());
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    QCOMPARE(window.log, (QStringList{QStringLiteral("exit"), QStringLiteral("run")}));
    QVERIFY(!window.filter->hasFocus());
}

void TestPrintForm::commandDuringARunIsDroppedSilently()
{
    test::MessageRecorder recorder;
    ReportWindow window;
    VERIFY_READY(window);
    int nested = 0;
    window.onRun = [&](QObject *) {
        // Ends the recursion if a nested command does get through. With the guard working, nested
        // goes from 0 to 1 and stays there; a leaked command would raise it to 2 or more and fail
        // the comparison below instead of looping.
        if (nested++ > 0)
            return;
        // click() and trigger() emit their signals before returning, so both commands arrive while
        // the outer run is still on the stack.
        window.B_Imprime->click();
        window.Visualiza1->trigger();
        QVERIFY(window.botaoClicado()); // the dropped commands left the guard set
    };
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    QCOMPARE(window.senders.size(), 1);
    QCOMPARE(nested, 1);
    QVERIFY(recorder.messages().isEmpty());
    QVERIFY(!window.botaoClicado());
}

void TestPrintForm::exceptionIsShownAndTheNextCommandWorks()
{
    test::MessageRecorder recorder;
    ReportWindow window;
    VERIFY_READY(window);
    window.onRun = [&](QObject *) {
        // The hook removes itself, so only the first click throws and the second runs normally.
        window.onRun = nullptr;
        throw DatabaseError(QStringLiteral("ORA-00942: tabela ou visão não existe"));
    };
    QTest::mouseClick(window.B_Imprime, Qt::LeftButton);
    QCOMPARE(recorder.count(MessageKind::Error), 1);
    QCOMPARE(recorder.lastText(), QStringLiteral("ORA-00942: tabela ou visão não existe"));
    QVERIFY(!window.botaoClicado());

    QTest::mouseClick(window.B_Imprime, Qt::LeftButton);
    // Two runs are counted because the sender is recorded before the hook throws; the single
    // message is still the one from the first click.
    QCOMPARE(window.senders.size(), 2);
    QCOMPARE(recorder.messages().size(), 1);
}

void TestPrintForm::silentAbortShowsNothing()
{
    test::MessageRecorder recorder;
    ReportWindow window;
    VERIFY_READY(window);
    window.onRun = [](QObject *) { abortSilently(); };
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    // Shows that the handler did start, so the missing message comes from the abort and not from a
    // lost click.
    QCOMPARE(window.senders.size(), 1);
    QVERIFY(recorder.messages().isEmpty());
    QVERIFY(!window.botaoClicado());
}

void TestPrintForm::sairCloses_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("button") << "B_Sair";
    QTest::newRow("menu") << "Sair1";
    QTest::newRow("Ctrl+F4") << "Ctrl+F4";
}

void TestPrintForm::sairCloses()
{
    QFETCH(QString, command);
    ReportWindow window;
    VERIFY_READY(window);
    window.usePrintPopupMenu();
    if (command == QLatin1String("B_Sair"))
        QTest::mouseClick(window.B_Sair, Qt::LeftButton);
    else if (command == QLatin1String("Sair1"))
        window.Sair1->trigger();
    else
        QTest::keySequence(&window, QKeySequence(command));
    QVERIFY(!window.isVisible());
    // Leaving must not pass through the report handler on its way to closing.
    QVERIFY(window.senders.isEmpty());
}

void TestPrintForm::cancelWindowOwnerWithoutActiveWindow_data()
{
    QTest::addColumn<bool>("reportShown");
    QTest::addColumn<bool>("previewShown");
    QTest::addColumn<QString>("owner");
    QTest::newRow("batch run: no window, no cancel window") << false << false << "";
    QTest::newRow("report window shown") << true << false << "report";
    QTest::newRow("preview shown over the report window") << true << true << "preview";
}

// A query started while no window of the module has the focus (the user in
// another program, or the main query's wait window just closed) still gets
// a cancel window over a window the user sees; a hidden batch run none.
void TestPrintForm::cancelWindowOwnerWithoutActiveWindow()
{
    QFETCH(bool, reportShown);
    QFETCH(bool, previewShown);
    QFETCH(QString, owner);
    ReportWindow report;
    VERIFY_READY(report);
    if (!reportShown)
        report.hide();
    // Exists in every row but is shown only in the last, so the second row also checks that a
    // hidden preview is not picked over the visible report.
    TCF_Preview7 preview;
    if (previewShown) {
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
    }
    // Delivers pending show, hide and activation events first; one arriving later could make a
    // window active again after the next line clears it.
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(nullptr);
    QCOMPARE(QApplication::activeWindow(), nullptr);

    QWidget *found = TCF_Print_Form7::janelaDaConsulta();
    // The casts give the branches a common pointer type; a row that names neither window expects
    // null.
    QWidget *expected = owner == QLatin1String("report")    ? static_cast<QWidget *>(&report)
                        : owner == QLatin1String("preview") ? static_cast<QWidget *>(&preview)
                                                            : nullptr;
    QCOMPARE(found, expected);
}

QTEST_MAIN(TestPrintForm)
#include "tst_PrintForm.moc"
