/*
 * Lets the user pick one or several rows of a caller's SELECT and returns their codes as texts.
 * Open calls prepare, which opens the statement once to learn its fields and binds them to a fixed
 * set of grid columns; showing the dialog then runs the first search, and collect reads the answer
 * from the rows opened last. parametrosPesquisa is read by all these steps, so it may be reset
 * only once the answer is collected or the call has ended without one. Two flags,
 * vAtualizandoCheck and m_firstSearch, keep a search the user did not ask for from confirming a
 * lone row.
 */
#include "lookup/C_PesquisaGlobal7Report.h"

#include "ui_C_PesquisaGlobal7Report.h"

#include "framework/GuardedConnection.h"
#include "lookup/LookupGridModel.h"
#include "lookup/LookupWindow.h"
#include "lookup/WaitCursor.h"
#include "session/Errors.h"

#include <QHeaderView>
#include <QPainter>
#include <QShowEvent>

namespace karvo {

TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report = nullptr;

using namespace lookup;

namespace {

// Both names are compared with upper-cased text, so they have to stay in upper case.
const QString kActiveWord = QStringLiteral("ATIVO");
const QString kSelName = QStringLiteral("SEL");

// Small pictures of the three selection buttons: a box checked, empty, and
// half checked.
QIcon selectionPicture(int kind)
{
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 128), 1.2));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(2.5, 2.5, 11, 11));
    painter.setPen(QPen(QColor(0, 0, 128), 2));
    if (kind == 0) {
        painter.drawPolyline(QPolygonF({QPointF(5, 8), QPointF(7, 11), QPointF(11, 5)}));
    } else if (kind == 2) {
        painter.drawPolyline(QPolygonF({QPointF(5, 8), QPointF(7, 11), QPointF(11, 5)}));
        // The half-checked picture is the same tick with its lower right quarter covered by a
        // filled square.
        painter.fillRect(QRectF(8, 8, 5, 5), QColor(0, 0, 128));
    }
    return QIcon(pixmap);
}

} // namespace

// The defaults are 1-based: field 2 and operator 3 become indexes 1 and 2 in prepare. ResultField
// lies outside the record and keeps its value.
void TParametrosPesquisa::reset()
{
    Sql.clear();
    DefaultField = 2;
    DefaultOperator = 3;
    nomeCampoAtivo.clear();
    utilizaMultiplasSelecao = false;
}

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(QWidget *parent)
    : LookupDialog(parent), ui(std::make_unique<Ui::TF_PesquisaGlobal7Report>())
{
    ui->setupUi(this);
    setUpLookup({ui->B_OK, ui->B_Cancela, ui->B_Localiza, ui->ComboBox1, ui->ComboBox2, ui->Word_Search,
                 ui->RadioMaiuscula, ui->RadioMinuscula, ui->cxGrid1, ui->Pesquisar1, ui->OK1, ui->Cancela1,
                 ui->Localizar1});
    // Gives the first caller the same defaults that later callers find after a reset.
    parametrosPesquisa.reset(); // FormCreate
    setUpGrid();
    connectControls();
    ui->b_SelecionarTodos->setIcon(selectionPicture(0));
    ui->b_DesmarcarTodos->setIcon(selectionPicture(1));
    ui->b_InverterSelecao->setIcon(selectionPicture(2));
}

TF_PesquisaGlobal7Report::~TF_PesquisaGlobal7Report() = default;

void TF_PesquisaGlobal7Report::setUpGrid()
{
    // One entry of -1 (no field) per grid column; prepare and bindColumns later change them one
    // column at a time.
    QList<int> unbound;
    for (int i = 0; i < kGridColumns; ++i)
        unbound.append(-1);
    m_model->setColumnFields(unbound);
    m_model->setCheckColumn(kCheckColumn);
    ui->cxGrid1->verticalHeader()->setVisible(false);
    ui->cxGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // Stays hidden for good: bindColumns changes the visibility of columns 1 to 9 only.
    ui->cxGrid1->setColumnHidden(kActiveColumn, true);
    ui->cxGrid1->horizontalHeader()->setMinimumSectionSize(20);
    m_column1Minimum = new ColumnMinimumWidth(ui->cxGrid1, 1, 50);
    // The selected row: white text on dark blue, focused or not.
    QPalette palette = ui->cxGrid1->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, selectedRowBackground());
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    ui->cxGrid1->setPalette(palette);
}

void TF_PesquisaGlobal7Report::connectControls()
{
    // A check box's handler runs whenever its state changes, by the user or by code.
    connectGuarded(ui->chkAtivos, &QCheckBox::toggled, this, [this] { chkAtivosClick(); });
    connectGuarded(ui->chkInativos, &QCheckBox::toggled, this, [this] { chkInativosClick(); });
    connectGridDoubleClick(ui->cxGrid1, [this] { runGuarded([this] { cxGrid1DBTableView1DblClick(); }); });
    connectGuarded(ui->b_SelecionarTodos, &QToolButton::clicked, this, [this] { b_SelecionarTodosClick(); });
    connectGuarded(ui->b_DesmarcarTodos, &QToolButton::clicked, this, [this] { b_DesmarcarTodosClick(); });
    connectGuarded(ui->b_InverterSelecao, &QToolButton::clicked, this, [this] { b_InverterSelecaoClick(); });
}

// An empty optional means the user cancelled, while an empty list means a confirmed multi-choice
// dialog with nothing marked. Failures leave as exceptions.
std::optional<QStringList> TF_PesquisaGlobal7Report::Open()
{
    std::optional<QStringList> result;
    try {
        prepare();
        if (exec() == QDialog::Accepted) {
            // Collected before the reset, because collect still needs utilizaMultiplasSelecao to
            // know the mode.
            result = collect();
            parametrosPesquisa.reset();
        }
    } catch (const std::exception &) {
        // The dialog could not be prepared: the record is reset and the
        // error goes on to the caller's handler, which shows it as it shows
        // the single-choice dialog's (a lost connection or a statement
        // without SEL is not "nothing chosen").
        parametrosPesquisa.reset();
        closeRows();
        throw;
    }
    closeRows();
    return result;
}

void TF_PesquisaGlobal7Report::prepare()
{
    const bool multi = parametrosPesquisa.utilizaMultiplasSelecao;
    ui->pnlMultiplasSelecao->setVisible(multi);
    ui->cxGrid1->setColumnHidden(kCheckColumn, !multi);

    // A plain substring test on the upper-cased statement. A name set by the caller must be in
    // upper case itself, since bindColumns compares it with upper-cased field names.
    if (parametrosPesquisa.nomeCampoAtivo.isEmpty() && parametrosPesquisa.Sql.toUpper().contains(kActiveWord))
        parametrosPesquisa.nomeCampoAtivo = kActiveWord;
    // This visibility is also the state that activeFilterShown reads, so it has to be set before
    // the calls below.
    ui->pnlAtivo->setVisible(!parametrosPesquisa.nomeCampoAtivo.isEmpty());

    m_query = Query();
    buildBaseStatement();
    // Opened without any search condition, just to have the fields for the bindings; showEvent
    // queries again once the check boxes are set.
    openRows();
    // Clears the bindings left by the previous caller's statement before the new ones are made.
    for (int column = 0; column < kGridColumns; ++column)
        m_model->bindColumn(column, -1);
    m_activeField = activeFilterShown() ? m_rows->findField(parametrosPesquisa.nomeCampoAtivo) : -1;
    m_model->bindColumn(kActiveColumn, m_activeField);
    m_model->setActiveColouring(activeFilterShown(), m_activeField);

    ui->B_Localiza->setVisible(true);
    ui->Panel1->setVisible(true);
    ui->Pesquisar1->setEnabled(true);

    bindColumns();
    ui->ComboBox1->setCurrentIndex(-1);
    // Applied after bindColumns, when the active and SEL entries have left the box, so the default
    // counts only searchable fields. With CODIGO and NOME left, 2 selects NOME; a value that is
    // not a number converts to 0 and selects nothing.
    const int field = parametrosPesquisa.DefaultField.toInt() - 1;
    const int op = parametrosPesquisa.DefaultOperator.toInt() - 1;
    ui->ComboBox1->setCurrentIndex(field >= 0 && field < ui->ComboBox1->count() ? field : -1);
    ui->ComboBox2->setCurrentIndex(op >= 0 && op < ui->ComboBox2->count() ? op : -1);
    m_wordSearchMode = true;
}

// The field box gets the result's fields, the grid columns their fields:
// in multi-choice mode field i on column i (SEL on the check column), else
// field i on column i + 1. The active and SEL entries leave the field box;
// columns left without a field are hidden.
void TF_PesquisaGlobal7Report::bindColumns()
{
    const bool multi = parametrosPesquisa.utilizaMultiplasSelecao;
    ui->ComboBox1->clear();
    int activeEntry = -1;
    m_selField = -1;
    for (int i = 0; i < m_rows->fieldCount(); ++i) {
        const QString name = m_rows->fieldDef(i).name;
        ui->ComboBox1->addItem(name);
        if (name.toUpper() == parametrosPesquisa.nomeCampoAtivo)
            activeEntry = i;
        // SEL has to be the first field to land on check column 0. With 11 grid columns,
        // multi-choice mode takes up to 11 fields and single-choice mode up to 10, as column 0
        // stays free there.
        const int column = multi ? i : i + 1;
        if (column >= kGridColumns)
            throw Error(QStringLiteral("A pesquisa tem mais colunas do que a grade comporta."));
        if (multi && name.toUpper() == kSelName)
            m_selField = i;
        m_model->bindColumn(column, i);
    }
    if (activeEntry >= 0)
        ui->ComboBox1->removeItem(activeEntry);

    // The count still includes SEL but no longer the active entry. SEL, CODIGO, NOME, ATIVO in
    // multi-choice mode leaves 3, so columns 1 and 2 show and column 3, bound to ATIVO in the loop
    // above, is released and hidden. The single-choice fields CODIGO, NOME, ATIVO give 2 + 1 = 3
    // as well. This counts on the active field standing last.
    const int firstUnbound = int(ui->ComboBox1->count()) + (multi ? 0 : 1);
    for (int column = 1; column < kActiveColumn; ++column) {
        if (column >= firstUnbound)
            m_model->bindColumn(column, -1);
        ui->cxGrid1->setColumnHidden(column, column >= firstUnbound);
    }

    QHeaderView *header = ui->cxGrid1->horizontalHeader();
    if (ui->ComboBox1->count() > 3) {
        header->setSectionResizeMode(QHeaderView::Interactive);
        ui->cxGrid1->resizeColumnsToContents();
    } else {
        header->setSectionResizeMode(QHeaderView::Stretch);
    }
    // Has to come after the calls above, which set the resize mode of all columns at once.
    header->setSectionResizeMode(kCheckColumn, QHeaderView::Fixed);
    header->resizeSection(kCheckColumn, 41);
    m_column1Minimum->apply();

    // SEL leaves the box last because the column count above includes it. If the active entry
    // stood before it, that removal has already moved SEL up by one: active at 1 and SEL at 2
    // means removing entry 1.
    if (m_selField >= 0) {
        const int selEntry = activeEntry >= 0 && activeEntry < m_selField ? m_selField - 1 : m_selField;
        ui->ComboBox1->removeItem(selEntry);
    }
}

void TF_PesquisaGlobal7Report::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    vAtualizandoCheck = false;
    // Ativos is ticked before Inativos is cleared. After a use that ended with Inativos alone, the
    // reverse order would pass through a state with neither ticked and bring up the message in
    // B_LocalizaClick. A box whose state really changes here also runs a search through its
    // toggled signal.
    ui->chkAtivos->setChecked(true);
    ui->chkInativos->setChecked(false);
    focusFirstControl();
    // The first search only lists: even a single row does not close the dialog.
    m_firstSearch = true;
    // Run guarded because the search may throw, and an exception must not leave a Qt event
    // handler.
    runGuarded([this] { B_LocalizaClick(); });
    m_firstSearch = false;
}

// Cancelling, Escape and closing the window all end here. After an accept the record is left
// alone, since Open has yet to collect from it.
void TF_PesquisaGlobal7Report::done(int result)
{
    QDialog::done(result);
    if (result != QDialog::Accepted)
        parametrosPesquisa.reset();
}

void TF_PesquisaGlobal7Report::chkAtivosClick() { refreshFromCheckBox(); }

void TF_PesquisaGlobal7Report::chkInativosClick() { refreshFromCheckBox(); }

// While the flag is set, a list that shrinks to one row does not confirm the dialog. It is cleared
// on failure too; left set, it would stop the user's own searches from confirming a single match.
void TF_PesquisaGlobal7Report::refreshFromCheckBox()
{
    vAtualizandoCheck = true;
    try {
        B_LocalizaClick();
    } catch (...) {
        vAtualizandoCheck = false;
        throw;
    }
    vAtualizandoCheck = false;
}

// Asks isHidden, not isVisible: prepare calls this while the dialog is not yet on screen, when
// isVisible would be false for each of its children.
bool TF_PesquisaGlobal7Report::activeFilterShown() const { return !ui->pnlAtivo->isHidden(); }

void TF_PesquisaGlobal7Report::buildBaseStatement()
{
    m_query.setSql(wrappedStatement(kMultiChoiceWrapper, parametrosPesquisa.Sql, m_query.dialect()));
}

// The condition of the active filter, joined to the search with AND.
QString TF_PesquisaGlobal7Report::activeLine() const
{
    const bool ativos = ui->chkAtivos->isChecked();
    const bool inativos = ui->chkInativos->isChecked();
    // Both boxes ticked means no restriction. Ativos alone compares with 1 and Inativos alone with
    // 0; the case of neither is stopped by B_LocalizaClick before it gets here.
    if (ativos && inativos)
        return QString();
    // Prefers the field name as the result spells it, because a quoted name can be case-sensitive
    // and nomeCampoAtivo is in upper case.
    const QString column = m_activeField >= 0 && m_activeField < m_fields.size() ? m_fields.at(m_activeField).name
                                                                                 : parametrosPesquisa.nomeCampoAtivo;
    return QStringLiteral("AND %1 = %2")
        .arg(quotedIdentifier(column), ativos ? QStringLiteral("1") : QStringLiteral("0"));
}

void TF_PesquisaGlobal7Report::B_LocalizaClick()
{
    if (activeFilterShown() && !ui->chkAtivos->isChecked() && !ui->chkInativos->isChecked()) {
        MessageService::information(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    WaitCursor wait;
    const QString where = searchLine();
    const QString active = activeFilterShown() ? activeLine() : QString();
    // Rebuilt from the caller's SELECT for each search; appending to the previous lines would pile
    // up one active condition after another.
    buildBaseStatement();
    QStringList lines = m_query.sql();
    setSearchLine(lines, where);
    if (activeFilterShown())
        lines.append(active);
    m_query.setSql(lines);
    openRows();
    // An empty list, a check box change and the first search leave the dialog open, whatever the
    // number of rows.
    if (vAtualizandoCheck || m_firstSearch || m_rows->rowCount() == 0)
        return;
    if (m_rows->rowCount() == 1) {
        B_OKClick();
        return;
    }
    setCurrentRow(0);
}

void TF_PesquisaGlobal7Report::openRows()
{
    // If the open below throws, m_rows stays empty while the dialog remains usable; collect and
    // markRows allow for that.
    closeRows();
    m_rows.emplace(m_query.open());
    m_fields = fieldDefs(*m_rows);
    m_model->setRows(&*m_rows);
    setCurrentRow(0);
}

void TF_PesquisaGlobal7Report::closeRows()
{
    // The model is detached before the rows are destroyed. The column bindings are kept, since
    // searches reopen the same fields and only prepare binds anew.
    m_model->setRows(nullptr);
    m_rows.reset();
}

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1DblClick()
{
    if (!m_rows || m_rows->rowCount() == 0)
        return;
    // In multi-choice mode the double-clicked row joins the rows already marked; it does not
    // replace them.
    if (parametrosPesquisa.utilizaMultiplasSelecao)
        m_model->setMark(currentRow(), 1);
    B_OKClick();
}

void TF_PesquisaGlobal7Report::b_SelecionarTodosClick() { markRows(Mark::All); }
void TF_PesquisaGlobal7Report::b_DesmarcarTodosClick() { markRows(Mark::None); }
void TF_PesquisaGlobal7Report::b_InverterSelecaoClick() { markRows(Mark::Invert); }

// The marks live in the in-memory rows only; the next search reloads them.
void TF_PesquisaGlobal7Report::markRows(Mark mark)
{
    if (!m_rows || m_rows->rowCount() == 0)
        return;
    const int remembered = currentRow();
    const int sel = m_model->columnField(kCheckColumn);
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        int value = mark == Mark::All ? 1 : 0;
        // Inverting turns 0 into 1 and any other value into 0, so 1, 0, 1 becomes 0, 1, 0.
        if (mark == Mark::Invert)
            value = sel >= 0 && m_rows->toInt64(row, sel) == 0 ? 1 : 0;
        m_model->setMark(row, value);
    }
    setCurrentRow(remembered);
}

// Translates a 0-based data column into a field number by stepping over SEL. With SEL, CODIGO,
// NOME, column 0 is field 1 and column 1 is field 2; in single-choice mode m_selField is -1 and
// the numbers are equal. A negative or too large column matches nothing and throws.
int TF_PesquisaGlobal7Report::dataField(int dataColumn) const
{
    int seen = -1;
    for (int i = 0; i < m_rows->fieldCount(); ++i) {
        if (i == m_selField)
            continue;
        if (++seen == dataColumn)
            return i;
    }
    throw Error(QStringLiteral("A coluna de resultado %1 não existe na pesquisa.").arg(dataColumn));
}

QStringList TF_PesquisaGlobal7Report::collect() const
{
    QStringList list;
    if (!m_rows) {
        // The rows could not be reopened after a rejected search.
        if (!parametrosPesquisa.utilizaMultiplasSelecao)
            list.append(QString());
        return list;
    }
    const int field = dataField(ResultField);
    if (!parametrosPesquisa.utilizaMultiplasSelecao) {
        const int row = currentRow();
        // Single-choice mode returns exactly one entry, an empty text when no row is current.
        list.append(row >= 0 ? m_rows->text(row, field) : QString());
        return list;
    }
    // A lone row is the answer whether marked or not, which lets a search with one match confirm
    // it without a tick.
    if (m_rows->rowCount() == 1) {
        list.append(m_rows->text(0, field));
        return list;
    }
    if (m_selField < 0)
        throw Error(QStringLiteral("A pesquisa não tem a coluna SEL."));
    // Rows come back in list order, and only a mark of exactly 1 counts.
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        if (m_rows->toInt64(row, m_selField) == 1)
            list.append(m_rows->text(row, field));
    }
    return list;
}

} // namespace karvo
