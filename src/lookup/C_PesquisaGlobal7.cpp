/*
 * Runs a caller's SELECT in a reusable modal dialog and hands back one value of the confirmed row.
 * Open wraps the statement, opens the rows and shows the dialog; while it is up, a search or a
 * title click edits the lines held by m_query and opens the rows again, so the result comes from
 * whichever rows were opened last. The grid model is given a pointer into m_rows, so it is
 * detached before those rows are destroyed.
 */
#include "lookup/C_PesquisaGlobal7.h"

#include "ui_C_PesquisaGlobal7.h"

#include "framework/GuardedConnection.h"
#include "lookup/LookupGridModel.h"
#include "lookup/LookupWindow.h"
#include "lookup/WaitCursor.h"
#include "session/Errors.h"

#include <QHeaderView>
#include <QShowEvent>

namespace karvo {

TF_PesquisaGlobal7 *F_PesquisaGlobal7 = nullptr;

using namespace lookup;

TF_PesquisaGlobal7::TF_PesquisaGlobal7(QWidget *parent)
    : LookupDialog(parent), ui(std::make_unique<Ui::TF_PesquisaGlobal7>())
{
    // The widgets exist only after setupUi, so setUpLookup, which is handed them, has to follow
    // it.
    ui->setupUi(this);
    setUpLookup({ui->B_OK, ui->B_Cancela, ui->B_Localiza, ui->ComboBox1, ui->ComboBox2, ui->Word_Search,
                 ui->RadioMaiuscula, ui->RadioMinuscula, ui->DBGrid1, ui->Pesquisar1, ui->OK1, ui->Cancela1,
                 ui->Localizar1});
    QFont titles = ui->DBGrid1->horizontalHeader()->font();
    titles.setBold(true);
    ui->DBGrid1->horizontalHeader()->setFont(titles);
    ui->DBGrid1->horizontalHeader()->setSectionsClickable(true);
    ui->DBGrid1->horizontalHeader()->setHighlightSections(false);
    ui->DBGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    ui->DBGrid1->verticalHeader()->setFixedWidth(12);
    // Keeps the box's width independent of the field names, which change with the statement.
    ui->ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connectControls();
}

// Defaulted here because the unique_ptr needs the complete Ui class to delete it, and the header
// only forward-declares that class.
TF_PesquisaGlobal7::~TF_PesquisaGlobal7() = default;

void TF_PesquisaGlobal7::connectControls()
{
    connectGridDoubleClick(ui->DBGrid1, [this] { runGuarded([this] { DBGrid1DblClick(); }); });
    connectGuarded(ui->DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
                   [this](int column) { DBGrid1TitleClick(column); });
}

QVariant TF_PesquisaGlobal7::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString &OrderField)
{
    closeRows();
    m_query = Query();
    m_query.clearParams();
    QStringList lines = wrappedStatement(kSingleChoiceWrapper, SQL, m_query.dialect());
    if (!OrderField.isEmpty())
        lines.append(orderByLine(OrderField.trimmed()));
    m_query.setSql(lines);
    // Opened before the dialog is shown: fillFieldBox needs the fields, and a rejected statement
    // leaves Open before exec.
    openRows();

    if (Style == pgWordSearch) {
        ui->B_Localiza->setVisible(true);
        ui->Panel1->setVisible(true);
        ui->Pesquisar1->setEnabled(true);
        fillFieldBox(DefaultField);
        // The 1-based default becomes a 0-based index: 3 selects entry 2, while 0 or a number past
        // the last operator selects nothing.
        ui->ComboBox2->setCurrentIndex(
            DefaultOperator >= 1 && DefaultOperator <= ui->ComboBox2->count() ? DefaultOperator - 1 : -1);
        m_wordSearchMode = true;
    } else {
        ui->B_Localiza->setVisible(false);
        ui->Panel1->setVisible(false);
        ui->Pesquisar1->setEnabled(false);
        m_wordSearchMode = false;
    }

    QVariant result;
    if (exec() == QDialog::Accepted && m_rows && currentRow() >= 0) {
        const int field = ResultField - 1;
        if (field < 0 || field >= m_rows->fieldCount()) {
            // The throw skips the closeRows at the end of Open, so the rows are released here.
            closeRows();
            throw Error(QStringLiteral("A coluna de resultado %1 não existe na pesquisa.").arg(ResultField));
        }
        result = m_rows->value(currentRow(), field);
    }
    closeRows();
    return result;
}

// Every field in its order, the preselection counted over all of them, then
// the ROWID entry (the last one so named) taken out.
void TF_PesquisaGlobal7::fillFieldBox(int DefaultField)
{
    ui->ComboBox1->clear();
    int rowIdEntry = -1;
    for (int i = 0; i < m_rows->fieldCount(); ++i) {
        const QString name = m_rows->fieldDef(i).name;
        ui->ComboBox1->addItem(name);
        if (name.toUpper() == QLatin1String("ROWID"))
            rowIdEntry = i;
    }
    // With the fields ROWID, CODIGO, NOME and a DefaultField of 2, index 1 (CODIGO) is selected;
    // removing ROWID then moves it to index 0, still CODIGO. A default that points at ROWID itself
    // ends with no selection, since the box would otherwise settle on a neighbouring entry.
    const int selected = DefaultField >= 1 && DefaultField <= ui->ComboBox1->count() ? DefaultField - 1 : -1;
    ui->ComboBox1->setCurrentIndex(selected);
    if (rowIdEntry >= 0) {
        ui->ComboBox1->removeItem(rowIdEntry);
        if (selected == rowIdEntry)
            ui->ComboBox1->setCurrentIndex(-1);
    }
}

void TF_PesquisaGlobal7::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        focusFirstControl();
}

void TF_PesquisaGlobal7::DBGrid1DblClick() { B_OKClick(); }

void TF_PesquisaGlobal7::B_LocalizaClick()
{
    WaitCursor wait;
    // Starts from the current lines, not from the caller's SELECT, so an order chosen by a title
    // click is carried into the search.
    QStringList lines = m_query.sql();
    setSearchLine(lines, searchLine());
    m_query.setSql(lines);
    openRows();
    if (!m_rows || m_rows->rowCount() == 0)
        return;
    // A single match is confirmed at once and closes the search; with no match the dialog stays
    // open for another word.
    if (m_rows->rowCount() == 1) {
        B_OKClick();
        return;
    }
    setCurrentRow(0);
}

void TF_PesquisaGlobal7::DBGrid1TitleClick(int column)
{
    // A column without a field gives a negative number, and the click is then ignored.
    const int field = m_model->columnField(column);
    if (!m_rows || field < 0)
        return;
    WaitCursor wait;
    QStringList lines = m_query.sql();
    setOrderLine(lines, orderByLine(m_rows->fieldDef(field).name));
    m_query.setSql(lines);
    openRows();
}

// Reopens cdsMain from the statement. On failure the rows stay closed (an
// empty grid) and the error goes on to the caller.
void TF_PesquisaGlobal7::openRows()
{
    // The old rows go first, so a failing open cannot leave the grid showing the result of an
    // earlier statement.
    closeRows();
    m_rows.emplace(m_query.open());
    m_fields = fieldDefs(*m_rows);
    QList<int> fields;
    for (int i = 0; i < m_rows->fieldCount(); ++i)
        fields.append(i);
    m_model->setRows(&*m_rows);
    // Column i shows field i; hideRowIdColumns relies on this when it uses a field number as a
    // column number.
    m_model->setColumnFields(fields);
    hideRowIdColumns();
    setCurrentRow(0);
}

void TF_PesquisaGlobal7::closeRows()
{
    // The model lets go of the rows before reset destroys them; in the other order it would keep a
    // dangling pointer.
    m_model->setRows(nullptr);
    m_model->setColumnFields({});
    m_rows.reset();
}

// cdsMainAfterOpen: a ROWID column is kept in the rows but never shown.
void TF_PesquisaGlobal7::hideRowIdColumns()
{
    // Sets the state of each column both ways, so nothing depends on what an earlier statement
    // hid.
    for (int i = 0; i < m_rows->fieldCount(); ++i)
        ui->DBGrid1->setColumnHidden(i, m_rows->fieldDef(i).name.toUpper() == QLatin1String("ROWID"));
}

} // namespace karvo
