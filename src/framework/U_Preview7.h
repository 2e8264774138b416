#pragma once
// TCF_Preview7: the window that shows a report on screen before printing.
//
// A report window creates it, hands it a report through Execute (modal)
// and releases it afterwards. The window generates the report into its
// page viewer the first time the page box (NumEdit1) is entered, which
// happens on its own when the window opens, and lets the user page
// (buttons, the page box and its keys), zoom and print through the system
// print dialog. Esc, "Sair" or the close box end it at once, dropping a
// request that waits for the generation.

#include "framework/PendingRequest.h"
#include "framework/SpreadsheetCommand.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QToolButton;

namespace Ui {
class TCF_Preview7;
}

namespace karvo {

class OutlinePanel;
class SearchBar;
class TNumEdit;

namespace reporting {
class PageViewer;
class Report;
} // namespace reporting

class TCF_Preview7 : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Preview7(QWidget *parent = nullptr);
    ~TCF_Preview7() override;

    // Shows `Report` modally and returns when the window is closed. The
    // report must outlive the window's showing.
    void Execute(reporting::Report &Report);

    // What Execute does before waiting: gives the report to the viewer and
    // shows the window, maximised, without waiting for it to close. Tests
    // drive the window through it.
    void Open(reporting::Report &Report);

    // True once the report has been generated during this showing.
    bool executed() const { return Executed; }

    // Writes the report's rows to the spreadsheet file it is given (.xlsx
    // or .csv). A report that sets one gets the "Planilha" button and menu
    // item; without one they stay hidden.
    using SpreadsheetExport = SpreadsheetCommand::Export;
    void setSpreadsheetExport(SpreadsheetExport exportRows);

    // Handlers, each taking the object that raised the event.
    void FormShow(QObject *Sender);
    void NumEdit1Enter(QObject *Sender);
    void NumEdit1Exit(QObject *Sender);
    void NumEdit1KeyDown(QObject *Sender, const QKeyEvent &Key);
    void ppViewer1PageChange(QObject *Sender);
    void ppViewer1StatusChange(QObject *Sender);
    void SpeedButton3Click(QObject *Sender);
    void SpeedButton4Click(QObject *Sender);
    void SpeedButton5Click(QObject *Sender);
    void SpeedButton6Click(QObject *Sender);
    void AdrockComboBox1Change(QObject *Sender);
    void B_ImprimeClick(QObject *Sender);
    void B_SairClick(QObject *Sender);
    void Imprime1Click(QObject *Sender);
    void Irparapgina1Click(QObject *Sender);
    void Zoom1Click(QObject *Sender);
    void Sair1Click(QObject *Sender);
    void B_PlanilhaClick(QObject *Sender);

    // The components, under their names.
    QFrame *ToolBar1 = nullptr;
    QToolButton *B_Sair = nullptr;
    QToolButton *B_Imprime = nullptr;
    QFrame *ToolButton7 = nullptr;
    QFrame *Panel4 = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Label2 = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    TNumEdit *NumEdit1 = nullptr;
    QToolButton *SpeedButton5 = nullptr;
    QToolButton *SpeedButton6 = nullptr;
    QFrame *Panel3 = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *AdrockComboBox1 = nullptr;
    reporting::PageViewer *ppViewer1 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *L_Status = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *N1 = nullptr;
    QAction *Irparapgina1 = nullptr;
    QAction *Zoom1 = nullptr;
    QAction *N3 = nullptr;
    QAction *Sair1 = nullptr;
    // The spreadsheet export: a tool button after "Imprime" and a menu item.
    QToolButton *B_Planilha = nullptr;
    QAction *Planilha1 = nullptr;

    // Finding one's way in a long report (U_Preview7Localizar.cpp): the
    // search row (Ctrl+F, F3, Shift+F3) and the outline panel, hidden until
    // B_Indice or its menu item shows it.
    void B_IndiceClick(QObject *Sender);
    void Indice1Click(QObject *Sender);
    void Pesquisar1Click(QObject *Sender);
    void ProximaOcorrencia1Click(QObject *Sender);
    void OcorrenciaAnterior1Click(QObject *Sender);

    SearchBar *PainelPesquisa = nullptr;
    OutlinePanel *PainelIndice = nullptr;
    QToolButton *B_Indice = nullptr;
    QAction *N4 = nullptr;
    QAction *Pesquisar1 = nullptr;
    QAction *ProximaOcorrencia1 = nullptr;
    QAction *OcorrenciaAnterior1 = nullptr;
    QAction *Indice1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    // However the window closes, a request still waiting is dropped.
    void done(int result) override;

private:
    void takeComponents();
    void styleComponents();
    void buildMenu();
    void connectHandlers();
    void addFindingTools();
    QAction *menuItem(const char *name, const QString &caption, const QKeySequence &shortcut);
    void giveReport(reporting::Report &Report);
    int typedPageNumber() const;
    void addSpreadsheetCommands();
    QString suggestedFileName() const;

    SpreadsheetCommand m_spreadsheet;

    bool waitForGeneration(PendingRequest::Kind request);
    void dropPendingRequest();
    void runPendingRequest();
    void showStatus();

    std::unique_ptr<Ui::TCF_Preview7> ui;
    reporting::Report *m_report = nullptr;
    bool Executed = false;
    PendingRequest m_request;
};

// The preview window of the report being previewed, while it is open.
extern QPointer<TCF_Preview7> CF_Preview7;

} // namespace karvo
