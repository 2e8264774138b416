#include "lookup/C_PesquisaGlobal7.h"

#include "ui_C_PesquisaGlobal7.h"

#include "framework/MessageService.h"
#include "framework/ModuleWindows.h"
#include "lookup/LookupGridModel.h"
#include "lookup/LookupMenus.h"
#include "lookup/LookupWindow.h"
#include "lookup/WaitCursor.h"
#include "session/Errors.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>
#include <QMenu>

namespace karvo {

TF_PesquisaGlobal7 *F_PesquisaGlobal7 = nullptr;

using namespace lookup;

TF_PesquisaGlobal7::TF_PesquisaGlobal7(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TF_PesquisaGlobal7>()), m_query(QSqlDatabase())
{
    ui->setupUi(this);
    markModuleWindow(this);
    setModal(true);
    placeAtDesignedPosition(this);
    m_model = new LookupGridModel(this);
    ui->DBGrid1->setModel(m_model);
    QFont titles = ui->DBGrid1->horizontalHeader()->font();
    titles.setBold(true);
    ui->DBGrid1->horizontalHeader()->setFont(titles);
    ui->DBGrid1->horizontalHeader()->setSectionsClickable(true);
    ui->DBGrid1->horizontalHeader()->setHighlightSections(false);
    ui->DBGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    ui->DBGrid1->verticalHeader()->setFixedWidth(12);
    ui->ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setUpMenus();
    connectControls();
    ui->Word_Search->installEventFilter(this);
    keepAltChordsOutOf(ui->Word_Search);
}

TF_PesquisaGlobal7::~TF_PesquisaGlobal7() = default;

QTableView *TF_PesquisaGlobal7::grid() const { return ui->DBGrid1; }

void TF_PesquisaGlobal7::setUpMenus()
{
    const LookupMenus menus = setUpLookupMenus(this, ui->Pesquisar1, ui->OK1, ui->Cancela1, ui->Localizar1);
    m_popupMenu1 = menus.popupMenu1;
    m_popupMenu2 = menus.popupMenu2;
}

void TF_PesquisaGlobal7::connectControls()
{
    const auto guarded = [](auto handler) { return [handler]() { runGuarded(handler); }; };
    connect(ui->B_OK, &QToolButton::clicked, this, guarded([this] { B_OKClick(); }));
    connect(ui->B_Cancela, &QToolButton::clicked, this, guarded([this] { B_CancelaClick(); }));
    connect(ui->B_Localiza, &QToolButton::clicked, this, guarded([this] { B_LocalizaClick(); }));
    connect(ui->Pesquisar1, &QAction::triggered, this, guarded([this] { B_LocalizaClick(); }));
    connect(ui->OK1, &QAction::triggered, this, guarded([this] { B_OKClick(); }));
    connect(ui->Cancela1, &QAction::triggered, this, guarded([this] { B_CancelaClick(); }));
    connect(ui->Localizar1, &QAction::triggered, this, guarded([this] { Localizar1Click(); }));
    connect(ui->Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(); });
    connectGridDoubleClick(ui->DBGrid1, guarded([this] { DBGrid1DblClick(); }));
    connect(ui->DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { runGuarded([this, column] { DBGrid1TitleClick(column); }); });
    const auto popup = [](QMenu *menu, QWidget *widget) {
        return [menu, widget](const QPoint &pos) { menu->popup(widget->mapToGlobal(pos)); };
    };
    connect(this, &QWidget::customContextMenuRequested, this, popup(m_popupMenu1, this));
    connect(ui->DBGrid1, &QWidget::customContextMenuRequested, this, popup(m_popupMenu1, ui->DBGrid1));
    connect(ui->Word_Search, &QWidget::customContextMenuRequested, this, popup(m_popupMenu2, ui->Word_Search));
}

bool TF_PesquisaGlobal7::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->Word_Search && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Claim the key from the form's OK shortcut, then search.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                ui->Localizar1->trigger();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QVariant TF_PesquisaGlobal7::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString &OrderField)
{
    closeRows();
    m_query = Query();
    m_query.clearParams();
    QStringList lines = wrappedStatement(singleChoiceWrapper, SQL, m_query.dialect());
    if (!OrderField.isEmpty())
        lines.append(orderByLine(OrderField.trimmed()));
    m_query.setSql(lines);
    openRows();

    if (Style == pgWordSearch) {
        ui->B_Localiza->setVisible(true);
        ui->Panel1->setVisible(true);
        ui->Pesquisar1->setEnabled(true);
        fillFieldBox(DefaultField);
        ui->ComboBox2->setCurrentIndex(DefaultOperator >= 1 && DefaultOperator <= ui->ComboBox2->count()
                                           ? DefaultOperator - 1
                                           : -1);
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
    const int selected = DefaultField >= 1 && DefaultField <= ui->ComboBox1->count() ? DefaultField - 1 : -1;
    ui->ComboBox1->setCurrentIndex(selected);
    if (rowIdEntry >= 0) {
        ui->ComboBox1->removeItem(rowIdEntry);
        if (selected == rowIdEntry)
            ui->ComboBox1->setCurrentIndex(-1);
    }
}

Predicate TF_PesquisaGlobal7::Predicado(const QString &operador, const QString &valor) const
{
    return predicado(operador, valor);
}

void TF_PesquisaGlobal7::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (m_wordSearchMode) {
        ui->Word_Search->setFocus();
        ui->Word_Search->selectAll();
    } else {
        ui->DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal7::B_OKClick() { done(QDialog::Accepted); }

void TF_PesquisaGlobal7::B_CancelaClick() { done(QDialog::Rejected); }

void TF_PesquisaGlobal7::Localizar1Click()
{
    B_LocalizaClick();
    ui->DBGrid1->setFocus();
}

void TF_PesquisaGlobal7::Word_SearchChange() { ui->B_Localiza->setEnabled(!ui->Word_Search->text().isEmpty()); }

void TF_PesquisaGlobal7::DBGrid1DblClick() { B_OKClick(); }

LetterCase TF_PesquisaGlobal7::letterCase() const
{
    if (ui->RadioMaiuscula->isChecked())
        return LetterCase::Upper;
    if (ui->RadioMinuscula->isChecked())
        return LetterCase::Lower;
    return LetterCase::Exact;
}

// The WHERE line of the current search, its word bound as PALAVRA.
QString TF_PesquisaGlobal7::searchLine()
{
    const QString field = ui->ComboBox1->currentText();
    const QString operador = ui->ComboBox2->currentText();
    const LetterCase lc = letterCase();
    const FieldType type = fieldType(m_fields, field);
    const Predicate condition = Predicado(operador, applyLetterCase(ui->Word_Search->text(), lc));
    m_query.setString(wordParam, condition.value);
    return QStringLiteral("WHERE ") + columnExpression(field, type, lc, operador, m_query.dialect()) + u' '
         + condition.condition;
}

void TF_PesquisaGlobal7::B_LocalizaClick()
{
    WaitCursor wait;
    QStringList lines = m_query.sql();
    setSearchLine(lines, searchLine());
    m_query.setSql(lines);
    openRows();
    if (!m_rows || m_rows->rowCount() == 0)
        return;
    if (m_rows->rowCount() == 1) {
        B_OKClick();
        return;
    }
    goToFirstRow();
}

void TF_PesquisaGlobal7::DBGrid1TitleClick(int column)
{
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
    closeRows();
    m_rows.emplace(m_query.open());
    m_fields = fieldDefs(*m_rows);
    QList<int> fields;
    for (int i = 0; i < m_rows->fieldCount(); ++i)
        fields.append(i);
    m_model->setRows(&*m_rows);
    m_model->setColumnFields(fields);
    hideRowIdColumns();
    goToFirstRow();
}

void TF_PesquisaGlobal7::closeRows()
{
    m_model->setRows(nullptr);
    m_model->setColumnFields({});
    m_rows.reset();
}

// cdsMainAfterOpen: a ROWID column is kept in the rows but never shown.
void TF_PesquisaGlobal7::hideRowIdColumns()
{
    for (int i = 0; i < m_rows->fieldCount(); ++i)
        ui->DBGrid1->setColumnHidden(i, m_rows->fieldDef(i).name.toUpper() == QLatin1String("ROWID"));
}

void TF_PesquisaGlobal7::goToFirstRow() { setCurrentRow(0); }

int TF_PesquisaGlobal7::currentRow() const
{
    if (!m_rows || m_rows->rowCount() == 0)
        return -1;
    const QModelIndex current = ui->DBGrid1->currentIndex();
    return current.isValid() ? current.row() : 0;
}

void TF_PesquisaGlobal7::setCurrentRow(int row)
{
    if (!m_rows || row < 0 || row >= m_rows->rowCount())
        return;
    int column = 0;
    while (column < m_model->columnCount() && ui->DBGrid1->isColumnHidden(column))
        ++column;
    ui->DBGrid1->setCurrentIndex(m_model->index(row, column));
}

} // namespace karvo
