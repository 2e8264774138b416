// The shipping-map layouts of versions 6 and 8, their column and legend
// arrangements and what they print for synthetic rows.

#include "MapFixture.h"

#include "reporting/Exporters.h"
#include "reporting/Generator.h"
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
using karvo::reporting::Report;
using karvo::reporting::mmToPt;
using karvo::reporting::ptToMm;
using karvo::reporting::test::PdfText;
using karvo::reporting::test::PdfWord;

Q_DECLARE_METATYPE(karvo::r14::VersaoLayout)
Q_DECLARE_METATYPE(karvo::r14::ColunasEscolhidas)
Q_DECLARE_METATYPE(karvo::r14::FiltrosCabecalho)

namespace {

constexpr double kModelTolerance = 0.01; // mm
constexpr double kPdfTolerance = 0.1;    // mm
constexpr double kMarginMm = 6.35;

const char *kCaptionBoxes[10] = {"ppreclblcamaCamara", "ppreclblcamaLote", "ppreclblcamaSequencial",
                                 "ppreclblcamaBanda", "ppreclblcamaSisbov", "ppreclblcamaPeso", "ppreclblcamaSif",
                                 "ppreclblcamaHorarioExpedicao", "ppreclblcamaHabilitacao",
                                 "ppreclblcamaComformePara"};
const char *kCaptions[10] = {"pplblcamaCamara", "pplblcamaLote", "pplblcamaSequencial", "pplblcamaBanda",
                             "pplblcamaSisbov", "pplblcamaPeso", "pplblcamaSif", "pplblcamaHorario",
                             "pplblcamaHabilitacao", "pplblcamaComformePara"};
const char *kRowBoxes[10] = {"pprecdbtcamaCamara", "pprecdbtcamaLote", "pprecdbtcamaSequencial", "pprecdbtcamaBanda",
                             "pprecdbtcamaSisbov", "pprecdbtcamaPeso", "pprecdbtcamaSif", "pprecdbtcamaExpedicao",
                             "pprecdbtcamaHabilitacao", "pprecdbtcamaComformePara"};
const char *kValues[10] = {"ppdbtcamaCamara", "ppdbtcamaLote", "ppdbtcamaSequencial", "ppdbtcamaBanda",
                           "ppdbtcamaSisbov", "ppdbtcamaPeso", "ppdbtccamaSif", "ppdbtcamaExpedicao",
                           "ppdbtcamaHabilitacao", "ppdbtcamaComformePara"};
// The first word of each column caption as it prints, and the second where there is one.
const char *kCaptionWords[10] = {"Câmara", "Lote", "Sequêncial", "Banda", "SISBOV", "Peso", "SIF", "Horário",
                                 "Habilitação", "Conforme"};
const char *kCaptionSecondWords[10] = {nullptr, nullptr, nullptr, nullptr, nullptr, "(kg)", nullptr, "da",
                                       nullptr, "Para"};

using Geometry = QList<QPair<double, double>>; // left, width of the ten caption boxes, mm

std::vector<Block> threeDateMap()
{
    const QDate d1(2026, 3, 5), d2(2026, 3, 6), d3(2026, 3, 9);
    return {
        {"Traseiro Serrote", d1, 5001, "1001", 210, 4},
        {"Traseiro Serrote", d1, 5001, "1001", 211, 3},
        {"Traseiro Serrote", d1, 5002, "1002, 1003", 210, 70},   // runs onto a second page
        {"Traseiro Serrote", d1, 5002, "1002, 1003", 212, 2},
        {"Traseiro Serrote", d2, 5003, "1004", 210, 5},
        {"Dianteiro", d2, 5004, "1005", 220, 6},
        {"Dianteiro", d3, 5004, "1006", 220, 1},
        {"Dianteiro", d3, 5005, "1007", 221, 8},
    };
}

void compareMm(double actual, double expected, double tolerance, const QString &what)
{
    if (std::abs(actual - expected) > tolerance)
        QFAIL(qPrintable(QStringLiteral("%1: %2 mm, expected %3 mm").arg(what).arg(actual, 0, 'f', 3).arg(expected, 0, 'f', 3)));
}

} // namespace

class TestR14Layout : public QObject {
    Q_OBJECT

private slots:
    void pageAndBands_data();
    void pageAndBands();
    void storedPositions_data();
    void storedPositions();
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
};

void TestR14Layout::pageAndBands_data()
{
    QTest::addColumn<VersaoLayout>("version");
    QTest::addColumn<double>("summaryHeight");
    QTest::addColumn<double>("legendTotalHeight");
    QTest::addColumn<double>("invoiceHeaderHeight");
    QTest::newRow("v6") << VersaoLayout::V6 << 10.85 << 25.40 << 16.14;
    QTest::newRow("v8") << VersaoLayout::V8 << 35.45 << 6.35 << 16.40;
}

void TestR14Layout::pageAndBands()
{
    QFETCH(VersaoLayout, version);
    QFETCH(double, summaryHeight);
    QFETCH(double, legendTotalHeight);
    QFETCH(double, invoiceHeaderHeight);
    const auto report = carregaLayout(version);
    QCOMPARE(report->name(), QStringLiteral("ppRelatorio"));
    QCOMPARE(report->page.paperWidth, 210.0);
    QCOMPARE(report->page.paperHeight, 297.0);
    QVERIFY(!report->page.landscape);
    for (double m : {report->page.marginLeft, report->page.marginTop, report->page.marginRight, report->page.marginBottom})
        QCOMPARE(m, kMarginMm);
    QCOMPARE(report->page.printerName, QStringLiteral("Default"));
    QCOMPARE(report->page.paperBin, QStringLiteral("Default"));
    QCOMPARE(report->page.documentName, QStringLiteral("Report"));

    // Groups nest from the quarter type down to the product.
    QStringList groups, fields;
    for (const auto &g : report->groups) {
        groups << g->name();
        fields << g->field;
    }
    QCOMPARE(groups, (QStringList{"ppGroup5", "ppGroup2", "ppGroup1", "ppGroup3", "ppGroup4"}));
    QCOMPARE(fields, (QStringList{"GRUPO", "DATA_SAIDA", "SEQUENCIAL_PEDIDO", "NOTA_SAIDA", "CODIGO_PRODUTO"}));
    QVERIFY(report->group("ppGroup5").keepTogether);
    QVERIFY(report->group("ppGroup2").newPage);
    QVERIFY(!report->band("ppGroupHeaderBand1").visible);
    QCOMPARE(report->band("ppHeaderBand1").height, 50.01);
    QCOMPARE(report->band("ppDetailBand1").height, 3.44);
    QCOMPARE(report->band("ppSummaryBand1").height, summaryHeight);
    QCOMPARE(report->band("ppSummaryBand2").height, legendTotalHeight);
    QCOMPARE(report->band("ppGroupHeaderBand3").height, invoiceHeaderHeight);

    const Item &legend = report->item("ppSubReportLegenda");
    QVERIFY(legend.keepTogether);
    QCOMPARE(legend.child->name(), QStringLiteral("ppChildReport1"));
    QCOMPARE(legend.child->page.marginLeft, kMarginMm);
}

void TestR14Layout::storedPositions_data()
{
    QTest::addColumn<VersaoLayout>("version");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QList<double>>("geometry"); // L, T, W, H
    QTest::addColumn<QString>("text");
    const auto v6 = VersaoLayout::V6;
    const auto v8 = VersaoLayout::V8;
    QTest::newRow("v6 logo") << v6 << "ppImage1" << QList<double>{0, 1.06, 48.95, 16.40} << "";
    QTest::newRow("v8 logo") << v8 << "ppImage1" << QList<double>{0, 0.13, 48.95, 16.40} << "";
    QTest::newRow("v6 order caption") << v6 << "ppLabel13" << QList<double>{1.59, 1.85, 11.64, 3.70} << "Pedido:";
    QTest::newRow("v8 order caption") << v8 << "ppLabel13" << QList<double>{2.21, 1.62, 11.64, 3.70} << "Pedido:";
    QTest::newRow("v8 customer") << v8 << "ppDBText16" << QList<double>{97.73, 1.62, 99.22, 3.70} << "";
    QTest::newRow("v6 SIF caption box") << v6 << "ppreclblcamaSif" << QList<double>{101.95, 7.41, 8.10, 8.73} << "";
    QTest::newRow("v8 SIF caption box") << v8 << "ppreclblcamaSif" << QList<double>{101.95, 6.97, 8.10, 8.73} << "";
    QTest::newRow("v8 SIF caption") << v8 << "pplblcamaSif" << QList<double>{102.75, 9.47, 6.51, 3.70} << "SIF";
    QTest::newRow("v8 loading caption 1") << v8 << "pplblcamaHorario" << QList<double>{110.58, 7.62, 20.10, 3.70} << "Horário da";
    QTest::newRow("v8 loading caption 2") << v8 << "pplblcamaExpedicao" << QList<double>{110.58, 11.59, 20.10, 3.70} << "Expedição";
    QTest::newRow("v8 caption row") << v8 << "ppRegion2" << QList<double>{0, 6.79, 197.30, 9.09} << "";
    QTest::newRow("v8 order strip") << v8 << "ppRegion1" << QList<double>{0, 0, 197.30, 7.61} << "";
    QTest::newRow("v6 hind quarter") << v6 << "pplblLegendaTraseiro" << QList<double>{84.67, 6.35, 24.87, 3.97} << "Traseiro Serrote";
    QTest::newRow("v8 hind quarter") << v8 << "pplblLegendaTraseiro" << QList<double>{84.14, 6.35, 26.47, 3.70} << "Traseiro";
    QTest::newRow("v8 fore quarter box") << v8 << "pprctLegDianteiro" << QList<double>{111.65, 5.47, 28.66, 5.20} << "";
    QTest::newRow("v8 fore quarter caption as in v6") << v8 << "pplblLegendaDianteiro" << QList<double>{112.98, 5.82, 25.66, 4.23} << "Dianteiro";
    QTest::newRow("v8 legend divider") << v8 << "ppLine26" << QList<double>{65.09, 0.08, 0.58, 4.50} << "";
    QTest::newRow("v8 total sum") << v8 << "ppcalccamalegTotal" << QList<double>{181.41, 1.59, 15.52, 3.17} << "";
    QTest::newRow("v8 observation region") << v8 << "ppRegionObservacao" << QList<double>{0, 11.90, 197.30, 23.55} << "";
    QTest::newRow("v8 observation memo") << v8 << "ppMemoObservacao" << QList<double>{1.87, 22.67, 193.46, 9.96} << "";
    QTest::newRow("v8 observation caption") << v8 << "ppLabel7" << QList<double>{2.12, 16.46, 18.26, 3.97} << "Observação";
    QTest::newRow("v6 SIF line") << v6 << "ppDBText21" << QList<double>{84.41, 36.25, 100.00, 3.70} << "";
    QTest::newRow("v6 page number") << v6 << "ppSystemVariable3" << QList<double>{176.48, 0.53, 11.11, 3.17} << "";
    QTest::newRow("v8 page number") << v8 << "ppSystemVariable3" << QList<double>{176.48, 0.53, 11.11, 3.17} << "";
}

void TestR14Layout::storedPositions()
{
    QFETCH(VersaoLayout, version);
    QFETCH(QString, item);
    QFETCH(QList<double>, geometry);
    QFETCH(QString, text);
    const auto report = carregaLayout(version);
    const Item &i = report->item(item);
    compareMm(i.left(), geometry[0], 1e-9, item + " left");
    compareMm(i.top(), geometry[1], 1e-9, item + " top");
    compareMm(i.width(), geometry[2], 1e-9, item + " width");
    compareMm(i.height(), geometry[3], 1e-9, item + " height");
    if (!text.isEmpty())
        QCOMPARE(i.text, text);
}

void TestR14Layout::legendDividerColour_data()
{
    QTest::addColumn<VersaoLayout>("version");
    QTest::addColumn<QColor>("colour");
    // Version 6 draws the divider in the window-frame grey, version 8 in black.
    QTest::newRow("v6") << VersaoLayout::V6 << QColor(100, 100, 100);
    QTest::newRow("v8") << VersaoLayout::V8 << QColor(Qt::black);
}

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
    if (version == VersaoLayout::V8) {
        aplicaObservacao(*report, QString());
        aplicaQuebraPorPedido(*report, true);
    }
    Item &pageNumber = report->item("ppSystemVariable3");
    pageNumber.text = QStringLiteral("Página 123%1");
    const std::vector<MapRow> rows = makeRows(threeDateMap());
    MemoryTable table = *reportTable(rows);
    report->setRowSource(&table);
    const Rendered r = render(*report);
    QVERIFY(r.pdf.pages >= 4);
    // The footer's caption word, and the number on its line (the rows hold
    // other numbers).
    const QList<PdfWord> caption = wordsOn(r.pdf, 4, QStringLiteral("Página"));
    QCOMPARE(caption.size(), 1);
    QList<PdfWord> number;
    for (const PdfWord &w : wordsOn(r.pdf, 4, QStringLiteral("1234")))
        if (std::abs(w.top - caption.first().top) < 0.2)
            number << w;
    QCOMPARE(number.size(), 1);
    QVERIFY(number.first().left > caption.first().right);
    compareMm(number.first().right - kMarginMm, 176.48 + 11.11, 0.3, "right end of the page number");
    QVERIFY(caption.first().left - kMarginMm < 176.48); // wider than the box: grew to the left
}

void TestR14Layout::columnGeometry_data()
{
    QTest::addColumn<ColunasEscolhidas>("choices");
    QTest::addColumn<Geometry>("boxes");
    // All four columns on: the widths of the map as plant staff know it.
    QTest::newRow("all on") << ColunasEscolhidas{}
        << Geometry{{0.00, 13.33}, {13.06, 8.36}, {21.16, 18.42}, {39.32, 11.24}, {50.30, 33.19},
                    {83.22, 18.99}, {101.95, 8.10}, {109.79, 21.69}, {131.21, 18.82}, {149.76, 47.27}};
    // Chamber off: its 13.33 mm go in ninths to the others; "Lote" starts one border left of the band.
    QTest::newRow("chamber off") << ColunasEscolhidas{false, true, true, true}
        << Geometry{{0.00, 0.00}, {-0.26, 9.84}, {9.31, 19.91}, {28.96, 12.72}, {41.41, 34.67},
                    {75.82, 20.48}, {96.03, 9.58}, {105.34, 23.17}, {128.25, 20.30}, {148.28, 48.75}};
    // "Conforme Para" off: "Habilitação" runs to the right edge.
    QTest::newRow("conforme off") << ColunasEscolhidas{true, false, true, true}
        << Geometry{{0.00, 18.27}, {18.01, 13.30}, {31.04, 23.37}, {54.14, 16.18}, {70.06, 38.13},
                    {107.92, 23.94}, {131.60, 13.04}, {144.37, 26.63}, {170.74, 26.30}, {194.23, 0.00}};
    QTest::newRow("weight off") << ColunasEscolhidas{true, true, true, false}
        << Geometry{{0.00, 15.44}, {15.17, 10.47}, {25.38, 20.53}, {45.65, 13.35}, {58.74, 35.30},
                    {93.77, 0.00}, {93.51, 10.21}, {103.45, 23.80}, {126.99, 20.93}, {147.65, 49.38}};
    QTest::newRow("loading time off") << ColunasEscolhidas{true, true, false, true}
        << Geometry{{0.00, 15.74}, {15.47, 10.77}, {25.98, 20.83}, {46.55, 13.65}, {59.94, 35.60},
                    {95.27, 21.40}, {116.41, 10.51}, {126.66, 0.00}, {126.39, 21.23}, {147.35, 49.68}};
    QTest::newRow("all four off") << ColunasEscolhidas{false, false, false, false}
        << Geometry{{0.00, 0.00}, {-0.26, 24.78}, {24.25, 34.84}, {58.82, 27.65}, {86.21, 49.60},
                    {135.55, 0.00}, {135.28, 24.51}, {159.53, 0.00}, {159.27, 37.77}, {194.23, 0.00}};
}

void TestR14Layout::columnGeometry()
{
    QFETCH(ColunasEscolhidas, choices);
    QFETCH(Geometry, boxes);
    for (VersaoLayout version : {VersaoLayout::V6, VersaoLayout::V8}) {
        const auto report = carregaLayout(version);
        AjustaColunasRelatorio(*report, choices);
        AjustaColunasLegenda(*report, choices.pesoExpedicao);

        // On the model: boxes, insets of the captions, and the row band copying the caption row.
        for (int c = 0; c < 10; ++c) {
            const Item &box = report->item(kCaptionBoxes[c]);
            const Item &caption = report->item(kCaptions[c]);
            const Item &rowBox = report->item(kRowBoxes[c]);
            const Item &value = report->item(kValues[c]);
            const QString col = QString::fromLatin1(kCaptionBoxes[c]);
            compareMm(box.left(), boxes[c].first, 0.005 + kModelTolerance, col + " left");
            compareMm(box.width(), boxes[c].second, 0.005 + kModelTolerance, col + " width");
            if (box.width() > 0) {
                compareMm(caption.left(), box.left() + 0.0313 * 25.4, 1e-9, col + " caption left");
                compareMm(caption.width(), box.width() - 0.0626 * 25.4, 1e-9, col + " caption width");
            } else {
                QCOMPARE(caption.width(), 0.0);
            }
            QCOMPARE(rowBox.left(), box.left());
            QCOMPARE(rowBox.width(), box.width());
            QCOMPARE(value.left(), caption.left());
            QCOMPARE(value.width(), caption.width());
        }
        const Item &loading2 = report->item("pplblcamaExpedicao");
        QCOMPARE(loading2.left(), report->item("pplblcamaHorario").left());
        QCOMPARE(loading2.width(), report->item("pplblcamaHorario").width());
        const Item &conforme = report->item("ppdbtcamaComformePara");
        QCOMPARE(conforme.visible, choices.conformePara);
        QCOMPARE(conforme.stretch, choices.conformePara);

        // On the printed page: each caption centred on its box, hidden columns absent.
        MemoryTable rows = *reportTable(makeRows({{"Dianteiro", QDate(2026, 3, 5), 5001, "1001", 210, 2}}));
        report->setRowSource(&rows);
        const Rendered r = render(*report);
        const bool shown[10] = {choices.camara, true, true, true, true, choices.pesoExpedicao, true,
                                choices.horarioExpedicao, true, choices.conformePara};
        for (int c = 0; c < 10; ++c) {
            const QList<PdfWord> words = wordsOn(r.pdf, 1, QString::fromUtf8(kCaptionWords[c]));
            if (!shown[c]) {
                QVERIFY2(words.isEmpty(), kCaptionWords[c]);
                continue;
            }
            QVERIFY2(!words.isEmpty(), kCaptionWords[c]);
            // Join the caption's second word on its line ("Peso (kg)", "Conforme Para").
            const PdfWord &first = words.first();
            double right = first.right;
            if (kCaptionSecondWords[c])
                for (const PdfWord &w : wordsOn(r.pdf, 1, QString::fromUtf8(kCaptionSecondWords[c])))
                    if (std::abs(w.top - first.top) < 0.3 && w.left > first.right && w.left - first.right < 2.5)
                        right = w.right;
            const double centre = (first.left + right) / 2 - kMarginMm;
            compareMm(centre, boxes[c].first + boxes[c].second / 2, kPdfTolerance + 0.005,
                      QStringLiteral("printed caption %1 centre").arg(kCaptionWords[c]));
        }
    }
}

void TestR14Layout::footerWeightsFollowTheWeightColumn()
{
    const auto report = carregaLayout(VersaoLayout::V6);
    AjustaColunasRelatorio(*report, ColunasEscolhidas{false, true, true, true});
    const Item &caption = report->item("pplblcamaPeso");
    const Item &sifBox = report->item("ppreclblcamaSif");
    for (const char *sum : {"ppcalccamaProdutoPeso", "ppcalccamaNfPeso", "ppcalccamaDataPeso", "ppcalccamaFamiliaPeso"}) {
        QCOMPARE(report->item(sum).left(), caption.left());
        QCOMPARE(report->item(sum).width(), caption.width());
    }
    for (const char *kg : {"pplblcamaProdutoPeso", "pplblcamaNfPeso", "pplblcamaDataPeso", "pplblcamaFamiliaPeso"}) {
        QCOMPARE(report->item(kg).left(), sifBox.left());
        QVERIFY(report->item(kg).visible);
    }
    // The grand total keeps its fixed place.
    QCOMPARE(report->item("ppcalccamaTotalPeso").left(), 154.78);

    AjustaColunasRelatorio(*report, ColunasEscolhidas{true, true, true, false});
    for (const char *name : {"pplblcamaProdutoPeso", "pplblcamaNfPeso", "pplblcamaDataPeso", "pplblcamaFamiliaPeso",
                             "pplblcamaTotalPeso", "ppcalccamaTotalPeso"})
        QVERIFY2(!report->item(name).visible, name);
    for (const char *sum : {"ppcalccamaProdutoPeso", "ppcalccamaNfPeso", "ppcalccamaDataPeso", "ppcalccamaFamiliaPeso"})
        QCOMPARE(report->item(sum).width(), 0.0);

    // Switching the column back on restores everything: nothing carries over from the last run.
    AjustaColunasRelatorio(*report, ColunasEscolhidas{});
    QVERIFY(report->item("ppcalccamaTotalPeso").visible);
    compareMm(report->item("ppcalccamaNfPeso").left(), 84.01, 0.01, "weight sum left");
    compareMm(report->item("pplblcamaNfPeso").left(), 101.95, 0.01, "kg left");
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

void TestR14Layout::legendWidths()
{
    QFETCH(VersaoLayout, version);
    QFETCH(bool, weights);
    const auto report = carregaLayout(version);
    const auto stored = carregaLayout(version);
    AjustaColunasLegenda(*report, weights);

    struct Cells { const char *typeBox, *typeCaption; const char *pieces[6]; const char *weight[6]; };
    const Cells types[4] = {
        {"pprctLegTraseiro", "pplblLegendaTraseiro",
         {"ppreclblcamalegPecaTra", "pprecdbtcamalegPecaTra", "ppreccalccamalegPecaTra", "pplblcamalegPecaTra", "ppcdbtcamalegPecaTra", "ppcalccamalegPecaTra"},
         {"ppreclblcamalegTraseiro", "pprecdbtcamalegPesoTraseiro", "ppreccalccamalegTraseiro", "pplblcamalegTraseiro", "ppdbtcamalegPesoTraseiro", "ppcalccamalegTraseiro"}},
        {"pprctLegDianteiro", "pplblLegendaDianteiro",
         {"ppreclblcamalegPecaDia", "pprecdbtcamalegPecaDian", "ppreccalccamalegPecaDia", "pplblcamalegPecaDia", "ppdbtcamalegPecaDian", "ppcalccamalegPecaDia"},
         {"ppreclblcamalegdianteiro", "pprecdbtcamalegPesoDianteiro", "ppreccalccamalegDianteiro", "pplblcamalegDianteiro", "ppdbtcamalegPesoDianteiro", "ppdbtcamalegDianteiro"}},
        {"pprctLegPA", "pplblLegendaPA",
         {"ppreclblcamalegPecaAgulha", "pprecdbtcamalegPecaAgulha", "ppreccalccamalegPecaAgulha", "pplblcamalegPecaAgulha", "ppdbtcamalegPecaAgulha", "ppcalccamalegPecaAgulha"},
         {"ppreclblcamalegAgulha", "pprecdbtcamalegPesoAgulha", "ppreccalccamalegAgulha", "pplblcamalegAgulha", "ppdbtcamalegPesoAgulha", "ppcaclcamalegAgulha"}},
        {"pprctLegTotalGeral", "pplblLegendaTotalGeral",
         {"ppreclblcamalegPecasTotal", "pprecdbtcamalegPecaTotal", "ppreccalccamalegPecaTotal", "pplblcamalegPesoTotal", "ppdbtcamalegPecaTotal", "ppcalccamalegPecaTotal"},
         {"ppreclblcamalegGeral", "pprecdbtcamalegPesoGeral", "ppreccalccamalegTotal", "pplblcamalegTotal", "ppdbtcamalegPesoTotal", "ppcalccamalegTotal"}},
    };
    for (const Cells &t : types) {
        // Boxes first (caption box, row box, total box), then the texts inside them.
        const double piecesBox = weights ? 12.70 : report->item(t.typeBox).width();
        const double piecesText = weights ? 10.58672 : report->item(t.typeCaption).width();
        for (int i = 0; i < 6; ++i) {
            const QString p = QString::fromLatin1(t.pieces[i]), w = QString::fromLatin1(t.weight[i]);
            compareMm(report->item(p).width(), i < 3 ? piecesBox : piecesText, 1e-6, p);
            compareMm(report->item(w).width(), weights ? (i < 3 ? 16.67002 : 15.34668) : 0.0, 1e-6, w);
            // Only widths change.
            QCOMPARE(report->item(p).left(), stored->item(p).left());
            QCOMPARE(report->item(w).left(), stored->item(w).left());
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
    chosen.pedido = -7;   // any value other than 0 counts as chosen
    chosen.pedidoTexto = QStringLiteral("-7");
    chosen.lblDescricaoPedido = QStringLiteral("PEDIDO SETE");
    QTest::newRow("all chosen") << chosen << QStringList{"12 - QUARTOS BOVINOS", "UE - UNIAO EUROPEIA", "345", "-7"}
                                << true;
}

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
    QCOMPARE(report->item("ppLabel3").visible, emission);
    QCOMPARE(report->item("ppSystemVariable1").visible, emission);

    // And they print on the page header.
    MemoryTable rows = *reportTable(makeRows({{"Dianteiro", QDate(2026, 3, 5), 5001, "1001", 210, 1}}));
    report->setRowSource(&rows);
    const Rendered r = render(*report);
    const QStringList lineStarts{"Família:", "Habilitação:", "Romaneio:", "Pedido:"};
    for (int i = 0; i < 4; ++i) {
        bool found = false;
        for (const PdfLine &l : r.lines)
            found = found || (l.page == 1 && l.text() == lineStarts[i] + u' ' + expected[i]);
        QVERIFY2(found, qPrintable(lineStarts[i] + u' ' + expected[i]));
    }
    QCOMPARE(!wordsOn(r.pdf, 1, "Emissão:").isEmpty(), emission);
}

void TestR14Layout::dateLines()
{
    const auto report = carregaLayout(VersaoLayout::V6);
    MemoryTable rows = *reportTable(makeRows({{"Dianteiro", QDate(2026, 3, 5), 5001, "1001", 210, 1}}));
    report->setRowSource(&rows);

    aplicaLinhasDatas(*report, LinhasDatas{std::pair{QDate(2026, 3, 1), QDate(2026, 3, 4)},
                                      std::pair{QStringLiteral("05/03/2026 00:00"), QStringLiteral("05/03/2026 23:59")}});
    Rendered r = render(*report);
    QVERIFY(lineTop(r.lines, 1, "Data do Abate: 01/03/2026 a 04/03/2026") > 0);
    QVERIFY(lineTop(r.lines, 1, "Carregamento: 05/03/2026 00:00 a 05/03/2026 23:59") > 0);

    // Both filters off: both lines blank, the slaughter dates emptied.
    aplicaLinhasDatas(*report, LinhasDatas{});
    QVERIFY(report->item("ppLabelDataInicial").text.isEmpty());
    r = render(*report);
    QVERIFY(wordsOn(r.pdf, 1, "Abate:").isEmpty());
    QVERIFY(wordsOn(r.pdf, 1, "Carregamento:").isEmpty());
    // The header keeps its height: the first group header starts at the same place.
    QVERIFY(lineTop(r.lines, 1, "Dianteiro") > 50.01 + kMarginMm);
}

void TestR14Layout::logoIsFetchedOncePerWindow()
{
    const auto report = carregaLayout(VersaoLayout::V6);
    bool fetched = false;
    int calls = 0;
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    aplicaLogoUmaVez(*report, fetched, [&] { ++calls; return logo; });
    aplicaLogoUmaVez(*report, fetched, [&] { ++calls; return QImage(); });
    QCOMPARE(calls, 1);
    QCOMPARE(report->item("ppImage1").image, logo);

    // A failed fetch (the database, not a company without a logo) reaches
    // the run, leaves the frame as it was, and the next run tries again.
    const auto other = carregaLayout(VersaoLayout::V8);
    bool otherFetched = false;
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
    QCOMPARE(calls, 3);
    QCOMPARE(other->item("ppImage1").image, logo);

    // A hidden logo frame is never fetched for.
    const auto hidden = carregaLayout(VersaoLayout::V6);
    hidden->item("ppImage1").visible = false;
    bool hiddenFetched = false;
    aplicaLogoUmaVez(*hidden, hiddenFetched, [&] { ++calls; return logo; });
    QCOMPARE(calls, 3);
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
    const Rendered r = render(*report, QStringLiteral("map-%1%2").arg(version == VersaoLayout::V6 ? "v6" : "v8", weights ? "" : "-noweight"));

    // Every footer, in order, with the counts and weights the rows add up to.
    QCOMPARE(printedFooters(r.lines), expectedFooters(rows, true, weights));

    // One shipping date per page; the 79 rows of 05/03 need two pages.
    QStringList datePerPage;
    for (int page = 1; page <= r.pdf.pages; ++page) {
        QStringList dates;
        for (const PdfLine &l : r.lines)
            if (l.page == page && l.text().startsWith(QStringLiteral("Data Expedição:")))
                dates << l.text().right(10); // the date follows its caption with no gap
        QCOMPARE(dates.size(), 1);
        datePerPage << dates.first();
    }
    QCOMPARE(datePerPage, (QStringList{"05/03/2026", "05/03/2026", "06/03/2026", "06/03/2026", "09/03/2026"}));

    // Each page repeats the open group headers above its first row:
    // quarter type, date, order strip, caption row, product.
    for (int page = 1; page <= r.pdf.pages; ++page) {
        double firstRow = -1;
        for (const PdfLine &l : r.lines)
            if (l.page == page && firstRow < 0)
                for (const PdfWord &w : l.words)
                    if (w.text.startsWith(QStringLiteral("BR0")))
                        firstRow = l.top;
        QVERIFY2(firstRow > 0, qPrintable(QStringLiteral("no rows on page %1").arg(page)));
        const double grupo = std::max(lineTop(r.lines, page, "Traseiro Serrote"), lineTop(r.lines, page, "Dianteiro"));
        const double date = lineTop(r.lines, page, "Data Expedição:");
        const double order = lineTop(r.lines, page, "Pedido: 50");
        const double captions = lineTop(r.lines, page, weights ? "Câmara Lote Sequêncial Banda SISBOV Peso" : "Câmara Lote Sequêncial Banda SISBOV SIF");
        const double product = lineTop(r.lines, page, "Produto:");
        QVERIFY2(grupo > 0 && grupo < date && date < order && order < captions && captions < product && product < firstRow,
                 qPrintable(QStringLiteral("page %1: %2 %3 %4 %5 %6 %7").arg(page).arg(grupo).arg(date).arg(order)
                                .arg(captions).arg(product).arg(firstRow)));
    }

    // The page header prints the first row's line and inspection service.
    QVERIFY(lineTop(r.lines, 1, "Linha Produção: (1) LINHA BOVINOS") > 0);
    QCOMPARE(wordsOn(r.pdf, 1, "Federal").size(), 1);
    const PdfWord sifEnd = wordsOn(r.pdf, 1, "SUL").value(0);
    compareMm(sifEnd.right - kMarginMm, 184.41, 0.3, "right end of the inspection-service line");
    QVERIFY(!r.pdf.find("Página").isEmpty());

    // Weights print with thousands and decimal separators of Brazil, negatives with a leading minus.
    if (weights) {
        QVERIFY(!r.pdf.find(QStringLiteral("-1,500")).isEmpty());
        bool thousands = false;
        for (const FooterLine &f : printedFooters(r.lines))
            thousands = thousands || f.weight.contains(u'.');
        QVERIFY(thousands);
    } else {
        QVERIFY(r.pdf.find(QStringLiteral("kg")).isEmpty());
        QVERIFY(r.pdf.find(QStringLiteral("-1,500")).isEmpty());
    }
}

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
    const double normal = rowTop(r, "BR000000011") - rowTop(r, "BR000000010");
    const double tall = rowTop(r, "BR000000012") - rowTop(r, "BR000000011");
    compareMm(normal, 3.44, 0.05, "one-line row");
    QVERIFY2(tall > 2 * 3.2, qPrintable(QString::number(tall)));

    // Without the column every row keeps one line.
    AjustaColunasRelatorio(*report, ColunasEscolhidas{true, false, true, true});
    r = render(*report);
    compareMm(rowTop(r, "BR000000012") - rowTop(r, "BR000000011"), 3.44, 0.05, "row without Conforme Para");
    QVERIFY(r.pdf.find("HILTON,").isEmpty());
}

void TestR14Layout::observationBoxGrowsWithItsText()
{
    double legendEnd = -1, captionTop = -1;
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
        for (const auto &b : page.boxes) {
            const auto &style = r.doc->boxStyles[b.style];
            if (qAlpha(style.outline) && std::abs(ptToMm(b.w) - 197.30) < 0.01 && ptToMm(b.y) < caption.top &&
                caption.top - ptToMm(b.y) < 2.0)
                height = ptToMm(b.h);
        }
        printedLines->clear();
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
    compareMm(shortBox, 35.45 - 15.83, 0.05, "box of a one-line observation");

    QStringList lines;
    for (int i = 1; i <= 9; ++i)
        lines << QStringLiteral("Linha %1 da observação do embarque").arg(i);
    lines.insert(4, QString()); // an empty line keeps its place
    const double tallBox = boxHeight(lines.join(u'\n'), &printed, QStringLiteral("observation"));
    lines.removeAll(QString());
    QCOMPARE(printed, lines);
    QVERIFY2(tallBox > shortBox + 3 * 3.0, qPrintable(QStringLiteral("%1 vs %2").arg(tallBox).arg(shortBox)));
}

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

    aplicaObservacao(*report, QStringLiteral("\n x"));
    QVERIFY(report->item("ppRegionObservacao").visible);
}

void TestR14Layout::withoutOrderBreakdownTheInvoiceHeaderIsTheCaptionRow()
{
    auto captionOffset = [](bool breakdown, QList<FooterLine> *footers, QList<FooterLine> *expected, PdfText *pdf) {
        const auto report = carregaLayout(VersaoLayout::V8);
        AjustaColunasRelatorio(*report, ColunasEscolhidas{});
        aplicaObservacao(*report, QString());
        aplicaQuebraPorPedido(*report, breakdown);
        // Without the breakdown the query gives every row 0 as order and invoice.
        std::vector<Block> blocks{{"Traseiro", QDate(2026, 3, 5), 5001, "1001", 210, 3},
                                  {"Traseiro", QDate(2026, 3, 5), 5002, "1002", 210, 2},
                                  {"Traseiro", QDate(2026, 3, 5), 5002, "1002", 211, 2}};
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
    QCOMPARE(pdf.find("NF:").size(), 2); // one strip per order

    const double withoutStrip = captionOffset(false, &footers, &expected, &pdf);
    QCOMPARE(footers, expected);
    QVERIFY(pdf.find("NF:").isEmpty());
    QVERIFY(pdf.find("Cliente:").isEmpty());
    for (const FooterLine &f : footers)
        QVERIFY(f.level != QStringLiteral("NF"));
    // The caption row moves up by the strip's 6.79 mm.
    compareMm(withStrip - withoutStrip, 6.79, kPdfTolerance, "caption row shift");
    // The header shrinks with it: the first product line follows the captions as before.
    const auto report = carregaLayout(VersaoLayout::V8);
    aplicaQuebraPorPedido(*report, false);
    compareMm(report->band("ppGroupHeaderBand3").height, 16.40 - 6.79, 0.01, "invoice header height");
    aplicaQuebraPorPedido(*report, true);
    compareMm(report->band("ppGroupHeaderBand3").height, 16.40, 0.01, "invoice header height restored");
    QVERIFY(report->item("ppRegion1").visible);
    QVERIFY(report->band("ppGroupFooterBand3").visible);
}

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
    for (const Block &b : blocks) {
        if (b.grupo != type)
            expected << Expected{0, b.grupo, b.grupo}, date = QDate();
        if (b.dataSaida != date)
            expected << Expected{1, b.dataSaida.toString(QStringLiteral("dd/MM/yyyy")), b.dataSaida.toString(QStringLiteral("dd/MM/yyyy"))};
        if (breakdown)
            expected << Expected{2, QStringLiteral("Pedido %1 – NF %2 – 101 - FRIGORIFICO CLIENTE LTDA").arg(b.pedido).arg(b.notaSaida),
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
        QVERIFY(e.page >= lastPage);
        lastPage = e.page;
        // pdftotext may join a caption and its value ("Expedição:05/03/2026").
        const bool printed = std::any_of(r.pdf.words.begin(), r.pdf.words.end(), [&](const PdfWord &w) {
            return w.page == e.page + 1 && w.text.contains(expected[i].word);
        });
        QVERIFY2(printed,
                 qPrintable(QStringLiteral("%1 not on page %2").arg(expected[i].word).arg(e.page + 1)));
    }
    QVERIFY(outline.back().page > 0); // the long order took the map past its first page
}

#include "tst_r14layout.moc"
