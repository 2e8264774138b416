#pragma once
// TCF_Global_Form7: the frame of every application window of the module.
//
// A fixed-size window centred on the screen with a white tool-bar strip
// across the top (Panel_ToolBar: Panel_TopToolBar, ToolBar1 with
// Template_Separator1 and Panel_Separator_1, and the Bevel_Panel line at
// its foot) and the client area below it. In every window of the family
// Enter moves the focus to the next control in tab order, wrapping after
// the last; on a data grid (a QTableView) it selects the next column
// instead and the grid still gets the key.
//
// How a window derives from this one (the family's visual inheritance):
//
//  * The derived class inherits the class (usually through
//    TCF_Print_Form7) and so keeps every component here under the same
//    objectName; it reaches them through the members below and may change
//    their settings (a width, a caption).
//  * Its own .ui describes a plain QWidget with its controls; the
//    constructor lays it into the base's client area:
//        ui->setupUi(ClientArea);
//    and fixes the window's client size with setClientSize(w, h).
//    Tool-bar buttons of its own go to the strip with addToolBarWidget().
//  * Handlers are member functions named control + event, taking the
//    sender (B_VisualizaClick(QObject *sender)). Only the hooks a base
//    declares virtual can be replaced: here FormKeyPress, in
//    TCF_Print_Form7 its tool-bar handlers. A derived window overrides
//    one of them and calls the base version where the base's work must
//    still happen; its own handlers are plain members it wires itself.
//  * Every handler runs under karvo::runGuarded at the event boundary: a
//    SilentAbort ends it quietly, any other exception shows the standard
//    error box.

#include "session/RowSet.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QFrame;
class QTableView;

namespace Ui {
class TCF_Global_Form7;
}

namespace karvo {

class TCF_Global_Form7 : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Global_Form7(QWidget *parent = nullptr);
    ~TCF_Global_Form7() override;

    // Gives the named fields (names matched ignoring letter case) exactly
    // `Flags` and clears their required flag. A name the row set does not
    // have throws karvo::Error; the fields before it keep their new flags.
    void SetFlagField(RowSet &DataSet, const QStringList &Field, ProviderFlags Flags) const;

    // Makes the fields named in `Keys` (exact, letter case significant) the
    // record key, {pfInUpdate, pfInWhere, pfInKey}, and takes pfInWhere
    // from every other field, leaving their other flags alone.
    void SetFlagKey(RowSet &DataSet, const QStringList &Keys) const;

    // The area below the tool-bar strip that holds a derived window's own
    // controls.
    QWidget *clientArea() const { return ClientArea; }

protected:
    // Key preview: every character typed in the window passes here before
    // the focused control gets it; setting `Key` to QChar() discards it.
    virtual void FormKeyPress(QObject *Sender, QChar &Key);

    // Appends a control to ToolBar1, after what is already there.
    void addToolBarWidget(QWidget *widget);

    // Fixes the size of the window's client area (the windows of the
    // family do not resize).
    void setClientSize(int width, int height);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // The components, under their names.
    QFrame *Panel_ToolBar = nullptr;
    QFrame *Bevel_Panel = nullptr;
    QFrame *Panel_TopToolBar = nullptr;
    QFrame *ToolBar1 = nullptr;
    QWidget *Template_Separator1 = nullptr;
    QFrame *Panel_Separator_1 = nullptr;
    QWidget *ClientArea = nullptr;

private:
    bool isMyKeyEvent(QObject *watched, QEvent *event) const;
    void moveToNextControl();
    void selectNextGridColumn(QTableView *grid);

    std::unique_ptr<Ui::TCF_Global_Form7> ui;
};

} // namespace karvo
