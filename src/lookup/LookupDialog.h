#pragma once
// What both lookup dialogs are besides their own rules: the search row
// (field, operator, word, letter case) and the WHERE line it makes, the
// keys of the word box, the grid's current row, the pop-up menus and the
// buttons and menu items every dialog has (OK, Cancela, Localizar).
//
// A dialog builds its form, then hands the shared controls over with
// setUpLookup; it supplies the search itself (B_LocalizaClick).

#include "lookup/LookupStatement.h"
#include "session/Query.h"
#include "session/RowSet.h"

#include <QDialog>
#include <QList>

#include <optional>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;

namespace karvo::lookup {

class LookupGridModel;

class LookupDialog : public QDialog {
    Q_OBJECT
public:
    // The controls both forms have, under their names.
    struct Controls {
        QToolButton *B_OK = nullptr;
        QToolButton *B_Cancela = nullptr;
        QToolButton *B_Localiza = nullptr;
        QComboBox *ComboBox1 = nullptr; // field box
        QComboBox *ComboBox2 = nullptr; // operator box
        QLineEdit *Word_Search = nullptr;
        QRadioButton *RadioMaiuscula = nullptr;
        QRadioButton *RadioMinuscula = nullptr;
        QTableView *grid = nullptr;
        QAction *Pesquisar1 = nullptr;
        QAction *OK1 = nullptr;
        QAction *Cancela1 = nullptr;
        QAction *Localizar1 = nullptr;
    };

    explicit LookupDialog(QWidget *parent = nullptr);
    ~LookupDialog() override;

    // The condition after the column expression of a search, with its bind value.
    Predicate Predicado(const QString &operador, const QString &valor) const;

    // Event handlers; each may throw, the connected controls run them guarded.
    void B_OKClick();
    void B_CancelaClick();
    virtual void B_LocalizaClick() = 0;
    // Localizar on a plain Enter in the word box: the search, then the grid.
    void Localizar1Click();
    // An Enter that reaches the word box itself (with Shift or Ctrl held):
    // the search; the focus stays in the box.
    void Word_SearchKeyDown();
    void Word_SearchChange();

    // The dialog's state, for the report windows' tests and the dialogs'.
    const QStringList &statement() const { return m_query.sql(); }
    const RowSet *rows() const { return m_rows ? &*m_rows : nullptr; } // cdsMain; null while closed
    int currentRow() const;                                            // -1 when the list is empty or closed
    void setCurrentRow(int row);
    QTableView *grid() const { return m_controls.grid; }
    LookupGridModel *gridModel() const { return m_model; }
    QMenu *popupMenu1() const { return m_popupMenu1; }
    QMenu *popupMenu2() const { return m_popupMenu2; }

protected:
    // Called once by the form's constructor after its controls are built:
    // the grid's model, the menus, the shared connections, the word box's keys.
    void setUpLookup(const Controls &controls);

    // The first control when the dialog shows: the word box with its text
    // selected in the word-search mode, else the grid.
    void focusFirstControl();

    bool eventFilter(QObject *watched, QEvent *event) override;

    LetterCase letterCase() const;
    // The WHERE line of the current search; its word is bound as PALAVRA.
    QString searchLine();

    Controls m_controls;
    LookupGridModel *m_model = nullptr;
    Query m_query;
    std::optional<RowSet> m_rows;
    QList<FieldDef> m_fields;      // of the rows last opened
    bool m_wordSearchMode = false; // the form's Tag

private:
    QMenu *m_popupMenu1 = nullptr;
    QMenu *m_popupMenu2 = nullptr;
};

} // namespace karvo::lookup
