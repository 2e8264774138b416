// The page viewer offscreen: incremental generation, paging, zoom,
// scrolling, and printing a page range.

#include "reporting/ReportTestKit.h"

#include "reporting/Generator.h"
#include "viewer/PageViewer.h"

#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace karvo::reporting;
using namespace karvo::reporting::test;

namespace {

// 180 rows of 5 mm on the small page: 30 pages.
struct Fixture {
    // The report gets only a plain pointer to `rows`, which the fixture owns, so a Fixture must
    // live as long as any generation that reads from it.
    std::unique_ptr<Report> report = smallReport(R"("detail": {"name": "detail", "height": 5, "items": [
        {"type": "dataText", "name": "dK", "left": 0, "top": 0, "width": 20, "height": 4, "field": "K"}]})");
    std::unique_ptr<MemoryTable> rows;
    Fixture()
    {
        // Each row holds its own number. With six rows on a page, page p starts with row 6 * (p -
        // 1) + 1, which the printing test relies on.
        QStringList lines;
        for (int k = 1; k <= 180; ++k)
            lines << QString::number(k);
        rows = table(QStringLiteral("K"), lines);
        report->setRowSource(rows.get());
    }
};

// True when a pixel of `area` is darker than mid-grey, so faint smoothed edges do not count.
// QRect's right() and bottom() are the last pixels inside, hence the `<=`. The area must lie
// within the image.
bool hasInk(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

} // namespace

class TestPageViewer : public QObject {
    Q_OBJECT
private slots:
    void firstPageShowsBeforeGenerationEnds();
    void paging();
    void zoom();
    void scrolling();
    void printsPageRange();
    void generationErrorGoesToHandler();
};

void TestPageViewer::firstPageShowsBeforeGenerationEnds()
{
    Fixture f;
    PageViewer viewer;
    viewer.resize(800, 600);
    viewer.show();
    // The spies are attached before generate() so that no early signal is missed.
    QSignalSpy pages(&viewer, &PageViewer::pageChanged);
    QSignalSpy finished(&viewer, &PageViewer::generationFinished);
    QSignalSpy status(&viewer, &PageViewer::statusChanged);
    // 180 rows in steps of 12 take 15 chunks, which leaves plenty to do after page 1 appears.
    viewer.generate(*f.report, 12); // two pages per chunk
    QVERIFY(viewer.isBusy());
    // Runs the event loop until page 1 is announced. The checks that follow do not run it again
    // before finished.wait(), so they see the viewer in the middle of its work.
    QTRY_COMPARE(pages.size(), 1);
    QCOMPARE(pages.at(0).at(0).toInt(), 1);
    QVERIFY2(viewer.isBusy() && finished.isEmpty(), "page 1 is shown while generation goes on");
    QVERIFY(viewer.pageCount() < 30);
    QVERIFY(!viewer.pageImage().isNull());
    // Paging waits for the end of generation.
    viewer.nextPage();
    viewer.lastPage();
    viewer.gotoPage(2);
    QCOMPARE(viewer.currentPage(), 1);
    // wait() counts only a signal that arrives after the call, which is why `finished` had to be
    // still empty above.
    QVERIFY(finished.wait(10000));
    QVERIFY(!viewer.isBusy());
    QCOMPARE(viewer.pageCount(), 30);
    QCOMPARE(viewer.statusText(), QStringLiteral("Página 1 de 30"));
    QCOMPARE(status.last().at(0).toString(), QStringLiteral("Página 1 de 30"));
    // Still one page change: the paging calls made while busy were dropped, not kept for later.
    QCOMPARE(pages.size(), 1);
}

void TestPageViewer::paging()
{
    Fixture f;
    PageViewer viewer;
    viewer.setDocument(generate(*f.report));
    // Attached after setDocument(), so the list checked at the end holds only changes made by the
    // paging calls.
    QSignalSpy pages(&viewer, &PageViewer::pageChanged);
    QCOMPARE(viewer.currentPage(), 1);
    viewer.previousPage(); // nothing before page 1
    QCOMPARE(viewer.currentPage(), 1);
    viewer.nextPage();
    QCOMPARE(viewer.currentPage(), 2);
    viewer.lastPage();
    QCOMPARE(viewer.currentPage(), 30);
    viewer.nextPage();
    QCOMPARE(viewer.currentPage(), 30);
    viewer.gotoPage(7);
    QCOMPARE(viewer.currentPage(), 7);
    QCOMPARE(viewer.statusText(), QStringLiteral("Página 7 de 30"));
    // A request for the page already shown, or for one outside 1 to 30, must not signal a change.
    const auto before = pages.size();
    viewer.gotoPage(7); // the page shown
    viewer.gotoPage(0); // outside the document
    viewer.gotoPage(31);
    QCOMPARE(pages.size(), before);
    viewer.firstPage();
    QCOMPARE(viewer.currentPage(), 1);
    QList<int> seen;
    for (const auto &args : pages)
        seen << args.at(0).toInt();
    // One signal for each real move: next to 2, last to 30, then 7, then first to 1. The calls
    // that stayed on page 1 or page 30 left no trace.
    QCOMPARE(seen, (QList<int>{2, 30, 7, 1}));
}

void TestPageViewer::zoom()
{
    Fixture f;
    PageViewer viewer;
    viewer.resize(800, 600);
    viewer.show();
    viewer.setDocument(generate(*f.report));
    const double pageWidthPt = viewer.document()->pageWidthPt;
    const double pageHeightPt = viewer.document()->pageHeightPt;

    viewer.setZoomMode(PageViewer::ZoomMode::PageWidth);
    const QImage width = viewer.pageImage();
    // The page has to leave 60 pixels of the visible width free but use nearly all the rest: with
    // 780 visible, its width must be from 690 to 720.
    QVERIFY(width.width() <= viewer.visibleWidth() - 60);
    QVERIFY(width.width() >= viewer.visibleWidth() - 60 - 30);

    viewer.setZoomMode(PageViewer::ZoomMode::WholePage);
    const QImage whole = viewer.pageImage();
    // Both sides must fit here, with one pixel allowed for rounding. The ratio check then shows
    // that the page was not stretched to fill the window.
    QVERIFY(whole.width() <= viewer.visibleWidth() - 60 + 1);
    QVERIFY(whole.height() <= viewer.visibleHeight() - 60 + 1);
    QVERIFY(qAbs(whole.width() / double(whole.height()) - pageWidthPt / pageHeightPt) < 0.02);

    viewer.setZoomPercentage(100);
    const QImage full = viewer.pageImage();
    // A point is 1/72 inch, so 100 % means real size at the screen's logical resolution: the 100
    // mm page is about 283.5 pt, or 378 pixels at 96 dpi.
    QCOMPARE(full.width(), qRound(pageWidthPt / 72.0 * viewer.logicalDpiX()));
    viewer.setZoomPercentage(50);
    // Each width is rounded by itself, so twice the half-size width may be one pixel off.
    QVERIFY(qAbs(viewer.pageImage().width() * 2 - full.width()) <= 1);
    // Setting a percentage also leaves the WholePage mode chosen before.
    QCOMPARE(viewer.zoomMode(), PageViewer::ZoomMode::Percentage);

    // The page header's "HDR" sits 5 mm from the top-left corner: ink
    // there, none in the empty space right of the rows.
    viewer.setZoomPercentage(150);
    const QImage big = viewer.pageImage();
    // At 96 dpi the image is 567 pixels wide, or 5.67 per mm, so the second area below starts at x
    // = 340, well right of the 20 mm wide row text.
    const double px = big.width() / 100.0; // pixels per mm on the 100 mm page
    QVERIFY(hasInk(big, QRect(int(5 * px), int(5 * px), int(8 * px), int(3 * px))));
    QVERIFY(!hasInk(big, QRect(int(60 * px), int(12 * px), int(30 * px), int(20 * px))));
}

void TestPageViewer::scrolling()
{
    Fixture f;
    PageViewer viewer;
    viewer.resize(400, 300);
    viewer.show();
    viewer.setDocument(generate(*f.report));
    // Makes the page larger than the 400 x 300 window both ways; without that there would be no
    // range to scroll.
    viewer.setZoomPercentage(400);
    QVERIFY(viewer.verticalMaximum() > 0);
    QVERIFY(viewer.horizontalMaximum() > 0);
    QVERIFY(viewer.visibleHeight() > 0 && viewer.visibleHeight() <= 300);
    viewer.setVerticalLineStep(17);
    QCOMPARE(viewer.verticalLineStep(), 17);
    viewer.setHorizontalLineStep(9);
    QCOMPARE(viewer.horizontalLineStep(), 9);
    // A position past the end is cut to the maximum. It also leaves the view at the bottom, so the
    // 0 after nextPage() can only come from a reset.
    viewer.setVerticalPosition(viewer.verticalMaximum() + 500);
    QCOMPARE(viewer.verticalPosition(), viewer.verticalMaximum());
    viewer.setHorizontalPosition(5);
    QCOMPARE(viewer.horizontalPosition(), 5);
    viewer.nextPage(); // a new page shows from its top
    QCOMPARE(viewer.verticalPosition(), 0);
}

void TestPageViewer::printsPageRange()
{
    Fixture f;
    PageViewer viewer;
    viewer.setDocument(generate(*f.report));
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    // The range counts from 1 and includes both ends, so 2 to 3 prints two pages.
    printer.setFromTo(2, 3);
    const ExportResult result = viewer.print(printer);
    QVERIFY2(result.ok(), qPrintable(result.message));
    const PdfText pdf = readPdf(dir.filePath(QStringLiteral("printed.pdf")));
    QCOMPARE(pdf.pages, 2);
    // Page 2 of the report starts with row 7.
    QCOMPARE(pdf.wordsOnPage(1).mid(0, 2), (QStringList{"HDR", "7"}));
    // wordsOnPage() counts the printed pages: its page 2 is the report's page 3, which follows 12
    // rows.
    QCOMPARE(pdf.wordsOnPage(2).mid(0, 2), (QStringList{"HDR", "13"}));

    // The range lies wholly past page 30, which gives a status of its own instead of an empty
    // print.
    printer.setFromTo(31, 40);
    QCOMPARE(viewer.print(printer).status, ExportResult::NothingToPrint);
}

void TestPageViewer::generationErrorGoesToHandler()
{
    Fixture f;
    int rows = 0;
    // The callback holds `rows` by reference and is called while generation goes on, so the
    // counter must outlive it. The fiftieth call throws, well past the first chunk of 10.
    f.report->onBeforePrint(QStringLiteral("detail"), [&rows](Band &) {
        if (++rows == 50)
            throw std::runtime_error("linha inválida");
    });
    PageViewer viewer;
    QString caught;
    // The handler gets the exception as a pointer and has to rethrow it to read its text, which is
    // UTF-8.
    viewer.setErrorHandler([&caught](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception &ex) {
            caught = QString::fromUtf8(ex.what());
        }
    });
    viewer.generate(*f.report, 10);
    QTRY_COMPARE(caught, QStringLiteral("linha inválida"));
    // After a failure the viewer is no longer busy and its status says so in place of a page
    // number.
    QVERIFY(!viewer.isBusy());
    QCOMPARE(viewer.statusText(), QStringLiteral("O relatório não pôde ser gerado."));
}

// The viewer is shown as a widget, so this test needs the full QApplication that QTEST_MAIN sets
// up.
QTEST_MAIN(TestPageViewer)
#include "tst_pageviewer.moc"
