// Searching a generated document's display lists: every place poppler's
// pdftotext reads the text in the PDF is found, whole words or not, with
// the box where it prints; the page-by-page search over a long document
// leaves the event loop running, can be stopped, and moves from hit to hit
// round the document.

#include "ReportTestKit.h"
#include "support/PdfText.h"

#include "reporting/Exporters.h"
#include "reporting/Generator.h"
#include "reporting/TextSearch.h"
#include "reporting/Units.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace karvo::reporting;
using namespace karvo::reporting::test;

namespace {

// Rows of texts in a wide column, and in a column too narrow for its text
// (the glyphs past its edge do not print), on small pages with a
// "Página N de M" footer.
struct TextFixture {
    std::unique_ptr<Report> report = smallReport(R"("detail": {"name": "detail", "height": 5, "items": [
        {"type": "dataText", "name": "dT", "left": 0, "top": 0, "width": 60, "height": 4, "field": "T"},
        {"type": "dataText", "name": "dC", "left": 65, "top": 0, "width": 8, "height": 4, "field": "C"}]})");
    std::unique_ptr<MemoryTable> rows = table(QStringLiteral("K,T,C"),
                                              {"x,Alfa beta ALFA,alfaalfa alfa", "x,alfabeto Alfa-1,-",
                                               "x,Peças peças PEÇAS,-", "x,nada aqui,beta", "x,alfa,-",
                                               "x,Total Alfa,alfa", "x,xalfax beta,-", "x,Página de teste,-",
                                               "x,ALFA  alfa,betabeta", "x,fim,-", "x,última alfa,-", "x,beta,-",
                                               "x,Alfa,-"});
    std::shared_ptr<Document> doc;
    QString pdf;
    QTemporaryDir dir;

    TextFixture()
    {
        report->setRowSource(rows.get());
        doc = generate(*report);
        pdf = dir.filePath(QStringLiteral("texto.pdf"));
        const ExportResult r = exportPdf(*doc, pdf);
        if (!r.ok())
            qFatal("%s", qPrintable(r.message));
    }
};

// Occurrences in pdftotext's text of one page, as a reader sees them.
int occurrences(const QString &pageText, const SearchQuery &q)
{
    QString pattern = QRegularExpression::escape(q.text);
    if (q.wholeWords)
        pattern = QStringLiteral("(?<![\\p{L}\\p{N}])%1(?![\\p{L}\\p{N}])").arg(pattern);
    QRegularExpression re(pattern,
                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    int n = 0;
    for (auto it = re.globalMatch(pageText); it.hasNext(); it.next())
        ++n;
    return n;
}

// A long document built directly: `pages` pages of 60 short texts, the
// word "agulha" once on the page numbers listed.
std::shared_ptr<Document> longDocument(int pages, const QList<int> &withWord)
{
    auto doc = std::make_shared<Document>();
    doc->pageWidthPt = 595;
    doc->pageHeightPt = 842;
    const quint16 font = doc->fontIndex(FontSpec{});
    for (int p = 1; p <= pages; ++p) {
        DisplayList page;
        for (int i = 0; i < 60; ++i)
            page.addText(20, 500, 20 + 12 * i, QStringLiteral("Traseiro Serrote 12.345,678 kg linha %1").arg(i), font,
                         0xFF000000, HAlign::Left);
        if (withWord.contains(p))
            page.addText(20, 500, 800, QStringLiteral("Ponta de Agulha"), font, 0xFF000000, HAlign::Left);
        doc->pages.push_back(std::move(page));
    }
    doc->complete = true;
    return doc;
}

} // namespace

class TestTextSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void findsWhatThePdfTextHas_data();
    void findsWhatThePdfTextHas();
    void hitBoxesLieOnThePrintedWords();
    void longSearchLeavesTheEventLoopRunning();
    void cancelStopsTheSearch();
    void stepsRoundTheDocument_data();
    void stepsRoundTheDocument();
    void stepWaitsForPagesNotSearched();
};

void TestTextSearch::findsWhatThePdfTextHas_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wholeWords");
    QTest::newRow("part of words") << "alfa" << false;
    QTest::newRow("whole words") << "alfa" << true;
    QTest::newRow("letter case") << "ALFA" << true;
    QTest::newRow("accented") << "peças" << true;
    QTest::newRow("one accented letter") << "ç" << false;
    QTest::newRow("two words") << "beta alfa" << false;
    QTest::newRow("inside a word only") << "lfabet" << true;
    QTest::newRow("punctuation") << "alfa-1" << false;
    QTest::newRow("page caption") << "Página 2" << false;
    QTest::newRow("page count") << "de 3" << true;
    QTest::newRow("nowhere") << "gama" << false;
}

// Page by page, the hits equal the places pdftotext's reading of the PDF
// holds: cut-off glyphs and filled-in page numbers included.
void TestTextSearch::findsWhatThePdfTextHas()
{
    QFETCH(QString, text);
    QFETCH(bool, wholeWords);
    const TextFixture f;
    const QStringList pages = karvo::test::pdfText(f.pdf).split(u'\f');
    QVERIFY(f.doc->pageCount() >= 3);
    QVERIFY(pages.size() >= f.doc->pageCount());
    const SearchQuery q{text, wholeWords};
    int total = 0;
    for (int p = 0; p < f.doc->pageCount(); ++p) {
        const int expected = occurrences(pages[p], q);
        QCOMPARE(int(findOnPage(*f.doc, p, q).size()), expected);
        total += expected;
    }
    // The search over the document finds them all as well.
    DocumentSearch search;
    QSignalSpy done(&search, &DocumentSearch::finished);
    search.start(f.doc, q, 1);
    QVERIFY(done.count() == 1 || done.wait(10000));
    QCOMPARE(search.hitCount(), total);
}

// A hit's box covers the word as pdftotext places it in the PDF.
void TestTextSearch::hitBoxesLieOnThePrintedWords()
{
    const TextFixture f;
    const PdfText read = readPdf(f.pdf);
    const QList<PdfWord> words = read.find(QStringLiteral("beta"));
    QVERIFY(words.size() >= 3);
    int matched = 0;
    for (int p = 0; p < f.doc->pageCount(); ++p) {
        for (const TextHit &hit : findOnPage(*f.doc, p, SearchQuery{QStringLiteral("beta"), true})) {
            bool onAWord = false;
            for (const PdfWord &w : words) {
                if (w.page != p + 1)
                    continue;
                const QRectF word(mmToPt(w.left), mmToPt(w.top), mmToPt(w.right - w.left), mmToPt(w.bottom - w.top));
                onAWord = onAWord
                          || (std::abs(hit.box.left() - word.left()) < 1 && std::abs(hit.box.right() - word.right()) < 1
                              && hit.box.top() <= word.center().y() && hit.box.bottom() >= word.center().y());
            }
            QVERIFY2(onAWord, qPrintable(QStringLiteral("page %1: hit at %2,%3 on no word \"beta\"")
                                             .arg(p + 1)
                                             .arg(hit.box.left())
                                             .arg(hit.box.top())));
            ++matched;
        }
    }
    QCOMPARE(matched, int(words.size()));
}

// While a long document is searched, events posted meanwhile are handled
// before the search ends, and progress is reported step by step.
void TestTextSearch::longSearchLeavesTheEventLoopRunning()
{
    const auto doc = longDocument(7500, {7500});
    DocumentSearch search;
    QSignalSpy progress(&search, &DocumentSearch::progressed);
    QSignalSpy done(&search, &DocumentSearch::finished);
    int ticks = 0, ticksBeforeEnd = -1;
    QTimer ticker;
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    connect(&search, &DocumentSearch::finished, this, [&] { ticksBeforeEnd = ticks; });
    ticker.start();
    search.start(doc, SearchQuery{QStringLiteral("agulha"), true}, 0);
    QVERIFY(search.isRunning());
    QVERIFY(done.wait(120000));
    QVERIFY2(progress.count() > 2, "the search ran in one go");
    QVERIFY2(ticksBeforeEnd > 2, "no other event was handled while searching");
    QCOMPARE(search.hitCount(), 1);
    QCOMPARE(search.hitsOn(7499).size(), std::size_t(1));
}

void TestTextSearch::cancelStopsTheSearch()
{
    const auto doc = longDocument(7500, {});
    DocumentSearch search;
    QSignalSpy progress(&search, &DocumentSearch::progressed);
    search.start(doc, SearchQuery{QStringLiteral("agulha"), false}, 0);
    QVERIFY(progress.wait(10000));
    search.cancel();
    const int searched = search.pagesSearched();
    QVERIFY(!search.isRunning());
    QVERIFY(searched < doc->pageCount());
    QTest::qWait(50);
    QCOMPARE(search.pagesSearched(), searched);
    QVERIFY(!search.isComplete());
}

// Moves between hits: pages 2, 4 (one hit each) and 6 (two hits) of eight.
void TestTextSearch::stepsRoundTheDocument_data()
{
    QTest::addColumn<int>("fromPage");
    QTest::addColumn<int>("fromIndex");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("index");
    QTest::newRow("first from the start") << 0 << -1 << true << 1 << 0;
    QTest::newRow("first on the page itself") << 3 << -1 << true << 3 << 0;
    QTest::newRow("next on the same page") << 5 << 0 << true << 5 << 1;
    QTest::newRow("next on a later page") << 1 << 0 << true << 3 << 0;
    QTest::newRow("wraps to the first") << 5 << 1 << true << 1 << 0;
    QTest::newRow("previous on the same page") << 5 << 1 << false << 5 << 0;
    QTest::newRow("previous on an earlier page") << 3 << 0 << false << 1 << 0;
    QTest::newRow("wraps to the last") << 1 << 0 << false << 5 << 1;
    QTest::newRow("backwards from a page without hits") << 4 << 1000 << false << 3 << 0;
}

void TestTextSearch::stepsRoundTheDocument()
{
    QFETCH(int, fromPage);
    QFETCH(int, fromIndex);
    QFETCH(bool, forward);
    QFETCH(int, page);
    QFETCH(int, index);
    const auto doc = longDocument(8, {2, 4, 6, 6});
    doc->pages[5].addText(20, 500, 810, QStringLiteral("agulha"), 0, 0xFF000000, HAlign::Left);
    DocumentSearch search;
    QSignalSpy done(&search, &DocumentSearch::finished);
    search.start(doc, SearchQuery{QStringLiteral("agulha"), true}, 0);
    QVERIFY(done.wait(10000));
    QCOMPARE(search.hitsOn(5).size(), std::size_t(2));
    const auto step = search.step(fromPage, fromIndex,
                                  forward ? DocumentSearch::Direction::Forward : DocumentSearch::Direction::Backward);
    QCOMPARE(int(step.state), int(DocumentSearch::Step::Found));
    QCOMPARE(step.page, page);
    QCOMPARE(step.index, index);
}

// A move past pages not yet searched waits for them; a text found nowhere
// ends in no hit.
void TestTextSearch::stepWaitsForPagesNotSearched()
{
    const auto doc = longDocument(7500, {7500});
    DocumentSearch search;
    QSignalSpy done(&search, &DocumentSearch::finished);
    search.start(doc, SearchQuery{QStringLiteral("agulha"), true}, 0);
    QCOMPARE(int(search.step(0, -1, DocumentSearch::Direction::Forward).state), int(DocumentSearch::Step::Pending));
    QVERIFY(done.wait(120000));
    const auto found = search.step(0, -1, DocumentSearch::Direction::Forward);
    QCOMPARE(int(found.state), int(DocumentSearch::Step::Found));
    QCOMPARE(found.page, 7499);
    search.start(doc, SearchQuery{QStringLiteral("dianteiro"), false}, 100);
    QVERIFY(done.wait(120000));
    QCOMPARE(int(search.step(100, -1, DocumentSearch::Direction::Backward).state), int(DocumentSearch::Step::NoHit));
}

QTEST_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
