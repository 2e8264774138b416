// The multi-choice lookup dialog on the test cluster, driven through its
// controls while Open runs: the active/inactive filter and its message, the
// first search that never closes, one-row confirmation, marking (all, none,
// invert, check column, double click), the grid's columns and sizing, the
// resets of parametrosPesquisa and the failure rules.
#include "lookup/C_PesquisaGlobal7Report.h"
#include "LookupTestSupport.h"
#include "lookup/LookupGridModel.h"
#include "framework/MessageService.h"
#include "support/MessageRecorder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

using namespace karvo;
using namespace karvo::test;

namespace {

// SEL is the constant 0, so every search brings its rows back unmarked. ORDER BY 2 sorts on
// codigo_familia, which fixes the row numbers the marking steps use: with an empty word, rows 0 to
// 4 are 101, 102, 103, 104 and 200.
const QString marcaveis = QStringLiteral(
    "SELECT 0 sel, codigo_familia \"Código\", descricao \"Descrição\" FROM karvo_pcp.familia ORDER BY 2");

// A statement of `columns` numeric columns, SEL first when `withSel`.
QString wideStatement(int columns, bool withSel)
{
    // The count includes SEL: (4, false) gives "SELECT 0 c0, 1 c1, 2 c2, 3 c3", and (11, true)
    // gives "0 sel" followed by c1 to c10. There is no FROM, so the statement returns exactly one
    // row.
    QStringList items;
    for (int i = 0; i < columns; ++i)
        items << (withSel && i == 0 ? QStringLiteral("0 sel") : QStringLiteral("%1 c%1").arg(i));
    return QStringLiteral("SELECT ") + items.join(QStringLiteral(", "));
}

} // namespace

// One dialog serves all the tests. A test fills parametrosPesquisa, passes open() the user's
// actions as a lambda, copies what it sees into locals while the dialog is up, and compares them
// after Open has returned. Because the instance is shared, a setting that outlived its search
// would reach the next test, so several tests also check that Open resets the record.
class TestPesquisaGlobal7Report : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void activeFilter();
    void activeWordAnywhereTurnsTheFilterOn();
    void firstSearchNeverCloses();
    void altLetterTypesNothing_data();
    void altLetterTypesNothing();
    void closingWithoutAChoice_data();
    void closingWithoutAChoice();
    void marking_data();
    void marking();
    void searchDropsTheMarks();
    void otherMarkValuesAreGreyed();
    void gridColumns_data();
    void gridColumns();
    void firstDataColumnKeepsItsMinimum();
    void moreColumnsThanTheGridHolds_data();
    void moreColumnsThanTheGridHolds();
    void failingStatementShowsTheDatabaseError();
    void missingSelColumnIsNamed();
    void orderSearchByPackingList_data();
    void orderSearchByPackingList();
    void wordFullOfQuotesIsData();
    void selectedRowColours();

private:
    // Created once in initTestCase and deleted in cleanupTestCase, not rebuilt per test.
    TF_PesquisaGlobal7Report *m_dialog = nullptr;
    // Collects the message boxes so that tests can count and read them. init() empties it, so a
    // count covers a single test row.
    MessageRecorder *m_messages = nullptr;

    // Looks a control up by object name and type. A missing control aborts the run, so callers use
    // the result without a null check. QVERIFY would not compile here, since it returns without a
    // value.
    template <typename T>
    T *child(const char *name) const
    {
        T *widget = m_dialog->findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("the dialog has no %s", name);
        return widget;
    }
    QStringList codes() const; // "Código" of every listed row
    // The codes whose row is drawn in red, in list order.
    QStringList redCodes() const;
    // Runs Open and performs `action` while it is running. An empty optional means the dialog
    // closed without a choice; an engaged one holds the chosen codes and may itself be an empty
    // list, so the two must not be confused. `shown` is for tests where the dialog may never
    // appear.
    std::optional<QStringList> open(const std::function<void()> &action, bool *shown = nullptr)
    {
        return whileOpen(
            m_dialog, action, [this] { return m_dialog->Open(); }, shown);
    }
};

void TestPesquisaGlobal7Report::initTestCase()
{
    // The session is opened before the dialog exists and closed after it is gone, so the dialog
    // lives entirely within it.
    connectModuleSession();
    m_dialog = new TF_PesquisaGlobal7Report();
    m_messages = new MessageRecorder();
}

void TestPesquisaGlobal7Report::cleanupTestCase()
{
    // Reverse order of creation, with the session closed last.
    delete m_messages;
    delete m_dialog;
    closeModuleSession();
}

// Qt Test calls this before every test function and every data row. Without it, the word typed by
// one row would filter the next row's list, and old messages would spoil the counts.
// parametrosPesquisa is not touched here; the tests rely on Open for that.
void TestPesquisaGlobal7Report::init()
{
    m_messages->clear();
    child<QLineEdit>("Word_Search")->clear();
    child<QRadioButton>("RadioMaiuscula")->setChecked(true);
}

QStringList TestPesquisaGlobal7Report::codes() const
{
    QStringList values;
    const RowSet *rows = m_dialog->rows();
    // The field is found by its title. With no row set, or with a statement that has no "Código"
    // column, the index is -1, the loop never starts and rows is not dereferenced. An empty result
    // can therefore also mean that the column is missing.
    const int field = rows ? rows->findField(QStringLiteral("Código")) : -1;
    for (int row = 0; field >= 0 && row < rows->rowCount(); ++row)
        values << rows->text(row, field);
    return values;
}

QStringList TestPesquisaGlobal7Report::redCodes() const
{
    QStringList values;
    const QStringList all = codes();
    // Relies on the grid model and rows() numbering the rows alike. The colour is read from column
    // 1 because column 0 is the check column. A cell without a foreground yields an invalid
    // colour, which does not equal red.
    for (int row = 0; row < all.size(); ++row) {
        const QVariant colour = m_dialog->gridModel()->data(m_dialog->gridModel()->index(row, 1), Qt::ForegroundRole);
        if (colour.value<QColor>() == QColor(Qt::red))
            values << all.at(row);
    }
    return values;
}

// The family statement ends with an ATIVO column: the dialog opens on the
// active rows; "Inativos" adds the others in red; neither box checked is
// refused with the message and leaves the list as it was.
void TestPesquisaGlobal7Report::activeFilter()
{
    m_dialog->parametrosPesquisa.Sql = catalog(QStringLiteral("Q_Familia"));
    QStringList first, both, onlyInactive, afterMessage, redBoth;
    bool panelShown = false;
    bool stillOpen = false;
    const auto result = open([&] {
        panelShown = child<QWidget>("pnlAtivo")->isVisible();
        first = codes();
        // Both boxes are now checked, so the inactive families 0 and 104 join the three active
        // ones.
        child<QCheckBox>("chkInativos")->click();
        both = codes();
        redBoth = redCodes();
        // Only "Inativos" remains checked, leaving 0 and 104.
        child<QCheckBox>("chkAtivos")->click();
        onlyInactive = codes();
        // This unchecks the last box. The search is refused, so the list read next must still be 0
        // and 104.
        child<QCheckBox>("chkInativos")->click();
        afterMessage = codes();
        stillOpen = m_dialog->isVisible();
    });
    QVERIFY(panelShown);
    QCOMPARE(first, (QStringList{"101", "102", "103"}));
    QCOMPARE(both, (QStringList{"0", "101", "102", "103", "104"}));
    QCOMPARE(redBoth, (QStringList{"0", "104"}));
    QCOMPARE(onlyInactive, (QStringList{"0", "104"}));
    QCOMPARE(afterMessage, onlyInactive);
    QVERIFY(stillOpen); // a search started by a check box never closes the dialog
    // Exactly one message: the three earlier combinations of the boxes raised none.
    QCOMPARE(m_messages->messages().size(), 1);
    QCOMPARE(m_messages->messages().first().kind, MessageKind::Information);
    QCOMPARE(m_messages->lastText(), QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    QVERIFY(!result);
}

// Five letters inside another name are enough; without such a column every
// search fails in the database, with the error box, and the dialog stays.
void TestPesquisaGlobal7Report::activeWordAnywhereTurnsTheFilterOn()
{
    // The word INATIVOS in the condition contains ATIVO, although the statement selects no such
    // column.
    m_dialog->parametrosPesquisa.Sql = QStringLiteral(
        "SELECT codigo_familia \"Código\", descricao \"Descrição\" FROM karvo_pcp.familia "
        "WHERE descricao <> 'INATIVOS'");
    bool panelShown = false;
    bool stillOpen = false;
    open([&] {
        panelShown = child<QWidget>("pnlAtivo")->isVisible();
        stillOpen = m_dialog->isVisible();
    });
    QVERIFY(panelShown);
    QVERIFY(stillOpen);
    // A lower bound, because each failing search may add its own box.
    QVERIFY(m_messages->count(MessageKind::Error) >= 1);
}

void TestPesquisaGlobal7Report::firstSearchNeverCloses()
{
    m_dialog->parametrosPesquisa.Sql = catalog(QStringLiteral("Q_Familia"));
    // Set before Open, so the dialog's own first search already finds a single row, 103. That is
    // the situation in which a later search confirms and closes.
    child<QLineEdit>("Word_Search")->setText(QStringLiteral("dianteiro"));
    QStringList listed;
    bool openAfterFirst = false;
    const auto result = open([&] {
        listed = codes();
        openAfterFirst = m_dialog->isVisible();
        // Same word and same single row, but no longer the first search: this one confirms 103 and
        // closes the dialog.
        child<QAction>("Pesquisar1")->trigger();
    });
    QCOMPARE(listed, QStringList{"103"});
    QVERIFY(openAfterFirst);
    QVERIFY(result);
    QCOMPARE(*result, QStringList{"103"});
    QVERIFY(m_dialog->parametrosPesquisa.Sql.isEmpty());
}

// Alt+letter in the word box is a key of the dialog or nothing, never a
// letter of the word: an empty box stays empty, so Enter lists every row
// instead of confirming the one family whose name holds that letter.
void TestPesquisaGlobal7Report::altLetterTypesNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Alt+L, Localizar disabled") << int(Qt::Key_L);
    QTest::newRow("Alt+T, the hidden Tabela") << int(Qt::Key_T);
    QTest::newRow("Alt+X, no key of the dialog") << int(Qt::Key_X);
}

void TestPesquisaGlobal7Report::altLetterTypesNothing()
{
    QFETCH(int, key);
    m_dialog->parametrosPesquisa.Sql = catalog(QStringLiteral("Q_Familia"));
    QString word;
    // Starts at the value the test rejects. A QVERIFY that fails inside the lambda leaves only the
    // lambda, and the checks after open() must then fail too.
    bool searchEnabled = true;
    QStringList listed;
    bool openAfterEnter = false;
    const auto result = open([&] {
        // Key presses go to the word box through the focus, which needs an active window.
        QVERIFY(activate(m_dialog));
        auto *box = child<QLineEdit>("Word_Search");
        box->setFocus();
        QTest::keyClick(box, Qt::Key(key), Qt::AltModifier);
        word = box->text();
        searchEnabled = child<QToolButton>("B_Localiza")->isEnabled();
        // With the box still empty this lists the three active families. Had the letter been
        // typed, one match would have confirmed and closed the dialog.
        QTest::keyClick(box, Qt::Key_Return);
        openAfterEnter = m_dialog->isVisible();
        listed = codes();
    });
    QCOMPARE(word, QString());
    QVERIFY(!searchEnabled);
    QVERIFY(openAfterEnter);
    QCOMPARE(listed, (QStringList{"101", "102", "103"}));
    QVERIFY(!result);
}

void TestPesquisaGlobal7Report::closingWithoutAChoice_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("returnsList");
    QTest::newRow("B_Cancela") << "B_Cancela" << false;
    QTest::newRow("close") << "close" << false;
    // Confirming with no rows still counts as a confirmation, so it returns a list, unlike the two
    // ways of cancelling.
    QTest::newRow("confirm an empty list") << "confirm" << true;
}

void TestPesquisaGlobal7Report::closingWithoutAChoice()
{
    QFETCH(QString, how);
    QFETCH(bool, returnsList);
    m_dialog->parametrosPesquisa.Sql = catalog(QStringLiteral("Q_Familia"));
    // Both values differ from the defaults 2 and 3, so the comparisons after closing prove that
    // the record was reset and not merely left alone.
    m_dialog->parametrosPesquisa.DefaultField = 1;
    m_dialog->parametrosPesquisa.DefaultOperator = 4;
    const auto result = open([&] {
        if (how == QLatin1String("B_Cancela")) {
            child<QToolButton>("B_Cancela")->click();
        } else if (how == QLatin1String("close")) {
            m_dialog->close();
        } else {
            // No family matches 999. The search leaves zero rows and keeps the dialog open, and
            // B_OK then confirms the empty list.
            child<QLineEdit>("Word_Search")->setText(QStringLiteral("999"));
            child<QAction>("Pesquisar1")->trigger();
            child<QToolButton>("B_OK")->click();
        }
    });
    // Only whether a list came back is compared here; its content is read below only when there is
    // one.
    QCOMPARE(bool(result), returnsList);
    if (returnsList)
        QCOMPARE(*result, QStringList{QString()}); // single choice: one empty text
    QVERIFY(m_dialog->parametrosPesquisa.Sql.isEmpty());
    QCOMPARE(m_dialog->parametrosPesquisa.DefaultField.toInt(), 2);
    QCOMPARE(m_dialog->parametrosPesquisa.DefaultOperator.toInt(), 3);
    QVERIFY(m_dialog->parametrosPesquisa.nomeCampoAtivo.isEmpty());
    QCOMPARE(m_messages->messages().size(), 0);
}

// `steps` is a small script, split at spaces and run in order. The number after "check" or
// "dblclick" is a zero-based row, so check1 means family 102. `expected` holds the returned codes
// in row order.
void TestPesquisaGlobal7Report::marking_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("expected");
    // With several rows listed, the current row does not stand in for a mark: confirming returns
    // an empty list.
    QTest::newRow("several rows, none marked") << ""
                                               << "ok" << QStringList();
    QTest::newRow("select all") << ""
                                << "all ok" << QStringList{"101", "102", "103", "104", "200"};
    QTest::newRow("select all, then unmark all") << ""
                                                 << "all none ok" << QStringList();
    QTest::newRow("invert nothing marked") << ""
                                           << "invert ok" << QStringList{"101", "102", "103", "104", "200"};
    // check1 and check3 mark 102 and 104; inverting leaves 101, 103 and 200 marked.
    QTest::newRow("check two, then invert") << ""
                                            << "check1 check3 invert ok" << QStringList{"101", "103", "200"};
    QTest::newRow("check column") << ""
                                  << "check1 check3 ok" << QStringList{"102", "104"};
    // There is no "ok" step: the double click on row 2 marks 103, adds it to the already marked
    // 102 and closes the dialog.
    QTest::newRow("double click marks and confirms") << ""
                                                     << "check1 dblclick2" << QStringList{"102", "103"};
    // "quartos" leaves only family 200. A single row is returned even though nobody marked it, in
    // contrast to the first case.
    QTest::newRow("one row unmarked") << "quartos"
                                      << "ok" << QStringList{"200"};
}

void TestPesquisaGlobal7Report::marking()
{
    QFETCH(QString, word);
    QFETCH(QString, steps);
    QFETCH(QStringList, expected);
    m_dialog->parametrosPesquisa.Sql = marcaveis;
    m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    child<QLineEdit>("Word_Search")->setText(word);
    bool buttonsShown = false;
    // Stays -1 in the cases without an "invert" step, which skips the current-row check at the
    // end.
    int rememberedRow = -1;
    const auto result = open([&] {
        buttonsShown = child<QWidget>("pnlMultiplasSelecao")->isVisible();
        // Starts on the last row, away from the top, so that a marking button which moved the
        // current row would be noticed.
        m_dialog->setCurrentRow(m_dialog->rows()->rowCount() - 1);
        for (const QString &step : steps.split(u' ')) {
            if (step == QLatin1String("ok")) {
                child<QToolButton>("B_OK")->click();
            } else if (step == QLatin1String("all")) {
                child<QToolButton>("b_SelecionarTodos")->click();
            } else if (step == QLatin1String("none")) {
                child<QToolButton>("b_DesmarcarTodos")->click();
            } else if (step == QLatin1String("invert")) {
                child<QToolButton>("b_InverterSelecao")->click();
                // Read while the dialog is still open, before the "ok" step closes it.
                rememberedRow = m_dialog->currentRow();
            } else if (step.startsWith(QLatin1String("check"))) {
                auto *model = m_dialog->gridModel();
                // Checks the box through the model, the same path an edit in the view takes.
                // Column 0 is SEL.
                QVERIFY(model->setData(model->index(step.mid(5).toInt(), 0), Qt::Checked, Qt::CheckStateRole));
            } else if (step.startsWith(QLatin1String("dblclick"))) {
                QTableView *grid = m_dialog->grid();
                // Column 2 is a data column, so the double click does not land on a check box.
                // visualRect is in viewport coordinates, which is why the mouse events go to the
                // viewport and not to the grid.
                const QRect cell = grid->visualRect(grid->model()->index(step.mid(8).toInt(), 2));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            }
        }
    });
    QVERIFY(buttonsShown);
    QVERIFY(result);
    QCOMPARE(*result, expected);
    if (rememberedRow >= 0)
        QCOMPARE(rememberedRow, 4); // the marking kept the current row
    // The multi-choice flag lasts for one Open; the next caller has to set it again.
    QVERIFY(!m_dialog->parametrosPesquisa.utilizaMultiplasSelecao);
}

void TestPesquisaGlobal7Report::searchDropsTheMarks()
{
    m_dialog->parametrosPesquisa.Sql = marcaveis;
    m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    const auto result = open([&] {
        // Marks all five rows, so any mark that survived the search would show up in the result.
        child<QToolButton>("b_SelecionarTodos")->click();
        child<QLineEdit>("Word_Search")->setText(QStringLiteral("traseiro"));
        child<QAction>("Pesquisar1")->trigger(); // two rows: stays open
        child<QToolButton>("B_OK")->click();
    });
    QVERIFY(result);
    // The two rows found come back with SEL at 0. Two rows also rule out the single-row
    // confirmation, so the engaged but empty list can only mean that no mark was kept.
    QCOMPARE(*result, QStringList());
}

// SEL holds 1 (checked) and 0 (unchecked); any other value, null included,
// shows greyed and does not count as chosen.
void TestPesquisaGlobal7Report::otherMarkValuesAreGreyed()
{
    // ORDER BY 2 keeps the rows in the order a to e, which lines the collected states up with the
    // values 0, 1, 2, null and -1.
    m_dialog->parametrosPesquisa.Sql = QStringLiteral("SELECT v.sel, v.codigo \"Código\", v.descricao \"Descrição\" "
                                                      "FROM (VALUES (0, 'a', 'zero'), (1, 'b', 'um'), (2, 'c', "
                                                      "'dois'), (NULL::int, 'd', 'nulo'), (-1, 'e', 'menos um')) "
                                                      "v(sel, codigo, descricao) ORDER BY 2");
    m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    QList<Qt::CheckState> states;
    const auto result = open([&] {
        auto *model = m_dialog->gridModel();
        for (int row = 0; row < model->rowCount(); ++row)
            states << Qt::CheckState(model->data(model->index(row, 0), Qt::CheckStateRole).toInt());
        child<QToolButton>("B_OK")->click();
    });
    QCOMPARE(states, (QList<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked, Qt::PartiallyChecked,
                                            Qt::PartiallyChecked}));
    QVERIFY(result);
    // Only b, whose SEL is exactly 1; the greyed c, d and e are left out without a message.
    QCOMPARE(*result, QStringList{"b"});
    QCOMPARE(m_messages->messages().size(), 0);
}

void TestPesquisaGlobal7Report::gridColumns_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QStringList>("titles");  // visible grid columns, in order
    QTest::addColumn<QStringList>("entries"); // the field box
    QTest::addColumn<QString>("preselected");
    QTest::addColumn<bool>("fitted"); // columns sized to their content
    // The active column is in the statement but appears neither in the grid nor in the field box.
    // In all four cases the preselected entry is the second one in the box.
    QTest::newRow("single choice with the active column")
        << catalog(QStringLiteral("Q_Familia")) << false << QStringList{"Código", "Descrição"}
        << QStringList{"Código", "Descrição"} << "Descrição" << false;
    // SEL has an empty title and is not offered as a search field. Leaving out ativo, three
    // columns are shown, which is still too few for sizing to content.
    QTest::newRow("multi choice with SEL and the active column")
        << QStringLiteral(
               "SELECT 0 sel, codigo_familia \"Código\", descricao \"Descrição\", ativo FROM karvo_pcp.familia")
        << true << QStringList{"", "Código", "Descrição"} << QStringList{"Código", "Descrição"} << "Descrição" << false;
    // The same width of statement as the case above, but all four columns are visible, SEL among
    // them, and that is enough for sizing to content.
    QTest::newRow("multi choice, SEL counted for the sizing")
        << QStringLiteral("SELECT 0 sel, codigo_familia \"Código\", descricao \"Descrição\", id_familia \"Id\" "
                          "FROM karvo_pcp.familia")
        << true << QStringList{"", "Código", "Descrição", "Id"} << QStringList{"Código", "Descrição", "Id"}
        << "Descrição" << true;
    // The placeholder must be replaced before the statement is used; 0 asks for every packing
    // list. There is neither SEL nor an active column, so all four columns are data.
    QTest::newRow("order search")
        << catalog(QStringLiteral("PesquisaPedido")).replace(QStringLiteral("/*ROMANEIO*/"), QStringLiteral("0"))
        << false << QStringList{"Pedido", "Data Emissão", "Código Empresa", "Romaneio"}
        << QStringList{"Pedido", "Data Emissão", "Código Empresa", "Romaneio"} << "Data Emissão" << true;
}

void TestPesquisaGlobal7Report::gridColumns()
{
    QFETCH(QString, sql);
    QFETCH(bool, multi);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, entries);
    QFETCH(QString, preselected);
    QFETCH(bool, fitted);
    m_dialog->parametrosPesquisa.Sql = sql;
    m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = multi;
    QStringList shownTitles, boxEntries;
    QString selected;
    bool interactive = false;
    open([&] {
        QTableView *grid = m_dialog->grid();
        // The model's columns include those the view hides, so hidden ones are skipped to get what
        // the user sees.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                shownTitles << grid->model()->headerData(c, Qt::Horizontal).toString();
        QComboBox *box = child<QComboBox>("ComboBox1");
        for (int i = 0; i < box->count(); ++i)
            boxEntries << box->itemText(i);
        selected = box->currentText();
        // Interactive mode on column 1 is taken as the sign that columns were sized to their
        // content.
        interactive = grid->horizontalHeader()->sectionResizeMode(1) == QHeaderView::Interactive;
    });
    QCOMPARE(shownTitles, titles);
    QCOMPARE(boxEntries, entries);
    QCOMPARE(selected, preselected);
    QCOMPARE(interactive, fitted);
}

// Columns sized to their content: column 1 is at least 50 px wide, also
// after the user drags it narrower.
void TestPesquisaGlobal7Report::firstDataColumnKeepsItsMinimum()
{
    // Four columns are enough for sizing to content, and the one-digit values would fit in less
    // than 50 px, so the first width shows the minimum at work.
    m_dialog->parametrosPesquisa.Sql = wideStatement(4, false);
    QList<int> widths;
    open([&] {
        QHeaderView *header = m_dialog->grid()->horizontalHeader();
        QCOMPARE(header->sectionResizeMode(1), QHeaderView::Interactive);
        widths << header->sectionSize(1);
        // 12 is below the minimum and must spring back to 50; the later 80 is above it and must
        // stay.
        header->resizeSection(1, 12);
        widths << header->sectionSize(1);
        header->resizeSection(1, 80);
        widths << header->sectionSize(1);
    });
    QCOMPARE(widths, (QList<int>{50, 50, 80}));
}

void TestPesquisaGlobal7Report::moreColumnsThanTheGridHolds_data()
{
    QTest::addColumn<bool>("multi");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("opens");
    // The grid holds ten data columns. In multi choice SEL comes on top of them: eleven columns
    // are SEL plus ten and fit, twelve are SEL plus eleven and do not.
    QTest::newRow("single, ten") << false << 10 << true;
    QTest::newRow("single, eleven") << false << 11 << false;
    QTest::newRow("multi, eleven") << true << 11 << true;
    QTest::newRow("multi, twelve") << true << 12 << false;
}

void TestPesquisaGlobal7Report::moreColumnsThanTheGridHolds()
{
    QFETCH(bool, multi);
    QFETCH(int, columns);
    QFETCH(bool, opens);
    m_dialog->parametrosPesquisa.Sql = wideStatement(columns, multi);
    m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = multi;
    bool shown = false;
    std::optional<QStringList> result;
    // Guarded as the caller's handler is: a dialog that cannot be prepared
    // says why in the error box.
    runGuarded([&] { result = open([&] { child<QToolButton>("B_OK")->click(); }, &shown); });
    QCOMPARE(shown, opens);
    QCOMPARE(bool(result), opens);
    // The record is cleared whether or not the dialog could open, so a refused statement does not
    // linger for the next search.
    QVERIFY(m_dialog->parametrosPesquisa.Sql.isEmpty());
    QCOMPARE(m_messages->messages().size(), opens ? 0 : 1);
}

// A statement the database refuses is shown in the error box, as in the
// single-choice dialog, not taken for "nothing chosen"; the record is reset.
void TestPesquisaGlobal7Report::failingStatementShowsTheDatabaseError()
{
    m_dialog->parametrosPesquisa.Sql = QStringLiteral("SELECT nada FROM karvo_pcp.familia");
    m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    bool shown = false;
    std::optional<QStringList> result;
    // runGuarded returns false when the call inside it failed. The failure leaves open() before
    // the assignment, so `result` keeps its empty state.
    QVERIFY(!runGuarded([&] { result = open([&] { shown = true; }); }));
    QCoreApplication::processEvents(); // the helper's timer, had the dialog been shown
    QVERIFY(!shown);
    QVERIFY(!result);
    QVERIFY(m_dialog->parametrosPesquisa.Sql.isEmpty());
    QVERIFY(!m_dialog->parametrosPesquisa.utilizaMultiplasSelecao);
    QCOMPARE(m_messages->messages().size(), 1);
    // The box must carry the database's own text, recognised here by the name of the unknown
    // column.
    QVERIFY2(m_messages->messages().first().text.contains(QStringLiteral("nada")),
             qPrintable(m_messages->messages().first().text));
}

// A multi-choice statement without SEL cannot say which rows were marked:
// confirming names the missing column instead of returning nothing.
void TestPesquisaGlobal7Report::missingSelColumnIsNamed()
{
    m_dialog->parametrosPesquisa.Sql = QStringLiteral(
        "SELECT codigo_familia \"Código\", descricao \"Descrição\" FROM karvo_pcp.familia");
    m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    std::optional<QStringList> result;
    // Here the dialog does open, and the failure comes only with the click on B_OK. The guard
    // stands around the whole Open call, which is how the error reaches the message box and leaves
    // `result` empty.
    QVERIFY(!runGuarded([&] { result = open([&] { child<QToolButton>("B_OK")->click(); }); }));
    QVERIFY(!result);
    QCOMPARE(m_messages->messages().size(), 1);
    QVERIFY2(m_messages->messages().first().text.contains(QStringLiteral("SEL")),
             qPrintable(m_messages->messages().first().text));
}

void TestPesquisaGlobal7Report::orderSearchByPackingList_data()
{
    QTest::addColumn<int>("romaneio");
    QTest::addColumn<QStringList>("orders");
    // 0 stands for no restriction; 15 narrows the five orders to 1 and 2.
    QTest::newRow("every packing list") << 0 << QStringList{"1", "2", "4", "5", "6"};
    QTest::newRow("packing list 15") << 15 << QStringList{"1", "2"};
}

void TestPesquisaGlobal7Report::orderSearchByPackingList()
{
    QFETCH(int, romaneio);
    QFETCH(QStringList, orders);
    m_dialog->parametrosPesquisa.Sql = catalog(QStringLiteral("PesquisaPedido"))
                                           .replace(QStringLiteral("/*ROMANEIO*/"), QString::number(romaneio));
    QStringList listed;
    // Starts as true, so the final check also fails if the lambda never ran.
    bool activePanel = true;
    open([&] {
        activePanel = child<QWidget>("pnlAtivo")->isVisible();
        // Read by position, since the order number is titled "Pedido" and codes() looks for
        // "Código".
        for (int row = 0; row < m_dialog->rows()->rowCount(); ++row)
            listed << m_dialog->rows()->text(row, 0);
    });
    // The comparison must not depend on the statement's row order. Sorting as text is enough for
    // one-digit numbers.
    listed.sort();
    QCOMPARE(listed, orders);
    QVERIFY(!activePanel);
}

void TestPesquisaGlobal7Report::wordFullOfQuotesIsData()
{
    // Counted before the search, so the final comparison needs no fixed number of rows.
    const qint64 before = scalar(QStringLiteral("SELECT count(*) FROM karvo_pec.destino_abate")).toLongLong();
    m_dialog->parametrosPesquisa.Sql = catalog(QStringLiteral("PesquisaHabilitacao"));
    // The word has a quote and a parenthesis that would end a text literal, a second statement, a
    // comment mark and the LIKE wildcards. Taken as plain text it matches no row and causes no
    // database error.
    child<QLineEdit>("Word_Search")->setText(QStringLiteral("x'); DELETE FROM karvo_pec.destino_abate; --\"%_"));
    // Preset to a value that is not empty, so the expected empty list can only come from a search
    // that took place.
    QStringList listed{QStringLiteral("not searched")};
    open([&] { listed = codes(); });
    QCOMPARE(listed, QStringList());
    QCOMPARE(m_messages->messages().size(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM karvo_pec.destino_abate")).toLongLong(), before);
}

void TestPesquisaGlobal7Report::selectedRowColours()
{
    const QPalette palette = m_dialog->grid()->palette();
    // Both groups are checked so that the selected row looks the same when the window loses
    // activation.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        QCOMPARE(palette.color(group, QPalette::Highlight), QColor(10, 36, 106));
        QCOMPARE(palette.color(group, QPalette::HighlightedText), QColor(Qt::white));
    }
    QCOMPARE(m_dialog->grid()->selectionBehavior(), QAbstractItemView::SelectRows);
}

// The generated .moc has to be included below because the Q_OBJECT class is declared in this
// source file and not in a header.
QTEST_MAIN(TestPesquisaGlobal7Report)
#include "tst_PesquisaGlobal7Report.moc"
