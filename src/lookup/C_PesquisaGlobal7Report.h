#pragma once
// TF_PesquisaGlobal7Report: the module's multi-choice search dialog, with
// which the report filters pick codes. The caller writes its SELECT (and,
// when it wants, a few other settings) into parametrosPesquisa and calls
// Open; the dialog lists the rows, runs a first search at once and returns
// the chosen code or codes as texts.
//
// Besides the word search of the single-choice dialog it has a multi-choice
// mode (a check column bound to the statement's SEL column, buttons that
// mark, unmark or invert every row) and an active/inactive filter (when the
// statement has an active column, "Ativos" and "Inativos" restrict the list
// and inactive rows are drawn in red).
//
// One instance, F_PesquisaGlobal7Report, created hidden by the module's
// start routine and freed by LibExit.

#include "lookup/LookupDialog.h"

#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace Ui {
class TF_PesquisaGlobal7Report;
}

namespace karvo::lookup {
class ColumnMinimumWidth;
}

namespace karvo {

// The caller's settings for one call; reset after every call.
struct TParametrosPesquisa {
    QString Sql;
    QVariant DefaultField;    // 1-based among the searchable columns (SEL and the active column not counted)
    QVariant DefaultOperator; // 1-based in the operator list
    QString nomeCampoAtivo;   // upper case; empty: "ATIVO" when the statement mentions it
    bool utilizaMultiplasSelecao = false;

    void reset();
};

class TF_PesquisaGlobal7Report : public lookup::LookupDialog {
    Q_OBJECT
public:
    // Grid columns: the check column, nine data columns, the active column.
    static constexpr int kCheckColumn = 0;
    static constexpr int kActiveColumn = 10;
    static constexpr int kGridColumns = 11;

    explicit TF_PesquisaGlobal7Report(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal7Report() override;

    TParametrosPesquisa parametrosPesquisa;
    int ResultField = 0; // 0-based among the data columns (SEL not counted); never reset

    // Shows the dialog modally. Nothing when the user cancels or when the
    // dialog cannot be prepared (the statement fails, or has more columns
    // than the grid holds); otherwise the chosen values as texts (a null
    // value as an empty text): one entry in single-choice mode, one per
    // marked row (or the only row) in multi-choice mode.
    std::optional<QStringList> Open();

    // Event handlers; each may throw, the connected controls run them guarded.
    void B_LocalizaClick() override;
    void chkAtivosClick();
    void chkInativosClick();
    void cxGrid1DBTableView1DblClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();

    // Colours of the selected row.
    static QColor selectedRowBackground() { return QColor(10, 36, 106); }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    std::unique_ptr<Ui::TF_PesquisaGlobal7Report> ui;
    lookup::ColumnMinimumWidth *m_column1Minimum = nullptr;
    bool vAtualizandoCheck = false;
    bool m_firstSearch = false;
    int m_selField = -1;
    int m_activeField = -1;

    void setUpGrid();
    void connectControls();
    void prepare();
    void buildBaseStatement();
    void openRows();
    void closeRows();
    void bindColumns();
    bool activeFilterShown() const;
    QString activeLine() const;
    void refreshFromCheckBox();
    QStringList collect() const;
    int dataField(int dataColumn) const;
    enum class Mark { All, None, Invert };
    void markRows(Mark mark);
};

// The module-wide instance; null before the start routine and after LibExit.
extern TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report;

} // namespace karvo
