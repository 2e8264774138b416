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

#include "lookup/LookupStatement.h"
#include "session/Query.h"
#include "session/RowSet.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class QMenu;
class QTableView;

namespace Ui {
class TF_PesquisaGlobal7Report;
}

namespace karvo::lookup {
class ColumnMinimumWidth;
class LookupGridModel;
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

class TF_PesquisaGlobal7Report : public QDialog {
    Q_OBJECT
public:
    // Grid columns: the check column, nine data columns, the active column.
    static constexpr int checkColumn = 0;
    static constexpr int activeColumn = 10;
    static constexpr int gridColumns = 11;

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

    lookup::Predicate Predicado(const QString &operador, const QString &valor) const;

    // Event handlers; each may throw, the connected controls run them guarded.
    void B_OKClick();
    void B_CancelaClick();
    void B_LocalizaClick();
    void Localizar1Click();
    void Word_SearchChange();
    void chkAtivosClick();
    void chkInativosClick();
    void cxGrid1DBTableView1DblClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();

    // The dialog's state, for tests.
    const QStringList &statement() const { return m_query.sql(); }
    const RowSet *rows() const { return m_rows ? &*m_rows : nullptr; } // cdsMain; null while closed
    int currentRow() const; // -1 when the list is empty or closed
    void setCurrentRow(int row);
    QTableView *grid() const;
    lookup::LookupGridModel *gridModel() const { return m_model; }
    QMenu *popupMenu1() const { return m_popupMenu1; }
    QMenu *popupMenu2() const { return m_popupMenu2; }

    // Colours of the selected row.
    static QColor selectedRowBackground() { return QColor(10, 36, 106); }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    std::unique_ptr<Ui::TF_PesquisaGlobal7Report> ui;
    lookup::LookupGridModel *m_model = nullptr;
    lookup::ColumnMinimumWidth *m_column1Minimum = nullptr;
    QMenu *m_popupMenu1 = nullptr;
    QMenu *m_popupMenu2 = nullptr;
    Query m_query;
    std::optional<RowSet> m_rows;
    QList<FieldDef> m_fields; // of the rows last opened
    bool m_wordSearchMode = false; // the form's Tag
    bool vAtualizandoCheck = false;
    bool m_firstSearch = false;
    int m_selField = -1;
    int m_activeField = -1;

    void setUpGrid();
    void setUpMenus();
    void connectControls();
    void prepare();
    void buildBaseStatement();
    void openRows();
    void closeRows();
    void bindColumns();
    bool activeFilterShown() const;
    lookup::LetterCase letterCase() const;
    QString searchLine();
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
