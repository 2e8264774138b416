#pragma once
// TCF_Print_Form7: the base of every report window.
//
// Adds to the base form (see C_Global_Form7.h for how windows derive) the
// tool-bar buttons B_Visualiza, B_Imprime and B_Sair, the print dialog
// PrintDialog1, the menu Print_PopupMenu with the same commands, and the
// run guard.
//
// Contract with a derived report window:
//
//  * It overrides B_VisualizaClick(QObject *Sender), the report run, and
//    first calls TCF_Print_Form7::B_VisualizaClick(Sender).
//  * One handler serves both buttons: it also overrides
//        void B_ImprimeClick(QObject *Sender) override { B_VisualizaClick(Sender); }
//    and tells them apart by Sender: B_Visualiza previews on screen,
//    B_Imprime prints. Sender is the button also when the command came
//    from a menu item.
//  * It never connects to the buttons' clicked signals itself. The base
//    wires each button to its guard wrapper (ChamaVisualizaFilho,
//    ChamaImprimeFilho), which
//      1. takes the focus off the focused control, so the edit being left
//         runs its exit check (lookups, range checks) before the run reads
//         the filters;
//      2. ends with a silent abort when a run is already in progress
//         (BotaoClicado), so a second command is dropped without a word;
//      3. sets BotaoClicado, calls the derived handler with the same
//         Sender, and clears BotaoClicado however the handler ends.
//    The wrapper runs under karvo::runGuarded: an exception of the
//    handler shows the standard error box, and the next click works.
//  * Before the derived handler runs, the guard checks the session's
//    connection and opens it again when the server dropped it since the
//    last statement (Global_Library::verificaConexao).
//  * A report query that may run long is opened with AbreConsulta: it runs
//    on a worker connection while this thread's event loop keeps the
//    windows alive, with a cancel window over the report window.
//  * Exit checks of its controls (focus-out handlers) run under their own
//    karvo::runGuarded, as every handler does.

#include "framework/C_Global_Form7.h"

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPrinter;
class QToolButton;
class QFrame;

namespace Ui {
class TCF_Print_Form7;
}

namespace karvo {

namespace reporting {
class Report;
}
class BackgroundQuery;
class Query;
class RowSet;

class TCF_Print_Form7 : public TCF_Global_Form7 {
    Q_OBJECT
public:
    explicit TCF_Print_Form7(QWidget *parent = nullptr);
    ~TCF_Print_Form7() override;

    // True while a guarded preview or print run is in progress.
    bool botaoClicado() const { return BotaoClicado; }

    // Makes Print_PopupMenu the window's context menu, which also makes
    // its shortcuts act in the window. No report window does this.
    void usePrintPopupMenu();

    // Hooks replaced by the derived window; here they do nothing.
    virtual void B_VisualizaClick(QObject *Sender);
    virtual void B_ImprimeClick(QObject *Sender);
    // Closes the window.
    virtual void B_SairClick(QObject *Sender);
    // Runs PrintDialog1; the choice is not used. Not wired to a control.
    virtual void B_ConfiguraClick(QObject *Sender);
    // Closes the window. Not wired to a control.
    virtual void ToolButton6Click(QObject *Sender);

    // Shows `Report` in a new preview window, modally, and releases the
    // window afterwards (also when the preview fails).
    void Preview(QObject *Sender, reporting::Report &Report);

    // Opens `query` on a worker connection and waits for its rows with the
    // event loop running. When `janela` is shown, a modal window
    // "ProgressoConsulta" ("Consultando o banco de dados...") appears over
    // it after a moment, with a "Cancelar" button when the server can be
    // asked to stop the statement. A cancelled query shows "Consulta
    // cancelada pelo usuário." and ends the action with a silent abort; a
    // database error is thrown with the server's message.
    static RowSet AbreConsulta(const Query &query, QWidget *janela);
    // Waits for a query started earlier as AbreConsulta waits for its own
    // (the same cancel window, messages and errors); at once when it is
    // already over. Also with ConsultasNaSessao: the query has its own
    // worker connection then.
    static RowSet AguardaConsulta(BackgroundQuery &consulta, QWidget *janela);
    // While one lives, AbreConsulta runs its statements on the session's
    // own connection instead. For the batch export: it shows no window, so
    // there is nothing to repaint and no one to cancel, and a worker
    // connection would only add its opening and set-up (login, role,
    // national language, company) to each of its queries.
    class ConsultasNaSessao {
    public:
        ConsultasNaSessao();
        ~ConsultasNaSessao();
        ConsultasNaSessao(const ConsultasNaSessao &) = delete;
        ConsultasNaSessao &operator=(const ConsultasNaSessao &) = delete;

    private:
        bool m_anterior;
    };
    // The window a query's cancel window goes over: the active modal
    // window (a preview), else the active window, else the preview or the
    // report window shown; none in a batch run.
    static QWidget *janelaDaConsulta();
    // How long a query runs before its cancel window shows (ms).
    static constexpr int kEsperaAntesDoProgresso = 300;

    // The menu items click their buttons, so the guard applies to them.
    void Visualiza1Click(QObject *Sender);
    void Imprime1Click(QObject *Sender);
    void Sair1Click(QObject *Sender);

    QToolButton *B_Visualiza = nullptr;
    QToolButton *B_Imprime = nullptr;
    QFrame *Template_Separator2 = nullptr;
    QToolButton *B_Sair = nullptr;
    QMenu *Print_PopupMenu = nullptr;
    QAction *Visualiza1 = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *N2 = nullptr;
    QAction *Sair1 = nullptr;

protected:
    using ChildHandler = std::function<void(QObject *Sender)>;

    // The print settings PrintDialog1 works on.
    QPrinter &PrintDialog1Printer();

    // The guard wrappers that the buttons are wired to.
    void ChamaVisualizaFilho(QObject *Sender);
    void ChamaImprimeFilho(QObject *Sender);

    bool BotaoClicado = false;
    // The handlers the wrappers call: B_VisualizaClick and B_ImprimeClick.
    ChildHandler EventoVisualizaFilho;
    ChildHandler EventoImprimeFilho;

private:
    void FormCreate();
    void buildToolBar();
    void buildMenu();
    void runChild(const ChildHandler &handler, QObject *Sender);

    std::unique_ptr<Ui::TCF_Print_Form7> ui;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace karvo
