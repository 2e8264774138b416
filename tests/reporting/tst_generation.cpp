// Generation rules checked on the PDF as poppler reads it back: group rules,
// stretching, calculations, regions, sub-reports, formats and geometry.

#include "ReportTestKit.h"

#include "reporting/Generator.h"
#include "reporting/TextMetrics.h"
#include "reporting/Units.h"

#include <QTest>
#include <functional>

using namespace karvo::reporting;
using namespace karvo::reporting::test;

using Setup = std::function<void(Report &)>;
using Check = std::function<void(const PdfText &)>;
// QTest stores data-table cells by meta type, so these std::function aliases are declared to Qt
// before rules_data() can put them in columns and rules() can fetch them.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Check)

namespace {

// Serves two purposes: it bounds the error of expected positions, and it decides which words share
// a line or a left edge. It has to stay far below the 5 mm row height, or neighbouring lines would
// match each other.
constexpr double kTolerance = 0.1; // mm
// The small page's body runs from 10 mm to 40 mm; the footer prints at 40 mm.
constexpr double kBodyTop = 10, kFooterTop = 40;

// A macro, because QVERIFY2 returns from the function it is written in; inside a lambda a failure
// leaves the lambda, not the test around it. Both arguments appear in the condition and again in
// the message, so pass expressions without side effects.
#define QCOMPARE_MM(actual, expected)                                                                                  \
    QVERIFY2(qAbs(double(actual) - double(expected)) <= kTolerance,                                                    \
             qPrintable(QStringLiteral("%1 mm, expected %2 mm").arg(double(actual)).arg(double(expected))))

// A JSON fragment without outer braces, to be joined with other bands by the caller. At 5 mm a
// row, the 30 mm body holds six rows, the figure behind the page breaks expected below. The text
// starts at 0, which prints 5 mm from the paper's edge.
QByteArray detail()
{
    return R"("detail": {"name": "detail", "height": 5, "items": [
        {"type": "dataText", "name": "dK", "left": 0, "top": 0, "width": 20, "height": 4, "field": "K"}]})";
}

// A group whose header prints "H<name>" and the group field, and whose
// footer prints "F<name>", the last row's K and the group's row count.
QByteArray group(const QByteArray &name, const QByteArray &field, const QByteArray &options = {})
{
    // The raw strings splice the name into each item name to keep them distinct: "g" gives gH,
    // gHL, gHG, gF, gFL, gFK and gFN. Options go straight after the field, with the comma added
    // here, so pass them without one. Header and footer take 5 mm each, so a group of n rows needs
    // 10 + 5n mm. The footer's items at 15 and 30 print at 20 and 35 mm from the paper's edge, the
    // positions the checks give to wordBeside().
    return R"({"name": ")" + name + R"(", "field": ")" + field + "\"" + (options.isEmpty() ? "" : ", " + options)
           + R"(, "header": {"name": ")" + name + R"(H", "height": 5, "items": [
          {"type": "label", "name": ")"
           + name + R"(HL", "left": 0, "top": 0, "width": 10, "height": 4, "text": "H)" + name + R"("},
          {"type": "dataText", "name": ")"
           + name + R"(HG", "left": 15, "top": 0, "width": 20, "height": 4, "field": ")" + field + R"("}]},
        "footer": {"name": ")"
           + name + R"(F", "height": 5, "items": [
          {"type": "label", "name": ")"
           + name + R"(FL", "left": 0, "top": 0, "width": 10, "height": 4, "text": "F)" + name + R"("},
          {"type": "dataText", "name": ")"
           + name + R"(FK", "left": 15, "top": 0, "width": 10, "height": 4, "field": "K"},
          {"type": "calc", "name": ")"
           + name + R"(FN", "left": 30, "top": 0, "width": 10, "height": 4, "field": "K",
           "calc": "count", "resetGroup": ")"
           + name + R"("}]}})";
}

// Both ends are included: rowsOf("B", 4, 6) gives "B,4", "B,5" and "B,6". A range with from above
// to gives an empty list.
QStringList rowsOf(const char *group, int from, int to)
{
    QStringList rows;
    for (int k = from; k <= to; ++k)
        rows << QStringLiteral("%1,%2").arg(QLatin1String(group)).arg(k);
    return rows;
}

// Keeps one entry for each time the text is printed, repeats included, so comparing the list
// checks the number of prints and their pages in one go.
QList<int> pagesOf(const PdfText &pdf, const QString &text)
{
    QList<int> pages;
    for (const PdfWord &w : pdf.find(text))
        pages << w.page;
    return pages;
}

// The word printed on the same line as `anchor`, right of it.
QString wordBeside(const PdfText &pdf, const PdfWord &anchor, double leftMm)
{
    // leftMm is measured from the paper's edge, not from the anchor: an item at 15 in the layout
    // is looked up at 20. With no word there the result is an empty string, which fails a
    // comparison with the expected text.
    for (const PdfWord &w : pdf.words)
        if (w.page == anchor.page && qAbs(w.top - anchor.top) < kTolerance && qAbs(w.left - leftMm) < kTolerance)
            return w.text;
    return {};
}

// The row K = k, printed by the detail band's data text.
PdfWord row(const PdfText &pdf, int k)
{
    // The same digits can also turn up as a page number, a group count or a key in the page
    // header. The left edge at 5 mm and the limits of the body single out the detail band's own
    // print. The upper limit is strict, since text at 40 mm belongs to the page footer. Without a
    // match a default PdfWord comes back.
    for (const PdfWord &w : pdf.find(QString::number(k)))
        if (qAbs(w.left - 5) < kTolerance && w.top >= kBodyTop - kTolerance && w.top < kFooterTop)
            return w;
    return {};
}

} // namespace

// Each test builds a report from JSON, attaches rows, generates the PDF and compares the words
// read back, with some tests also looking at the boxes of the Document. Qt Test pairs slots by
// name: a slot ending in _data fills a table, and the slot without that ending runs once for each
// row of it. Renaming one of a pair without the other breaks the link.
class TestGeneration : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void stretchingMemoGrowsRowAndItsBoxes();
    void memoKeepsEmptyLines();
    void pageHeaderShowsFirstRowAndPageCount();
    void geometryMatchesLayout();
    void a4PageSizeIsExact();
    void handlersChangeItemsPerPrint();
    void longReportCompletesWithSteadyGeometry();
    void subReportKeptTogether_data();
    void subReportKeptTogether();
    void stretchingRegionGrowsItsBoxAndBand();
    void bandTallerThanPageRunsOn_data();
    void bandTallerThanPageRunsOn();
    void lineTallerThanPageEnds();
    void autoSizedPageNumberPrintsWhole_data();
    void autoSizedPageNumberPrintsWhole();
};

void TestGeneration::rules_data()
{
    // The column names must match the QFETCH names in rules(). A row holds the band JSON, the
    // field names, the comma-separated values, a change to make before generation and the check to
    // run afterwards.
    QTest::addColumn<QByteArray>("bands");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<Check>("check");
    // rules() calls the setup without testing it, and calling an empty std::function throws, so
    // rows with nothing to change pass this no-op. It is typed as Setup rather than auto because a
    // cell must have exactly its column's type.
    const Setup none = [](Report &) {};
    // Where frames go is the paginator's table (tst_paginator) and the order
    // of frames, marks and breaks the walker's (tst_reportwalker); these rows
    // check that a layout's settings reach them and what only the whole
    // chain prints: values, calculations, formats, hidden and moved items.

    // 25 mm per group: the second does not fit in the 5 mm left on page 1.
    QTest::newRow("keep together moves a group that does not fit")
        << QByteArray("\"groups\": [" + group("g", "G", R"("keepTogether": true)") + "], " + detail()) << "G,K"
        << (rowsOf("A", 1, 3) + rowsOf("B", 4, 6)) << none << Check([](const PdfText &pdf) {
               // Group A takes 5 + 15 + 5 = 25 mm, from 10 to 35 mm. Group B's header alone would
               // still fit at 35 mm, so finding it on page 2 shows that the whole group was
               // measured.
               QCOMPARE(pagesOf(pdf, "Hg"), (QList<int>{1, 2}));
               QCOMPARE_MM(pdf.find("Hg").at(1).top, kBodyTop);
               QCOMPARE(pdf.pages, 2);
           });
    QTest::newRow("new page for each group")
        << QByteArray("\"groups\": [" + group("g", "G", R"("newPage": true)") + "], " + detail()) << "G,K"
        << QStringList{"A,1", "B,2", "C,3"} << none << Check([](const PdfText &pdf) {
               // Three groups give exactly three pages, so the first group must not force a break
               // that leaves an empty page in front of it.
               QCOMPARE(pdf.pages, 3);
               QCOMPARE(pagesOf(pdf, "Hg"), (QList<int>{1, 2, 3}));
               for (const PdfWord &w : pdf.find("Hg"))
                   QCOMPARE_MM(w.top, kBodyTop);
           });
    QTest::newRow("header reprinted on a continuation page")
        << QByteArray("\"groups\": [" + group("g", "G", R"("reprintHeader": true)") + "], " + detail()) << "G,K"
        << rowsOf("A", 1, 8) << none << Check([](const PdfText &pdf) {
               QCOMPARE(pagesOf(pdf, "Hg"), (QList<int>{1, 2}));
               QCOMPARE_MM(pdf.find("Hg").at(1).top, kBodyTop);
               // The header and five rows fill the 30 mm body, 5 + 5 * 5. Row 6 therefore opens
               // page 2, below the repeated header, at 10 + 5 = 15 mm.
               QCOMPARE(row(pdf, 6).page, 2);
               QCOMPARE_MM(row(pdf, 6).top, kBodyTop + 5);
           });
    QTest::newRow("hidden header prints nothing and takes no room")
        << QByteArray("\"groups\": [" + group("g", "G") + "], " + detail()) << "G,K" << QStringList{"A,1", "B,2"}
        << Setup([](Report &r) { r.group("g").header.visible = false; }) << Check([](const PdfText &pdf) {
               // Only the header is hidden: both footers still print, and row 1 starts at 10 mm,
               // where the header would otherwise have been.
               QVERIFY(pdf.find("Hg").isEmpty());
               QCOMPARE(pdf.find("Fg").size(), 2);
               QCOMPARE_MM(row(pdf, 1).top, kBodyTop);
           });
    QTest::newRow("footer shows its own group's last row")
        << QByteArray("\"groups\": [" + group("g", "G") + "], " + detail()) << "G,K" << QStringList{"A,1", "A,2", "B,3"}
        << none << Check([](const PdfText &pdf) {
               // The end of group A shows only when row 3 brings a new G. A footer that read the
               // row reached by then would print 3 instead of 2.
               const QList<PdfWord> footers = pdf.find("Fg");
               QCOMPARE(footers.size(), 2);
               QCOMPARE(wordBeside(pdf, footers[0], 20), QStringLiteral("2"));
               QCOMPARE(wordBeside(pdf, footers[1], 20), QStringLiteral("3"));
           });
    // Group B moves whole to page 2; its count and the sums must not lose
    // or repeat rows because of the move.
    QTest::newRow("calculations reset at their group and never")
        << QByteArray("\"groups\": [" + group("g", "G", R"("keepTogether": true)") + "], " + detail() + R"(,
             "summary": {"name": "summary", "height": 5, "items": [
               {"type": "label", "name": "sumL", "left": 0, "top": 0, "width": 10, "height": 4, "text": "TOT"},
               {"type": "calc", "name": "sumN", "left": 15, "top": 0, "width": 10, "height": 4, "field": "K",
                "calc": "count"},
               {"type": "calc", "name": "sumV", "left": 40, "top": 0, "width": 30, "height": 4, "field": "V",
                "format": "#,0.000;-#,0.000", "align": "right"}]})")
        << "G,K,V" << QStringList{"A,1,1000.5", "A,2,234", "A,3,0.25", "B,4,-2.25", "B,5,-1.0", "B,6,-0.5"}
        << Setup([](Report &r) {
               // A per-group weight sum in the group footer.
               auto sum = std::make_unique<Item>(ItemKind::Calc, QStringLiteral("gFV"));
               // This item is built in code instead of JSON, so the row also covers items added to
               // a band after the report was loaded.
               sum->field = QStringLiteral("V");
               // Restarts the sum with each group g. The summary's sumV names no reset group and
               // so runs over all six rows.
               sum->resetGroup = QStringLiteral("g");
               sum->displayFormat = QStringLiteral("#,0.000;-#,0.000");
               // The right edge is 40 + 30 = 70 mm in the band, 75 mm from the paper's edge; the
               // check looks there because the text is right-aligned.
               sum->setGeometry(40, 0, 30, 4);
               sum->align = HAlign::Right;
               // The move hands the item to the band and leaves sum empty, so its properties are
               // all set before this line.
               r.group("g").footer.addItem(std::move(sum));
           })
        << Check([](const PdfText &pdf) {
               const QList<PdfWord> footers = pdf.find("Fg");
               QCOMPARE(footers.size(), 2);
               QCOMPARE(footers[1].page, 2);
               // The counts are read at 5 + 30 = 35 mm. Group B must show 3 as well: 6 would mean
               // that the count did not restart.
               QCOMPARE(wordBeside(pdf, footers[0], 35), QStringLiteral("3"));
               QCOMPARE(wordBeside(pdf, footers[1], 35), QStringLiteral("3"));
               // 1000.5 + 234 + 0.25 = 1234.75, and group B gives -2.25 - 1.0 - 0.5 = -3.75. The
               // format is written with "," for thousands and "." for decimals, while the print
               // swaps them: "1.234,750".
               QCOMPARE_MM(pdf.only("1.234,750").right, 75.0);
               QCOMPARE_MM(pdf.only("-3,750").right, 75.0);
               const PdfWord total = pdf.only("TOT");
               QCOMPARE(wordBeside(pdf, total, 20), QStringLiteral("6"));
               // 1234.75 - 3.75 = 1231. Group B ends at 35 mm on page 2, so the 5 mm summary just
               // fits under it.
               QCOMPARE(pdf.only("1.231,000").page, 2);
           });
    QTest::newRow("formats, blank when zero and a zero-width item")
        << QByteArray(R"("detail": {"name": "detail", "height": 5, "items": [
              {"type": "dataText", "name": "dV", "left": 0, "top": 0, "width": 25, "height": 4, "field": "V",
               "format": "#,0.000;-#,0.000", "blankWhenZero": true},
              {"type": "dataText", "name": "dN", "left": 30, "top": 0, "width": 10, "height": 4, "field": "N",
               "format": "0"},
              {"type": "dataText", "name": "dD", "left": 45, "top": 0, "width": 40, "height": 4, "field": "D"},
              {"type": "dataText", "name": "dZ", "left": 88, "top": 0, "width": 0, "height": 4, "field": "Z"}]})")
        << "V,N,D,Z" << QStringList{"1234567.5,12.0,2026-03-05,zz", "0,7.6,2026-03-05T08:09:10,zz", "-0.0004,-,-,zz"}
        << none << Check([](const PdfText &pdf) {
               // The three rows are told apart by their tops, 10, 15 and 20 mm, and the columns by
               // their left edges, 5 mm more than in the layout.
               QCOMPARE_MM(pdf.only("1.234.567,500").left, 5.0);
               QCOMPARE_MM(pdf.only("12").left, 35.0);
               // The format "0" rounds instead of cutting: 7.6 prints as 8.
               QCOMPARE_MM(pdf.only("8").left, 35.0);
               // The D item has no format, so the value decides: a plain date prints as a date
               // alone, and a date with a time adds the time as a second word. Hence two dates but
               // a single 08:09:10.
               QCOMPARE(pdf.find("05/03/2026").size(), 2);
               QCOMPARE_MM(pdf.find("05/03/2026").at(0).top, kBodyTop);
               QCOMPARE_MM(pdf.only("08:09:10").top, kBodyTop + 5);
               // blankWhenZero looks at the value, not at the printed text: the 0 of row 2 is left
               // out, while -0.0004 in row 3 is not zero and still prints, rounded.
               QCOMPARE(pdf.find("0,000").size(), 1); // row 2's zero is blank
               // The Z field has text in all three rows, so nothing but the zero width keeps it
               // off the page.
               QVERIFY(pdf.find("zz").isEmpty());
               // A negative that rounds to zero prints without its sign.
               QCOMPARE_MM(pdf.only("0,000").top, kBodyTop + 10);
           });
    QTest::newRow("right-aligned auto-size text grows to the left")
        << QByteArray(R"("detail": {"name": "detail", "height": 5, "items": [
              {"type": "label", "name": "sif", "left": 50, "top": 0, "width": 5, "height": 4,
               "text": "Inspeção Federal", "align": "right", "autoSize": true, "font": "italic 8"}]})")
        << "K" << QStringList{"1"} << none << Check([](const PdfText &pdf) {
               // The right edge stays at 5 + 50 + 5 = 60 mm. The reader splits the text at the
               // space, so "Federal" carries the right edge and "Inspeção" the left one, which
               // lies more than 5 mm outside the item's own left edge of 55 mm.
               QCOMPARE_MM(pdf.only("Federal").right, 60.0);
               QVERIFY(pdf.only("Inspeção").left < 50);
           });
    // The summary stands before the detail in this JSON, yet prints after it: the kind of band
    // sets the print order, not its place in the text.
    QTest::newRow("hidden region leaves its items out") << QByteArray(
        R"("summary": {"name": "summary", "height": 10, "items": [
              {"type": "label", "name": "fixed", "left": 0, "top": 0, "width": 20, "height": 4, "text": "Fixed"},
              {"type": "region", "name": "reg", "left": 0, "top": 5, "width": 80, "height": 5, "items": [
                {"type": "label", "name": "regA", "left": 2, "top": 5.5, "width": 20, "height": 4,
                 "text": "RegA"}]}]}, )"
        + detail()) << "K" << QStringList{"1"} << Setup([](Report &r) {
        // Only the region is hidden; the label inside keeps its own visible flag and must
        // disappear along with its region. The handler holds the report by reference, which works
        // because rules() keeps the report alive until generation is done.
        r.onBeforePrint(QStringLiteral("summary"), [&r](Band &) { r.item(QStringLiteral("reg")).visible = false; });
    }) << Check([](const PdfText &pdf) {
        QVERIFY(pdf.find("RegA").isEmpty());
        // The one detail row ends at 15 mm, where the summary starts.
        QCOMPARE_MM(pdf.only("Fixed").top, kBodyTop + 5);
    });
    QTest::newRow("moved region moves its items") << QByteArray(
        R"("summary": {"name": "summary", "height": 15, "items": [
              {"type": "region", "name": "reg", "left": 0, "top": 5, "width": 80, "height": 5, "items": [
                {"type": "label", "name": "regA", "left": 2, "top": 5.5, "width": 20, "height": 4,
                 "text": "RegA"}]}]}, )"
        + detail()) << "K" << QStringList{"1"} << Setup([](Report &r) {
        // Moves the region from 5 to 10 mm. Tops inside a region are given from the band, as 5.5
        // shows for a region at 5, so the label has to shift by the same 5 mm, to 10.5.
        r.onBeforePrint(QStringLiteral("summary"), [&r](Band &) { r.item(QStringLiteral("reg")).setTop(10); });
    }) << Check([](const PdfText &pdf) {
        // The summary starts at 15 mm, after one row; adding 10.5 gives 25.5 mm. The left edge
        // stays at 5 + 2.
        QCOMPARE_MM(pdf.only("RegA").top, kBodyTop + 5 + 10.5);
        QCOMPARE_MM(pdf.only("RegA").left, 7.0);
    });
}

// Runs one row of the table: build, attach the rows, apply the setup, generate, check. The rule
// about the page footer is tested here so that it covers all rows, whatever their own check looks
// at.
void TestGeneration::rules()
{
    QFETCH(QByteArray, bands);
    QFETCH(QString, columns);
    QFETCH(QStringList, rows);
    QFETCH(Setup, setup);
    QFETCH(Check, check);

    auto report = smallReport(bands);
    // setRowSource() gets a plain pointer, so this local must live until generateAndRead() has
    // returned. The same holds for the row sources in the tests below.
    auto source = table(columns, rows);
    report->setRowSource(source.get());
    // Comes after the JSON is loaded, since setups look up groups and items by name, and before
    // generation, since they register handlers.
    setup(*report);
    const PdfText pdf = generateAndRead(*report);
    // Nothing ever prints over the page footer.
    for (const PdfWord &w : pdf.words)
        QVERIFY2(w.top >= kFooterTop - kTolerance || w.bottom <= kFooterTop + kTolerance, qPrintable(w.text));
    // A failing check returns from its own lambda and not from here, so it is kept as the last
    // step.
    check(pdf);
}

void TestGeneration::stretchingMemoGrowsRowAndItsBoxes()
{
    // The text has no spaces, so it can break only through "wrap": "anywhere". The box and the
    // memo share the left edge at 40 mm.
    auto report = smallReport(R"("detail": {"name": "detail", "height": 5, "stretch": true, "items": [
        {"type": "rectangle", "name": "box", "left": 40, "top": 0, "width": 30, "height": 5, "stretchWithParent": true},
        {"type": "dataText", "name": "dK", "left": 0, "top": 0, "width": 20, "height": 4, "field": "K"},
        {"type": "memo", "name": "memo", "left": 40, "top": 0, "width": 9, "height": 4, "field": "T",
         "stretch": true, "wrap": "anywhere"}]})");
    const QString text = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX");
    auto rows = table("K,T", {"1," + text, "2,short"});
    report->setRowSource(rows.get());
    // The words read from the PDF say nothing about rectangles, so the generated Document is taken
    // as well. Its boxes are in points and need ptToMm().
    std::shared_ptr<Document> doc;
    const PdfText pdf = generateAndRead(*report, &doc);

    // Taken from the font metrics rather than written as a number, so the expected positions
    // follow the font in use. FontSpec{} stands for the font of items that name none.
    const double spacing = ptToMm(FontCache::font(FontSpec{}).lineSpacing());
    const double secondRow = row(pdf, 2).top;
    QList<PdfWord> lines;
    // Picks the memo's lines by their left edge, 5 + 40 = 45 mm. The second row's "short" has the
    // same left edge and is kept out by its top.
    for (const PdfWord &w : pdf.words)
        if (qAbs(w.left - 45) < kTolerance && w.top < secondRow)
            lines << w;
    QVERIFY2(lines.size() >= 3, "the long text wraps onto several lines");
    QString joined;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        joined += lines[i].text;
        // The memo's right edge: 5 + 40 + 9 = 54 mm.
        QVERIFY(lines[i].right <= 54 + kTolerance);
        if (i > 0)
            QCOMPARE_MM(lines[i].top - lines[i - 1].top, spacing);
    }
    // Joining the pieces gives back the whole text, so no letter is lost or doubled at a line
    // break.
    QCOMPARE(joined, text);
    // The row is as tall as its lines; the next row starts below them.
    QCOMPARE_MM(secondRow, kBodyTop + lines.size() * spacing);
    // The box stretched with the band; the short row keeps the design height.
    const auto &boxes = doc->pages.at(0).boxes;
    // One box for each row, in print order.
    QCOMPARE(boxes.size(), std::size_t(2));
    // The height is the lines alone: the 1 mm that the design leaves under the 4 mm memo in its 5
    // mm band is not added when the band grows.
    QCOMPARE_MM(ptToMm(boxes[0].h), lines.size() * spacing);
    QCOMPARE_MM(ptToMm(boxes[1].h), 5.0);
}

void TestGeneration::memoKeepsEmptyLines()
{
    // In a raw string \n stays a backslash and an n; the JSON parser turns it into the line break.
    auto report = smallReport(R"("detail": {"name": "detail", "height": 5, "stretch": true, "items": [
        {"type": "memo", "name": "lines", "left": 0, "top": 0, "width": 40, "height": 4,
         "text": "um dois\n\ntres", "stretch": true},
        {"type": "memo", "name": "words", "left": 50, "top": 0, "width": 10, "height": 4,
         "text": "alfa beta gama", "stretch": true, "wrap": "words"}]})");
    auto rows = table("K", {"1"});
    report->setRowSource(rows.get());
    const PdfText pdf = generateAndRead(*report);
    const double spacing = ptToMm(FontCache::font(FontSpec{}).lineSpacing());
    QCOMPARE_MM(pdf.only("um").top, kBodyTop);
    // "tres" is the third line, so the empty line above it must take one full spacing.
    QCOMPARE_MM(pdf.only("tres").top, kBodyTop + 2 * spacing);
    // Word wrapping never splits a word that fits on a line of its own.
    QCOMPARE_MM(pdf.only("alfa").top, kBodyTop);
    // Two of these words do not fit side by side in 10 mm, so each gets its own line.
    QCOMPARE_MM(pdf.only("beta").top, kBodyTop + spacing);
    QCOMPARE_MM(pdf.only("gama").top, kBodyTop + 2 * spacing);
}

void TestGeneration::pageHeaderShowsFirstRowAndPageCount()
{
    auto report = smallReport(detail());
    // Removing the "x," leaves the plain keys 1 to 8 for a table with one column.
    auto rows = table("K", rowsOf("x", 1, 8).replaceInStrings(QStringLiteral("x,"), QString()));
    report->setRowSource(rows.get());
    const PdfText pdf = generateAndRead(*report);
    // Six rows fill page 1, so page 2 starts with row 7, the key expected in its header.
    QCOMPARE(pdf.pages, 2);
    for (int page : {1, 2}) {
        const QList<PdfWord> hdr = pdf.find("HDR");
        QCOMPARE(hdr.size(), 2);
        // The header's key is read at 35 mm, on the line of that page's "HDR".
        const QString key = wordBeside(pdf, hdr[page - 1], 35);
        QCOMPARE(key, page == 1 ? QStringLiteral("1") : QStringLiteral("7"));
        const QStringList words = pdf.wordsOnPage(page);
        // The footer is the last text on a page, and its caption is read as four words. The total
        // is already on page 1, although it is known only once all pages are laid out.
        QCOMPARE(words.mid(words.size() - 4), (QStringList{"Página", QString::number(page), "de", "2"}));
    }
    QCOMPARE_MM(pdf.find("Página").at(1).top, kFooterTop);
}

void TestGeneration::geometryMatchesLayout()
{
    auto report = smallReport(R"("detail": {"name": "detail", "height": 12, "items": [
        {"type": "label", "name": "geo", "left": 12.34, "top": 1.23, "width": 20, "height": 4, "text": "Geo"},
        {"type": "label", "name": "dir", "left": 40, "top": 0, "width": 30, "height": 4, "text": "Dir",
         "align": "right"},
        {"type": "label", "name": "mid", "left": 10, "top": 6, "width": 20, "height": 4, "text": "Mid",
         "align": "center"},
        {"type": "label", "name": "big", "left": 40, "top": 5, "width": 40, "height": 6, "text": "Big",
         "font": "bold 14"},
        {"type": "label", "name": "small", "left": 70, "top": 5, "width": 20, "height": 6, "text": "Big",
         "font": "bold 7"}]})");
    auto rows = table("K", {"1"});
    report->setRowSource(rows.get());
    const PdfText pdf = generateAndRead(*report);
    // Positions in the layout are relative to the margin across and to the band's top down the
    // page. The odd fractions would expose rounding to whole millimetres.
    QCOMPARE_MM(pdf.only("Geo").left, 5 + 12.34);
    QCOMPARE_MM(pdf.only("Geo").top, kBodyTop + 1.23);
    QCOMPARE_MM(pdf.only("Dir").right, 5 + 40 + 30);
    const PdfWord mid = pdf.only("Mid");
    // A centred text is checked by its middle: the item runs from 10 to 30 mm, so its middle is 20
    // mm in the band and 25 mm on the paper.
    QCOMPARE_MM((mid.left + mid.right) / 2, 5 + 10 + 10);
    QCOMPARE_MM(mid.top, kBodyTop + 6);
    // Both labels have the same text and top; the larger one, further left, is expected first.
    const QList<PdfWord> big = pdf.find("Big");
    QCOMPARE(big.size(), 2);
    QCOMPARE_MM(big[0].top, kBodyTop + 5);
    // Twice the point size, twice the height and width.
    QVERIFY(qAbs((big[0].bottom - big[0].top) / (big[1].bottom - big[1].top) - 2) < 0.02);
    QVERIFY(qAbs((big[0].right - big[0].left) / (big[1].right - big[1].left) - 2) < 0.02);
}

void TestGeneration::a4PageSizeIsExact()
{
    // Uses its own page instead of the small one, with no page header or footer, so the body
    // starts right at the margin.
    auto report = reportFromJson(R"({"name": "a4", "page": {"paper": "A4", "margins": 6.35},
        "detail": {"name": "d", "height": 5, "items": [
          {"type": "dataText", "name": "k", "left": 0, "top": 0, "width": 20, "height": 4, "field": "K"}]}})");
    auto rows = table("K", {"1"});
    report->setRowSource(rows.get());
    const PdfText pdf = generateAndRead(*report);
    QCOMPARE(pdf.pages, 1);
    // In points: 210 / 25.4 * 72 = 595.276 and 297 / 25.4 * 72 = 841.890. The limit of 0.01 pt is
    // tight enough to reject a size rounded to whole points.
    QVERIFY2(qAbs(pdf.pageWidthPt - 595.28) < 0.01, qPrintable(QString::number(pdf.pageWidthPt)));
    QVERIFY2(qAbs(pdf.pageHeightPt - 841.89) < 0.01, qPrintable(QString::number(pdf.pageHeightPt)));
    QCOMPARE_MM(pdf.only("1").left, 6.35);
    QCOMPARE_MM(pdf.only("1").top, 6.35);
}

void TestGeneration::handlersChangeItemsPerPrint()
{
    auto report = smallReport(R"("detail": {"name": "detail", "height": 5, "items": [
        {"type": "label", "name": "count", "left": 0, "top": 0, "width": 20, "height": 4, "text": "?"},
        {"type": "label", "name": "moving", "left": 30, "top": 0, "width": 20, "height": 4, "text": "mv"}]})");
    auto rows = table("K", {"1", "2", "3"});
    report->setRowSource(rows.get());
    int calls = 0;
    int starts = 0;
    report->onBeforeReport([&starts](Report &) { ++starts; });
    // The handler changes the report's own items, and a change lasts until the next one. It
    // therefore sets visible and width on each call, or row 3 would stay hidden after row 2.
    report->onBeforePrint(QStringLiteral("detail"), [&](Band &) {
        ++calls;
        Item &count = report->item(QStringLiteral("count"));
        count.text = QStringLiteral("n%1").arg(calls);
        count.visible = calls != 2;
        // Gives 40, 50 and 60 mm for the three rows. The first two print at 45 and 55 mm; the
        // third has no width and does not print.
        report->item(QStringLiteral("moving")).setLeft(30 + 10 * calls);
        report->item(QStringLiteral("moving")).setWidth(calls == 3 ? 0 : 20);
    });
    const PdfText pdf = generateAndRead(*report);
    QCOMPARE(starts, 1);
    // One call for each row: working out the page count must not run the handlers a second time.
    QCOMPARE(calls, 3);
    QCOMPARE_MM(pdf.only("n1").top, kBodyTop);
    QVERIFY(pdf.find("n2").isEmpty());
    // Hiding the label in row 2 does not shorten its band, so row 3 still starts at 10 + 2 * 5 mm.
    QCOMPARE_MM(pdf.only("n3").top, kBodyTop + 10);
    const QList<PdfWord> mv = pdf.find("mv");
    QCOMPARE(mv.size(), 2); // zero width on the third row
    QCOMPARE_MM(mv[0].left, 5 + 40);
    QCOMPARE_MM(mv[1].left, 5 + 50);
}

void TestGeneration::longReportCompletesWithSteadyGeometry()
{
    auto report = smallReport(detail());
    QStringList lines;
    for (int k = 1; k <= 3000; ++k)
        lines << QString::number(k);
    auto rows = table("K", lines);
    report->setRowSource(rows.get());
    const PdfText pdf = generateAndRead(*report);
    // 3000 rows at six a page make 500 full pages, and no empty page may follow.
    QCOMPARE(pdf.pages, 500);
    // Positions are kept exact: no drift after thousands of rows.
    QCOMPARE(row(pdf, 3000).page, 500);
    // Row 3000 is the sixth on its page: 10 + 5 * 5 = 35 mm.
    QCOMPARE_MM(row(pdf, 3000).top, kBodyTop + 25);
    QCOMPARE(pdf.wordsOnPage(500).mid(pdf.wordsOnPage(500).size() - 4), (QStringList{"Página", "500", "de", "500"}));
}

void TestGeneration::subReportKeptTogether_data()
{
    QTest::addColumn<bool>("keepTogether");
    QTest::newRow("kept together") << true;
    QTest::newRow("not kept together") << false;
}

// Four rows end at 30 mm; the summary's first line takes 5 mm, leaving 5 mm
// for a 20 mm legend. The observation region sits 2 mm below the legend.
void TestGeneration::subReportKeptTogether()
{
    QFETCH(bool, keepTogether);
    // The legend is a report of its own inside an item, with its own bands and its own field Q. It
    // is designed 5 mm high but prints 5 mm of title, two rows of 5 mm and 5 mm of summary. The
    // region is set at 12 mm, 2 mm below the legend's design end at 10, and relativeTo keeps that
    // gap when the legend grows.
    auto report = smallReport(detail() + R"(,
      "summary": {"name": "summary", "height": 16, "stretch": true, "items": [
        {"type": "label", "name": "total", "left": 0, "top": 0, "width": 20, "height": 4, "text": "Total"},
        {"type": "subReport", "name": "legend", "left": 10, "top": 5, "width": 80, "height": 5,
         "keepTogether": )" + QByteArray(keepTogether ? "true" : "false")
                              + R"(,
         "report": {"name": "legendReport",
           "title": {"name": "legTitle", "height": 5, "items": [
             {"type": "label", "name": "legTitleL", "left": 0, "top": 0, "width": 20, "height": 4, "text": "Legenda"}]},
           "detail": {"name": "legDetail", "height": 5, "items": [
             {"type": "dataText", "name": "legQ", "left": 0, "top": 0, "width": 20, "height": 4, "field": "Q"}]},
           "summary": {"name": "legSummary", "height": 5, "items": [
             {"type": "calc", "name": "legSum", "left": 0, "top": 0, "width": 20, "height": 4, "field": "Q"}]}}},
        {"type": "region", "name": "obs", "left": 0, "top": 12, "width": 90, "height": 4, "relativeTo": "legend",
         "items": [{"type": "label", "name": "obsL", "left": 0, "top": 12, "width": 20, "height": 4,
          "text": "Obs"}]}]})");
    auto rows = table("K", {"1", "2", "3", "4"});
    // A second source, separate from the main rows. The handler attaches it during generation, so
    // it has to outlive that call too.
    auto legend = table("Q", {"100", "250"});
    report->setRowSource(rows.get());
    report->onBeforePrint(QStringLiteral("summary"), [&](Band &) {
        // The legend's rows are set when the summary prints.
        report->item(QStringLiteral("legend")).child->setRowSource(legend.get());
    });
    const PdfText pdf = generateAndRead(*report);
    const PdfWord title = pdf.only("Legenda");
    QCOMPARE_MM(title.left, 5 + 10);
    // The summary is split either way: its first line stays on page 1, and keepTogether moves the
    // legend, not the whole band.
    QCOMPARE(pdf.only("Total").page, 1);
    if (keepTogether) {
        QCOMPARE(title.page, 2);
        QCOMPARE_MM(title.top, kBodyTop);
        // 100 + 250, from a calc item that names no function and therefore sums.
        QCOMPARE(pdf.only("350").page, 2);
        // The region follows the legend: 20 mm of legend, then its 2 mm gap.
        QCOMPARE(pdf.only("Obs").page, 2);
        QCOMPARE_MM(pdf.only("Obs").top, kBodyTop + 20 + 2);
    } else {
        // The title uses the last 5 mm, from 35 to 40 mm, and the rows run on to page 2.
        QCOMPARE(title.page, 1);
        QCOMPARE_MM(title.top, kBodyTop + 25);
        QCOMPARE(pdf.only("250").page, 2);
    }
}

// An observation box: a region whose memo grows, with a box that stretches
// with the region, and a label below the band that moves down with it.
void TestGeneration::stretchingRegionGrowsItsBoxAndBand()
{
    // The title comes last in the JSON but prints first. Tops of items in the region count from
    // the band, so the box at 2 starts level with the region.
    auto report = smallReport(detail() + R"(,
      "summary": {"name": "summary", "height": 10, "stretch": true, "items": [
        {"type": "region", "name": "obs", "left": 0, "top": 2, "width": 90, "height": 6, "stretch": true, "items": [
          {"type": "rectangle", "name": "obsBox", "left": 0, "top": 2, "width": 90, "height": 6,
           "stretchWithParent": true},
          {"type": "memo", "name": "obsText", "left": 1, "top": 3, "width": 80, "height": 4, "stretch": true,
           "text": "linha um\nlinha dois\nlinha tres\nlinha quatro"}]}]},
      "title": {"name": "title", "height": 5, "items": [
        {"type": "label", "name": "titleL", "left": 0, "top": 0, "width": 20, "height": 4, "text": "Titulo"}]})");
    auto rows = table("K", {"1"});
    report->setRowSource(rows.get());
    std::shared_ptr<Document> doc;
    const PdfText pdf = generateAndRead(*report, &doc);
    const double spacing = ptToMm(FontCache::font(FontSpec{}).lineSpacing());
    // Title, one row, then the summary at 20 mm: the memo starts 3 mm into it.
    QCOMPARE_MM(pdf.only("Titulo").top, kBodyTop);
    // "linha" repeats on all four lines, so the words after it are used to find single lines.
    QCOMPARE_MM(pdf.only("um").top, kBodyTop + 10 + 3);
    QCOMPARE_MM(pdf.only("quatro").top, kBodyTop + 10 + 3 + 3 * spacing);
    // The box runs from the region's top to the memo's last line.
    const auto &boxes = doc->pages.at(0).boxes;
    QCOMPARE(boxes.size(), std::size_t(1));
    QCOMPARE_MM(ptToMm(boxes[0].y), kBodyTop + 10 + 2);
    // 1 mm from the region's top at 2 to the memo's top at 3, then four lines.
    QCOMPARE_MM(ptToMm(boxes[0].h), 1 + 4 * spacing);
}

void TestGeneration::bandTallerThanPageRunsOn_data()
{
    QTest::addColumn<int>("rowsBefore");
    QTest::addColumn<int>("lines");
    // The first number is the count of detail rows printed before, which sets the start at 15 or
    // 10 mm; the second is the number of text lines.
    QTest::newRow("observation of several pages after a row") << 1 << 30;
    QTest::newRow("observation of several pages at the top of a page") << 0 << 30;
    QTest::newRow("observation a little taller than a page") << 0 << 10;
}

// An observation box (region with a memo and a box that grows with it)
// taller than the page body: it starts where it is, runs on over the next
// pages between page header and footer, and is cut only between lines.
void TestGeneration::bandTallerThanPageRunsOn()
{
    QFETCH(int, rowsBefore);
    QFETCH(int, lines);
    // L01, L02 and so on: distinct words, so that a line can be looked up by its text.
    QStringList text;
    for (int i = 1; i <= lines; ++i)
        text << QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0'));
    auto report = smallReport(detail() + R"(,
      "summary": {"name": "summary", "height": 5, "stretch": true, "items": [
        {"type": "region", "name": "obs", "left": 0, "top": 0, "width": 90, "height": 5, "stretch": true, "items": [
          {"type": "rectangle", "name": "obsBox", "left": 0, "top": 0, "width": 90, "height": 5,
           "stretchWithParent": true},
          {"type": "memo", "name": "obsText", "left": 1, "top": 0, "width": 80, "height": 4, "stretch": true,
           "text": ")" + text.join(QLatin1String("\n")).toUtf8()
                              + R"("}]}]})");
    QStringList keys;
    for (int k = 1; k <= rowsBefore; ++k)
        keys << QString::number(k);
    // With no rows asked for, one row is supplied all the same and the detail band is hidden
    // below, so the summary prints with nothing above it and starts at the top of the body.
    auto rows = table("K", keys.isEmpty() ? QStringList{"1"} : keys);
    report->setRowSource(rows.get());
    if (rowsBefore == 0)
        report->detail->visible = false;
    std::shared_ptr<Document> doc;
    const PdfText pdf = generateAndRead(*report, &doc);

    const MeasuredFont &font = FontCache::font(FontSpec{});
    // Spacing is the step from one line to the next, while ascent plus descent is what a single
    // line needs. The last line on a page has to fit with its height, not with a whole spacing.
    const double spacing = ptToMm(font.lineSpacing()), lineHeight = ptToMm(font.ascent() + font.descent());
    const double start = kBodyTop + 5 * rowsBefore;
    // Guards the test's premise: with a smaller font the text might fit on one page, and the
    // checks below would prove nothing.
    QVERIFY2(start + lines * spacing > kFooterTop + 1, "the observation does not fit on the first page");
    // only() expects a single match, so collecting the lines this way also shows that none is lost
    // or printed twice at a page cut.
    QList<PdfWord> printed;
    for (const QString &line : text)
        printed << pdf.only(line);
    for (qsizetype i = 0; i < printed.size(); ++i) {
        const PdfWord &w = printed[i];
        QVERIFY2(w.bottom <= kFooterTop + kTolerance, qPrintable(w.text + " prints over the page footer"));
        const bool firstOnPage = i == 0 || printed[i - 1].page != w.page;
        if (i == 0) {
            // The text starts right below what is there, even though it cannot fit, instead of
            // moving to a fresh page first.
            QCOMPARE(w.page, 1);
            QCOMPARE_MM(w.top, start);
        } else if (firstOnPage) {
            // The text goes on to the very next page, with none skipped.
            QCOMPARE(w.page, printed[i - 1].page + 1);
            QCOMPARE_MM(w.top, kBodyTop);
            // The previous page was filled: this line did not fit there.
            QVERIFY(printed[i - 1].top + spacing + lineHeight > kFooterTop - kTolerance);
        } else {
            QCOMPARE_MM(w.top - printed[i - 1].top, spacing);
        }
    }
    // No empty page follows the last line.
    QCOMPARE(pdf.pages, printed.last().page);
    QVERIFY(pdf.pages >= 2);
    for (int page = 1; page <= pdf.pages; ++page) {
        const QStringList words = pdf.wordsOnPage(page);
        QCOMPARE(words.first(), QStringLiteral("HDR"));
        QCOMPARE(words.mid(words.size() - 4),
                 (QStringList{"Página", QString::number(page), "de", QString::number(pdf.pages)}));
        // The box is closed on each page, from the top of its piece down to the lines it holds.
        const auto &boxes = doc->pages.at(std::size_t(page - 1)).boxes;
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE_MM(ptToMm(boxes[0].y), page == 1 ? start : kBodyTop);
        const double bottom = ptToMm(boxes[0].y + boxes[0].h);
        QVERIFY2(bottom <= kFooterTop + kTolerance, qPrintable(QString::number(bottom)));
        // The piece of box on a page must reach at least the bottom of the lowest line there, yet
        // stay above the page footer, as tested just before.
        double lastLineBottom = 0;
        for (const PdfWord &w : printed)
            if (w.page == page)
                lastLineBottom = std::max(lastLineBottom, w.bottom);
        QVERIFY(bottom >= lastLineBottom - kTolerance);
    }
}

// A band holding one line of text taller than the page body: it cannot be
// cut between lines, and must not move to the next page without end.
void TestGeneration::lineTallerThanPageEnds()
{
    // A font of 100 points is about 35.3 mm, more than the 30 mm body. The second label stands
    // below it at 60 mm to show what happens to the rest of the band.
    auto report = smallReport(detail() + R"(,
      "summary": {"name": "summary", "height": 65, "stretch": true, "items": [
        {"type": "memo", "name": "huge", "left": 0, "top": 0, "width": 90, "height": 4, "stretch": true,
         "font": "100", "text": "Huge"},
        {"type": "label", "name": "after", "left": 0, "top": 60, "width": 20, "height": 4, "text": "After"}]})");
    auto rows = table("K", {"1"});
    report->setRowSource(rows.get());
    const PdfText pdf = generateAndRead(*report);
    QCOMPARE(pdf.only("Huge").page, 2); // moved off the page it started on, then printed whole
    QCOMPARE_MM(pdf.only("Huge").top, kBodyTop);
    // What comes after the oversized line goes to a new page, and the total of three pages shows
    // that the layout comes to an end.
    QCOMPARE(pdf.only("After").page, 3);
    QCOMPARE(pdf.pages, 3);
}

void TestGeneration::autoSizedPageNumberPrintsWhole_data()
{
    // The footer's page caption, squeezed to 4 mm at 55 mm from the paper's
    // edge: "Página 1 de 1" is about 17 mm wide.
    QTest::addColumn<bool>("autoSize");
    QTest::addColumn<QString>("align");
    QTest::addColumn<double>("captionLeft"); // where "Página" starts; < 0: the word is cut
    QTest::addColumn<double>("countRight");  // where the page count ends; < 0: not printed
    // Measured for one page, so the report must stay at a single page for the text to match. The
    // item's box runs from 55 to 59 mm with its middle at 57, and the expected edges are worked
    // out from those.
    const double width = ptToMm(FontCache::font(FontSpec{}).width(QStringLiteral("Página 1 de 1")));
    QTest::newRow("right-aligned grows to the left") << true << "right" << 59 - width << 59.0;
    QTest::newRow("left-aligned grows to the right") << true << "left" << 55.0 << 55 + width;
    QTest::newRow("centred grows both ways") << true << "center" << 57 - width / 2 << 57 + width / 2;
    // Cut to 4 mm and aligned right, the caption keeps its end: the page count still ends at 59 mm
    // while "Página" is gone. The columns hold doubles, hence 59.0 and not 59.
    QTest::newRow("without autoSize the caption is cut") << false << "right" << -1.0 << 59.0;
}

void TestGeneration::autoSizedPageNumberPrintsWhole()
{
    QFETCH(bool, autoSize);
    QFETCH(QString, align);
    QFETCH(double, captionLeft);
    QFETCH(double, countRight);
    auto report = smallReport(detail());
    Item &pageNo = report->item(QStringLiteral("pageNo"));
    // Narrows the item to 4 mm and leaves its left edge at 55 mm.
    pageNo.setWidth(4);
    pageNo.autoSize = autoSize;
    // Text other than "right" or "left" means centred, which the "center" row relies on.
    pageNo.align = align == QLatin1String("right")  ? HAlign::Right
                   : align == QLatin1String("left") ? HAlign::Left
                                                    : HAlign::Center;
    auto rows = table("K", {"1"});
    report->setRowSource(rows.get());
    const PdfText pdf = generateAndRead(*report);

    const QList<PdfWord> caption = pdf.find(QStringLiteral("Página"));
    // A negative position is the table's mark for a word that must not be found whole.
    if (captionLeft < 0) {
        QVERIFY(caption.isEmpty());
    } else {
        QCOMPARE(caption.size(), 1);
        QCOMPARE_MM(caption[0].left, captionLeft);
        QCOMPARE_MM(caption[0].top, kFooterTop);
        QCOMPARE(pdf.wordsOnPage(1).mid(pdf.wordsOnPage(1).size() - 4), (QStringList{"Página", "1", "de", "1"}));
    }
    PdfWord count;
    // "1" is printed as a key, as the page number and as the page count. The footer's line rules
    // out the keys, and the rightmost match on it is the count.
    for (const PdfWord &w : pdf.find(QStringLiteral("1")))
        if (qAbs(w.top - kFooterTop) < kTolerance && w.left > count.left)
            count = w;
    QCOMPARE_MM(count.right, countRight);
}

// Creates the Qt application before the tests run. The class is declared in a .cpp file, so the
// moc output has to be included here at the end for its slots to be known.
QTEST_MAIN(TestGeneration)
#include "tst_generation.moc"
