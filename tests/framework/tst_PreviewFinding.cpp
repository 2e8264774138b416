// The preview window's search row and outline panel over a report of two
// quarter types on several pages: both hidden at first, Ctrl+F, F3 and
// Shift+F3 move from one occurrence to the next with the text marked on the
// page, whole words or not; the panel lists the report's groups and goes to
// their pages; the window's own keys keep working meanwhile.

#include "OpenedPreview.h"
#include "framework/NumEdit.h"
#include "framework/OutlinePanel.h"
#include "framework/SearchBar.h"
#include "framework/U_Preview7.h"
#include "viewer/PageViewer.h"
#include "reporting/ReportModel.h"
#include "reporting/RowSource.h"
#include "support/MessageRecorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace karvo;
using reporting::PageViewer;

namespace {

// Thirty rows of 30 mm on A4 (eight or nine a page) under two quarter
// types; the word "agulha" in rows 5, 20 and 28, "agulhas" in row 11.
struct GroupedReport {
    reporting::MemoryTable rows{QStringList{QStringLiteral("GRUPO"), QStringLiteral("TEXTO")}};
    reporting::Report report{QStringLiteral("Teste")};

    GroupedReport()
    {
        using namespace reporting;
        auto text = [](const QString &name, const QString &field, double top) {
            auto item = std::make_unique<Item>(ItemKind::DataText, name);
            item->field = field;
            item->setGeometry(10, top, 120, 8);
            return item;
        };
        auto group = std::make_unique<Group>(QStringLiteral("ppGroup5"), QStringLiteral("GRUPO"),
                                             QStringLiteral("ppGroupHeaderBand5"),
                                             QStringLiteral("ppGroupFooterBand5"));
        group->outline = QStringLiteral("{GRUPO}");
        group->header.height = 10;
        group->header.addItem(text(QStringLiteral("ppDBText5"), QStringLiteral("GRUPO"), 1));
        report.groups.push_back(std::move(group));
        report.detail = std::make_unique<Band>(BandKind::Detail, QStringLiteral("ppDetailBand1"));
        report.detail->height = 30;
        report.detail->addItem(text(QStringLiteral("ppdbtTexto"), QStringLiteral("TEXTO"), 5));
        for (int i = 1; i <= 30; ++i) {
            QString t = QStringLiteral("linha %1").arg(i);
            if (i == 5 || i == 20 || i == 28)
                t += QStringLiteral(" ponta de agulha");
            if (i == 8)
                t += QStringLiteral(" agulhas");
            rows.addRow({i <= 12 ? QStringLiteral("Dianteiro") : QStringLiteral("Traseiro"), t});
        }
        report.setRowSource(&rows);
    }
};

struct OpenPreview : test::OpenedPreview<GroupedReport> {
    // The page (1-based) of each printed text that holds `text`, in order,
    // read from the document.
    QList<int> pagesWith(const QString &text) const
    {
        QList<int> out;
        for (int p = 0; p < viewer()->pageCount(); ++p)
            for (const QString &t : viewer()->document()->pageTexts(p))
                if (t.contains(text))
                    out << p + 1;
        return out;
    }
    // Waits until the search through the document has ended; false when it
    // has not within 10 s.
    bool waitForSearch()
    {
        return QTest::qWaitFor([this] { return !window.PainelPesquisa->search().isRunning(); }, 10000);
    }
};

} // namespace

class TestPreviewFinding : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void hiddenUntilAskedFor();
    void searchMovesFromOccurrenceToOccurrence();
    void wholeWordsOrNot_data();
    void wholeWordsOrNot();
    void windowKeysKeepWorkingInTheSearchRow();
    void escInTheSearchRowClosesTheRow_data();
    void escInTheSearchRowClosesTheRow();
    void outlinePanelGoesToTheGroups();
    void outlineKeepsTheArrowKeysAfterAClick();
};

void TestPreviewFinding::hiddenUntilAskedFor()
{
    OpenPreview p;
    VERIFY_READY(p);
    QVERIFY(!p.window.PainelPesquisa->isVisible());
    QVERIFY(!p.window.PainelIndice->isVisible());
    QVERIFY(!p.window.B_Indice->isChecked());
    QVERIFY(p.window.NumEdit1->hasFocus()); // the page box still gets the focus first
    // The window's own menu items keep their order, "Sair" last.
    QStringList names;
    for (QAction *a : p.window.PopupMenu1->actions())
        names << a->objectName();
    QCOMPARE(names, (QStringList{"Imprime1", "Planilha1", "N1", "Irparapgina1", "Zoom1", "N4", "Pesquisar1",
                                 "ProximaOcorrencia1", "OcorrenciaAnterior1", "Indice1", "N3", "Sair1"}));
    QTest::keyClick(&p.window, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(p.window.PainelPesquisa->isVisible());
    QVERIFY(p.window.PainelPesquisa->edtPesquisa->hasFocus());
}

// Enter finds the first occurrence from the page shown, F3 the next ones
// round the document, Shift+F3 goes back; the page shows its occurrences
// marked and the row names the page.
void TestPreviewFinding::searchMovesFromOccurrenceToOccurrence()
{
    test::MessageRecorder recorder;
    OpenPreview p;
    VERIFY_READY(p);
    const QList<int> pages = p.pagesWith(QStringLiteral("agulha")); // "agulhas" too
    QCOMPARE(pages.size(), 4);
    QCOMPARE(pages[0], pages[1]); // two on the first page
    QTest::keyClick(&p.window, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(p.window.PainelPesquisa->edtPesquisa, QStringLiteral("Agulha"));
    QTest::keyClick(p.window.PainelPesquisa->edtPesquisa, Qt::Key_Return);
    QVERIFY(p.waitForSearch());
    QCOMPARE(p.page(), pages[0]);
    QCOMPARE(p.window.NumEdit1->Value(), (long double)pages[0]);
    QCOMPARE(p.window.PainelPesquisa->lblResultado->text(),
             QStringLiteral("Página %1 – ocorrência 1 de 4").arg(pages[0]));
    int current = -1;
    QCOMPARE(p.viewer()->highlightRects(&current).size(), std::size_t(2));
    QCOMPARE(current, 0);

    for (int i = 1; i < 4; ++i) {
        QTest::keyClick(&p.window, Qt::Key_F3);
        QCOMPARE(p.page(), pages[i]);
        if (i == 1) { // the second one on the same page now stands out
            p.viewer()->highlightRects(&current);
            QCOMPARE(current, 1);
        }
        QVERIFY(p.window.PainelPesquisa->lblResultado->text().startsWith(
            QStringLiteral("Página %1 – ocorrência %2 de 4").arg(pages[i]).arg(i + 1)));
    }
    QTest::keyClick(&p.window, Qt::Key_F3); // round to the first
    QCOMPARE(p.page(), pages[0]);
    QTest::keyClick(&p.window, Qt::Key_F3, Qt::ShiftModifier); // and back to the last
    QCOMPARE(p.page(), pages[3]);

    // Paging shows each page's marks, none on a page without the text; the
    // occurrence last shown stands out only on its own page.
    int withoutText = 1;
    while (pages.contains(withoutText))
        ++withoutText;
    p.viewer()->gotoPage(withoutText);
    QVERIFY(p.viewer()->highlightRects().empty());
    p.viewer()->gotoPage(pages[0]);
    QCOMPARE(p.viewer()->highlightRects(&current).size(), std::size_t(2));
    QCOMPARE(current, -1);
    QVERIFY(recorder.messages().isEmpty());
}

void TestPreviewFinding::wholeWordsOrNot_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<QString>("result");
    QTest::newRow("part of a word") << "agulh" << false << "ocorrência 1 de 4";
    QTest::newRow("whole word") << "agulha" << true << "ocorrência 1 de 3";
    QTest::newRow("whole word that is only a part") << "agulh" << true << "Texto não encontrado.";
}

void TestPreviewFinding::wholeWordsOrNot()
{
    QFETCH(QString, text);
    QFETCH(bool, wholeWords);
    QFETCH(QString, result);
    OpenPreview p;
    VERIFY_READY(p);
    p.window.Pesquisar1->trigger();
    p.window.PainelPesquisa->ckbPalavraInteira->setChecked(wholeWords);
    p.window.PainelPesquisa->edtPesquisa->setText(text);
    p.window.ProximaOcorrencia1->trigger();
    QVERIFY(p.waitForSearch());
    QVERIFY2(p.window.PainelPesquisa->lblResultado->text().endsWith(result),
             qPrintable(p.window.PainelPesquisa->lblResultado->text()));
}

// With the focus in the search text the window's keys do what they always did.
void TestPreviewFinding::windowKeysKeepWorkingInTheSearchRow()
{
    OpenPreview p;
    VERIFY_READY(p);
    QTest::keyClick(&p.window, Qt::Key_F, Qt::ControlModifier);
    QLineEdit *edit = p.window.PainelPesquisa->edtPesquisa;
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(p.window.AdrockComboBox1->hasFocus());
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_G, Qt::ControlModifier);
    QVERIFY(p.window.NumEdit1->hasFocus());
}

void TestPreviewFinding::escInTheSearchRowClosesTheRow_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("search text") << "edtPesquisa";
    QTest::newRow("whole-word box") << "ckbPalavraInteira";
}

// Esc in the search row closes the row (its marks go) and gives the page
// box the focus; the next Esc closes the window.
void TestPreviewFinding::escInTheSearchRowClosesTheRow()
{
    QFETCH(QString, focus);
    OpenPreview p;
    VERIFY_READY(p);
    QTest::keyClick(&p.window, Qt::Key_F, Qt::ControlModifier);
    QLineEdit *edit = p.window.PainelPesquisa->edtPesquisa;
    QTest::keyClicks(edit, QStringLiteral("agulha"));
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(p.waitForSearch());
    QVERIFY(!p.viewer()->highlightRects().empty());
    auto *target = p.window.PainelPesquisa->findChild<QWidget *>(focus);
    target->setFocus(Qt::TabFocusReason);
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(p.window.isVisible());
    QVERIFY(!p.window.PainelPesquisa->isVisible());
    QVERIFY(p.viewer()->highlightRects().empty());
    QVERIFY(p.window.NumEdit1->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!p.window.isVisible());
}

// The panel lists the groups as the document's outline has them; choosing
// one shows the page its header prints on.
void TestPreviewFinding::outlinePanelGoesToTheGroups()
{
    OpenPreview p;
    VERIFY_READY(p);
    QTreeWidget *tree = p.window.PainelIndice->tvIndice;
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Dianteiro"));
    QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("Traseiro"));
    p.window.B_Indice->click();
    QVERIFY(p.window.PainelIndice->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(tree->window()));
    QTest::qWait(20); // the splitter lays the panel out
    const QRect item = tree->visualItemRect(tree->topLevelItem(1));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, item.center());
    QCOMPARE(p.page(), p.pagesWith(QStringLiteral("Traseiro")).first());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
    QCOMPARE(p.page(), 1);
    p.window.Indice1->trigger(); // the menu item clicks the button: hidden again
    QVERIFY(!p.window.PainelIndice->isVisible());
    QVERIFY(!p.window.B_Indice->isChecked());
}

// After a click on an entry the arrow keys move in the outline, the page
// following; Esc there still closes the window.
void TestPreviewFinding::outlineKeepsTheArrowKeysAfterAClick()
{
    OpenPreview p;
    VERIFY_READY(p);
    QTreeWidget *tree = p.window.PainelIndice->tvIndice;
    p.window.B_Indice->click();
    QVERIFY(QTest::qWaitForWindowExposed(tree->window()));
    QTest::qWait(20); // the splitter lays the panel out
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
    QCOMPARE(p.page(), 1);
    const int top = p.viewer()->verticalPosition();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(tree->currentItem(), tree->topLevelItem(1));
    QCOMPARE(p.page(), p.pagesWith(QStringLiteral("Traseiro")).first());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
    QCOMPARE(p.page(), 1);
    QCOMPARE(p.viewer()->verticalPosition(), top);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!p.window.isVisible());
}

QTEST_MAIN(TestPreviewFinding)
#include "tst_PreviewFinding.moc"
