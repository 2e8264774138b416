#include "lookup/C_PesquisaGlobal7Report.h"

#include "ui_C_PesquisaGlobal7Report.h"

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
#include <QPainter>

namespace karvo {

TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report = nullptr;

using namespace lookup;

namespace {

const QString activeWord = QStringLiteral("ATIVO");
const QString selName = QStringLiteral("SEL");

// Small pictures of the three selection buttons: a box checked, empty, and
// half checked.
QIcon selectionPicture(int kind)
{
    QPixmap pixmap(16, 16);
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
        painter.fillRect(QRectF(8, 8, 5, 5), QColor(0, 0, 128));
    }
    return QIcon(pixmap);
}

} // namespace

void TParametrosPesquisa::reset()
{
    Sql.clear();
    DefaultField = 2;
    DefaultOperator = 3;
    nomeCampoAtivo.clear();
    utilizaMultiplasSelecao = false;
}

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TF_PesquisaGlobal7Report>()), m_query(QSqlDatabase())
{
    ui->setupUi(this);
    markModuleWindow(this);
    setModal(true);
    placeAtDesignedPosition(this);
    parametrosPesquisa.reset(); // FormCreate
    setUpGrid();
    setUpMenus();
    connectControls();
    ui->b_SelecionarTodos->setIcon(selectionPicture(0));
    ui->b_DesmarcarTodos->setIcon(selectionPicture(1));
    ui->b_InverterSelecao->setIcon(selectionPicture(2));
    ui->Word_Search->installEventFilter(this);
    keepAltChordsOutOf(ui->Word_Search);
}

TF_PesquisaGlobal7Report::~TF_PesquisaGlobal7Report() = default;

QTableView *TF_PesquisaGlobal7Report::grid() const { return ui->cxGrid1; }

void TF_PesquisaGlobal7Report::setUpGrid()
{
    m_model = new LookupGridModel(this);
    QList<int> unbound;
    for (int i = 0; i < gridColumns; ++i)
        unbound.append(-1);
    m_model->setColumnFields(unbound);
    m_model->setCheckColumn(checkColumn);
    ui->cxGrid1->setModel(m_model);
    ui->cxGrid1->verticalHeader()->setVisible(false);
    ui->cxGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    ui->cxGrid1->setColumnHidden(activeColumn, true);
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

void TF_PesquisaGlobal7Report::setUpMenus()
{
    const LookupMenus menus = setUpLookupMenus(this, ui->Pesquisar1, ui->OK1, ui->Cancela1, ui->Localizar1);
    m_popupMenu1 = menus.popupMenu1;
    m_popupMenu2 = menus.popupMenu2;
}

void TF_PesquisaGlobal7Report::connectControls()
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
    // A check box's handler runs whenever its state changes, by the user or by code.
    connect(ui->chkAtivos, &QCheckBox::toggled, this, guarded([this] { chkAtivosClick(); }));
    connect(ui->chkInativos, &QCheckBox::toggled, this, guarded([this] { chkInativosClick(); }));
    connectGridDoubleClick(ui->cxGrid1, guarded([this] { cxGrid1DBTableView1DblClick(); }));
    connect(ui->b_SelecionarTodos, &QToolButton::clicked, this, guarded([this] { b_SelecionarTodosClick(); }));
    connect(ui->b_DesmarcarTodos, &QToolButton::clicked, this, guarded([this] { b_DesmarcarTodosClick(); }));
    connect(ui->b_InverterSelecao, &QToolButton::clicked, this, guarded([this] { b_InverterSelecaoClick(); }));
    const auto popup = [](QMenu *menu, QWidget *widget) {
        return [menu, widget](const QPoint &pos) { menu->popup(widget->mapToGlobal(pos)); };
    };
    connect(this, &QWidget::customContextMenuRequested, this, popup(m_popupMenu1, this));
    connect(ui->cxGrid1, &QWidget::customContextMenuRequested, this, popup(m_popupMenu1, ui->cxGrid1));
    connect(ui->Word_Search, &QWidget::customContextMenuRequested, this, popup(m_popupMenu2, ui->Word_Search));
}

bool TF_PesquisaGlobal7Report::eventFilter(QObject *watched, QEvent *event)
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

std::optional<QStringList> TF_PesquisaGlobal7Report::Open()
{
    std::optional<QStringList> result;
    try {
        prepare();
        if (exec() == QDialog::Accepted) {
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
    ui->cxGrid1->setColumnHidden(checkColumn, !multi);

    if (parametrosPesquisa.nomeCampoAtivo.isEmpty() && parametrosPesquisa.Sql.toUpper().contains(activeWord))
        parametrosPesquisa.nomeCampoAtivo = activeWord;
    ui->pnlAtivo->setVisible(!parametrosPesquisa.nomeCampoAtivo.isEmpty());

    m_query = Query();
    buildBaseStatement();
    openRows();
    for (int column = 0; column < gridColumns; ++column)
        m_model->bindColumn(column, -1);
    m_activeField = activeFilterShown() ? m_rows->findField(parametrosPesquisa.nomeCampoAtivo) : -1;
    m_model->bindColumn(activeColumn, m_activeField);
    m_model->setActiveColouring(activeFilterShown(), m_activeField);

    ui->B_Localiza->setVisible(true);
    ui->Panel1->setVisible(true);
    ui->Pesquisar1->setEnabled(true);

    bindColumns();
    ui->ComboBox1->setCurrentIndex(-1);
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
        const int column = multi ? i : i + 1;
        if (column >= gridColumns)
            throw Error(QStringLiteral("A pesquisa tem mais colunas do que a grade comporta."));
        if (multi && name.toUpper() == selName)
            m_selField = i;
        m_model->bindColumn(column, i);
    }
    if (activeEntry >= 0)
        ui->ComboBox1->removeItem(activeEntry);

    const int firstUnbound = int(ui->ComboBox1->count()) + (multi ? 0 : 1);
    for (int column = 1; column < activeColumn; ++column) {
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
    header->setSectionResizeMode(checkColumn, QHeaderView::Fixed);
    header->resizeSection(checkColumn, 41);
    m_column1Minimum->apply();

    if (m_selField >= 0) {
        const int selEntry = activeEntry >= 0 && activeEntry < m_selField ? m_selField - 1 : m_selField;
        ui->ComboBox1->removeItem(selEntry);
    }
}

lookup::Predicate TF_PesquisaGlobal7Report::Predicado(const QString &operador, const QString &valor) const
{
    return predicado(operador, valor);
}

void TF_PesquisaGlobal7Report::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    vAtualizandoCheck = false;
    ui->chkAtivos->setChecked(true);
    ui->chkInativos->setChecked(false);
    if (m_wordSearchMode) {
        ui->Word_Search->setFocus();
        ui->Word_Search->selectAll();
    } else {
        ui->cxGrid1->setFocus();
    }
    // The first search only lists: even a single row does not close the dialog.
    m_firstSearch = true;
    runGuarded([this] { B_LocalizaClick(); });
    m_firstSearch = false;
}

void TF_PesquisaGlobal7Report::done(int result)
{
    QDialog::done(result);
    if (result != QDialog::Accepted)
        parametrosPesquisa.reset();
}

void TF_PesquisaGlobal7Report::B_OKClick() { done(QDialog::Accepted); }

void TF_PesquisaGlobal7Report::B_CancelaClick() { done(QDialog::Rejected); }

void TF_PesquisaGlobal7Report::Localizar1Click()
{
    B_LocalizaClick();
    ui->cxGrid1->setFocus();
}

void TF_PesquisaGlobal7Report::Word_SearchChange() { ui->B_Localiza->setEnabled(!ui->Word_Search->text().isEmpty()); }

void TF_PesquisaGlobal7Report::chkAtivosClick() { refreshFromCheckBox(); }

void TF_PesquisaGlobal7Report::chkInativosClick() { refreshFromCheckBox(); }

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

bool TF_PesquisaGlobal7Report::activeFilterShown() const { return !ui->pnlAtivo->isHidden(); }

LetterCase TF_PesquisaGlobal7Report::letterCase() const
{
    if (ui->RadioMaiuscula->isChecked())
        return LetterCase::Upper;
    if (ui->RadioMinuscula->isChecked())
        return LetterCase::Lower;
    return LetterCase::Exact;
}

void TF_PesquisaGlobal7Report::buildBaseStatement()
{
    m_query.setSql(wrappedStatement(multiChoiceWrapper, parametrosPesquisa.Sql, m_query.dialect()));
}

QString TF_PesquisaGlobal7Report::searchLine()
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

// The condition of the active filter, joined to the search with AND.
QString TF_PesquisaGlobal7Report::activeLine() const
{
    const bool ativos = ui->chkAtivos->isChecked();
    const bool inativos = ui->chkInativos->isChecked();
    if (ativos && inativos)
        return QString();
    const QString column = m_activeField >= 0 && m_activeField < m_fields.size() ? m_fields.at(m_activeField).name
                                                                                 : parametrosPesquisa.nomeCampoAtivo;
    return QStringLiteral("AND %1 = %2").arg(quotedIdentifier(column), ativos ? QStringLiteral("1") : QStringLiteral("0"));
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
    buildBaseStatement();
    QStringList lines = m_query.sql();
    setSearchLine(lines, where);
    if (activeFilterShown())
        lines.append(active);
    m_query.setSql(lines);
    openRows();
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
    closeRows();
    m_rows.emplace(m_query.open());
    m_fields = fieldDefs(*m_rows);
    m_model->setRows(&*m_rows);
    setCurrentRow(0);
}

void TF_PesquisaGlobal7Report::closeRows()
{
    m_model->setRows(nullptr);
    m_rows.reset();
}

int TF_PesquisaGlobal7Report::currentRow() const
{
    if (!m_rows || m_rows->rowCount() == 0)
        return -1;
    const QModelIndex current = ui->cxGrid1->currentIndex();
    return current.isValid() ? current.row() : 0;
}

void TF_PesquisaGlobal7Report::setCurrentRow(int row)
{
    if (!m_rows || row < 0 || row >= m_rows->rowCount())
        return;
    int column = 0;
    while (column < gridColumns - 1 && ui->cxGrid1->isColumnHidden(column))
        ++column;
    ui->cxGrid1->setCurrentIndex(m_model->index(row, column));
}

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1DblClick()
{
    if (!m_rows || m_rows->rowCount() == 0)
        return;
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
    const int sel = m_model->columnField(checkColumn);
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        int value = mark == Mark::All ? 1 : 0;
        if (mark == Mark::Invert)
            value = sel >= 0 && m_rows->toInt64(row, sel) == 0 ? 1 : 0;
        m_model->setMark(row, value);
    }
    setCurrentRow(remembered);
}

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
        list.append(row >= 0 ? m_rows->text(row, field) : QString());
        return list;
    }
    if (m_rows->rowCount() == 1) {
        list.append(m_rows->text(0, field));
        return list;
    }
    if (m_selField < 0)
        throw Error(QStringLiteral("A pesquisa não tem a coluna SEL."));
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        if (m_rows->toInt64(row, m_selField) == 1)
            list.append(m_rows->text(row, field));
    }
    return list;
}

} // namespace karvo
