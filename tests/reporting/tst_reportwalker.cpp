// The row and group walker on its own: what it hands the paginator, in
// order, for rows and groups. Frames are shown by the texts they print
// ("Hg A" is group g's header for G = A; "Fg 2 2" its footer with the last
// K and the group's row count); "{" "}" are keep-together marks, "/" a page
// break, ">" marks a frame shifted right (a sub-report's).

#include "ReportTestKit.h"

#include "reporting/BandLayout.h"
#include "reporting/Paginator.h"
#include "reporting/ReportWalker.h"
#include "reporting/Units.h"

#include <QTest>

using namespace karvo::reporting;
using namespace karvo::reporting::test;

namespace {

// Name and text go into the JSON unescaped, so neither may hold a quote or a backslash. The height
// of 4 stays within the 5 that band() gives every band.
QByteArray label(const QByteArray &name, const QByteArray &text, int left = 0)
{
    return R"({"type": "label", "name": ")" + name + R"(", "left": )" + QByteArray::number(left)
           + R"(, "top": 0, "width": 10, "height": 4, "text": ")" + text + "\"}";
}

// The field is a column of the row source. Callers space items by `left`: at a width of 10, places
// 0, 15 and 30 leave them side by side without overlap.
QByteArray dataText(const QByteArray &name, const QByteArray &field, int left)
{
    return R"({"type": "dataText", "name": ")" + name + R"(", "left": )" + QByteArray::number(left)
           + R"(, "top": 0, "width": 10, "height": 4, "field": ")" + field + "\"}";
}

// An empty resetGroup counts over the whole report: the summary's sN prints 2 after two rows. A
// group's name restarts the count for each of its runs.
QByteArray count(const QByteArray &name, const QByteArray &resetGroup, int left)
{
    return R"({"type": "calc", "name": ")" + name + R"(", "left": )" + QByteArray::number(left)
           + R"(, "top": 0, "width": 10, "height": 4, "field": "K", "calc": "count", "resetGroup": ")" + resetGroup
           + "\"}";
}

// `items` is the inside of a JSON array, so several items must arrive already joined by commas, as
// group() does.
QByteArray band(const QByteArray &name, const QByteArray &items)
{
    return R"({"name": ")" + name + R"(", "height": 5, "items": [)" + items + "]}";
}

// This is a member with its key, not a whole object, so each case joins it to its other bands with
// ", ". A detail prints K alone, which is why a row shows up in the events as a bare "1" or "2".
const QByteArray kDetail = "\"detail\": " + band("detail", dataText("dK", "K", 0));

// Group `name` on `field`: its header prints "H<name>" and the field, its
// footer "F<name>", the last row's K and the group's row count.
QByteArray group(const QByteArray &name, const QByteArray &field, const QByteArray &options = {})
{
    // `options` holds bare JSON members with no comma at either end; the separator is added only
    // when there are some. With "newPage": true on group h the text starts {"name": "h", "field":
    // "H", "newPage": true, "header": and goes on with the two bands.
    return R"({"name": ")" + name + R"(", "field": ")" + field + "\"" + (options.isEmpty() ? "" : ", " + options)
           + R"(, "header": )"
           + band(name + "H", label(name + "HL", "H" + name) + ", " + dataText(name + "HG", field, 15))
           + R"(, "footer": )"
           + band(name + "F", label(name + "FL", "F" + name) + ", " + dataText(name + "FK", "K", 15) + ", "
                                  + count(name + "FN", name, 30))
           + "}";
}

// Writes down the calls in the order they arrive. `events` holds frames and marks alike while
// `frames` holds frames only, so their indexes agree just until the first mark: in the sub-report
// test ">Legenda" is event 3 but frame 2.
class RecordingFrames final : public FrameSink {
public:
    QStringList events;
    std::vector<FramePtr> frames;

    void add(const FramePtr &frame) override
    {
        // A null frame leaves no trace in either list, so the expected events need not account for
        // it.
        if (!frame)
            return;
        QStringList texts;
        // Only texts the frame really holds are joined. A null group value must therefore add no
        // text at all: an empty one would give "Hg " with a trailing space instead of the expected
        // "Hg".
        for (const TextOp &t : frame->ops.texts)
            texts << frame->ops.textOf(t).toString();
        events << (frame->dx > 0 ? QStringLiteral(">") : QString()) + texts.join(u' ');
        frames.push_back(frame);
    }
    void keepStart() override { events << QStringLiteral("{"); }
    void keepEnd() override { events << QStringLiteral("}"); }
    void pageBreak() override { events << QStringLiteral("/"); }
};

// A small report over a table of rows, walked into a recording sink.
struct Walk {
    // The default initialisers below run before this body, so layout and walker are built while
    // the report has no row source yet. Rows are needed only from the first step.
    Walk(const QByteArray &bands, const QString &columns, const QStringList &rows)
        : report(smallReport(bands)), source(table(columns, rows))
    {
        // The report gets a bare pointer; this Walk keeps the table alive.
        report->setRowSource(source.get());
    }

    // The declaration order matters: layout is built on *report and doc, and walker on layout,
    // frames and *report, so each must come after what it refers to.
    std::unique_ptr<Report> report;
    std::unique_ptr<MemoryTable> source;
    Document doc;
    BandLayout layout{*report, doc};
    RecordingFrames frames;
    ReportWalker walker{layout, frames, *report};
};

} // namespace

class TestReportWalker : public QObject {
    Q_OBJECT
private slots:
    void framesInPrintOrder_data();
    void framesInPrintOrder();
    void stepsStopAndResume();
    void contextsNameTheOpenHeaders();
    void subReportPrintsInsideTheSummary();
    void layoutFaultsNameTheirPlace_data();
    void layoutFaultsNameTheirPlace();
};

// Each row string holds the values in the order of `columns`, and "-" stands for null. The
// expected events are the recorder's list joined with ", ".
void TestReportWalker::framesInPrintOrder_data()
{
    QTest::addColumn<QByteArray>("bands");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("events");

    QTest::newRow("details only") << kDetail << "K" << QStringList{"1", "2"} << "1, 2";
    QTest::newRow("no rows: nothing, not even title and summary")
        << QByteArray("\"title\": " + band("title", label("tL", "T")) + ", " + kDetail
                      + ", \"summary\": " + band("summary", label("sL", "S")))
        << "K" << QStringList{} << "";
    // "T 1" shows that the title already sees the first row's K.
    QTest::newRow("title with the first row, summary after the last footer")
        << QByteArray("\"title\": " + band("title", label("tL", "T") + ", " + dataText("tK", "K", 15))
                      + ", \"groups\": [" + group("g", "G") + "], " + kDetail
                      + ", \"summary\": " + band("summary", label("sL", "S") + ", " + count("sN", "", 15)))
        << "G,K" << QStringList{"A,1", "A,2"} << "T 1, Hg A, 1, 2, Fg 2 2, S 2";
    // The break is known only once row B,3 has been read, yet the footer must still print K = 2
    // from the row before it.
    QTest::newRow("a break closes the group with the row before it")
        << QByteArray("\"groups\": [" + group("g", "G") + "], " + kDetail) << "G,K" << QStringList{"A,1", "A,2", "B,3"}
        << "Hg A, 1, 2, Fg 2 2, Hg B, 3, Fg 3 1";
    // From A,y to B,y the value of H stays the same, but h still closes and opens again because
    // the outer group changed. Its count starts over too, giving "Fh 3 1".
    QTest::newRow("an inner break leaves the outer group open")
        << QByteArray("\"groups\": [" + group("g", "G") + ", " + group("h", "H") + "], " + kDetail) << "G,H,K"
        << QStringList{"A,x,1", "A,y,2", "B,y,3"}
        << "Hg A, Hh x, 1, Fh 1 1, Hh y, 2, Fh 2 1, Fg 2 2, Hg B, Hh y, 3, Fh 3 1, Fg 3 1";
    QTest::newRow("kept-together groups are marked around header and footer")
        << QByteArray("\"groups\": [" + group("g", "G", R"("keepTogether": true)") + "], " + kDetail) << "G,K"
        << QStringList{"A,1", "B,2"} << "{, Hg A, 1, Fg 1 1, }, {, Hg B, 2, Fg 2 1, }";
    // The mark comes ahead of all headers a row opens, so for the first row it precedes the outer
    // "Hg A". When only h changes, it falls between "Fh 1 1" and "Hh y".
    QTest::newRow("new-page group breaks before its header, not before the first")
        << QByteArray("\"groups\": [" + group("g", "G") + ", " + group("h", "H", R"("newPage": true)") + "], "
                      + kDetail)
        << "G,H,K" << QStringList{"A,x,1", "A,y,2"} << "/, Hg A, Hh x, 1, Fh 1 1, /, Hh y, 2, Fh 2 1, Fg 2 2";
    // Row B,y closes and opens both groups; the single mark stands after both footers and before
    // "Hg B".
    QTest::newRow("one page break when an outer and an inner group both break")
        << QByteArray("\"groups\": [" + group("g", "G", R"("newPage": true)") + ", "
                      + group("h", "H", R"("newPage": true)") + "], " + kDetail)
        << "G,H,K" << QStringList{"A,x,1", "B,y,2"}
        << "/, Hg A, Hh x, 1, Fh 1 1, Fg 1 1, /, Hg B, Hh y, 2, Fh 2 1, Fg 2 1";
    QTest::newRow("null group values are equal to each other")
        << QByteArray("\"groups\": [" + group("g", "G") + "], " + kDetail) << "G,K" << QStringList{"-,1", "-,2", "A,3"}
        << "Hg, 1, 2, Fg 2 2, Hg A, 3, Fg 3 1";
}

void TestReportWalker::framesInPrintOrder()
{
    QFETCH(QByteArray, bands);
    QFETCH(QString, columns);
    QFETCH(QStringList, rows);
    QFETCH(QString, events);
    Walk w(bands, columns, rows);
    // A negative count sets no limit on rows, so one call runs through the last footer and summary
    // and returns true.
    QVERIFY(w.walker.step(-1));
    QCOMPARE(w.frames.events.join(QLatin1String(", ")), events);
    QCOMPARE(w.walker.rowsRead(), rows.size());
}

void TestReportWalker::stepsStopAndResume()
{
    Walk w("\"groups\": [" + group("g", "G") + "], " + kDetail, "G,K", {"A,1", "A,2", "B,3"});
    ReportWalker &walker = w.walker;
    RecordingFrames &frames = w.frames;
    // Two rows are read and more may follow, so the step returns false. "Fg 2 2" is not there yet:
    // nothing shows that group A is over until row B,3 is read.
    QVERIFY(!walker.step(2));
    QCOMPARE(frames.events, (QStringList{"Hg A", "1", "2"}));
    QCOMPARE(walker.rowsRead(), 2);
    // This one row brings three events: "Fg 2 2", "Hg B" and "3".
    QVERIFY(!walker.step(1));
    // The last footer waits for the step that finds no further row.
    QCOMPARE(frames.events.last(), QStringLiteral("3"));
    QVERIFY(walker.step(1));
    QCOMPARE(frames.events.last(), QStringLiteral("Fg 3 1"));
    QVERIFY(walker.done());
    // A step after the end must return true again and add nothing: the count stays at the seven
    // events of the whole report.
    QVERIFY(walker.step(5));
    QCOMPARE(frames.events.size(), 7);
}

// Each frame carries the headers open where it prints, for the paginator to
// repeat on a continuation page; a header's own context stops at the group
// outside it, a footer's includes its own header.
void TestReportWalker::contextsNameTheOpenHeaders()
{
    Walk w("\"groups\": [" + group("g", "G", R"("reprintHeader": true)") + ", " + group("h", "H") + "], " + kDetail,
           "G,H,K", {"A,x,1"});
    w.walker.step(-1);
    const RecordingFrames &frames = w.frames;
    // No group here asks for marks, so events and frames line up and the indexes below can be read
    // off this list.
    QCOMPARE(frames.events, (QStringList{"Hg A", "Hh x", "1", "Fh 1 1", "Fg 1 1"}));
    const FramePtr &hg = frames.frames[0], &hh = frames.frames[1], &detail = frames.frames[2], &fh = frames.frames[3],
                   &fg = frames.frames[4];
    QCOMPARE(hg->role, Frame::Header);
    QCOMPARE(hg->group, 0);
    QVERIFY(hg->context->headers.empty());
    QCOMPARE(hh->group, 1);
    QCOMPARE(hh->context->headers, (std::vector<FramePtr>{hg}));
    QCOMPARE(detail->role, Frame::Other);
    QCOMPARE(detail->context->headers, (std::vector<FramePtr>{hg, hh}));
    // One flag for each open header, outermost first, in step with `headers`: g asks for
    // reprinting, h does not.
    QCOMPARE(detail->context->reprint, (std::vector<bool>{true, false}));
    QCOMPARE(fh->role, Frame::Footer);
    QCOMPARE(fh->group, 1);
    QCOMPARE(fh->context->headers, (std::vector<FramePtr>{hg, hh}));
    QCOMPARE(fg->group, 0);
    // The inner group has already closed when the outer footer prints, so its header is gone from
    // the context.
    QCOMPARE(fg->context->headers, (std::vector<FramePtr>{hg}));
}

// The summary prints in parts around its sub-report: the items above it,
// the child report's own frames (shifted to the sub-report's left, kept
// together when asked), then what lies below it.
void TestReportWalker::subReportPrintsInsideTheSummary()
{
    Walk w(kDetail + R"(,
      "summary": {"name": "summary", "height": 16, "items": [
        {"type": "label", "name": "total", "left": 0, "top": 0, "width": 20, "height": 4, "text": "Total"},
        {"type": "subReport", "name": "legend", "left": 10, "top": 5, "width": 80, "height": 5, "keepTogether": true,
         "report": {"name": "legendReport",
           "title": {"name": "legTitle", "height": 5, "items": [
             {"type": "label", "name": "legTitleL", "left": 0, "top": 0, "width": 20, "height": 4, "text": "Legenda"}]},
           "detail": {"name": "legDetail", "height": 5, "items": [
             {"type": "dataText", "name": "legQ", "left": 0, "top": 0, "width": 20, "height": 4, "field": "Q"}]}}},
        {"type": "region", "name": "obs", "left": 0, "top": 12, "width": 90, "height": 4, "relativeTo": "legend",
         "items": [{"type": "label", "name": "obsL", "left": 0, "top": 12, "width": 20, "height": 4,
          "text": "Obs"}]}]})",
           "K", {"1"});
    auto legend = table("Q", {"100", "250"});
    // The child report reads its own rows, so it needs its own source, set before the walk.
    // `legend` must stay alive until the step is over.
    w.report->item(QStringLiteral("legend")).child->setRowSource(legend.get());
    w.walker.step(-1);
    const RecordingFrames &frames = w.frames;
    const ReportWalker &walker = w.walker;
    QCOMPARE(frames.events, (QStringList{"1", "Total", "{", ">Legenda", ">100", ">250", "}", "Obs"}));
    // The sub-report's left of 10 is in millimetres while the shift is in points. The cast brings
    // the expected value to the precision of dx.
    QCOMPARE(frames.frames[2]->dx, float(mmToPt(10)));
    // A child report's frames must not pass for rows of the main report.
    QVERIFY(!frames.frames[2]->mainRow);
    // Rows of the sub-report count too.
    QCOMPARE(walker.rowsRead(), 3);
}

void TestReportWalker::layoutFaultsNameTheirPlace_data()
{
    QTest::addColumn<QByteArray>("bands");
    QTest::addColumn<QString>("message");
    // A message names the kind and name of the element at fault, then what could not be found.
    QTest::newRow("group over a missing field")
        << QByteArray("\"groups\": [" + group("g", "NOPE") + "], " + kDetail) << "group g: no field named NOPE";
    QTest::newRow("calculation reset at a missing group")
        << QByteArray(kDetail + ", \"summary\": " + band("summary", count("sN", "nowhere", 0)))
        << "item sN: no group named nowhere to reset at";
}

void TestReportWalker::layoutFaultsNameTheirPlace()
{
    QFETCH(QByteArray, bands);
    QFETCH(QString, message);
    // The Walk is built outside the try block, so a faulty layout must not throw on construction;
    // the error is expected from the step.
    Walk w(bands, "K", {"1"});
    try {
        w.walker.step(-1);
        // Reached only when the step throws nothing; QFAIL records the failure and leaves the
        // function.
        QFAIL("no layout error");
    } catch (const LayoutError &e) {
        QCOMPARE(QString::fromStdString(e.what()), message);
    }
}

QTEST_MAIN(TestReportWalker)
#include "tst_reportwalker.moc"
