/*
 * Drives the report preview dialog. Its constructor wires up the designed form; giveReport then
 * stores the report and focuses the page box, whose first entry starts the generation in the
 * viewer. The viewer's signals come back to update the page box and the status line. Last page and
 * print need the finished document, so while the viewer is busy they wait in m_request until
 * generationFinished leads to runPendingRequest. The first, previous and next page buttons drop
 * such a request.
 */
#include "framework/U_Preview7.h"
#include "ui_U_Preview7.h"

#include "framework/FormStyle.h"
#include "framework/GuardedConnection.h"
#include "framework/MessageService.h"
#include "framework/ModuleWindows.h"
#include "framework/NumEdit.h"
#include "framework/PrintDialog.h"
#include "viewer/PageViewer.h"
#include "reporting/ReportModel.h"
#include "session/Errors.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QSignalBlocker>
#include <QToolButton>

namespace karvo {

// A QPointer turns null by itself when the window is destroyed, so a test for null tells whether
// the preview still exists.
QPointer<TCF_Preview7> CF_Preview7;

namespace {

// Sets both roles because labels draw their text with WindowText and tool buttons with ButtonText.
// Starting from the widget's own palette keeps its other colours.
void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

} // namespace

// The order of the steps matters. takeComponents fills the pointers the later steps use,
// styleComponents sets the font and palette copied to the added buttons, and buildMenu creates N1
// and N3, before which the added menu items are inserted.
TCF_Preview7::TCF_Preview7(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TCF_Preview7>())
{
    ui->setupUi(this);
    markModuleWindow(this);
    // These flags replace the dialog's default ones and add the minimise and maximise buttons.
    // They are set before the window is shown, since changing the flags of a visible window hides
    // it.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    takeComponents();
    styleComponents();
    buildMenu();
    connectHandlers();
    addSpreadsheetCommands();
    addFindingTools();
}

// Defined here because the header only declares Ui::TCF_Preview7, and unique_ptr needs the
// complete type to delete it.
TCF_Preview7::~TCF_Preview7() = default;

// Copies the pointers that setupUi filled in. The widgets belong to the window through their Qt
// parents, so these members must not be deleted by hand.
void TCF_Preview7::takeComponents()
{
    ToolBar1 = ui->ToolBar1;
    B_Sair = ui->B_Sair;
    B_Imprime = ui->B_Imprime;
    ToolButton7 = ui->ToolButton7;
    Panel4 = ui->Panel4;
    Panel2 = ui->Panel2;
    Label2 = ui->Label2;
    SpeedButton3 = ui->SpeedButton3;
    SpeedButton4 = ui->SpeedButton4;
    NumEdit1 = ui->NumEdit1;
    SpeedButton5 = ui->SpeedButton5;
    SpeedButton6 = ui->SpeedButton6;
    Panel3 = ui->Panel3;
    Label3 = ui->Label3;
    AdrockComboBox1 = ui->AdrockComboBox1;
    ppViewer1 = ui->ppViewer1;
    Panel1 = ui->Panel1;
    L_Status = ui->L_Status;
}

void TCF_Preview7::styleComponents()
{
    setFont(form::sansSerif(11));
    // The style sheet below selects by this object name. Without the name in the selector, the
    // border would also reach the frames and labels inside the bar, as QLabel is a QFrame too.
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setStyleSheet(
        QStringLiteral("QFrame#ToolBar1 { border: none; border-bottom: 1px solid palette(dark); }"));

    for (QToolButton *button : {B_Sair, B_Imprime}) {
        button->setFont(form::sansSerif(11, true));
        setTextColour(button, form::navy());
    }
    B_Sair->setIcon(form::picture(form::Picture::Exit, 24));
    B_Imprime->setIcon(form::picture(form::Picture::Printer, 24));
    SpeedButton3->setIcon(form::picture(form::Picture::FirstPage, 16));
    SpeedButton4->setIcon(form::picture(form::Picture::PreviousPage, 16));
    SpeedButton5->setIcon(form::picture(form::Picture::NextPage, 16));
    SpeedButton6->setIcon(form::picture(form::Picture::LastPage, 16));
    setTextColour(Label2, form::navy());
    setTextColour(Label3, form::navy());
    L_Status->setFont(form::sansSerif(11, true));
    setTextColour(L_Status, Qt::black);

    NumEdit1->setFont(form::sansSerif(13, true));
    NumEdit1->setAlignment(Qt::AlignHCenter);
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setValue(1);

    // Only the page box and the zoom list take the focus.
    ppViewer1->setFocusPolicy(Qt::NoFocus);
    // The inner widgets have focus policies of their own. If one took the focus on a click,
    // NumEdit1 would lose the paging keys it handles.
    for (QWidget *inner : ppViewer1->findChildren<QWidget *>())
        inner->setFocusPolicy(Qt::NoFocus);

    // Restored size: client area 941 × 658, centred on the screen.
    resize(941, 658);
    // Needs the new size, because rect() is read here. For 941 × 658 the window's centre is (470,
    // 328); on an available area of 1920 × 1040 at the origin, with centre (959, 519), the corner
    // goes to (489, 191).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The action is a child of the window, which deletes it. It appears nowhere until the caller adds
// it to a menu, and an empty key sequence leaves it without a shortcut.
QAction *TCF_Preview7::menuItem(const char *name, const QString &caption, const QKeySequence &shortcut)
{
    auto *action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    // "-" makes a separator, without a caption: styles draw a separator's
    // text beside its line.
    if (caption == QLatin1String("-"))
        action->setSeparator(true);
    else
        action->setText(caption);
    return action;
}

void TCF_Preview7::buildMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Imprime1 = menuItem("Imprime1", QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    N1 = menuItem("N1", QStringLiteral("-"), {});
    Irparapgina1 = menuItem("Irparapgina1", QStringLiteral("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = menuItem("Zoom1", QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    N3 = menuItem("N3", QStringLiteral("-"), {});
    Sair1 = menuItem("Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
    // The list gives the order in the menu. N1 and N3 are also the places before which the
    // spreadsheet item and the finding items are inserted later.
    const QList<QAction *> items{Imprime1, N1, Irparapgina1, Zoom1, N3, Sair1};
    PopupMenu1->addActions(items);
    // The window's context menu: its shortcuts act wherever the focus is.
    addActions(items);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the position in window coordinates, while popup expects screen coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(mapToGlobal(pos)); });
}

void TCF_Preview7::connectHandlers()
{
    connectGuarded(NumEdit1, &TNumEdit::OnEnter, this, &TCF_Preview7::NumEdit1Enter);
    connectGuarded(NumEdit1, &TNumEdit::OnExit, this, &TCF_Preview7::NumEdit1Exit);
    connectGuarded(NumEdit1, &TNumEdit::OnKeyDown, this, [this](QKeyEvent *key) { NumEdit1KeyDown(NumEdit1, *key); });
    connectGuarded(ppViewer1, &reporting::PageViewer::pageChanged, this, &TCF_Preview7::ppViewer1PageChange);
    connectGuarded(ppViewer1, &reporting::PageViewer::statusChanged, this, &TCF_Preview7::ppViewer1StatusChange);
    // The waiting request is dropped first, so it does not survive a failed generation. Rethrowing
    // inside runGuarded gives that function the original exception with its own type.
    ppViewer1->setErrorHandler([this](std::exception_ptr error) {
        m_request.drop();
        runGuarded([&] { std::rethrow_exception(error); });
    });
    // Queued: a print dialog opened here runs outside the viewer's generation step.
    connectGuarded(
        ppViewer1, &reporting::PageViewer::generationFinished, this, [this] { runPendingRequest(); },
        Qt::QueuedConnection);
    connectGuarded(SpeedButton3, &QToolButton::clicked, this, &TCF_Preview7::SpeedButton3Click);
    connectGuarded(SpeedButton4, &QToolButton::clicked, this, &TCF_Preview7::SpeedButton4Click);
    connectGuarded(SpeedButton5, &QToolButton::clicked, this, &TCF_Preview7::SpeedButton5Click);
    connectGuarded(SpeedButton6, &QToolButton::clicked, this, &TCF_Preview7::SpeedButton6Click);
    // activated is emitted only when the user picks an entry, including the one already current,
    // so choosing the same zoom again applies it again.
    connectGuarded(AdrockComboBox1, &QComboBox::activated, this, &TCF_Preview7::AdrockComboBox1Change);
    connectGuarded(B_Imprime, &QToolButton::clicked, this, &TCF_Preview7::B_ImprimeClick);
    connectGuarded(B_Sair, &QToolButton::clicked, this, &TCF_Preview7::B_SairClick);
    connectGuarded(Imprime1, &QAction::triggered, this, &TCF_Preview7::Imprime1Click);
    connectGuarded(Irparapgina1, &QAction::triggered, this, &TCF_Preview7::Irparapgina1Click);
    connectGuarded(Zoom1, &QAction::triggered, this, &TCF_Preview7::Zoom1Click);
    connectGuarded(Sair1, &QAction::triggered, this, &TCF_Preview7::Sair1Click);
}

// --- Showing -----------------------------------------------------------------

void TCF_Preview7::giveReport(reporting::Report &Report)
{
    m_report = &Report;
    // Adds the maximised state to those already set. The size given in styleComponents stays as
    // the one the window returns to when restored.
    setWindowState(windowState() | Qt::WindowMaximized);
    // The page box is the first control to get the focus; entering it
    // generates the report.
    NumEdit1->setFocus(Qt::ActiveWindowFocusReason);
}

void TCF_Preview7::Open(reporting::Report &Report)
{
    // The report has to be stored before the window appears, because NumEdit1Enter reads it as
    // soon as the page box receives the focus.
    giveReport(Report);
    show();
    activateWindow();
}

void TCF_Preview7::Execute(reporting::Report &Report)
{
    giveReport(Report);
    exec();
}

void TCF_Preview7::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored. Running FormShow then would clear Executed, and the next entry into the page
    // box would generate the report again.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(this); });
}

void TCF_Preview7::FormShow(QObject *)
{
    // Clearing the flag lets a window that is shown a second time generate its report anew.
    Executed = false;
    m_request.drop();
    // Blocks the list's signals until the function ends, so going back to the first entry is not
    // taken for a choice.
    const QSignalBlocker quiet(AdrockComboBox1);
    AdrockComboBox1->setCurrentIndex(0);
}

// Runs at every entry into the page box but calls generate once per showing. Executed is set after
// generate returns, so an exception leaves it false and the next entry tries again. The flag is
// also set when there is no report, and it does not tell that the generation has ended;
// generationFinished does.
void TCF_Preview7::NumEdit1Enter(QObject *)
{
    if (Executed)
        return;
    if (m_report)
        ppViewer1->generate(*m_report);
    Executed = true;
}

// --- Paging --------------------------------------------------------------------

int TCF_Preview7::typedPageNumber() const
{
    // The value as the default number format writes it, read back as a
    // 32-bit whole number: 2,5 or 3000000000 are not page numbers.
    QLocale locale;
    // Without group separators 1234 is written as "1234". Fifteen significant digits keep
    // 3000000000 out of exponent form, and toInt then refuses it because it exceeds 32 bits; 2,5
    // is refused for its fraction. Only the form of the number is checked here, not whether such a
    // page exists.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString text = locale.toString(double(NumEdit1->Value()), 'g', 15);
    bool ok = false;
    const int page = locale.toInt(text, &ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    return page;
}

// Serves both leaving the box and pressing Enter in it, so a typed number also takes effect when
// the focus moves to the zoom list.
void TCF_Preview7::NumEdit1Exit(QObject *) { ppViewer1->gotoPage(typedPageNumber()); }

// --- Requests waiting for the generation ---------------------------------------

bool TCF_Preview7::waitForGeneration(PendingRequest::Kind request)
{
    // On true the caller must return and leave the action to runPendingRequest; the status line is
    // refreshed to show the note. On false the caller acts at once.
    if (!m_request.ask(request, ppViewer1->isBusy()))
        return false;
    showStatus();
    return true;
}

void TCF_Preview7::dropPendingRequest()
{
    // The label is rewritten only when drop reports that something was waiting.
    if (m_request.drop())
        showStatus();
}

void TCF_Preview7::runPendingRequest()
{
    // Taken out before the visibility check, so the request is gone from m_request even when the
    // window was closed in the meantime.
    const PendingRequest::Kind request = m_request.take();
    if (!isVisible())
        return; // closed while the report was being generated
    showStatus();
    // B_ImprimeClick asks waitForGeneration again, so if the viewer were busy once more, the print
    // request would simply wait for the next finish.
    if (request == PendingRequest::Kind::LastPage)
        ppViewer1->lastPage();
    else if (request == PendingRequest::Kind::Print)
        B_ImprimeClick(B_Imprime);
}

// The label joins two sources, the viewer's status and the note of the waiting request, so it is
// rebuilt from both whenever one of them changes.
void TCF_Preview7::showStatus()
{
    const QString note = m_request.note();
    L_Status->setText(note.isEmpty() ? ppViewer1->statusText() : ppViewer1->statusText() + QStringLiteral("  ") + note);
}

// Moves around the report while the focus stays in the page box. The positions and steps are read
// once before the switch, so top and bottom describe the page as it was before the key acted.
void TCF_Preview7::NumEdit1KeyDown(QObject *Sender, const QKeyEvent &Key)
{
    reporting::PageViewer *v = ppViewer1;
    const int lineV = v->verticalLineStep();
    const int lineH = v->horizontalLineStep();
    // Page Up and Page Down move a screen of the page area: a whole page
    // when it fits the screen, as at "Página Inteira".
    const int screen = std::max(1, v->visibleHeight());
    const int top = v->verticalPosition();
    const int bottom = v->verticalMaximum();
    // The keypad flag is masked out so that Ctrl+End on the number pad counts as well.
    // Ctrl+Shift+End does not, and scrolls within the page like a plain End.
    const bool onlyCtrl = (Key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    switch (Key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        dropPendingRequest();
        NumEdit1Exit(Sender);
        break;
    case Qt::Key_PageUp:
        dropPendingRequest();
        // With top at 500 and a screen of 800 the position is held at 0; the next press finds top
        // at 0 and turns back a page. verticalMaximum is asked again there because the page now
        // shown may have another height.
        if (top != 0) {
            v->setVerticalPosition(std::max(0, top - screen));
        } else {
            v->previousPage();
            v->setVerticalPosition(v->verticalMaximum());
        }
        break;
    case Qt::Key_PageDown:
        dropPendingRequest();
        // With bottom at 1200 and a screen of 800, the presses go from 0 to 800, then to 1200,
        // then to the top of the next page. A page that fits has both values at 0, so each press
        // turns a page.
        if (top != bottom) {
            v->setVerticalPosition(std::min(bottom, top + screen));
        } else {
            v->nextPage();
            v->setVerticalPosition(0);
        }
        break;
    case Qt::Key_End:
        if (onlyCtrl)
            SpeedButton6Click(Sender);
        else
            v->setVerticalPosition(bottom);
        break;
    case Qt::Key_Home:
        if (onlyCtrl)
            SpeedButton3Click(Sender);
        else
            v->setVerticalPosition(0);
        break;
    // The arrow keys scroll within the page, held between 0 and the maximum, and leave a waiting
    // request in place.
    case Qt::Key_Left: v->setHorizontalPosition(std::max(0, v->horizontalPosition() - lineH)); break;
    case Qt::Key_Right:
        v->setHorizontalPosition(std::min(v->horizontalMaximum(), v->horizontalPosition() + lineH));
        break;
    case Qt::Key_Up: v->setVerticalPosition(std::max(0, top - lineV)); break;
    case Qt::Key_Down: v->setVerticalPosition(std::min(bottom, top + lineV)); break;
    default: break;
    }
}

// The number comes back from the viewer, so the box follows page changes made by buttons, keys or
// an outline entry.
void TCF_Preview7::ppViewer1PageChange(QObject *) { NumEdit1->setValue(ppViewer1->currentPage()); }
void TCF_Preview7::ppViewer1StatusChange(QObject *) { showStatus(); }

void TCF_Preview7::SpeedButton3Click(QObject *)
{
    // A page chosen now replaces a waiting request, which would otherwise jump to the last page or
    // open the print dialog once the generation ends.
    dropPendingRequest();
    ppViewer1->firstPage();
}

void TCF_Preview7::SpeedButton4Click(QObject *)
{
    dropPendingRequest();
    ppViewer1->previousPage();
}

void TCF_Preview7::SpeedButton5Click(QObject *)
{
    dropPendingRequest();
    ppViewer1->nextPage();
}

void TCF_Preview7::SpeedButton6Click(QObject *)
{
    // The last page is settled only when the generation ends, so a click while the viewer is busy
    // is kept instead of moving at once.
    if (!waitForGeneration(PendingRequest::Kind::LastPage))
        ppViewer1->lastPage();
}

// --- Zoom ------------------------------------------------------------------------

void TCF_Preview7::AdrockComboBox1Change(QObject *)
{
    using Zoom = reporting::PageViewer::ZoomMode;
    // The choice is recognised by its text, so the entries in the form must match these strings
    // exactly.
    const QString choice = AdrockComboBox1->currentText();
    if (choice == QStringLiteral("Largura da Página")) {
        ppViewer1->setZoomMode(Zoom::PageWidth);
    } else if (choice == QStringLiteral("Página Inteira")) {
        ppViewer1->setZoomMode(Zoom::WholePage);
    } else if (choice == QStringLiteral("Tamanho Normal")) {
        ppViewer1->setZoomPercentage(100);
    } else {
        static const QStringList percentages{QStringLiteral("10%"), QStringLiteral("25%"),  QStringLiteral("50%"),
                                             QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%")};
        // Only the listed texts are converted: "75%" loses its last character and gives 75. An
        // unknown text leaves the zoom as it is.
        if (percentages.contains(choice))
            ppViewer1->setZoomPercentage(QStringView(choice).chopped(1).toInt());
    }
    // Gives the paging keys back to the page box. Entering it does not generate the report again
    // once Executed is true.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

// --- Commands ----------------------------------------------------------------------

void TCF_Preview7::B_ImprimeClick(QObject *)
{
    // The page range offered below comes from pageCount, which is final only after the generation.
    if (waitForGeneration(PendingRequest::Kind::Print))
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (m_report) {
        const reporting::PageSetup &page = m_report->page;
        printer.setDocName(page.documentName);
        // An empty name or "Default" leaves the printer that QPrinter selected by itself.
        if (!page.printerName.isEmpty() && page.printerName != QLatin1String("Default"))
            printer.setPrinterName(page.printerName);
        printer.setPageOrientation(page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    // The upper limit is at least 1, so a viewer without pages still offers the range 1 to 1
    // rather than 1 to 0.
    if (!PrintDialog::run(printer, this, 1, std::max(1, ppViewer1->pageCount()),
                          suggestedFileName() + QStringLiteral(".pdf")))
        return;
    const reporting::ExportResult result = ppViewer1->print(printer);
    // Only a failure is reported; a successful print ends without a message.
    if (!result.ok())
        MessageService::error(result.message);
}

// --- Spreadsheet ---------------------------------------------------------------------

// Added after the print button and the print menu item, hidden until a
// report hands over its rows.
void TCF_Preview7::addSpreadsheetCommands()
{
    B_Planilha = new QToolButton(ToolBar1);
    B_Planilha->setObjectName(QStringLiteral("B_Planilha"));
    B_Planilha->setText(QStringLiteral("P&lanilha"));
    B_Planilha->setToolTip(QStringLiteral("Gravar as linhas do relatório numa planilha (XLSX ou CSV)"));
    // Size, icon size, font and palette are copied from the print button, which must therefore be
    // styled already.
    B_Planilha->setFixedSize(B_Imprime->size());
    B_Planilha->setFocusPolicy(Qt::NoFocus);
    B_Planilha->setIconSize(B_Imprime->iconSize());
    B_Planilha->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    B_Planilha->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    B_Planilha->setAutoRaise(true);
    B_Planilha->setFont(B_Imprime->font());
    B_Planilha->setPalette(B_Imprime->palette());
    if (auto *bar = qobject_cast<QHBoxLayout *>(ToolBar1->layout()))
        bar->insertWidget(bar->indexOf(B_Imprime) + 1, B_Planilha);
    Planilha1 = menuItem("Planilha1", QStringLiteral("Exportar planilha ..."), QKeySequence(Qt::CTRL | Qt::Key_E));
    PopupMenu1->insertAction(N1, Planilha1);
    // The action is added to the window as well as to the menu, so Ctrl+E works while the menu is
    // closed.
    insertAction(N1, Planilha1);
    connectGuarded(B_Planilha, &QToolButton::clicked, this, &TCF_Preview7::B_PlanilhaClick);
    // Clicking the button sends the menu item and the shortcut down the same guarded path as the
    // mouse.
    connect(Planilha1, &QAction::triggered, this, [this] { B_Planilha->click(); });
    // Starts with an empty function, which hides both the button and the menu item.
    setSpreadsheetExport({});
}

void TCF_Preview7::setSpreadsheetExport(SpreadsheetExport exportRows)
{
    m_spreadsheet.setExport(std::move(exportRows));
    const bool available = m_spreadsheet.available();
    B_Planilha->setVisible(available);
    Planilha1->setVisible(available);
    // Disabled as well as hidden, so the shortcut cannot start an export that was not given.
    Planilha1->setEnabled(available);
}

void TCF_Preview7::B_PlanilhaClick(QObject *) { m_spreadsheet.run(this, suggestedFileName()); }

// The name the report gives its files, else its print job's name.
QString TCF_Preview7::suggestedFileName() const
{
    // The name is returned without a suffix: printing appends .pdf to it, and the spreadsheet
    // command .xlsx.
    if (!m_report)
        return windowTitle();
    return m_report->info.fileName.isEmpty() ? m_report->page.documentName : m_report->info.fileName;
}

void TCF_Preview7::B_SairClick(QObject *) { close(); }
void TCF_Preview7::Imprime1Click(QObject *) { B_Imprime->click(); }
void TCF_Preview7::Irparapgina1Click(QObject *) { NumEdit1->setFocus(Qt::ShortcutFocusReason); }
void TCF_Preview7::Zoom1Click(QObject *) { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); }
void TCF_Preview7::Sair1Click(QObject *) { B_Sair->click(); }

void TCF_Preview7::done(int result)
{
    // Dropped before the dialog ends, so a generationFinished call already in the event queue
    // finds no last page or print to carry out.
    dropPendingRequest();
    QDialog::done(result);
}

} // namespace karvo
