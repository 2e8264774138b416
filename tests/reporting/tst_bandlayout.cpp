// Band layout on its own: one printing of a band becomes a display list and
// a height. Positions are checked in points against the layout's millimetres
// and the font's own line metrics.

#include "ReportTestKit.h"

#include "reporting/BandLayout.h"
#include "reporting/TextMetrics.h"
#include "reporting/Units.h"

#include <QTest>

using namespace karvo::reporting;
using namespace karvo::reporting::test;

namespace {

// A named object rather than a temporary, so that it can serve as the default argument of
// Printing::print and in the BandValues that tests build themselves.
const QHash<const Item *, double> kNoCalcs;

// A report whose detail band is `detail` (a JSON band object), over one row of K and T.
std::unique_ptr<Report> reportWithDetail(const QByteArray &detail) { return smallReport("\"detail\": " + detail); }

// Holds all that one printing needs: the report, the document, and a single row where K is 7 and T
// is three lines of text. Calculation values and bound columns are looked up by the address of an
// item in `report`, so they are of use only with the Printing they were made from.
struct Printing {
    std::unique_ptr<Report> report;
    Document doc;
    RowPtr row = std::make_shared<RowValues>(RowValues{QVariant(7), QVariant(QStringLiteral("um\ndois\ntrês"))});
    // Positions in `row`: K is its first value, T its second.
    QHash<QString, int> fields{{QStringLiteral("K"), 0}, {QStringLiteral("T"), 1}};

    explicit Printing(const QByteArray &detail) : report(reportWithDetail(detail)) {}
    // `columns`: the field items bound to their columns, as a walk binds them.
    std::shared_ptr<Frame> print(const QHash<const Item *, double> &calcs = kNoCalcs,
                                 const ItemColumns *columns = nullptr)
    {
        // The layout is new for each call, but the report is not: what a handler changes in a band
        // or item is still there at the next printing.
        BandLayout layout(*report, doc);
        // A fixed time, so that the text of a date and time item can be compared exactly.
        layout.printTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6));
        return layout.print(*report->detail, BandValues{*report, row, fields, calcs, columns});
    }
    QStringList texts(const Frame &f) const
    {
        // One entry per text operation, in display list order; a memo gives one for each printed
        // line.
        QStringList out;
        for (const TextOp &t : f.ops.texts)
            out << f.ops.textOf(t).toString();
        return out;
    }
};

// About 0.0035 mm: room for rounding between millimetres and points, far too little to hide a
// misplaced line.
constexpr double kTolerance = 0.01; // points

// A macro, so that a failure is reported at the caller's line and leaves the test function. The
// arguments appear twice in it and must have no side effects.
#define QCOMPARE_PT(actual, expected)                                                                                  \
    QVERIFY2(qAbs(double(actual) - double(expected)) <= kTolerance,                                                    \
             qPrintable(QStringLiteral("%1 pt, expected %2 pt").arg(double(actual)).arg(double(expected))))

} // namespace

// Each test describes a detail band in JSON, prints it through Printing or a BandLayout of its
// own, and checks the texts, boxes and height of the resulting frame. No page is composed and no
// PDF is written.
class TestBandLayout : public QObject {
    Q_OBJECT
private slots:
    void itemTexts_data();
    void itemTexts();
    void fieldItemsAreBoundToTheirColumns_data();
    void fieldItemsAreBoundToTheirColumns();
    void memoAndBandHeights_data();
    void memoAndBandHeights();
    void regionGrowsWithItsMemoAndItsBoxFollows();
    void hiddenAndSwitchedOffItemsPrintNothing();
    void partOfABandPrintsFromItsOrigin();
    void handlersRunPerPrintingAndMayHideTheBand();
};

void TestBandLayout::itemTexts_data()
{
    QTest::addColumn<QByteArray>("item");
    // The running value handed over for item "i"; only the calculation rows depend on it.
    QTest::addColumn<double>("calc");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("label") << QByteArray(R"({"type": "label", "name": "i", "width": 20, "height": 4, "text": "Peso"})")
                           << 0.0 << QStringList{"Peso"};
    // Field "k" finds column K, whose 7 prints under "0.00" with a decimal comma.
    QTest::newRow("data text over a field named in another case")
        << QByteArray(R"({"type": "dataText", "name": "i", "width": 20, "height": 4, "field": "k", "format": "0.00"})")
        << 0.0 << QStringList{"7,00"};
    // The expected list is empty: there is no text operation at all, not one with empty text.
    QTest::newRow("data text over a missing field prints nothing")
        << QByteArray(R"({"type": "dataText", "name": "i", "width": 20, "height": 4, "field": "NOPE"})") << 0.0
        << QStringList{};
    // The row's K is 7, yet 1234.5 is expected: the item prints the value it is handed, not the
    // field of the current row.
    QTest::newRow("calculation prints its running value")
        << QByteArray(R"({"type": "calc", "name": "i", "width": 20, "height": 4, "field": "K", "format": "#,0.000"})")
        << 1234.5 << QStringList{"1.234,500"};
    QTest::newRow("calculation blank when zero")
        << QByteArray(R"({"type": "calc", "name": "i", "width": 20, "height": 4, "field": "K", "blankWhenZero": true})")
        << 0.0 << QStringList{};
    QTest::newRow("date and time of the printing")
        << QByteArray(R"({"type": "systemVariable", "name": "i", "width": 40, "height": 4, "variable": "dateTime"})")
        << 0.0 << QStringList{"04/03/2026 05:06"};
    QTest::newRow("page caption stays a pattern until the page count is known")
        << QByteArray(R"({"type": "systemVariable", "name": "i", "width": 40, "height": 4, "variable": "pageNofM"})")
        << 0.0 << QStringList{"Página %1 de %2"};
    // The item must stretch for all three lines to be expected, since its own height is only 4 mm.
    QTest::newRow("memo over a field keeps its line breaks")
        << QByteArray(R"({"type": "memo", "name": "i", "width": 40, "height": 4, "field": "T", "stretch": true})")
        << 0.0 << QStringList{"um", "dois", "três"};
}

void TestBandLayout::itemTexts()
{
    QFETCH(QByteArray, item);
    QFETCH(double, calc);
    QFETCH(QStringList, texts);
    Printing p(R"({"name": "detail", "height": 5, "items": [)" + item + "]}");
    // The key is the item's address in this report, so every row of the table has to name its item
    // "i".
    const QHash<const Item *, double> calcs{{&p.report->item(QStringLiteral("i")), calc}};
    const auto frame = p.print(calcs);
    QVERIFY(frame);
    QCOMPARE(p.texts(*frame), texts);
    // The same texts from the columns bound once for the run.
    const ItemColumns columns = bindItemColumns(*p.report, p.fields);
    // Same report, row and values as before; only the way the field's column is found differs, so
    // the texts must not change.
    const auto bound = p.print(calcs, &columns);
    QVERIFY(bound);
    QCOMPARE(p.texts(*bound), texts);
}

// Which items a run binds to which column: those that print a field, in any
// band, inside regions too, whatever the case of the field's name.
void TestBandLayout::fieldItemsAreBoundToTheirColumns_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("name");
    // -1 is an item that is bound although its field does not exist; -2 is an item absent from the
    // map.
    QTest::addColumn<int>("column"); // -2: not bound
    QTest::newRow("data text") << QByteArray(
        R"({"type": "dataText", "name": "i", "width": 9, "height": 4, "field": "T"})")
                               << "i" << 1;
    QTest::newRow("field named in another case")
        << QByteArray(R"({"type": "dataText", "name": "i", "width": 9, "height": 4, "field": "k"})") << "i" << 0;
    QTest::newRow("missing field") << QByteArray(
        R"({"type": "dataText", "name": "i", "width": 9, "height": 4, "field": "NOPE"})")
                                   << "i" << -1;
    QTest::newRow("memo over a field") << QByteArray(
        R"({"type": "memo", "name": "i", "width": 9, "height": 4, "field": "T"})")
                                       << "i" << 1;
    // With no field to read, the memo must stay out of the map rather than enter it with -1.
    QTest::newRow("memo of its own text")
        << QByteArray(R"({"type": "memo", "name": "i", "width": 9, "height": 4, "text": "x"})") << "i" << -2;
    // Although it names K, a calculation is left out of this map, because what it prints comes
    // from the running values.
    QTest::newRow("calculation keeps its own column")
        << QByteArray(R"({"type": "calc", "name": "i", "width": 9, "height": 4, "field": "K"})") << "i" << -2;
    // Checks two things at once: the search goes down into the region, and "t" still finds column
    // T.
    QTest::newRow("inside a region") << QByteArray(
        R"({"type": "region", "name": "r", "width": 20, "height": 5, "items": [
               {"type": "dataText", "name": "i", "width": 9, "height": 4, "field": "t"}]})")
                                     << "i" << 1;
}

void TestBandLayout::fieldItemsAreBoundToTheirColumns()
{
    QFETCH(QByteArray, item);
    QFETCH(QString, name);
    QFETCH(int, column);
    Printing p(R"({"name": "detail", "height": 5, "items": [)" + item + "]}");
    const ItemColumns columns = bindItemColumns(*p.report, p.fields);
    // The default of -2 keeps an item that was never bound apart from one bound to a missing
    // field, which holds -1.
    QCOMPARE(columns.value(&p.report->item(name), -2), column);
}

// A 4 mm memo over three lines of text, with a cell box that follows the band's height.
void TestBandLayout::memoAndBandHeights_data()
{
    QTest::addColumn<bool>("bandStretches");
    QTest::addColumn<bool>("memoStretches");
    QTest::addColumn<int>("linesPrinted");
    QTest::addColumn<bool>("bandGrows");
    QTest::newRow("stretching memo in a stretching band") << true << true << 3 << true;
    // The text may run past the bottom of the band: three lines are printed, while the band and
    // its cell box stay at 5 mm.
    QTest::newRow("stretching memo in a fixed band prints all, band keeps its height") << false << true << 3 << false;
    // The band may stretch but has no cause to: the memo keeps its 4 mm from 1 mm down, ending
    // exactly at the band's 5 mm.
    QTest::newRow("fixed memo shows the lines that fit") << true << false << 1 << false;
}

void TestBandLayout::memoAndBandHeights()
{
    QFETCH(bool, bandStretches);
    QFETCH(bool, memoStretches);
    QFETCH(int, linesPrinted);
    QFETCH(bool, bandGrows);
    const QByteArray yes = "true", no = "false";
    // The memo starts 1 mm down, so an offset lost from the baselines or the grown height would
    // show. The rectangle covers the whole band as designed, so its height must equal the band's
    // in every case.
    Printing p(R"({"name": "detail", "height": 5, "stretch": )" + (bandStretches ? yes : no) + R"(, "items": [
        {"type": "memo", "name": "memo", "left": 0, "top": 1, "width": 40, "height": 4, "field": "T",
         "stretch": )"
               + (memoStretches ? yes : no) + R"(},
        {"type": "rectangle", "name": "cell", "left": 0, "top": 0, "width": 40, "height": 5,
         "stretchWithParent": true}]})");
    const auto frame = p.print();
    QVERIFY(frame);
    QCOMPARE(frame->ops.texts.size(), std::size_t(linesPrinted));
    // The memo names no font, so the expected positions come from the metrics of the default
    // FontSpec.
    const MeasuredFont &font = FontCache::font(FontSpec{});
    // Line i has its baseline at the memo's top, plus i line spacings, plus the ascent: the third
    // line lies two spacings below the first.
    for (int i = 0; i < linesPrinted; ++i)
        QCOMPARE_PT(frame->ops.texts[std::size_t(i)].baseline, mmToPt(1) + i * font.lineSpacing() + font.ascent());
    // A grown band ends where the memo's last line ends, with no space added below.
    const double expected = bandGrows ? mmToPt(1) + 3 * font.lineSpacing() : mmToPt(5);
    QCOMPARE_PT(frame->height, expected);
    QCOMPARE(frame->ops.boxes.size(), std::size_t(1));
    QCOMPARE_PT(frame->ops.boxes[0].h, expected);
}

// A stretching region holds a stretching memo and a box that follows the
// region's final height; the band grows with the region.
void TestBandLayout::regionGrowsWithItsMemoAndItsBoxFollows()
{
    // Items in a region are placed from the band's top, not the region's: the region starts at 2
    // mm and its memo at 3 mm, which is 1 mm inside it.
    Printing p(R"({"name": "detail", "height": 8, "stretch": true, "items": [
        {"type": "region", "name": "obs", "left": 0, "top": 2, "width": 90, "height": 5, "stretch": true, "items": [
          {"type": "memo", "name": "obsM", "left": 1, "top": 3, "width": 40, "height": 4, "field": "T",
           "stretch": true},
          {"type": "rectangle", "name": "obsBox", "left": 0, "top": 2, "width": 90, "height": 5,
           "stretchWithParent": true}]}]})");
    const auto frame = p.print();
    QVERIFY(frame);
    const MeasuredFont &font = FontCache::font(FontSpec{});
    // Measured from the band's top, hence 3 mm and not 2 + 3.
    const double memoBottom = mmToPt(3) + 3 * font.lineSpacing();
    QCOMPARE(frame->ops.texts.size(), std::size_t(3));
    // The designed 8 mm is a minimum: the band grows only if the memo reaches below it.
    QCOMPARE_PT(frame->height, std::max(mmToPt(8), memoBottom));
    QCOMPARE(frame->ops.boxes.size(), std::size_t(1));
    QCOMPARE_PT(frame->ops.boxes[0].y, mmToPt(2));
    // The region runs from 2 mm to the memo's bottom, and the box fills it. This expectation needs
    // three lines taller than 4 mm, as the region would otherwise keep its designed 5 mm.
    QCOMPARE_PT(frame->ops.boxes[0].h, memoBottom - mmToPt(2));
}

void TestBandLayout::hiddenAndSwitchedOffItemsPrintNothing()
{
    // Three ways to print nothing: a label that is not visible, a label of zero width, and a
    // hidden memo that would stretch the band if it were measured.
    Printing p(R"({"name": "detail", "height": 5, "stretch": true, "items": [
        {"type": "label", "name": "shown", "left": 0, "top": 0, "width": 20, "height": 4, "text": "A"},
        {"type": "label", "name": "hidden", "left": 20, "top": 0, "width": 20, "height": 4, "text": "B",
         "visible": false},
        {"type": "label", "name": "column", "left": 40, "top": 0, "width": 0, "height": 4, "text": "C",
         "background": "#c0c0c0"},
        {"type": "memo", "name": "hiddenMemo", "left": 0, "top": 0, "width": 40, "height": 4, "field": "T",
         "stretch": true, "visible": false}]})");
    const auto frame = p.print();
    QVERIFY(frame);
    QCOMPARE(p.texts(*frame), QStringList{"A"});
    // The zero-width label has a background, which must not leave a box behind either.
    QVERIFY(frame->ops.boxes.empty());
    // The band may stretch, so 5 mm shows that the hidden memo's three lines were not counted.
    QCOMPARE_PT(frame->height, mmToPt(5));
}

// The part of a summary below its sub-report: items keep their places
// relative to the part's origin, and the part is as high as it is given.
void TestBandLayout::partOfABandPrintsFromItsOrigin()
{
    Printing p(R"({"name": "detail", "height": 20, "items": [
        {"type": "label", "name": "above", "left": 0, "top": 0, "width": 20, "height": 4, "text": "A"},
        {"type": "label", "name": "below", "left": 0, "top": 12, "width": 20, "height": 4, "text": "B"}]})");
    BandLayout layout(*p.report, p.doc);
    // Only the items listed here are printed; "above" is missing from the frame because it is not
    // in the list, not because of its position.
    const std::vector<const Item *> items{&p.report->item(QStringLiteral("below"))};
    // The part starts 10 mm down the band and is 10 mm high, so the label at 12 mm lands 2 mm
    // below the part's origin.
    const auto frame = layout.printPart(*p.report->detail, items, 10, 10,
                                        BandValues{*p.report, p.row, p.fields, kNoCalcs});
    QCOMPARE(p.texts(*frame), QStringList{"B"});
    QCOMPARE_PT(frame->ops.texts[0].baseline, mmToPt(2) + FontCache::font(FontSpec{}).ascent());
    QCOMPARE_PT(frame->height, mmToPt(10));
    QCOMPARE(frame->row, p.row);
    // The values name the same report as the layout, so the row counts as the main report's.
    QVERIFY(frame->mainRow);
}

void TestBandLayout::handlersRunPerPrintingAndMayHideTheBand()
{
    Printing p(R"({"name": "detail", "height": 5, "items": [
        {"type": "label", "name": "l", "left": 0, "top": 0, "width": 20, "height": 4, "text": "A"}]})");
    int printings = 0;
    // Sets `visible` on every run, because the band keeps what was set before: without this,
    // hiding it at the second printing could last into the third.
    p.report->onBeforePrint(QStringLiteral("detail"), [&](Band &band) {
        ++printings;
        band.visible = printings != 2;
        p.report->item(QStringLiteral("l")).text = QString::number(printings);
    });
    QCOMPARE(p.texts(*p.print()), QStringList{"1"});
    // A band hidden by its handler gives a null frame, not an empty one, so callers must test for
    // it.
    QVERIFY(!p.print());
    // The text is "3", not "2": the handler also ran for the printing that it suppressed.
    QCOMPARE(p.texts(*p.print()), QStringList{"3"});

    // A sub-report's band: the main report's handlers run first, then its own report's.
    Report child(QStringLiteral("child"));
    // Built by hand and without items, as only the handlers matter here. It bears the same name as
    // the main report's band, so handlers registered under "detail" in either report apply to it.
    child.detail = std::make_unique<Band>(BandKind::Detail, QStringLiteral("detail"));
    QStringList order;
    p.report->onBeforePrint(QStringLiteral("detail"), [&](Band &) { order << QStringLiteral("main"); });
    child.onBeforePrint(QStringLiteral("detail"), [&](Band &) { order << QStringLiteral("child"); });
    // The layout belongs to the main report while the values name `child`; this pairing is what
    // makes the band a sub-report's.
    BandLayout layout(*p.report, p.doc);
    const auto frame = layout.print(*child.detail, BandValues{child, p.row, p.fields, kNoCalcs});
    QCOMPARE(order, (QStringList{"main", "child"}));
    QVERIFY(frame);
    // The row is the very one used for the main report, so the flag follows from the report named
    // in the values, not from the row.
    QVERIFY(!frame->mainRow);
}

QTEST_MAIN(TestBandLayout)
#include "tst_bandlayout.moc"
