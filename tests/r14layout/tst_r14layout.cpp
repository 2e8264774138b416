// The shipping-map layouts of versions 6 and 8, their column and legend
// arrangements and what they print for synthetic rows.

#include "MapFixture.h"

#include "reporting/Exporters.h"
#include "reporting/Generator.h"
#include "reporting/TextMetrics.h"
#include "reporting/Units.h"
#include "reports/r14/R14Layout.h"

#include <QDir>
#include <QFile>
#include <QColor>
#include <cmath>
#include <QTemporaryDir>
#include <QTest>

using namespace karvo::r14;
using namespace karvo::r14::test;
using karvo::reporting::Document;
using karvo::reporting::Item;
using karvo::reporting::MemoryTable;
using karvo::reporting::mmToPt;
using karvo::reporting::ptToMm;
using karvo::reporting::Report;
using karvo::reporting::test::PdfText;
using karvo::reporting::test::PdfWord;

// Adjusts the shipping-map layouts through the r14 functions and checks the outcome on the
// report's item model, in the PDF text read back after rendering, or on both. A printing test
// loads a layout, sets columns, observation and order breakdown, attaches a row table and calls
// render(), so the settings must be in place and the table alive at that moment. Expected footers
// and outline entries are worked out from the same synthetic rows that were printed. The metatype
// declarations let the layout types travel through QTest's data columns.
Q_DECLARE_METATYPE(karvo::r14::VersaoLayout)
Q_DECLARE_METATYPE(karvo::r14::ColunasEscolhidas)
Q_DECLARE_METATYPE(karvo::r14::FiltrosCabecalho)

namespace {

// For positions taken from the item model, where only the rounding of the width arithmetic is
// expected.
constexpr double kModelTolerance = 0.01; // mm
// Ten times looser than the model tolerance, because it applies to word positions measured on the
// printed page.
constexpr double kPdfTolerance = 0.1;    // mm

// The six tables from here to kCaptionSecondWords are parallel: index c means the same column in
// each, from left to right, and shown[] in columnGeometry() uses the same order. Moving or adding
// a column means changing all of them together.
const char *kCaptionBoxes[10] = {"ppreclblcamaCamara",      "ppreclblcamaLote",
                                 "ppreclblcamaSequencial",  "ppreclblcamaBanda",
                                 "ppreclblcamaSisbov",      "ppreclblcamaPeso",
                                 "ppreclblcamaSif",         "ppreclblcamaHorarioExpedicao",
                                 "ppreclblcamaHabilitacao", "ppreclblcamaComformePara"};
const char *kCaptions[10] = {"pplblcamaCamara",      "pplblcamaLote",        "pplblcamaSequencial", "pplblcamaBanda",
                             "pplblcamaSisbov",      "pplblcamaPeso",        "pplblcamaSif",        "pplblcamaHorario",
                             "pplblcamaHabilitacao", "pplblcamaComformePara"};
const char *kRowBoxes[10] = {"pprecdbtcamaCamara",      "pprecdbtcamaLote",      "pprecdbtcamaSequencial",
                             "pprecdbtcamaBanda",       "pprecdbtcamaSisbov",    "pprecdbtcamaPeso",
                             "pprecdbtcamaSif",         "pprecdbtcamaExpedicao", "pprecdbtcamaHabilitacao",
                             "pprecdbtcamaComformePara"};
// These strings are lookup keys for report->item(), so their irregular spelling matters: the SIF
// entry, for example, has a second c after "ppdbt". Tidying a name here would look up a different
// item.
const char *kValues[10] = {"ppdbtcamaCamara",      "ppdbtcamaLote",        "ppdbtcamaSequencial", "ppdbtcamaBanda",
                           "ppdbtcamaSisbov",      "ppdbtcamaPeso",        "ppdbtccamaSif",       "ppdbtcamaExpedicao",
                           "ppdbtcamaHabilitacao", "ppdbtcamaComformePara"};
// The first word of each column caption as it prints, and the second where there is one.
const char *kCaptionWords[10] = {"Câmara", "Lote", "Sequêncial", "Banda",       "SISBOV",
                                 "Peso",   "SIF",  "Horário",    "Habilitação", "Conforme"};
// A null entry marks a caption with nothing to join. Only indexes 5, 7 and 9 have a second word,
// and columnGeometry() joins it only when it prints on the first word's line.
const char *kCaptionSecondWords[10] = {nullptr, nullptr, nullptr, nullptr, nullptr,
                                       "(kg)",  nullptr, "da",    nullptr, "Para"};

// Builds 99 rows: 79 on the first date, 11 on the second and 9 on the third. The quarter type
// changes in the middle of the second date, and order 5004 with product 220 continues across the
// change to the third date. Inner groups therefore have to restart when an outer one changes, even
// though their own value stays the same.
std::vector<Block> threeDateMap()
{
    const QDate d1(2026, 3, 5), d2(2026, 3, 6), d3(2026, 3, 9);
    return {
        {"Traseiro Serrote", d1, 5001, "1001", 210, 4},
        {"Traseiro Serrote", d1, 5001, "1001", 211, 3},
        {"Traseiro Serrote", d1, 5002, "1002, 1003", 210, 70}, // runs onto a second page
        {"Traseiro Serrote", d1, 5002, "1002, 1003", 212, 2},
        {"Traseiro Serrote", d2, 5003, "1004", 210, 5},
        {"Dianteiro", d2, 5004, "1005", 220, 6},
        {"Dianteiro", d3, 5004, "1006", 220, 1},
        {"Dianteiro", d3, 5005, "1007", 221, 8},
    };
}

// Fails the running test when the two values differ by more than the tolerance; a difference equal
// to it passes. QFAIL returns from this helper only, so the calling test carries on with its next
// line and can report further failures.
void compareMm(double actual, double expected, double tolerance, const QString &what)
{
    if (std::abs(actual - expected) > tolerance)
        QFAIL(qPrintable(
            QStringLiteral("%1: %2 mm, expected %3 mm").arg(what).arg(actual, 0, 'f', 3).arg(expected, 0, 'f', 3)));
}

} // namespace

// QTest runs the private slots in the order declared here and calls a slot once for each row its
// _data partner supplies. The class has no fields and no init or cleanup slot, so a test builds
// whatever it needs itself.
class TestR14Layout : public QObject {
    Q_OBJECT

private slots:
    void pageAndBands_data();
    void pageAndBands();
    void legendDividerColour_data();
    void legendDividerColour();
    void fourDigitPageNumberPrintsWhole_data();
    void fourDigitPageNumberPrintsWhole();
    void columnGeometry_data();
    void columnGeometry();
    void footerWeightsFollowTheWeightColumn();
    void legendWidths_data();
    void legendWidths();
    void headerFilterTexts_data();
    void headerFilterTexts();
    void dateLines();
    void logoIsFetchedOncePerWindow();
    void printsGroupsCountsAndWeights_data();
    void printsGroupsCountsAndWeights();
    void conformeParaGrowsTheRow();
    void observationBoxGrowsWithItsText();
    void observationOfBlanksPrintsNoBox();
    void withoutOrderBreakdownTheInvoiceHeaderIsTheCaptionRow();
    void outlineFollowsTheGroups_data();
    void outlineFollowsTheGroups();
    void printedTextStaysInsideItsBoxAndTheMargins_data();
    void printedTextStaysInsideItsBoxAndTheMargins();
};

void TestR14Layout::pageAndBands_data()
{
    QTest::addColumn<VersaoLayout>("version");
    QTest::newRow("v6") << VersaoLayout::V6;
    QTest::newRow("v8") << VersaoLayout::V8;
}

// Checks the layout as carregaLayout() returns it, before any adjustment, since the other tests
// build on this structure: group nesting, page breaks and the legend subreport.
void TestR14Layout::pageAndBands()
{
    QFETCH(VersaoLayout, version);
    const auto report = carregaLayout(version);
    QCOMPARE(report->name(), QStringLiteral("ppRelatorio"));
    QVERIFY(!report->page.landscape);
    QCOMPARE(report->page.printerName, QStringLiteral("Default"));
    QCOMPARE(report->page.paperBin, QStringLiteral("Default"));
    QCOMPARE(report->page.documentName, QStringLiteral("Report"));

    // Groups nest from the quarter type down to the product.
    QStringList groups, fields;
    for (const auto &g : report->groups) {
        groups << g->name();
        fields << g->field;
    }
    // The list runs from the outermost group to the innermost, and the numbers in the names do not
    // follow the nesting: ppGroup5 is the outermost. Comparing names and fields separately shows
    // which of the two has moved.
    QCOMPARE(groups, (QStringList{"ppGroup5", "ppGroup2", "ppGroup1", "ppGroup3", "ppGroup4"}));
    QCOMPARE(fields, (QStringList{"GRUPO", "DATA_SAIDA", "SEQUENCIAL_PEDIDO", "NOTA_SAIDA", "CODIGO_PRODUTO"}));
    QVERIFY(report->group("ppGroup5").keepTogether);
    // The page break on the date group is what lets printsGroupsCountsAndWeights() expect exactly
    // one shipping date on a page.
    QVERIFY(report->group("ppGroup2").newPage);
    // The order group prints no header of its own. The order strip belongs to the invoice header,
    // ppGroupHeaderBand3, whose height withoutOrderBreakdownTheInvoiceHeaderIsTheCaptionRow()
    // measures.
    QVERIFY(!report->band("ppGroupHeaderBand1").visible);

    const Item &legend = report->item("ppSubReportLegenda");
    QVERIFY(legend.keepTogether);
    QCOMPARE(legend.child->name(), QStringLiteral("ppChildReport1"));
    // The legend is a nested report with page settings of its own, so its left margin has to agree
    // with the map's for both to start at the same edge.
    QCOMPARE(legend.child->page.marginLeft, report->page.marginLeft);
}

void TestR14Layout::legendDividerColour_data()
{
    QTest::addColumn<VersaoLayout>("version");
    QTest::addColumn<QColor>("colour");
    // Version 6 draws the divider in the window-frame grey, version 8 in black.
    QTest::newRow("v6") << VersaoLayout::V6 << QColor(100, 100, 100);
    // The colour is wrapped in QColor because the column was declared with that type; a bare
    // Qt::black is a Qt::GlobalColor, and QTest rejects data whose type differs from its column's.
    QTest::newRow("v8") << VersaoLayout::V8 << QColor(Qt::black);
}

// Reads the line's colour from the loaded model; nothing is rendered.
void TestR14Layout::legendDividerColour()
{
    QFETCH(VersaoLayout, version);
    QFETCH(QColor, colour);
    const auto report = carregaLayout(version);
    QCOMPARE(report->item("ppLine26").outline, colour);
}

void TestR14Layout::fourDigitPageNumberPrintsWhole_data()
{
    QTest::addColumn<VersaoLayout>("version");
    QTest::newRow("v6") << VersaoLayout::V6;
    QTest::newRow("v8") << VersaoLayout::V8;
}

// The page number keeps its narrow stored box and grows to the left with
// its text: page 4 of a map whose caption reads "Página 123%1" prints
// "Página 1234" whole, ending at the box's right edge.
void TestR14Layout::fourDigitPageNumberPrintsWhole()
{
    QFETCH(VersaoLayout, version);
    const auto report = carregaLayout(version);
    AjustaColunasRelatorio(*report, ColunasEscolhidas());
    // The observation and the order breakdown are set only on version 8 layouts throughout these
    // tests; version 6 goes to render() with its columns adjusted and nothing more.
    if (version == VersaoLayout::V8) {
        aplicaObservacao(*report, QString());
        aplicaQuebraPorPedido(*report, true);
    }
    Item &pageNumber = report->item("ppSystemVariable3");
    // The page number replaces %1, so the fixed digits 123 give page 4 a four-digit number without
    // a map of more than a thousand pages.
    pageNumber.text = QStringLiteral("Página 123%1");
    const std::vector<MapRow> rows = makeRows(threeDateMap());
    // Copies the table out of the temporary pointer into a local. The report is given only its
    // address, so the local has to stay alive until render() has returned.
    MemoryTable table = *reportTable(rows);
    report->setRowSource(&table);
    const Rendered r = render(*report);
    // The three-date map runs to five pages, so page 4 exists; without it the searches below would
    // come back empty for the wrong reason.
    QVERIFY(r.pdf.pages >= 4);
    // The footer's caption word, and the number on its line (the rows hold
    // other numbers).
    const QList<PdfWord> caption = wordsOn(r.pdf, 4, QStringLiteral("Página"));
    QCOMPARE(caption.size(), 1);
    QList<PdfWord> number;
    // Keeps a "1234" only when its top is within 0.2 mm of the caption's, which ties the number to
    // the footer line.
    for (const PdfWord &w : wordsOn(r.pdf, 4, QStringLiteral("1234")))
        if (std::abs(w.top - caption.first().top) < 0.2)
            number << w;
    QCOMPARE(number.size(), 1);
    QVERIFY(number.first().left > caption.first().right);
    // PDF words are measured from the edge of the paper and report items from the left margin, so
    // the margin is subtracted before the two are compared.
    const double margin = report->page.marginLeft;
    compareMm(number.first().right - margin, pageNumber.left() + pageNumber.width(), 0.3,
              "right end of the page number");
    QVERIFY(caption.first().left - margin < pageNumber.left()); // wider than the box: grew to the left
}

void TestR14Layout::columnGeometry_data()
{
    // The initialisers below are positional: chamber, conforme, loading time, weight. An empty
    // pair of braces leaves all four columns on.
    QTest::addColumn<ColunasEscolhidas>("choices");
    QTest::newRow("all on") << ColunasEscolhidas{};
    QTest::newRow("chamber off") << ColunasEscolhidas{false, true, true, true};
    QTest::newRow("conforme off") << ColunasEscolhidas{true, false, true, true};
    QTest::newRow("weight off") << ColunasEscolhidas{true, true, true, false};
    QTest::newRow("loading time off") << ColunasEscolhidas{true, true, false, true};
    QTest::newRow("all four off") << ColunasEscolhidas{false, false, false, false};
}

// The caption boxes of the columns shown fill the band: each column starts
// one border before the end of the one before it, a hidden column keeping
// its place at no width and handing its share to the others; the first
// starts at the band's left edge and the last shown ends one border before
// its right edge.
void TestR14Layout::columnGeometry()
{
    QFETCH(ColunasEscolhidas, choices);
    // Six columns always show; the four switches act on indexes 0, 5, 7 and 9 of the name tables.
    const bool shown[10] = {choices.camara, true,
                            true,           true,
                            true,           choices.pesoExpedicao,
                            true,           choices.horarioExpedicao,
                            true,           choices.conformePara};
    const bool allOn = choices.camara && choices.conformePara && choices.horarioExpedicao && choices.pesoExpedicao;
    for (VersaoLayout version : {VersaoLayout::V6, VersaoLayout::V8}) {
        const auto report = carregaLayout(version);
        AjustaColunasRelatorio(*report, choices);
        AjustaColunasLegenda(*report, choices.pesoExpedicao);
        // A second report with every column on gives the reference widths, against which a hidden
        // column's share shows up as growth in the others.
        const auto full = carregaLayout(version);
        AjustaColunasRelatorio(*full, ColunasEscolhidas{});
        const double bandWidth = report->page.printableWidth();

        // "Lote" and "Sequêncial" always show: their overlap is the border.
        const Item &lote = report->item(kCaptionBoxes[1]);
        // The border is how far one box reaches over the next. If Lote ended at 30.0 mm and
        // Sequêncial began at 29.8 mm, it would be 0.2 mm.
        const double border = lote.left() + lote.width() - report->item(kCaptionBoxes[2]).left();
        QVERIFY2(border > 0 && border < 0.5, qPrintable(QString::number(border)));
        const Item *previous = nullptr;
        // Each hidden column moves the next shown one left by one more border. With the weight
        // off, SISBOV ends at x, the empty weight column starts at x - border and SIF at x - 2 *
        // border, which is hidden = 1 plus 1 for the previous column.
        int hidden = 0; // columns passed since the last one shown
        bool wider = false;
        for (int c = 0; c < 10; ++c) {
            const Item &box = report->item(kCaptionBoxes[c]);
            const QString col = QString::fromLatin1(kCaptionBoxes[c]);
            if (!shown[c]) {
                QVERIFY2(box.width() == 0, qPrintable(col));
                ++hidden;
                continue;
            }
            // Before the first shown column the start is 0. With the chamber off, Lote is
            // therefore expected at 0 - 1 * border, just left of the band's edge, since the empty
            // chamber column still takes its one border.
            const double start = previous ? previous->left() + previous->width() : 0.0;
            compareMm(box.left(), start - (hidden + (previous ? 1 : 0)) * border, kModelTolerance, col + " left");
            const double fullWidth = full->item(kCaptionBoxes[c]).width();
            // Hiding a column may widen the others but must not narrow one of them.
            QVERIFY2(box.width() >= fullWidth - kModelTolerance, qPrintable(col));
            wider = wider || box.width() > fullWidth + kModelTolerance;
            previous = &box;
            hidden = 0;
        }
        QVERIFY(previous);
        // Borders of hidden columns at the end are not counted: with Conforme Para off,
        // Habilitação becomes the last shown column and has to end at the same place.
        compareMm(previous->left() + previous->width(), bandWidth - border, kModelTolerance,
                  "right end of the last column");
        // With everything on, this report and the reference were set up alike, so no column is
        // wider; with at least one column off, some other column must have gained width.
        QCOMPARE(wider, !allOn);

        // On the model: captions inset alike on both sides of their boxes,
        // the row band copying the caption row.
        for (int c = 0; c < 10; ++c) {
            // Hidden columns are checked here too: their caption must have no width, and the row's
            // box and value must have collapsed in the same way, or a value could print under no
            // caption.
            const Item &box = report->item(kCaptionBoxes[c]);
            const Item &caption = report->item(kCaptions[c]);
            const Item &rowBox = report->item(kRowBoxes[c]);
            const Item &value = report->item(kValues[c]);
            const QString col = QString::fromLatin1(kCaptionBoxes[c]);
            if (box.width() > 0) {
                const double inset = caption.left() - box.left();
                QVERIFY2(inset > 0, qPrintable(col));
                // The right inset is the box's right end less the caption's right end. It is
                // compared with the left inset almost exactly, because both come from the model
                // and not from a printed page.
                compareMm(box.left() + box.width() - (caption.left() + caption.width()), inset, 1e-9,
                          col + " caption inset on the right");
            } else {
                QCOMPARE(caption.width(), 0.0);
            }
            QCOMPARE(rowBox.left(), box.left());
            QCOMPARE(rowBox.width(), box.width());
            QCOMPARE(value.left(), caption.left());
            QCOMPARE(value.width(), caption.width());
        }
        // This caption item shares the column of pplblcamaHorario, so it has to take the same left
        // and width whenever the columns are redistributed.
        const Item &loading2 = report->item("pplblcamaExpedicao");
        QCOMPARE(loading2.left(), report->item("pplblcamaHorario").left());
        QCOMPARE(loading2.width(), report->item("pplblcamaHorario").width());
        // Visibility and stretching are switched together: a stretching value makes the row
        // taller, and conformeParaGrowsTheRow() expects rows of one line once the column is off.
        const Item &conforme = report->item("ppdbtcamaComformePara");
        QCOMPARE(conforme.visible, choices.conformePara);
        QCOMPARE(conforme.stretch, choices.conformePara);

        // On the printed page: each caption centred on its box, hidden columns absent.
        MemoryTable rows = *reportTable(makeRows({{"Dianteiro", QDate(2026, 3, 5), 5001, "1001", 210, 2}}));
        report->setRowSource(&rows);
        const Rendered r = render(*report);
        for (int c = 0; c < 10; ++c) {
            // The caption tables hold UTF-8 text with accents, hence fromUtf8() here, while the
            // item names are plain Latin-1.
            const QList<PdfWord> words = wordsOn(r.pdf, 1, QString::fromUtf8(kCaptionWords[c]));
            if (!shown[c]) {
                // No width in the model is not enough: the caption of a hidden column must also be
                // missing from the printed page.
                QVERIFY2(words.isEmpty(), kCaptionWords[c]);
                continue;
            }
            QVERIFY2(!words.isEmpty(), kCaptionWords[c]);
            // Join the caption's second word on its line ("Peso (kg)", "Conforme Para").
            const PdfWord &first = words.first();
            double right = first.right;
            // Takes the second word only on the same line, to the right of the first and less than
            // 2.5 mm away. This keeps out a "da" or "Para" printed elsewhere on the page; without
            // the join, the centre of "Peso (kg)" would be that of "Peso" alone.
            if (kCaptionSecondWords[c])
                for (const PdfWord &w : wordsOn(r.pdf, 1, QString::fromUtf8(kCaptionSecondWords[c])))
                    if (std::abs(w.top - first.top) < 0.3 && w.left > first.right && w.left - first.right < 2.5)
                        right = w.right;
            // The middle of the printed words, measured from the left margin: words from 40 to 50
            // mm with a 10 mm margin give 45 - 10 = 35 mm.
            const double centre = (first.left + right) / 2 - report->page.marginLeft;
            const Item &box = report->item(kCaptionBoxes[c]);
            compareMm(centre, box.left() + box.width() / 2, kPdfTolerance + 0.005,
                      QStringLiteral("printed caption %1 centre").arg(kCaptionWords[c]));
        }
    }
}

// Adjusts one report three times in a row, with the chamber off, the weight off and everything on,
// and checks the footer items after each. Reusing the report shows whether a run depends on what
// the one before it left behind.
void TestR14Layout::footerWeightsFollowTheWeightColumn()
{
    const auto stored = carregaLayout(VersaoLayout::V6);
    const auto report = carregaLayout(VersaoLayout::V6);
    // The chamber is switched off so that the weight column moves away from its stored place;
    // otherwise footers that stayed where they were could pass as footers that followed.
    AjustaColunasRelatorio(*report, ColunasEscolhidas{false, true, true, true});
    const Item &caption = report->item("pplblcamaPeso");
    const Item &sifBox = report->item("ppreclblcamaSif");
    for (const char *sum :
         {"ppcalccamaProdutoPeso", "ppcalccamaNfPeso", "ppcalccamaDataPeso", "ppcalccamaFamiliaPeso"}) {
        QCOMPARE(report->item(sum).left(), caption.left());
        QCOMPARE(report->item(sum).width(), caption.width());
    }
    // The unit label starts where the SIF box starts, directly after the weight column, so it has
    // to move with that box and not with the weight caption.
    for (const char *kg : {"pplblcamaProdutoPeso", "pplblcamaNfPeso", "pplblcamaDataPeso", "pplblcamaFamiliaPeso"}) {
        QCOMPARE(report->item(kg).left(), sifBox.left());
        QVERIFY(report->item(kg).visible);
    }
    // The grand total keeps its fixed place.
    QCOMPARE(report->item("ppcalccamaTotalPeso").left(), stored->item("ppcalccamaTotalPeso").left());

    AjustaColunasRelatorio(*report, ColunasEscolhidas{true, true, true, false});
    // The unit labels and the grand total are hidden through their visible flag, while the four
    // group sums below are checked by having no width.
    for (const char *name : {"pplblcamaProdutoPeso", "pplblcamaNfPeso", "pplblcamaDataPeso", "pplblcamaFamiliaPeso",
                             "pplblcamaTotalPeso", "ppcalccamaTotalPeso"})
        QVERIFY2(!report->item(name).visible, name);
    for (const char *sum : {"ppcalccamaProdutoPeso", "ppcalccamaNfPeso", "ppcalccamaDataPeso", "ppcalccamaFamiliaPeso"})
        QCOMPARE(report->item(sum).width(), 0.0);

    // Switching the column back on restores everything: nothing carries over from the last run.
    AjustaColunasRelatorio(*report, ColunasEscolhidas{});
    // The reference report is adjusted only once, with the same choices, so any difference left
    // after this point comes from the two earlier runs.
    AjustaColunasRelatorio(*stored, ColunasEscolhidas{});
    QVERIFY(report->item("ppcalccamaTotalPeso").visible);
    for (const char *name : {"ppcalccamaNfPeso", "pplblcamaNfPeso", "ppcalccamaTotalPeso"}) {
        QCOMPARE(report->item(name).left(), stored->item(name).left());
        QCOMPARE(report->item(name).width(), stored->item(name).width());
    }
}

void TestR14Layout::legendWidths_data()
{
    QTest::addColumn<VersaoLayout>("version");
    QTest::addColumn<bool>("weights");
    QTest::newRow("v6 weights shown") << VersaoLayout::V6 << true;
    QTest::newRow("v6 weights hidden") << VersaoLayout::V6 << false;
    QTest::newRow("v8 weights shown") << VersaoLayout::V8 << true;
    QTest::newRow("v8 weights hidden") << VersaoLayout::V8 << false;
}

// Checks the legend's four types, each a group of three stacked cells for pieces and three for
// weight, against a layout that was left unadjusted.
void TestR14Layout::legendWidths()
{
    QFETCH(VersaoLayout, version);
    QFETCH(bool, weights);
    const auto report = carregaLayout(version);
    const auto stored = carregaLayout(version);
    AjustaColunasLegenda(*report, weights);

    // pieces[i] and weight[i] are neighbours in the same legend row. Indexes 0 to 2 are the boxes
    // of the caption, row and total lines, and index i + 3 is the text inside box i.
    struct Cells {
        const char *typeBox, *typeCaption;
        const char *pieces[6];
        const char *weight[6];
    };
    // The place in this table decides an item's role, not its name: pplblcamalegPesoTotal, for
    // instance, stands among the pieces. The names are lookup keys and have to keep their uneven
    // spelling.
    const Cells types[4] = {
        {"pprctLegTraseiro",
         "pplblLegendaTraseiro",
         {"ppreclblcamalegPecaTra", "pprecdbtcamalegPecaTra", "ppreccalccamalegPecaTra", "pplblcamalegPecaTra",
          "ppcdbtcamalegPecaTra", "ppcalccamalegPecaTra"},
         {"ppreclblcamalegTraseiro", "pprecdbtcamalegPesoTraseiro", "ppreccalccamalegTraseiro", "pplblcamalegTraseiro",
          "ppdbtcamalegPesoTraseiro", "ppcalccamalegTraseiro"}},
        {"pprctLegDianteiro",
         "pplblLegendaDianteiro",
         {"ppreclblcamalegPecaDia", "pprecdbtcamalegPecaDian", "ppreccalccamalegPecaDia", "pplblcamalegPecaDia",
          "ppdbtcamalegPecaDian", "ppcalccamalegPecaDia"},
         {"ppreclblcamalegdianteiro", "pprecdbtcamalegPesoDianteiro", "ppreccalccamalegDianteiro",
          "pplblcamalegDianteiro", "ppdbtcamalegPesoDianteiro", "ppdbtcamalegDianteiro"}},
        {"pprctLegPA",
         "pplblLegendaPA",
         {"ppreclblcamalegPecaAgulha", "pprecdbtcamalegPecaAgulha", "ppreccalccamalegPecaAgulha",
          "pplblcamalegPecaAgulha", "ppdbtcamalegPecaAgulha", "ppcalccamalegPecaAgulha"},
         {"ppreclblcamalegAgulha", "pprecdbtcamalegPesoAgulha", "ppreccalccamalegAgulha", "pplblcamalegAgulha",
          "ppdbtcamalegPesoAgulha", "ppcaclcamalegAgulha"}},
        {"pprctLegTotalGeral",
         "pplblLegendaTotalGeral",
         {"ppreclblcamalegPecasTotal", "pprecdbtcamalegPecaTotal", "ppreccalccamalegPecaTotal", "pplblcamalegPesoTotal",
          "ppdbtcamalegPecaTotal", "ppcalccamalegPecaTotal"},
         {"ppreclblcamalegGeral", "pprecdbtcamalegPesoGeral", "ppreccalccamalegTotal", "pplblcamalegTotal",
          "ppdbtcamalegPesoTotal", "ppcalccamalegTotal"}},
    };
    // Boxes first (caption box, row box, total box), then the texts inside them.
    constexpr double kMeet = 0.7; // mm: the legend's neighbouring boxes overlap by one to two borders and a bit
    // The loop covers both modes: with weights the two cells of a row share the type's width,
    // without them the pieces cell takes it all.
    for (const Cells &t : types) {
        const Item &typeBox = report->item(t.typeBox);
        const double typeRight = typeBox.left() + typeBox.width();
        for (int i = 0; i < 6; ++i) {
            const QString p = QString::fromLatin1(t.pieces[i]), w = QString::fromLatin1(t.weight[i]);
            const Item &pieces = report->item(p), &weight = report->item(w);
            if (weights) {
                // Pieces and weight share the type's width, pieces first.
                QVERIFY2(weight.width() > pieces.width() / 2, qPrintable(w));
                // Only the boxes have to meet each other and the type's edges; the texts are
                // narrower than their boxes and would leave gaps.
                if (i < 3) {
                    compareMm(pieces.left(), typeBox.left(), kMeet, p + " left");
                    compareMm(pieces.left() + pieces.width(), weight.left(), kMeet, p + " meets " + w);
                    compareMm(weight.left() + weight.width(), typeRight, kMeet, w + " right");
                }
            } else {
                // Pieces take the whole type; the weight cells have no width.
                QCOMPARE(weight.width(), 0.0);
                // A pieces box grows to the width of the type's box, but a pieces text to the
                // width of the type's caption, so the text stays inset within its box.
                const Item &whole = report->item(i < 3 ? t.typeBox : t.typeCaption);
                compareMm(pieces.width(), whole.width(), 1e-6, p);
            }
            // i - 3 is the box this text sits in: the caption text at index 3 is compared with the
            // caption box at index 0.
            if (i >= 3)
                QVERIFY2(pieces.width() < report->item(QString::fromLatin1(t.pieces[i - 3])).width(), qPrintable(p));
            // Only widths change.
            QCOMPARE(pieces.left(), stored->item(p).left());
            // Holds in both modes, so a weight cell without width still stands at its stored left
            // position.
            QCOMPARE(weight.left(), stored->item(w).left());
        }
    }
}

void TestR14Layout::headerFilterTexts_data()
{
    QTest::addColumn<FiltrosCabecalho>("filters");
    QTest::addColumn<QStringList>("expected"); // familia, procedencia, romaneio, pedido
    QTest::addColumn<bool>("emission");
    FiltrosCabecalho all;
    all.lblFamilia = all.lblHabilitacao = QStringLiteral("<Todas>");
    all.lblRomaneioIni = QStringLiteral("<Todos>");
    all.lblDescricaoPedido = QStringLiteral("<Todos>");
    // The texts are "0" while nothing is chosen, yet the labels are expected to print, so an unset
    // filter must not show its zero.
    all.familiaTexto = all.romaneioTexto = all.pedidoTexto = QStringLiteral("0");
    QTest::newRow("nothing chosen") << all << QStringList{"<Todas>", "<Todas>", "<Todos>", "<Todos>"} << false;

    FiltrosCabecalho chosen = all;
    chosen.imprimirDataEmissao = true;
    chosen.familia = 12;
    chosen.familiaTexto = QStringLiteral("12");
    chosen.lblFamilia = QStringLiteral("QUARTOS BOVINOS");
    chosen.lblHabilitacao = QStringLiteral("UE - UNIAO EUROPEIA");
    chosen.romaneio = 345;
    chosen.romaneioTexto = QStringLiteral("345");
    chosen.lblRomaneioIni = QStringLiteral("ROMANEIO 345");
    chosen.pedido = -7; // any value other than 0 counts as chosen
    chosen.pedidoTexto = QStringLiteral("-7");
    chosen.lblDescricaoPedido = QStringLiteral("PEDIDO SETE");
    // The filters print differently: the family as code and label, the qualification as its label
    // alone, and the other two as their bare numbers. "ROMANEIO 345" and "PEDIDO SETE" are set
    // above and must not appear.
    QTest::newRow("all chosen") << chosen << QStringList{"12 - QUARTOS BOVINOS", "UE - UNIAO EUROPEIA", "345", "-7"}
                                << true;
}

// Checks the texts first on the items and then on page 1, so a failure shows whether the text was
// set wrongly or was lost in printing.
void TestR14Layout::headerFilterTexts()
{
    QFETCH(FiltrosCabecalho, filters);
    QFETCH(QStringList, expected);
    QFETCH(bool, emission);
    const auto report = carregaLayout(VersaoLayout::V6);
    aplicaFiltrosCabecalho(*report, filters);
    QCOMPARE(report->item("ppLbFamilia").text, expected[0]);
    QCOMPARE(report->item("ppLbProcedencia").text, expected[1]);
    QCOMPARE(report->item("ppLbRomaneio").text, expected[2]);
    QCOMPARE(report->item("ppLbPedidoRel").text, expected[3]);
    // The caption and the system variable beside it must switch together, or one would print
    // without the other.
    QCOMPARE(report->item("ppLabel3").visible, emission);
    QCOMPARE(report->item("ppSystemVariable1").visible, emission);

    // And they print on the page header.
    MemoryTable rows = *reportTable(makeRows({{"Dianteiro", QDate(2026, 3, 5), 5001, "1001", 210, 1}}));
    report->setRowSource(&rows);
    const Rendered r = render(*report);
    const QStringList lineStarts{"Família:", "Habilitação:", "Romaneio:", "Pedido:"};
    // The whole printed line has to equal caption, space and value, as in "Família: 12 - QUARTOS
    // BOVINOS"; a cut-off text or a neighbour on the same line makes it fail.
    for (int i = 0; i < 4; ++i) {
        bool found = false;
        for (const PdfLine &l : r.lines)
            found = found || (l.page == 1 && l.text() == lineStarts[i] + u' ' + expected[i]);
        QVERIFY2(found, qPrintable(lineStarts[i] + u' ' + expected[i]));
    }
    QCOMPARE(!wordsOn(r.pdf, 1, "Emissão:").isEmpty(), emission);
}

// Sets both date lines, prints, then clears them on the same report and prints again, so the
// second page shows whether old text survives.
void TestR14Layout::dateLines()
{
    const auto report = carregaLayout(VersaoLayout::V6);
    MemoryTable rows = *reportTable(makeRows({{"Dianteiro", QDate(2026, 3, 5), 5001, "1001", 210, 1}}));
    report->setRowSource(&rows);

    // The slaughter period is given as dates and printed as dd/MM/yyyy, while the loading period
    // comes as finished text with its times.
    aplicaLinhasDatas(*report,
                      LinhasDatas{std::pair{QDate(2026, 3, 1), QDate(2026, 3, 4)},
                                  std::pair{QStringLiteral("05/03/2026 00:00"), QStringLiteral("05/03/2026 23:59")}});
    Rendered r = render(*report);
    // lineTop() returns -1 when no line starts with the text, so a value above 0 means that the
    // line was printed.
    QVERIFY(lineTop(r.lines, 1, "Data do Abate: 01/03/2026 a 04/03/2026") > 0);
    QVERIFY(lineTop(r.lines, 1, "Carregamento: 05/03/2026 00:00 a 05/03/2026 23:59") > 0);

    // Both filters off: both lines blank, the slaughter dates emptied.
    aplicaLinhasDatas(*report, LinhasDatas{});
    QVERIFY(report->item("ppLabelDataInicial").text.isEmpty());
    r = render(*report);
    QVERIFY(wordsOn(r.pdf, 1, "Abate:").isEmpty());
    QVERIFY(wordsOn(r.pdf, 1, "Carregamento:").isEmpty());
    // The header keeps its height: the first group header starts at the same place.
    QVERIFY(lineTop(r.lines, 1, "Dianteiro") > report->band("ppHeaderBand1").height + report->page.marginTop);
}

// Follows the flag that the caller owns and passes by reference: it stops a second fetch after a
// success, and stays false after an exception or for a hidden frame.
void TestR14Layout::logoIsFetchedOncePerWindow()
{
    const auto report = carregaLayout(VersaoLayout::V6);
    bool fetched = false;
    int calls = 0;
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    aplicaLogoUmaVez(*report, fetched, [&] {
        ++calls;
        return logo;
    });
    // The flag is already set, so this loader must not run. If it did, the count would be 2 and
    // the empty image could replace the red one.
    aplicaLogoUmaVez(*report, fetched, [&] {
        ++calls;
        return QImage();
    });
    QCOMPARE(calls, 1);
    QCOMPARE(report->item("ppImage1").image, logo);

    // A failed fetch (the database, not a company without a logo) reaches
    // the run, leaves the frame as it was, and the next run tries again.
    const auto other = carregaLayout(VersaoLayout::V8);
    bool otherFetched = false;
    // The loader counts its call before it throws, which brings the total to 2. The exception has
    // to come out of aplicaLogoUmaVez() instead of being swallowed there.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, aplicaLogoUmaVez(*other, otherFetched, [&]() -> QImage {
                                 ++calls;
                                 throw std::runtime_error("connection lost");
                             }));
    QVERIFY(!otherFetched);
    QVERIFY(other->item("ppImage1").image.isNull());
    aplicaLogoUmaVez(*other, otherFetched, [&] {
        ++calls;
        return logo;
    });
    // One call each for the first success, the failure and the retry: 1 + 1 + 1 = 3.
    QCOMPARE(calls, 3);
    QCOMPARE(other->item("ppImage1").image, logo);

    // A hidden logo frame is never fetched for.
    const auto hidden = carregaLayout(VersaoLayout::V6);
    hidden->item("ppImage1").visible = false;
    bool hiddenFetched = false;
    aplicaLogoUmaVez(*hidden, hiddenFetched, [&] {
        ++calls;
        return logo;
    });
    QCOMPARE(calls, 3);
    // The flag stays false because nothing was fetched.
    QVERIFY(!hiddenFetched);
}

void TestR14Layout::printsGroupsCountsAndWeights_data()
{
    QTest::addColumn<VersaoLayout>("version");
    QTest::addColumn<bool>("weights");
    QTest::newRow("v6") << VersaoLayout::V6 << true;
    QTest::newRow("v6 without weights") << VersaoLayout::V6 << false;
    QTest::newRow("v8") << VersaoLayout::V8 << true;
}

// Prints the three-date map and compares it with its rows in several ways: footers, dates per
// page, repeated headers, page header and number format.
void TestR14Layout::printsGroupsCountsAndWeights()
{
    QFETCH(VersaoLayout, version);
    QFETCH(bool, weights);
    const auto report = carregaLayout(version);
    ColunasEscolhidas choices;
    choices.pesoExpedicao = weights;
    AjustaColunasRelatorio(*report, choices);
    if (version == VersaoLayout::V8) {
        aplicaObservacao(*report, QString());
        aplicaQuebraPorPedido(*report, true);
    }
    const std::vector<MapRow> rows = makeRows(threeDateMap());
    MemoryTable table = *reportTable(rows);
    report->setRowSource(&table);
    // The name distinguishes the kept copies by version and weight, for example "map-v6-noweight";
    // the all-on runs carry no suffix.
    const Rendered r = render(
        *report, QStringLiteral("map-%1%2").arg(version == VersaoLayout::V6 ? "v6" : "v8", weights ? "" : "-noweight"));

    // Every footer, in order, with the counts and weights the rows add up to.
    QCOMPARE(printedFooters(r.lines), expectedFooters(rows, true, weights));

    // One shipping date per page; the 79 rows of 05/03 need two pages.
    QStringList datePerPage;
    for (int page = 1; page <= r.pdf.pages; ++page) {
        QStringList dates;
        for (const PdfLine &l : r.lines)
            if (l.page == page && l.text().startsWith(QStringLiteral("Data Expedição:")))
                dates << l.text().right(10); // the date follows its caption with no gap
        // Exactly one date line per page shows two things at once: the header is repeated on a
        // continuation page, and no two dates share a page.
        QCOMPARE(dates.size(), 1);
        datePerPage << dates.first();
    }
    // The second date takes two pages although it has only 11 rows, because its quarter type
    // changes and the new type starts on a page of its own.
    QCOMPARE(datePerPage, (QStringList{"05/03/2026", "05/03/2026", "06/03/2026", "06/03/2026", "09/03/2026"}));

    // Each page repeats the open group headers above its first row:
    // quarter type, date, order strip, caption row, product.
    for (int page = 1; page <= r.pdf.pages; ++page) {
        // Finds the top of the first line on the page holding an animal number, recognised by its
        // "BR0" prefix; -1 means none seen yet and keeps later rows from replacing the first.
        double firstRow = -1;
        for (const PdfLine &l : r.lines)
            if (l.page == page && firstRow < 0)
                for (const PdfWord &w : l.words)
                    if (w.text.startsWith(QStringLiteral("BR0")))
                        firstRow = l.top;
        QVERIFY2(firstRow > 0, qPrintable(QStringLiteral("no rows on page %1").arg(page)));
        // Only one of the two quarter types heads a page and lineTop() gives -1 for the other, so
        // the larger value is the one that was printed.
        const double grupo = std::max(lineTop(r.lines, page, "Traseiro Serrote"), lineTop(r.lines, page, "Dianteiro"));
        const double date = lineTop(r.lines, page, "Data Expedição:");
        // The prefix "50" matches orders 5001 to 5005 and passes over the page header's filter
        // line, which also starts with "Pedido:".
        const double order = lineTop(r.lines, page, "Pedido: 50");
        // Without weights the SIF caption follows SISBOV directly, so the start of the caption
        // line differs between the two cases.
        const double captions = lineTop(r.lines, page,
                                        weights ? "Câmara Lote Sequêncial Banda SISBOV Peso"
                                                : "Câmara Lote Sequêncial Banda SISBOV SIF");
        const double product = lineTop(r.lines, page, "Produto:");
        // The strict chain also catches a missing header: its -1 would have to be greater than the
        // positive position before it.
        QVERIFY2(grupo > 0 && grupo < date && date < order && order < captions && captions < product
                     && product < firstRow,
                 qPrintable(QStringLiteral("page %1: %2 %3 %4 %5 %6 %7")
                                .arg(page)
                                .arg(grupo)
                                .arg(date)
                                .arg(order)
                                .arg(captions)
                                .arg(product)
                                .arg(firstRow)));
    }

    // The page header prints the first row's line and inspection service.
    QVERIFY(lineTop(r.lines, 1, "Linha Produção: (1) LINHA BOVINOS") > 0);
    QCOMPARE(wordsOn(r.pdf, 1, "Federal").size(), 1);
    // value(0) gives an empty word when nothing is found, so a missing line fails in the
    // comparison below instead of reading past the list.
    const PdfWord sifEnd = wordsOn(r.pdf, 1, "SUL").value(0);
    const Item &sifLine = report->item("ppDBText21");
    compareMm(sifEnd.right - report->page.marginLeft, sifLine.left() + sifLine.width(), 0.3,
              "right end of the inspection-service line");
    QVERIFY(!r.pdf.find("Página").isEmpty());

    // Weights print with thousands and decimal separators of Brazil, negatives with a leading minus.
    if (weights) {
        // The synthetic rows include a weight of -1500 grams, which must print as -1,500.
        QVERIFY(!r.pdf.find(QStringLiteral("-1,500")).isEmpty());
        // Makes sure that at least one footer sum reaches 1000 kg; otherwise the thousands
        // separator would never have been put to use.
        bool thousands = false;
        for (const FooterLine &f : printedFooters(r.lines))
            thousands = thousands || f.weight.contains(u'.');
        QVERIFY(thousands);
    } else {
        // With the weight column off, no trace of it may remain: neither the unit in the caption
        // and footers nor a row's weight.
        QVERIFY(r.pdf.find(QStringLiteral("kg")).isEmpty());
        QVERIFY(r.pdf.find(QStringLiteral("-1,500")).isEmpty());
    }
}

// Measures row heights as the distance between the tops of consecutive animal numbers, first with
// the Conforme Para column and then without it on the same report.
void TestR14Layout::conformeParaGrowsTheRow()
{
    const auto report = carregaLayout(VersaoLayout::V6);
    AjustaColunasRelatorio(*report, ColunasEscolhidas{});
    // Row 11 carries a destination list longer than its column.
    const std::vector<MapRow> rows = makeRows({{"Dianteiro", QDate(2026, 3, 5), 5001, "1001", 210, 13}});
    MemoryTable table = *reportTable(rows);
    report->setRowSource(&table);
    Rendered r = render(*report);
    auto rowTop = [&](const Rendered &rendered, const QString &sisbov) {
        return rendered.pdf.find(sisbov).value(0).top;
    };
    // The distance from number 10 to number 11 is the height of row 10, which has a single line;
    // the next distance is the height of row 11, the one with the long list.
    const double normal = rowTop(r, "BR000000011") - rowTop(r, "BR000000010");
    const double tall = rowTop(r, "BR000000012") - rowTop(r, "BR000000011");
    const double rowHeight = report->band("ppDetailBand1").height;
    compareMm(normal, rowHeight, 0.05, "one-line row");
    // Asks for more than 6.4 mm, two lines of 3.2 mm each, so growth by a mere fraction of a line
    // does not count.
    QVERIFY2(tall > 2 * 3.2, qPrintable(QString::number(tall)));

    // Without the column every row keeps one line.
    AjustaColunasRelatorio(*report, ColunasEscolhidas{true, false, true, true});
    r = render(*report);
    compareMm(rowTop(r, "BR000000012") - rowTop(r, "BR000000011"), rowHeight, 0.05, "row without Conforme Para");
    QVERIFY(r.pdf.find("HILTON,").isEmpty());
}

// Prints a short and a long observation and compares the outlined box around them, its text and
// its place below the legend.
void TestR14Layout::observationBoxGrowsWithItsText()
{
    double legendEnd = -1, captionTop = -1;
    // Renders a fresh version 8 map and returns the height of the observation's box in mm, or -1
    // if none is found. The printed text goes out through printedLines, and the places of legend
    // and caption through the captured legendEnd and captionTop, which each call overwrites.
    auto boxHeight = [&](const QString &observation, QStringList *printedLines, const QString &keepName) {
        const auto report = carregaLayout(VersaoLayout::V8);
        AjustaColunasRelatorio(*report, ColunasEscolhidas{});
        aplicaObservacao(*report, observation);
        aplicaQuebraPorPedido(*report, true);
        MemoryTable rows = *reportTable(makeRows({{"Traseiro", QDate(2026, 3, 5), 5001, "1001", 210, 3}}));
        report->setRowSource(&rows);
        MemoryTable legend = *legendTable(legendRows());
        report->item("ppSubReportLegenda").child->setRowSource(&legend);
        const Rendered r = render(*report, keepName);
        const PdfWord caption = r.pdf.only("Observação");
        // The outlined box starts 0.63 mm above the caption's frame; find it in the page's display list.
        const auto &page = r.doc->pages.back();
        double height = -1;
        // The box is recognised by its shape: a visible outline, the full printable width to
        // within 0.01 mm, and a top less than 2 mm above the caption. Display-list values are in
        // points and are converted before comparing.
        for (const auto &b : page.boxes) {
            const auto &style = r.doc->boxStyles[b.style];
            if (qAlpha(style.outline) && std::abs(ptToMm(b.w) - report->page.printableWidth()) < 0.01
                && ptToMm(b.y) < caption.top && caption.top - ptToMm(b.y) < 2.0)
                height = ptToMm(b.h);
        }
        printedLines->clear();
        // Collects the lines after the caption only, leaving out those with the one excluded
        // prefix, so that what remains can be compared directly with the observation.
        bool below = false;
        for (const PdfLine &l : r.lines) {
            if (l.text() == QStringLiteral("Observação"))
                below = true;
            else if (below && !l.text().startsWith(QStringLiteral("VALDRENA")))
                *printedLines << l.text();
        }
        legendEnd = lineTop(r.lines, r.pdf.pages, "MI - MERCADO INTERNO");
        captionTop = caption.top;
        return height;
    };
    QStringList printed;
    const double shortBox = boxHeight(QStringLiteral("Carga conferida."), &printed, QString());
    QCOMPARE(printed, QStringList{"Carga conferida."});
    // The box follows the legend.
    QVERIFY(legendEnd > 0);
    QVERIFY2(captionTop > legendEnd + 4.76, qPrintable(QStringLiteral("%1 %2").arg(captionTop).arg(legendEnd)));
    // The outlined box runs from its place in the region to the region's end.
    const auto stored = carregaLayout(VersaoLayout::V8);
    const Item &region = stored->item("ppRegionObservacao");
    // If the region began at 0 mm and was 20 mm high with the shape starting at 2 mm, the box
    // would be 18 mm high: a single line must not stretch it.
    compareMm(shortBox, region.top() + region.height() - stored->item("ppShape2").top(), 0.05,
              "box of a one-line observation");

    // Nine numbered lines plus the empty one inserted at index 4 make ten, enough to push the box
    // past its stored height.
    QStringList lines;
    for (int i = 1; i <= 9; ++i)
        lines << QStringLiteral("Linha %1 da observação do embarque").arg(i);
    lines.insert(4, QString()); // an empty line keeps its place
    const double tallBox = boxHeight(lines.join(u'\n'), &printed, QStringLiteral("observation"));
    // An empty line prints no words and so never appears among the lines read from the PDF; it is
    // removed from the expectation only after printing.
    lines.removeAll(QString());
    QCOMPARE(printed, lines);
    // The box has to grow by more than 9 mm, three lines of 3 mm.
    QVERIFY2(tallBox > shortBox + 3 * 3.0, qPrintable(QStringLiteral("%1 vs %2").arg(tallBox).arg(shortBox)));
}

// An observation made only of spaces, tabs and line breaks hides the whole region, but the memo
// keeps the text unchanged.
void TestR14Layout::observationOfBlanksPrintsNoBox()
{
    const auto report = carregaLayout(VersaoLayout::V8);
    AjustaColunasRelatorio(*report, ColunasEscolhidas{});
    aplicaObservacao(*report, QStringLiteral("  \n\t\r\n  "));
    QVERIFY(!report->item("ppRegionObservacao").visible);
    QCOMPARE(report->item("ppMemoObservacao").text, QStringLiteral("  \n\t\r\n  "));
    MemoryTable rows = *reportTable(makeRows({{"Traseiro", QDate(2026, 3, 5), 5001, "1001", 210, 3}}));
    report->setRowSource(&rows);
    const Rendered r = render(*report);
    QVERIFY(r.pdf.find("Observação").isEmpty());

    // One visible character after a line break is enough to bring the region back on the same
    // report.
    aplicaObservacao(*report, QStringLiteral("\n x"));
    QVERIFY(report->item("ppRegionObservacao").visible);
}

// Prints the same three blocks with and without the order breakdown and compares how far the
// caption row moves up with the height of the order strip.
void TestR14Layout::withoutOrderBreakdownTheInvoiceHeaderIsTheCaptionRow()
{
    // Returns the distance from the "Rastreabilidade:" line to the caption row on page 1. Only the
    // difference between two calls matters, so whatever lies above that line drops out. Footers,
    // expectation and PDF go out through the pointers.
    auto captionOffset = [](bool breakdown, QList<FooterLine> *footers, QList<FooterLine> *expected, PdfText *pdf) {
        const auto report = carregaLayout(VersaoLayout::V8);
        AjustaColunasRelatorio(*report, ColunasEscolhidas{});
        aplicaObservacao(*report, QString());
        aplicaQuebraPorPedido(*report, breakdown);
        // Without the breakdown the query gives every row 0 as order and invoice.
        std::vector<Block> blocks{{"Traseiro", QDate(2026, 3, 5), 5001, "1001", 210, 3},
                                  {"Traseiro", QDate(2026, 3, 5), 5002, "1002", 210, 2},
                                  {"Traseiro", QDate(2026, 3, 5), 5002, "1002", 211, 2}};
        // Both fields must become 0: had the orders or invoices stayed distinct, the rows would
        // still split into several groups.
        if (!breakdown)
            for (Block &b : blocks)
                b.pedido = 0, b.notaSaida = QStringLiteral("0");
        const std::vector<MapRow> rows = makeRows(blocks);
        MemoryTable table = *reportTable(rows);
        report->setRowSource(&table);
        const Rendered r = render(*report, breakdown ? QString() : QStringLiteral("v8-no-breakdown"));
        *footers = printedFooters(r.lines);
        *expected = expectedFooters(rows, breakdown, true);
        *pdf = r.pdf;
        return lineTop(r.lines, 1, "Câmara") - lineTop(r.lines, 1, "Rastreabilidade:");
    };
    QList<FooterLine> footers, expected;
    PdfText pdf;
    const double withStrip = captionOffset(true, &footers, &expected, &pdf);
    QCOMPARE(footers, expected);
    // Three blocks give two strips because the second and third share order 5002 and invoice 1002
    // and differ only in their product.
    QCOMPARE(pdf.find("NF:").size(), 2); // one strip per order

    const double withoutStrip = captionOffset(false, &footers, &expected, &pdf);
    QCOMPARE(footers, expected);
    QVERIFY(pdf.find("NF:").isEmpty());
    QVERIFY(pdf.find("Cliente:").isEmpty());
    for (const FooterLine &f : footers)
        QVERIFY(f.level != QStringLiteral("NF"));
    // The caption row moves up to where the strip began.
    const auto report = carregaLayout(VersaoLayout::V8);
    // The strip reaches from the top of ppRegion1 to the top of ppRegion2. If these were at 1 and
    // 13 mm, captions and header height would both have to change by 12 mm.
    const double strip = report->item("ppRegion2").top() - report->item("ppRegion1").top();
    const double storedHeight = report->band("ppGroupHeaderBand3").height;
    compareMm(withStrip - withoutStrip, strip, kPdfTolerance, "caption row shift");
    // The header shrinks with it: the first product line follows the captions as before.
    aplicaQuebraPorPedido(*report, false);
    // The breakdown is switched off and on again on one report, so the header must return to its
    // stored height and not shrink a second time.
    compareMm(report->band("ppGroupHeaderBand3").height, storedHeight - strip, 0.01, "invoice header height");
    aplicaQuebraPorPedido(*report, true);
    compareMm(report->band("ppGroupHeaderBand3").height, storedHeight, 0.01, "invoice header height restored");
    QVERIFY(report->item("ppRegion1").visible);
    QVERIFY(report->band("ppGroupFooterBand3").visible);
}

void TestR14Layout::printedTextStaysInsideItsBoxAndTheMargins_data()
{
    QTest::addColumn<VersaoLayout>("version");
    QTest::addColumn<ColunasEscolhidas>("choices");
    QTest::addColumn<bool>("breakdown");
    QTest::newRow("v6 all on") << VersaoLayout::V6 << ColunasEscolhidas{} << true;
    QTest::newRow("v6 all four off") << VersaoLayout::V6 << ColunasEscolhidas{false, false, false, false} << true;
    QTest::newRow("v8 all on") << VersaoLayout::V8 << ColunasEscolhidas{} << true;
    QTest::newRow("v8 all four off, no order breakdown")
        << VersaoLayout::V8 << ColunasEscolhidas{false, false, false, false} << false;
    QTest::newRow("v8 weight off") << VersaoLayout::V8 << ColunasEscolhidas{true, true, true, false} << true;
}

// Every printed text, as far as its capital letters reach, lies inside the
// page's margins, overlaps no other text, and when it overlaps an outlined
// box lies inside that box: boxes and lines go under text, not across it.
void TestR14Layout::printedTextStaysInsideItsBoxAndTheMargins()
{
    QFETCH(VersaoLayout, version);
    QFETCH(ColunasEscolhidas, choices);
    QFETCH(bool, breakdown);
    const auto report = carregaLayout(version);
    AjustaColunasRelatorio(*report, choices);
    AjustaColunasLegenda(*report, choices.pesoExpedicao);
    if (version == VersaoLayout::V8) {
        aplicaObservacao(*report, QStringLiteral("Carga conferida.\nLacre 123."));
        aplicaQuebraPorPedido(*report, breakdown);
    }
    std::vector<Block> blocks = threeDateMap();
    if (!breakdown)
        for (Block &b : blocks)
            b.pedido = 0, b.notaSaida = QStringLiteral("0");
    MemoryTable table = *reportTable(makeRows(blocks));
    report->setRowSource(&table);
    MemoryTable legend = *legendTable(legendRows());
    report->item("ppSubReportLegenda").child->setRowSource(&legend);
    const Rendered r = render(*report);
    const Document &doc = *r.doc;
    // More than one page is needed so that continuation pages with their repeated headers are
    // checked too.
    QVERIFY(doc.pageCount() > 1);

    // The display list is in points: 0.3 mm * 72 / 25.4 = 0.85 pt.
    constexpr double kTolerancePt = 0.85; // 0.3 mm
    const QRectF body(mmToPt(report->page.marginLeft), mmToPt(report->page.marginTop),
                      doc.pageWidthPt - mmToPt(report->page.marginLeft + report->page.marginRight),
                      doc.pageHeightPt - mmToPt(report->page.marginTop + report->page.marginBottom));
    // Two areas overlap only if they share more than the tolerance in both directions, so texts
    // that touch, or a box edge grazing a text, do not count.
    auto overlaps = [](const QRectF &a, const QRectF &b) {
        const QRectF x = a.intersected(b);
        return x.width() > kTolerancePt && x.height() > kTolerancePt;
    };
    int inBoxes = 0; // texts found in outlined boxes: the check saw the boxes
    for (int p = 0; p < doc.pageCount(); ++p) {
        const auto &page = doc.pages[std::size_t(p)];
        struct Printed {
            // The area from the baseline up to the height of a capital letter. Descenders and
            // accents above capitals are left out, since they may reach past it without making the
            // text hard to read.
            QRectF core;
            QString text;
        };
        QList<Printed> texts;
        for (const auto &t : page.texts) {
            // The page index goes in because some texts, such as the page number, are settled only
            // for the page they stand on.
            const QString text = doc.resolvedText(page, t, p);
            const auto &font = karvo::reporting::FontCache::font(doc.fonts[t.font]);
            // Works out where the text lands and which part of it is kept; characters outside
            // first to last are not counted as printed.
            const auto place = karvo::reporting::placeText(font, text, t.left, t.right,
                                                           karvo::reporting::HAlign(t.align),
                                                           t.flags & karvo::reporting::TextOp::AutoSize);
            const QString kept = text.mid(place.first, place.last - place.first).trimmed();
            if (kept.isEmpty())
                continue;
            const double cap = font.raw().capHeight();
            // With a baseline at 100 pt and a capital height of 7 pt, the area runs from 93 to 100
            // pt, as y grows downwards.
            texts.append({QRectF(place.x, t.baseline - cap, font.width(kept), cap), kept});
        }
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const Printed &a = texts[i];
            const QString where = QStringLiteral("page %1, \"%2\"").arg(p + 1).arg(a.text);
            QVERIFY2(body.adjusted(-kTolerancePt, -kTolerancePt, kTolerancePt, kTolerancePt).contains(a.core),
                     qPrintable(where + QStringLiteral(" outside the margins")));
            // Starting at i + 1 compares each pair of texts once and never a text with itself.
            for (qsizetype j = i + 1; j < texts.size(); ++j)
                QVERIFY2(!overlaps(a.core, texts[j].core),
                         qPrintable(where + QStringLiteral(" over \"%1\"").arg(texts[j].text)));
            for (const auto &b : page.boxes) {
                // Boxes without a visible outline are backgrounds, and a text may cross their
                // edges.
                const auto &style = doc.boxStyles[b.style];
                if (qAlpha(style.outline) == 0 || style.penWidth <= 0)
                    continue;
                const QRectF box(b.x, b.y, b.w, b.h);
                // Counted separately from the check below, which would pass without testing
                // anything if no text ever met an outlined box.
                inBoxes += overlaps(a.core, box) ? 1 : 0;
                if (overlaps(a.core, box))
                    QVERIFY2(box.adjusted(-kTolerancePt, -kTolerancePt, kTolerancePt, kTolerancePt).contains(a.core),
                             qPrintable(where
                                        + QStringLiteral(" across the box at %1, %2 mm")
                                              .arg(ptToMm(b.x), 0, 'f', 2)
                                              .arg(ptToMm(b.y), 0, 'f', 2)));
            }
        }
    }
    QVERIFY(inBoxes > 0);
}

// Supplies main() for the test program. The outline test defined after it still runs, because
// QTest finds its slots through the class declaration.
QTEST_MAIN(TestR14Layout)
// The map's outline: quarter type, shipping date under it and, when the map
// breaks by order, the order with its invoices and customer under the date;
// each entry on a page that prints what it names.
void TestR14Layout::outlineFollowsTheGroups_data()
{
    QTest::addColumn<bool>("v8");
    QTest::addColumn<bool>("breakdown");
    QTest::newRow("version 6") << false << true;
    QTest::newRow("version 8 by order") << true << true;
    QTest::newRow("version 8 without orders") << true << false;
}

// Builds the expected outline from the blocks and compares it entry by entry with the document's,
// then looks on the entry's page for the word it names.
void TestR14Layout::outlineFollowsTheGroups()
{
    QFETCH(bool, v8);
    QFETCH(bool, breakdown);
    const auto report = carregaLayout(v8 ? VersaoLayout::V8 : VersaoLayout::V6);
    AjustaColunasRelatorio(*report, ColunasEscolhidas{});
    if (v8) {
        aplicaObservacao(*report, QString());
        aplicaQuebraPorPedido(*report, breakdown);
    }
    // The 70 rows of the first order fill more than one page, so later entries have to point
    // beyond page 1. Its invoice text holds two numbers and must appear in the title unchanged.
    std::vector<Block> blocks{{"Traseiro", QDate(2026, 3, 5), 5001, "1001 / 1002", 210, 70},
                              {"Traseiro", QDate(2026, 3, 5), 5002, "1003", 210, 3},
                              {"Traseiro", QDate(2026, 3, 6), 5003, "1004", 211, 4},
                              {"Dianteiro", QDate(2026, 3, 5), 5004, "1005", 212, 5}};
    if (!breakdown)
        for (Block &b : blocks)
            b.pedido = 0, b.notaSaida = QStringLiteral("0");
    MemoryTable rows = *reportTable(makeRows(blocks));
    report->setRowSource(&rows);
    const Rendered r = render(*report);

    // What the entries must be, from the blocks: level, title and a word
    // the entry's page prints.
    struct Expected {
        int level;
        QString title, word;
    };
    QList<Expected> expected;
    QString type;
    QDate date;
    // Walks the blocks and adds an entry for each level that changes. With the breakdown they give
    // 3 + 1 + 2 + 3 = 9 entries, and without it 2 + 0 + 1 + 2 = 5.
    for (const Block &b : blocks) {
        // A new quarter type also clears the remembered date, so a date entry follows it even if
        // the date were the same as before. The comma keeps both actions under the one condition.
        if (b.grupo != type)
            expected << Expected{0, b.grupo, b.grupo}, date = QDate();
        if (b.dataSaida != date)
            expected << Expected{1, b.dataSaida.toString(QStringLiteral("dd/MM/yyyy")),
                                 b.dataSaida.toString(QStringLiteral("dd/MM/yyyy"))};
        if (breakdown)
            expected << Expected{
                2, QStringLiteral("Pedido %1 – NF %2 – 101 - FRIGORIFICO CLIENTE LTDA").arg(b.pedido).arg(b.notaSaida),
                QString::number(b.pedido)};
        type = b.grupo;
        date = b.dataSaida;
    }
    const std::vector<karvo::reporting::OutlineEntry> &outline = r.doc->outline;
    QCOMPARE(int(outline.size()), expected.size());
    int lastPage = 0;
    for (int i = 0; i < expected.size(); ++i) {
        const auto &e = outline[std::size_t(i)];
        QCOMPARE(e.level, expected[i].level);
        QCOMPARE(e.title, expected[i].title);
        // Entries follow the print order, so their pages may repeat but never go back.
        QVERIFY(e.page >= lastPage);
        lastPage = e.page;
        // pdftotext may join a caption and its value ("Expedição:05/03/2026").
        const bool printed = std::any_of(r.pdf.words.begin(), r.pdf.words.end(), [&](const PdfWord &w) {
            // Outline pages count from 0 and the words of the PDF from 1, hence the + 1.
            return w.page == e.page + 1 && w.text.contains(expected[i].word);
        });
        QVERIFY2(printed, qPrintable(QStringLiteral("%1 not on page %2").arg(expected[i].word).arg(e.page + 1)));
    }
    QVERIFY(outline.back().page > 0); // the long order took the map past its first page
}

#include "tst_r14layout.moc"
