// What the legend under the shipping map prints, in both versions.

#include "MapFixture.h"

#include "reports/r14/R14Layout.h"

#include <QTest>

using namespace karvo::r14;
using namespace karvo::r14::test;
using karvo::reporting::Item;
using karvo::reporting::MemoryTable;

// Lets the enum travel as a test data column through addColumn and QFETCH. The macro has to stand
// outside any namespace, hence the qualified name.
Q_DECLARE_METATYPE(karvo::r14::VersaoLayout)

class TestR14Legend : public QObject {
    Q_OBJECT

private slots:
    void legendPrintsOnlyWhenShown_data();
    void legendPrintsOnlyWhenShown();
};

void TestR14Legend::legendPrintsOnlyWhenShown_data()
{
    QTest::addColumn<VersaoLayout>("version");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("weights");
    QTest::newRow("v6 hidden") << VersaoLayout::V6 << false << true;
    QTest::newRow("v8 shown") << VersaoLayout::V8 << true << true;
    QTest::newRow("v8 shown without weights") << VersaoLayout::V8 << true << false;
    QTest::newRow("v6 shown") << VersaoLayout::V6 << true << true;
    QTest::newRow("v6 shown without weights") << VersaoLayout::V6 << true << false;
}

// Renders one small map with the legend switched on or off, then rebuilds the legend's lines from
// legendRows() and compares them with the text read back from the PDF.
void TestR14Legend::legendPrintsOnlyWhenShown()
{
    QFETCH(VersaoLayout, version);
    QFETCH(bool, shown);
    QFETCH(bool, weights);
    const auto report = carregaLayout(version);
    ColunasEscolhidas choices;
    choices.pesoExpedicao = weights;
    AjustaColunasRelatorio(*report, choices);
    AjustaColunasLegenda(*report, weights);
    if (version == VersaoLayout::V8)
        aplicaObservacao(*report, QString());
    MemoryTable rows = *reportTable(makeRows({{"Dianteiro", QDate(2026, 3, 5), 5001, "1001", 210, 3}}));
    report->setRowSource(&rows);
    const std::vector<LegendRow> legend = legendRows();
    MemoryTable legendData = *legendTable(legend);
    Item &sub = report->item("ppSubReportLegenda");
    // Both row tables are locals handed over by address, so they have to stay in scope until
    // render has returned.
    sub.child->setRowSource(&legendData);
    sub.visible = shown;
    // Each data row gets its own name, for example "legend-v6-shown-noweight".
    const Rendered r = render(*report, QStringLiteral("legend-%1-%2%3")
                                           .arg(version == VersaoLayout::V6 ? "v6" : "v8")
                                           .arg(shown ? "shown" : "hidden")
                                           .arg(weights ? "" : "-noweight"));

    QCOMPARE(!r.pdf.find("Legenda").isEmpty(), shown);
    if (!shown) {
        // The map ends with its grand total.
        QCOMPARE(r.lines.last().page, r.pdf.pages);
        return;
    }
    const QString hind = version == VersaoLayout::V6 ? "Traseiro Serrote" : "Traseiro";
    QVERIFY(lineTop(r.lines, r.pdf.pages, hind + " Dianteiro Ponta de Agulha Total Geral") > 0);

    // Rows: blank cells for a quarter type without pieces, totals always.
    QStringList expected;
    qlonglong sums[8] = {};
    for (const LegendRow &l : legend) {
        // Even positions are piece counts and odd ones weights; 6 and 7 add up the three quarter
        // types. With counts 2, 0 and 1 and weights off, the line is the destination, the result,
        // then "2 1 3".
        const qlonglong cells[8] = {l.traseiro,
                                    l.gTraseiro,
                                    l.dianteiro,
                                    l.gDianteiro,
                                    l.pa,
                                    l.gPa,
                                    l.traseiro + l.dianteiro + l.pa,
                                    l.gTraseiro + l.gDianteiro + l.gPa};
        QStringList line{l.destino, l.resultado};
        for (int c = 0; c < 8; ++c) {
            // Summed before the skips below, so the totals do not depend on what the row prints.
            sums[c] += cells[c];
            const bool isWeight = c % 2 == 1;
            if (isWeight && !weights)
                continue;
            if (cells[c] == 0 && c < 6)
                continue;
            line << (isWeight ? weightText(cells[c]) : QString::number(cells[c]));
        }
        expected << line.join(u' ');
    }
    // The totals line has no destination or result before it and prints zeros too, unlike the
    // cells of a row.
    QStringList totals;
    for (int c = 0; c < 8; ++c)
        if (c % 2 == 0 || weights)
            totals << (c % 2 ? weightText(sums[c]) : QString::number(sums[c]));
    expected << totals.join(u' ');
    QStringList printed;
    bool inLegend = false;
    // Collecting starts after the column heading. A heading repeated on a later page goes into the
    // first branch again and is not taken for a row, and lines starting with VALDRENA are left
    // out.
    for (const PdfLine &l : r.lines) {
        if (l.text().startsWith(QStringLiteral("Habilitação Status")))
            inLegend = true;
        else if (inLegend && !l.text().startsWith(QStringLiteral("VALDRENA")))
            printed << l.text();
    }
    QCOMPARE(printed, expected);
    QCOMPARE(r.pdf.find("Pesos").isEmpty(), !weights);
}

QTEST_MAIN(TestR14Legend)
#include "tst_r14legend.moc"
