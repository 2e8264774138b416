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

#include "lookup/LookupDialog.h"

#include <QVariant>

#include <memory>

namespace Ui {
class TF_PesquisaGlobal7;
}

namespace karvo {

enum pgStyle { pgSingle, pgWordSearch };

class TF_PesquisaGlobal7 : public lookup::LookupDialog {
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

    // The search (B_Localiza, F3, Enter in the word box); may throw.
    void B_LocalizaClick() override;
    void DBGrid1TitleClick(int column);
    void DBGrid1DblClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TF_PesquisaGlobal7> ui;

    void connectControls();
    void openRows();
    void closeRows();
    void hideRowIdColumns();
    void fillFieldBox(int DefaultField);
};

// The module-wide instance; null before the start routine and after LibExit.
extern TF_PesquisaGlobal7 *F_PesquisaGlobal7;

} // namespace karvo
