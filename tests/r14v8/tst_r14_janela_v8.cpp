// The version 8 shipping-map window on the fixture database: the form's
// additions, "Quebrar por Pedido", the observation memo, the run's order
// breakdown parameter, the side A destination rule, the printed map with
// the breakdown on and off and with an observation, and the batch export.
#include "R14Fixture.h"
#include "WindowInvariants.h"

#include "framework/NumEdit.h"
#include "reports/r14/R14ExportacaoLote.h"
#include "reports/r14/R14Impressao.h"
#include "reports/r14/R14Lancamento.h"
#include "reports/r14/R14Pesquisa.h"
#include "reports/r14/R14Previa.h"
#include "reports/r14/U_RMapeamentoExpedicaoQuartosV8.h"
#include "session/Errors.h"
#include "session/SqlCatalog.h"
#include "support/PdfText.h"
#include "support/MessageRecorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace karvo;
using karvo::test::MessageRecorder;
using Janela = TF_RMapeamentoExpedicaoQuartosV8;
using r14test::ajusta;
using r14test::novaJanela;
using r14test::pdfTexto;
using r14test::pecasExpedidas;
using r14test::semDatas;
using r14test::somaPeso;

namespace {

// Fixed clocks keep the runs repeatable. They differ, 09:30:00 against 10:45:12, so a time taken
// from one can be told from the other.
const QDateTime relogioLocal(QDate(2026, 3, 5), QTime(9, 30, 0));
const QDateTime relogioServidor(QDate(2026, 3, 5), QTime(10, 45, 12));

// One value of the independent piece list of line 10.
QVariant esperado(const QString &select)
{
    // The select text is pasted into the SQL, so it has to be an expression written in the tests.
    // It should be an aggregate, since just the first cell of the first row is read. The line
    // number is bound separately, to the parameter linha.
    karvo::Query query;
    query.setSql(QStringLiteral("SELECT %1 FROM (\n%2\n) p").arg(select, pecasExpedidas()));
    query.setFloat(QStringLiteral("linha"), 10);
    return query.open().value(0, 0);
}

// Pasted into several queries with no table alias, so a table joined beside the piece list must
// not have a column grupo of its own, or the name becomes ambiguous.
const QString grupos = QStringLiteral("grupo IN (1, 2, 3)");

} // namespace

// Tests the window from its controls to its output. A typical test sets controls through ajusta,
// clicks a button and compares the rows or the PDF text with figures counted by separate SQL on
// the same database. One session serves the whole class, while the fake clocks and the fake
// preview are set up anew for each test.
class TestR14JanelaV8 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void showSetsTheVersion8Defaults();
    void formHoldsTogether();
    void memoSitsBetweenTheFiltersAndTheOrdering();
    void tabOrderEndsWithMemoAndSwitch();
    // The checks themselves live in r14test. QtTest pairs a test with its data by the suffix
    // _data, so both names of a pair have to change together.
    void ordenacaoIsOneTabStop_data() { r14test::dadosOrdenacaoUmaParada(); }
    void ordenacaoIsOneTabStop() { r14test::verificaOrdenacaoUmaParada<Janela>(); }
    void eachDateEditIsOneTabStop_data() { r14test::dadosParadasEntreFamiliaEHabilitacao(); }
    void eachDateEditIsOneTabStop() { r14test::verificaParadasEntreFamiliaEHabilitacao<Janela>(); }
    void digitsTypeOverTheDateAtTheCaret_data() { r14test::dadosDigitacaoNasDatas(); }
    void digitsTypeOverTheDateAtTheCaret() { r14test::verificaDigitacaoNasDatas<Janela>(); }
    void enterInTheMemoMovesOnAndPasteKeepsLineBreaks();
    void quebrarPorPedidoLocksTheOrderFilter();

    void runSetsTheOrderBreakdown_data();
    void runSetsTheOrderBreakdown();
    void sideAHasNoDestinationWhenChamberIsHidden();

    void printedMap_data();
    void printedMap();

    void observationEscapes_data();
    void observationEscapes();
    void batchExport_data();
    void batchExport();

private:
    // Owned by the class: set in initTestCase and deleted in cleanupTestCase, so windows must not
    // outlive the last test.
    TGlobal_Library *m_session = nullptr;
    std::unique_ptr<r14test::FalsosGlobais> m_falsos;
    // Previews requested since init; the fake preview counts here.
    int m_previas = 0;
};

void TestR14JanelaV8::initTestCase() { m_session = r14test::conectaFixture(); }

void TestR14JanelaV8::cleanupTestCase()
{
    // Cleared before the delete, so the global pointer never refers to a session that is already
    // gone.
    Global_Library = nullptr;
    delete m_session;
}

void TestR14JanelaV8::init()
{
    m_falsos = std::make_unique<r14test::FalsosGlobais>();
    // The first clock is the local one, the second the server's.
    m_falsos->relogios({[] { return relogioLocal; }, [] { return relogioServidor; }});
    m_previas = 0;
    // A run that ends in a preview just raises the counter. The lambda holds this, which is fine
    // because cleanup drops the fakes while the test object still exists.
    m_falsos->previa([this](TCF_Preview7 &, reporting::Report &) { ++m_previas; });
}

// QtTest calls this after a failed test too, so fakes do not leak into the next one.
void TestR14JanelaV8::cleanup() { m_falsos.reset(); }

// ---------------------------------------------------------------- the form

void TestR14JanelaV8::showSetsTheVersion8Defaults()
{
    // Created before the window, so that messages raised while it is being built count as well.
    MessageRecorder mensagens;
    auto j = novaJanela<Janela>();
    QCOMPARE(j->windowTitle(), QStringLiteral("R14 - Mapeamento Expedição Quartos"));
    QCOMPARE(j->objectName(), QStringLiteral("F_RMapeamentoExpedicaoQuartosV8"));
    QCOMPARE(j->size(), QSize(543, 537));
    QVERIFY(j->ckbQuebrarPorPedido->isChecked());
    QCOMPARE(j->ckbQuebrarPorPedido->text(), QStringLiteral("Quebrar por Pedido"));
    QVERIFY(j->edtPedido->isEnabled());
    QVERIFY(j->spbBuscaPedidos->isEnabled());
    QCOMPARE(j->lblDescricaoPedido->text(), QStringLiteral("<Todos>"));
    QVERIFY(j->edtObservacao->toPlainText().isEmpty());
    QCOMPARE(j->edtObservacao->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(j->edtObservacao->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(j->Label6->text(), QStringLiteral("Observação"));
    // Its own report query; the legend's is version 6's.
    QCOMPARE(j->SQL_QRelatorio.join(u'\n'),
             SqlCatalog::text(QStringLiteral("Q_RelatorioV8"), Global_Library->dialect()));
    QCOMPARE(j->SQL_QLegenda.join(u'\n'), SqlCatalog::text(QStringLiteral("Q_Legenda"), Global_Library->dialect()));
    QCOMPARE(mensagens.messages().size(), 0);
}

// Shown as the host shows it: version 6's controls and the additions are
// there, every caption fits, every control lies inside its parent and none
// covers another.
void TestR14JanelaV8::formHoldsTogether()
{
    auto j = novaJanela<Janela>();
    j->show();
    // The helpers below measure real geometry, which is final only once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(j.get()));
    const QStringList missing = r14test::missingWidgets(
        j.get(), {"DBLookupComboBoxLinha", "edtFamilia", "cxDateEditDataAbate", "cxDtCarregamentoInicial",
                  "edtHabilitacao", "edRomaneio", "edtPedido", "spbBuscaPedidos", "EdtSIF", "RdGOrdenacao",
                  "CkB_ExibirLegenda", "ckbExibirCamara", "ckbComformePara", "ckbHorarioExpedicao", "ckbPesoExpedicao",
                  "Label6", "edtObservacao", "ckbQuebrarPorPedido"});
    // The joined names go into the failure message, so a failing run tells which controls are
    // concerned.
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
    const QStringList cut = r14test::cutWidgets(j.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    const QStringList overlapping = r14test::overlappingWidgets(j.get());
    QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping.join(u'\n')));
}

// The memo comes after the upper filters, its caption at its left and level
// with its first line; the ordering (with its caption "Ordenar") and the
// check boxes move down below it, the new switch last.
void TestR14JanelaV8::memoSitsBetweenTheFiltersAndTheOrdering()
{
    Janela j;
    // This window is never shown, so the layout has to be forced; without it the positions read
    // below would not be the laid out ones.
    j.layout()->activate();
    // Positions are mapped to the window because controls may sit in different parents, where
    // their own y values cannot be compared.
    auto top = [&j](const QWidget *w) { return w->mapTo(&j, QPoint(0, 0)).y(); };
    // The first row below the control, so the comparisons with <= let two controls touch but not
    // overlap.
    auto bottom = [&](const QWidget *w) { return top(w) + w->height(); };
    QVERIFY(bottom(j.EdtSIF) <= top(j.edtObservacao));
    QVERIFY(bottom(j.edtObservacao) <= top(j.RdGOrdenacao));
    QVERIFY(bottom(j.RdGOrdenacao) <= top(j.ckbExibirCamara));
    for (QWidget *box :
         {j.ckbExibirCamara, j.ckbComformePara, j.ckbHorarioExpedicao, j.ckbPesoExpedicao, j.CkB_ExibirLegenda})
        QVERIFY2(bottom(box) <= top(j.ckbQuebrarPorPedido), qPrintable(box->objectName()));

    // The caption ends left of the memo, and its text is level with the memo's first line.
    QVERIFY(j.Label6->mapTo(&j, QPoint(j.Label6->width(), 0)).x() <= j.edtObservacao->mapTo(&j, QPoint(0, 0)).x());
    // With the memo's top at 200 and a font height of 16, the caption has to start above 216 and
    // end below 200, which means it overlaps the first line's height.
    const int firstLine = top(j.edtObservacao) + j.edtObservacao->fontMetrics().height();
    QVERIFY(top(j.Label6) < firstLine);
    QVERIFY(bottom(j.Label6) > top(j.edtObservacao));
    QLabel *ordenar = nullptr;
    for (QLabel *label : j.findChildren<QLabel *>())
        if (label->text() == QStringLiteral("Ordenar"))
            ordenar = label;
    QVERIFY(ordenar);
    QCOMPARE(top(ordenar), top(j.RdGOrdenacao));
}

void TestR14JanelaV8::tabOrderEndsWithMemoAndSwitch()
{
    Janela j;
    const QStringList esperada{"edtPedido",         "EdtSIF",          "RdGOrdenacaoItem0",  "RdGOrdenacaoItem1",
                               "CkB_ExibirLegenda", "ckbExibirCamara", "ckbComformePara",    "ckbHorarioExpedicao",
                               "ckbPesoExpedicao",  "edtObservacao",   "ckbQuebrarPorPedido"};
    QStringList vista;
    QWidget *w = j.edtPedido;
    // Walks the focus chain from edtPedido and notes just the expected names, so other widgets in
    // between do not matter, only the relative order. The chain is a ring: the limit of 200 steps
    // ends the walk when a name is missing, and the comparison then shows which.
    for (int i = 0; i < 200 && vista.size() < esperada.size(); ++i, w = w->nextInFocusChain()) {
        if (esperada.contains(w->objectName()) && !vista.contains(w->objectName()))
            vista << w->objectName();
    }
    QCOMPARE(vista, esperada);
}

void TestR14JanelaV8::enterInTheMemoMovesOnAndPasteKeepsLineBreaks()
{
    Janela j;
    j.show();
    // Keyboard focus is given only inside an active window; without this focusWidget() could not
    // report the control the Enter key moved to.
    QApplication::setActiveWindow(&j);
    QVERIFY(QTest::qWaitForWindowActive(&j));
    j.edtObservacao->setFocus();
    QTest::keyClicks(j.edtObservacao, QStringLiteral("Conferir"));
    QTest::keyClick(j.edtObservacao, Qt::Key_Return);
    // The text is unchanged, so the key moved the focus and did not also insert a line break.
    QCOMPARE(j.edtObservacao->toPlainText(), QStringLiteral("Conferir"));
    QCOMPARE(QApplication::focusWidget(), j.ckbQuebrarPorPedido);

    j.edtObservacao->setFocus();
    QTest::keyClick(j.edtObservacao, Qt::Key_Enter); // the keypad's Enter as well
    QCOMPARE(QApplication::focusWidget(), j.ckbQuebrarPorPedido);

    j.edtObservacao->clear();
    // Pasting is the way to get several lines into the memo by hand, since Enter leaves it. The
    // empty third line has to survive too.
    QApplication::clipboard()->setText(QStringLiteral("Lacre 1\nLacre 2\n\nFim"));
    j.edtObservacao->paste();
    QCOMPARE(j.edtObservacao->toPlainText(), QStringLiteral("Lacre 1\nLacre 2\n\nFim"));
    j.close();
}

void TestR14JanelaV8::quebrarPorPedidoLocksTheOrderFilter()
{
    MessageRecorder mensagens;
    auto j = novaJanela<Janela>();
    ajusta(*j, {"edtPedido=1"});
    QCOMPARE(j->lblDescricaoPedido->text(), QStringLiteral("1"));

    // click() also emits clicked, as a user's click does; setChecked() would emit only toggled.
    j->ckbQuebrarPorPedido->click();
    QVERIFY(!j->ckbQuebrarPorPedido->isChecked());
    // The order has to vanish from the text, the numeric value and the filters alike, or a locked
    // field could still narrow the run to order 1.
    QVERIFY(j->edtPedido->text().isEmpty());
    QCOMPARE(j->edtPedido->Value(), 0.0L);
    QCOMPARE(j->filtros().pedido, 0.0);
    QVERIFY(!j->edtPedido->isEnabled());
    QVERIFY(!j->spbBuscaPedidos->isEnabled());
    QVERIFY(j->lblDescricaoPedido->text().isEmpty());

    // Checked again: unlocked, still empty, the label waits for the exit check.
    j->ckbQuebrarPorPedido->click();
    QVERIFY(j->edtPedido->isEnabled());
    QVERIFY(j->spbBuscaPedidos->isEnabled());
    QVERIFY(j->edtPedido->text().isEmpty());
    QVERIFY(j->lblDescricaoPedido->text().isEmpty());
    j->edtPedidoExit(j->edtPedido);
    QCOMPARE(j->lblDescricaoPedido->text(), QStringLiteral("<Todos>"));
    QCOMPARE(mensagens.messages().size(), 0);
}

// ---------------------------------------------------------------- the run

void TestR14JanelaV8::runSetsTheOrderBreakdown_data()
{
    QTest::addColumn<bool>("quebrar");
    QTest::newRow("by order") << true;
    QTest::newRow("all orders together") << false;
}

void TestR14JanelaV8::runSetsTheOrderBreakdown()
{
    QFETCH(bool, quebrar);
    MessageRecorder mensagens;
    auto j = novaJanela<Janela>();
    ajusta(*j, semDatas + QStringList{QStringLiteral("ckbQuebrarPorPedido=%1").arg(quebrar ? 1 : 0)});
    j->B_Visualiza->click();
    QCOMPARE(mensagens.messages().size(), 0);
    // The click returns after the run is over, so the counter and the result can be read at once.
    QCOMPARE(m_previas, 1);
    const r14::R14Impressao &imp = j->impressao();
    QCOMPARE(imp.Q_Relatorio.paramType(QStringLiteral("QUEBRA_PEDIDO")), ParamType::Integer);
    QCOMPARE(imp.Q_Relatorio.paramValue(QStringLiteral("QUEBRA_PEDIDO")).toInt(), quebrar ? 1 : 0);
    // The breakdown concerns the map's query alone; the legend's query does not know the
    // parameter.
    QVERIFY(!imp.Q_Legenda.paramNames().contains(QStringLiteral("QUEBRA_PEDIDO")));

    // The same pieces and weights either way.
    const r14test::Totais totais = r14test::totaisEsperados(grupos);
    const RowSet &rows = imp.cds_Relatorio;
    QCOMPARE(rows.rowCount(), int(totais.pecas));
    // Weights are compared as whole thousandths, because sums of doubles taken in a different
    // order may differ in the last bits: 0.1 + 0.2 and 0.3 both give 300.
    QCOMPARE(qRound64(somaPeso(rows) * 1000), qRound64(totais.pesoEntrada * 1000));

    QSet<qint64> pedidos;
    QSet<QString> nomes;
    const int sequencial = rows.fieldIndex(QStringLiteral("SEQUENCIAL_PEDIDO"));
    const int numero = rows.fieldIndex(QStringLiteral("NUMERO_PEDIDO"));
    const int nota = rows.fieldIndex(QStringLiteral("NOTA_SAIDA"));
    const int grupo = rows.fieldIndex(QStringLiteral("GRUPO"));
    for (int row = 0; row < rows.rowCount(); ++row) {
        pedidos.insert(rows.toInt64(row, sequencial));
        nomes.insert(rows.text(row, grupo));
        // With all orders together a row no longer belongs to one order, so its order number and
        // its invoice both have to read 0.
        if (!quebrar) {
            QCOMPARE(rows.toInt64(row, numero), 0);
            QCOMPARE(rows.text(row, nota).trimmed(), QStringLiteral("0"));
        }
    }
    const qint64 distintos = esperado(QStringLiteral("count(DISTINCT pedido) FILTER (WHERE %1)").arg(grupos))
                                 .toLongLong();
    // With a single order in the database both data rows would expect 1 and the test could not
    // tell them apart.
    QVERIFY(distintos > 1);
    // Without the breakdown every row carries the same SEQUENCIAL_PEDIDO, so the set shrinks to
    // one entry.
    QCOMPARE(qint64(pedidos.size()), quebrar ? distintos : 1);
    QCOMPARE(nomes, (QSet<QString>{"Traseiro", "Ponta de Agulha", "Dianteiro"}));
}

void TestR14JanelaV8::sideAHasNoDestinationWhenChamberIsHidden()
{
    // "Exibir Câmara" drives listarConformePara; the rows come in the same
    // order either way. Each row: lot, side, destination text.
    auto linhas = [](const RowSet &rows) {
        QList<QStringList> lista;
        const int lote = rows.fieldIndex(QStringLiteral("LOTE"));
        const int banda = rows.fieldIndex(QStringLiteral("BANDA"));
        const int status = rows.fieldIndex(QStringLiteral("STATUS"));
        for (int row = 0; row < rows.rowCount(); ++row)
            lista.append({rows.text(row, lote), rows.text(row, banda), rows.text(row, status)});
        return lista;
    };
    auto j = novaJanela<Janela>();
    ajusta(*j, semDatas);
    j->B_Visualiza->click();
    const QList<QStringList> com = linhas(j->impressao().cds_Relatorio);
    // Changes this one switch; the date settings made before the first run stay, so the runs
    // differ in nothing else.
    ajusta(*j, {"ckbExibirCamara=0"});
    j->B_Visualiza->click();
    QCOMPARE(j->impressao().Q_Relatorio.paramValue(QStringLiteral("listarConformePara")).toInt(), 0);
    const QList<QStringList> sem = linhas(j->impressao().cds_Relatorio);
    QCOMPARE(sem.size(), com.size());

    // A text "X" that becomes empty counts in esvaziados, one that stays "X" counts in mantidos,
    // and one empty in both runs counts in neither.
    int esvaziados = 0, mantidos = 0;
    for (qsizetype row = 0; row < com.size(); ++row) {
        // Pairing by row number holds only if both runs list the same pieces in the same order, so
        // lot and side are checked before the texts.
        QCOMPARE(sem[row][0], com[row][0]);
        QCOMPARE(sem[row][1], com[row][1]);
        if (sem[row][2] == com[row][2]) {
            mantidos += com[row][2].isEmpty() ? 0 : 1;
            continue;
        }
        // The only change allowed is to lose the text; a different text fails here.
        QVERIFY2(sem[row][2].isEmpty(), qPrintable(sem[row][2]));
        QCOMPARE(com[row][1], QStringLiteral("A"));
        ++esvaziados;
    }
    // Every side A piece of own slaughter that conforms to a destination
    // loses its text; side B and received quarters keep theirs.
    const QString conforme = QStringLiteral(
        "karvo_pec.pkg_destino_abate_concatena_destino(q.id_registro_abate, "
        "CASE WHEN coalesce(pa.utiliza_desclassificacao_banda, 0) = 1 "
        "THEN CASE p.banda WHEN 1 THEN 'A' WHEN 2 THEN 'B' END ELSE 'AB' END, p.peca) IS NOT NULL");
    auto conta = [&](const QString &condicao) {
        karvo::Query query;
        // All four texts go into one arg() call, which replaces the markers in a single pass, so a
        // percent sign inside an inserted text is not taken for a marker.
        query.setSql(QStringLiteral("SELECT count(*) FROM (\n%1\n) p "
                                    "JOIN karvo_pcp.quarteio q ON q.id_lote_entrada = p.peca "
                                    "JOIN karvo_pec.registro_abate r ON r.id_registro_abate = q.id_registro_abate "
                                    "LEFT JOIN karvo_pec.parametros pa ON pa.codigo_empresa = r.codigo_empresa "
                                    "WHERE %2 AND %3 AND %4")
                         .arg(pecasExpedidas(), grupos, condicao, conforme));
        query.setFloat(QStringLiteral("linha"), 10);
        return query.open().toInt64(0, 0);
    };
    const qint64 ladoA = conta(QStringLiteral("p.banda = 1 AND NOT p.recebida"));
    // The exact opposite of the condition above. The outer parentheses are needed because AND
    // binds tighter than OR: without them received pieces would slip past the group filter.
    const qint64 outros = conta(QStringLiteral("(p.banda <> 1 OR p.recebida)"));
    // Both counts have to be above zero, or the comparisons below could hold with nothing tested.
    QVERIFY(ladoA > 0);
    QVERIFY(outros > 0);
    QCOMPARE(qint64(esvaziados), ladoA);
    QCOMPARE(qint64(mantidos), outros);
}

// ---------------------------------------------------------------- printed

void TestR14JanelaV8::printedMap_data()
{
    QTest::addColumn<bool>("quebrar");
    QTest::addColumn<QString>("observacao");
    // An empty list means that no observation box may be printed at all.
    QTest::addColumn<QStringList>("linhas"); // observation lines expected in print, in order
    QTest::newRow("defaults") << true << QString() << QStringList();
    QTest::newRow("all orders together") << false << QString() << QStringList();
    QTest::newRow("observation of several lines")
        << true << QStringLiteral("Carga conferida por: Joana\nLacres 1200 a 1210\n\nLiberar após inspeção")
        << QStringList{"Carga conferida por: Joana", "Lacres 1200 a 1210", "Liberar após inspeção"};
    // Spaces, a tab and line breaks alone count as no observation.
    QTest::newRow("observation of blanks") << false << QStringLiteral("   \n\t\n  ") << QStringList();
}

void TestR14JanelaV8::printedMap()
{
    QFETCH(bool, quebrar);
    QFETCH(QString, observacao);
    QFETCH(QStringList, linhas);
    MessageRecorder mensagens;
    auto j = novaJanela<Janela>();
    ajusta(*j, semDatas + QStringList{QStringLiteral("ckbQuebrarPorPedido=%1").arg(quebrar ? 1 : 0)});
    j->edtObservacao->setPlainText(observacao);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("mapa.pdf"));
    // Has to be set before the click, which then writes the map to this file. The folder goes away
    // with dir at the end of the test.
    j->setArquivoPdf(pdf);
    j->B_Imprime->click();
    QCOMPARE(mensagens.messages().size(), 0);
    QVERIFY(j->pdfGravado());
    const QString texto = pdfTexto(pdf);
    QVERIFY(!texto.isEmpty());

    // "Traseiro" in the group header and the legend, never the old name.
    QVERIFY(texto.contains(QStringLiteral("Traseiro")));
    QVERIFY(!texto.contains(QStringLiteral("Traseiro Serrote")));
    // The order strip and the invoice totals only with the breakdown; the
    // page header's order value is empty without it.
    QCOMPARE(texto.contains(QStringLiteral("Total NF")), quebrar);
    QCOMPARE(texto.contains(QStringLiteral("Cliente:")), quebrar);
    QCOMPARE(texto.contains(QStringLiteral("<Todos>")), quebrar);

    // Date totals and the grand total as the database counts them.
    static const QRegularExpression totalData(QStringLiteral("Total Data\\s+(\\d+) Peças\\s+([\\d.,]+) kg"));
    QList<std::pair<qint64, double>> impressos;
    for (auto it = totalData.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        impressos.append({m.captured(1).toLongLong(), karvo::test::brazilianNumber(m.captured(2))});
    }
    karvo::Query porData;
    // The totals are matched by position, so the query has to sort as the map prints: group 3
    // first, then 2, then 1, each by billing date. The same date in two groups makes two totals.
    porData.setSql(QStringLiteral("SELECT count(*), sum(p.peso_entrada) FROM (\n%1\n) p "
                                  "JOIN karvo_ven.pedido o ON o.sequencial_pedido = p.pedido "
                                  "WHERE grupo IN (1, 2, 3) GROUP BY grupo, o.data_faturamento "
                                  "ORDER BY CASE grupo WHEN 3 THEN 1 WHEN 2 THEN 2 ELSE 3 END, o.data_faturamento")
                       .arg(pecasExpedidas()));
    porData.setFloat(QStringLiteral("linha"), 10);
    const RowSet porDataEsperado = porData.open();
    // Checked first, so that the loop's index stays inside impressos.
    QCOMPARE(impressos.size(), porDataEsperado.rowCount());
    for (int row = 0; row < porDataEsperado.rowCount(); ++row) {
        QCOMPARE(impressos[row].first, porDataEsperado.toInt64(row, 0));
        QCOMPARE(qRound64(impressos[row].second * 1000), qRound64(porDataEsperado.toDouble(row, 1) * 1000));
    }
    static const QRegularExpression totalGeral(QStringLiteral("Total Geral\\s+(\\d+)\\s+Peças\\s+([\\d.,]+)\\s*kg"));
    const auto geral = totalGeral.match(texto);
    QVERIFY2(geral.hasMatch(), qPrintable(texto.right(600)));
    const r14test::Totais todos = r14test::totaisEsperados(grupos);
    QCOMPARE(geral.captured(1).toLongLong(), todos.pecas);
    QCOMPARE(qRound64(karvo::test::brazilianNumber(geral.captured(2)) * 1000), qRound64(todos.pesoEntrada * 1000));
    // The legend's total: every piece by its shipped weight.
    const qsizetype legenda = texto.lastIndexOf(
        QLocale(QLocale::Portuguese, QLocale::Brazil).toString(todos.pesoExpedido, 'f', 3));
    QVERIFY2(legenda > geral.capturedEnd(), qPrintable(texto.right(1500)));

    // The observation box follows the legend, one printed line per line.
    const qsizetype caixa = texto.lastIndexOf(QStringLiteral("Observação"));
    // lastIndexOf gives -1 when the caption is not printed, so this tests presence and absence in
    // one comparison.
    QCOMPARE(caixa >= 0, !linhas.isEmpty());
    if (linhas.isEmpty())
        return;
    QVERIFY(caixa > legenda);
    const QStringList impressas = texto.mid(caixa).split(u'\n');
    // Entry 0 is the caption's own line. Each search starts after the previous hit, so a line
    // found at 1 makes the next search start at 2, and lines printed in the wrong order fail.
    qsizetype procura = 1;
    for (const QString &linha : linhas) {
        qsizetype achada = -1;
        for (qsizetype i = procura; i < impressas.size() && achada < 0; ++i)
            if (impressas[i].trimmed() == linha)
                achada = i;
        QVERIFY2(achada >= 0, qPrintable(linha + QStringLiteral(" in\n") + texto.mid(caixa)));
        procura = achada + 1;
    }
}

// ---------------------------------------------------------------- batch export

void TestR14JanelaV8::observationEscapes_data()
{
    QTest::addColumn<QString>("valor");
    // The refusal is told by a null string, which isNull() separates from a merely empty result.
    QTest::addColumn<QString>("texto"); // null: refused
    QTest::newRow("plain") << "Sem lacre"
                           << "Sem lacre";
    // C++ doubles the backslashes: the value really holds a backslash and an n, and the expected
    // text a true line break.
    QTest::newRow("line breaks") << "a\\nb\\n\\nc"
                                 << "a\nb\n\nc";
    QTest::newRow("backslash") << "C:\\\\carga"
                               << "C:\\carga";
    // The value is x, two backslashes, n, y. Read from the left, the pair becomes one backslash
    // and the n stays a letter; replacing backslash-n first would wrongly produce a line break.
    QTest::newRow("backslash then n") << "x\\\\ny"
                                      << "x\\ny";
    QTest::newRow("unknown escape") << "a\\tb" << QString();
    QTest::newRow("lone backslash at the end") << "fim\\" << QString();
}

void TestR14JanelaV8::observationEscapes()
{
    QFETCH(QString, valor);
    QFETCH(QString, texto);
    if (texto.isNull()) {
        QVERIFY_THROWS_EXCEPTION(Error, r14::textoObservacao(valor));
        return;
    }
    QCOMPARE(r14::textoObservacao(valor), texto);
}

void TestR14JanelaV8::batchExport_data()
{
    QTest::addColumn<QStringList>("ajustes");
    // Whether the export is expected to succeed, that is to exit with 0 and leave a PDF.
    QTest::addColumn<bool>("grava");
    QTest::addColumn<QString>("esperado"); // in the PDF, or in standard error
    QTest::newRow("observation and breakdown off")
        << semDatas + QStringList{"ckbQuebrarPorPedido=0", "edtObservacao=Primeira linha\\nSegunda linha"} << true
        << "Segunda linha";
    QTest::newRow("malformed switch") << semDatas + QStringList{"ckbQuebrarPorPedido=sim"} << false
                                      << "ckbQuebrarPorPedido";
    QTest::newRow("malformed observation") << semDatas + QStringList{"edtObservacao=a\\qb"} << false << "edtObservacao";
    QTest::newRow("version 6 names still checked")
        << semDatas + QStringList{"edtFamilia=999"} << false << "Família de Rendimento não encontrada no Sistema!";
}

void TestR14JanelaV8::batchExport()
{
    QFETCH(QStringList, ajustes);
    QFETCH(bool, grava);
    // Inside this test the fetched column hides the helper function esperado().
    QFETCH(QString, esperado);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("mapa.pdf"));
    QProcess p;
    // The export runs in a process of its own, which the fakes from init do not reach, so the
    // database and the settings have to be passed by environment and arguments.
    p.setProcessEnvironment(karvo::test::TestDatabase::hostExportEnvironment());
    p.start(QStringLiteral(KARVO_HOST_PATH),
            karvo::test::TestDatabase::hostExportArguments(QStringLiteral("v8"), pdf, ajustes));
    // Waits up to two minutes, since the host has to start, query and print.
    QVERIFY(p.waitForFinished(120000));
    const QString erro = QString::fromUtf8(p.readAllStandardError());
    // Checked before the exit code, which means something only if the process ended normally.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode() == 0, grava);
    // A refused export must not leave a file behind, just as a successful one must have written
    // it.
    QCOMPARE(QFileInfo::exists(pdf), grava);
    if (!grava) {
        QVERIFY2(erro.contains(esperado), qPrintable(erro));
        return;
    }
    const QString texto = pdfTexto(pdf);
    QVERIFY2(texto.contains(esperado), qPrintable(texto.right(1500)));
    QVERIFY(texto.contains(QStringLiteral("Primeira linha")));
    // Shows that the switch given as an argument reached the report: the invoice totals belong to
    // the breakdown, while the grand total is printed either way.
    QVERIFY(!texto.contains(QStringLiteral("Total NF")));
    QVERIFY(texto.contains(QStringLiteral("Total Geral")));
}

QTEST_MAIN(TestR14JanelaV8)
#include "tst_r14_janela_v8.moc"
