// What both lookup dialogs do as windows, on the test cluster while their
// modal Open runs: where they open, the tool-bar buttons left out of the Tab
// order, and double clicks anywhere in the grid.
#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "LookupTestSupport.h"
#include "support/MessageRecorder.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

using namespace karvo;
using namespace karvo::test;

namespace {

const QString familias = QStringLiteral(
    "SELECT codigo_familia \"Código\", descricao \"Descrição\" FROM karvo_pcp.familia");
const QString marcaveis = QStringLiteral(
    "SELECT 0 sel, codigo_familia \"Código\", descricao \"Descrição\" FROM karvo_pcp.familia ORDER BY 2");

// What a dialog's Open returned, as text: "null" for nothing, else the
// values joined by commas.
QString shown(const QVariant &value) { return value.isNull() ? QStringLiteral("null") : value.toString(); }
QString shown(const std::optional<QStringList> &values) { return values ? values->join(u',') : QStringLiteral("null"); }

QPoint blankAreaBelowTheRows(QTableView *grid)
{
    return QPoint(grid->viewport()->width() / 2, grid->viewport()->height() - 3);
}

} // namespace

class TestLookupWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void opensAtItsDesignedPosition_data();
    void opensAtItsDesignedPosition();
    void tabLeavesTheToolBarOut_data();
    void tabLeavesTheToolBarOut();
    void doubleClickAnywhereInTheGrid_data();
    void doubleClickAnywhereInTheGrid();
    void enterInTheWordBox_data();
    void enterInTheWordBox();

private:
    TF_PesquisaGlobal7 *m_single = nullptr;
    TF_PesquisaGlobal7Report *m_multi = nullptr;
    MessageRecorder *m_messages = nullptr;

    QDialog *dialog(const QString &which) const
    {
        return which == QLatin1String("single") ? static_cast<QDialog *>(m_single) : m_multi;
    }
    QTableView *grid(const QString &which) const
    {
        return which == QLatin1String("single") ? m_single->grid() : m_multi->grid();
    }
    // Opens the dialog over the family list (ordered by code), runs `action`
    // inside its modal loop and gives back what Open returned.
    QString open(const QString &which, const std::function<void()> &action);
};

void TestLookupWindow::initTestCase()
{
    connectModuleSession();
    m_single = new TF_PesquisaGlobal7();
    m_multi = new TF_PesquisaGlobal7Report();
    m_messages = new MessageRecorder();
}

void TestLookupWindow::cleanupTestCase()
{
    delete m_messages;
    delete m_multi;
    delete m_single;
    closeModuleSession();
}

void TestLookupWindow::init()
{
    m_messages->clear();
    for (QDialog *d : {static_cast<QDialog *>(m_single), static_cast<QDialog *>(m_multi)})
        d->findChild<QLineEdit *>(QStringLiteral("Word_Search"))->clear();
}

QString TestLookupWindow::open(const QString &which, const std::function<void()> &action)
{
    if (which == QLatin1String("single")) {
        return shown(whileOpen(m_single, action, [this] {
            return m_single->Open(familias, 1, 2, 3, pgWordSearch, QStringLiteral("Código"));
        }));
    }
    const bool multi = which == QLatin1String("multi");
    m_multi->parametrosPesquisa.Sql = multi ? marcaveis : familias + QStringLiteral(" ORDER BY 1");
    m_multi->parametrosPesquisa.utilizaMultiplasSelecao = multi;
    return shown(whileOpen(m_multi, action, [this] { return m_multi->Open(); }));
}

void TestLookupWindow::opensAtItsDesignedPosition_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("single-choice") << "single";
    QTest::newRow("multi-choice") << "multi";
}

// Not centred on the screen: the designed place, on every opening.
void TestLookupWindow::opensAtItsDesignedPosition()
{
    QFETCH(QString, which);
    for (int opening = 0; opening < 2; ++opening) {
        QPoint where;
        open(which, [&] { where = dialog(which)->frameGeometry().topLeft(); });
        QCOMPARE(where, QPoint(209, 128));
    }
}

void TestLookupWindow::tabLeavesTheToolBarOut_data() { opensAtItsDesignedPosition_data(); }

// Shift+Tab from the field box goes round the dialog without ever resting on
// OK, Cancela or Localizar (Localizar enabled by a word in the box).
void TestLookupWindow::tabLeavesTheToolBarOut()
{
    QFETCH(QString, which);
    QStringList visited;
    open(which, [&] {
        QDialog *d = dialog(which);
        d->findChild<QLineEdit *>(QStringLiteral("Word_Search"))->setText(QStringLiteral("zzz"));
        QVERIFY(d->findChild<QToolButton *>(QStringLiteral("B_Localiza"))->isEnabled());
        QVERIFY(activate(d));
        d->findChild<QWidget *>(QStringLiteral("ComboBox1"))->setFocus(Qt::OtherFocusReason);
        // Inside the grid Tab moves between cells, so the walk ends there.
        for (int step = 0; step < 12 && QApplication::focusWidget() != grid(which); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            visited << QApplication::focusWidget()->objectName();
        }
    });
    QVERIFY2(visited.contains(grid(which)->objectName()), qPrintable(visited.join(u' ')));
    for (const char *button : {"B_OK", "B_Cancela", "B_Localiza"})
        QVERIFY2(!visited.contains(QLatin1String(button)), qPrintable(visited.join(u' ')));
}

void TestLookupWindow::doubleClickAnywhereInTheGrid_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("word"); // searched first; "xyz" leaves the list empty
    QTest::addColumn<int>("row");      // the current row before the double click
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<QString>("returned");
    QTest::newRow("single-choice, below the rows: confirms the current row") << "single"
                                                                             << "" << 1 << false << "102";
    QTest::newRow("single-choice, empty grid: confirms nothing") << "single"
                                                                 << "xyz" << -1 << false << "null";
    QTest::newRow("multi-choice, below the rows: marks the current row, confirms") << "multi"
                                                                                   << "" << 1 << false << "102";
    QTest::newRow("one choice of the report dialog, below the rows") << "report"
                                                                     << "" << 3 << false << "104";
    QTest::newRow("multi-choice, empty list: nothing happens") << "multi"
                                                               << "xyz" << -1 << true << "null";
}

void TestLookupWindow::doubleClickAnywhereInTheGrid()
{
    QFETCH(QString, which);
    QFETCH(QString, word);
    QFETCH(int, row);
    QFETCH(bool, staysOpen);
    QFETCH(QString, returned);
    const QString dialogName = which == QLatin1String("single") ? which : QStringLiteral("multi");
    QDialog *d = dialog(dialogName);
    d->findChild<QLineEdit *>(QStringLiteral("Word_Search"))->setText(word);
    bool openAfter = false;
    const QString result = open(which, [&] {
        QTableView *view = grid(dialogName);
        if (!word.isEmpty())
            d->findChild<QAction *>(QStringLiteral("Pesquisar1"))->trigger();
        if (row >= 0) {
            QVERIFY(view->model()->rowCount() > row);
            view->setCurrentIndex(view->model()->index(row, 1));
        } else {
            QCOMPARE(view->model()->rowCount(), 0);
        }
        const QPoint blank = blankAreaBelowTheRows(view);
        QVERIFY(!view->indexAt(blank).isValid());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, blank);
        openAfter = d->isVisible();
    });
    QCOMPARE(openAfter, staysOpen);
    QCOMPARE(result, returned);
    QVERIFY(m_messages->messages().isEmpty());
}

void TestLookupWindow::enterInTheWordBox_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("modifiers");  // held with Enter
    QTest::addColumn<bool>("toTheGrid"); // the focus after the search; else it stays in the word box
    const struct {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        bool toTheGrid;
    } keys[] = {
        {"Enter", Qt::NoModifier, true},
        {"keypad Enter", Qt::KeypadModifier, true},
        {"Shift+Enter", Qt::ShiftModifier, false},
        {"Ctrl+Enter", Qt::ControlModifier, false},
    };
    for (const char *which : {"single", "multi"}) {
        for (const auto &key : keys)
            QTest::addRow("%s-choice, %s", which, key.name) << which << int(key.modifiers) << key.toTheGrid;
    }
}

// Only a plain Enter in the word box is the menu's "Localizar" (search, then
// the grid); with Shift or Ctrl the key reaches the box, which searches and
// keeps the focus.
void TestLookupWindow::enterInTheWordBox()
{
    QFETCH(QString, which);
    QFETCH(int, modifiers);
    QFETCH(bool, toTheGrid);
    const bool keypad = modifiers & Qt::KeypadModifier;
    int listedBefore = -1, listedAfter = -1;
    bool openAfter = false;
    QString focusAfter;
    open(which, [&] {
        QDialog *d = dialog(which);
        QVERIFY(activate(d));
        auto *word = d->findChild<QLineEdit *>(QStringLiteral("Word_Search"));
        listedBefore = grid(which)->model()->rowCount();
        word->setText(QStringLiteral("traseiro"));
        word->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(word, keypad ? Qt::Key_Enter : Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
        listedAfter = grid(which)->model()->rowCount();
        openAfter = d->isVisible();
        focusAfter = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    });
    QCOMPARE(listedBefore, 5);
    QCOMPARE(listedAfter, 2); // searched once: two rows leave the dialog open
    QVERIFY(openAfter);
    QCOMPARE(focusAfter, toTheGrid ? grid(which)->objectName() : QStringLiteral("Word_Search"));
    QVERIFY(m_messages->messages().isEmpty());
}

QTEST_MAIN(TestLookupWindow)
#include "tst_LookupWindow.moc"
