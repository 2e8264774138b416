#pragma once
// TF_PesquisaGlobal7: the module's single-choice search dialog. A caller
// passes a complete SELECT; the dialog lists its rows in a read-only grid,
// lets the user narrow them with a word search (field, operator, word,
// letter case) and order them by clicking a column title, and returns one
// column's value of the row the user confirms.
//
// One instance, F_PesquisaGlobal7, created hidden by the module's start
// routine and freed by LibExit; every caller reuses it, so the word and the
// letter-case choice survive from one use to the next.

#include "lookup/LookupStatement.h"
#include "session/Query.h"
#include "session/RowSet.h"

#include <QDialog>
#include <QVariant>

#include <memory>
#include <optional>

class QMenu;
class QTableView;

namespace Ui {
class TF_PesquisaGlobal7;
}

namespace karvo::lookup {
class LookupGridModel;
}

namespace karvo {

enum pgStyle { pgSingle, pgWordSearch };

class TF_PesquisaGlobal7 : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal7() override;

    // Shows the dialog modally over SQL and returns the value of column
    // ResultField (1-based, a ROWID column counted) of the confirmed row;
    // a null variant when the user cancels or confirms an empty list.
    // DefaultField (1-based, ROWID counted) and DefaultOperator (1-based)
    // preselect the field and operator boxes in pgWordSearch; OrderField
    // names the column the rows are first ordered by (empty: none).
    // A statement the database rejects throws karvo::DatabaseError before
    // the dialog is shown.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField);

    // The condition after the column expression of a search, with its bind value.
    lookup::Predicate Predicado(const QString &operador, const QString &valor) const;

    // Event handlers; each may throw, the connected controls run them guarded.
    void B_OKClick();
    void B_CancelaClick();
    void B_LocalizaClick();
    void DBGrid1TitleClick(int column);
    void DBGrid1DblClick();
    void Localizar1Click();
    void Word_SearchChange();

    // The dialog's state, for the report windows' tests and this one's.
    const QStringList &statement() const { return m_query.sql(); }
    const RowSet *rows() const { return m_rows ? &*m_rows : nullptr; } // cdsMain; null while closed
    int currentRow() const; // -1 when the list is empty or closed
    void setCurrentRow(int row);
    QTableView *grid() const;
    QMenu *popupMenu1() const { return m_popupMenu1; }
    QMenu *popupMenu2() const { return m_popupMenu2; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TF_PesquisaGlobal7> ui;
    lookup::LookupGridModel *m_model = nullptr;
    QMenu *m_popupMenu1 = nullptr;
    QMenu *m_popupMenu2 = nullptr;
    Query m_query;
    std::optional<RowSet> m_rows;
    QList<FieldDef> m_fields; // of the rows last opened
    bool m_wordSearchMode = false; // the form's Tag

    void setUpMenus();
    void connectControls();
    void openRows();
    void closeRows();
    void hideRowIdColumns();
    void fillFieldBox(int DefaultField);
    lookup::LetterCase letterCase() const;
    QString searchLine();
    void goToFirstRow();
};

// The module-wide instance; null before the start routine and after LibExit.
extern TF_PesquisaGlobal7 *F_PesquisaGlobal7;

} // namespace karvo
