// A PDF written while its report generates (generatePdf): each page goes to
// the file as it closes and is not kept, yet the file prints what the
// whole document's PDF prints (page counts filled in, fonts and images
// first met on a later page, bookmarks), and a failure on the way leaves
// the destination as it was.

#include "ReportTestKit.h"
#include "support/FileSizeLimit.h"

#include "reporting/Exporters.h"
#include "reporting/Generator.h"
#include "reporting/PdfWriter.h"
#include "reporting/TextMetrics.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <stdexcept>

using namespace karvo::reporting;
using namespace karvo::reporting::test;
using karvo::test::PdfBookmark;
using karvo::test::pdfBookmarks;

using Setup = std::function<void(Report &)>;
Q_DECLARE_METATYPE(Setup)

namespace {

QByteArray detail()
{
    return R"("detail": {"name": "detail", "height": 5, "items": [
        {"type": "dataText", "name": "dK", "left": 0, "top": 0, "width": 20, "height": 4, "field": "K"}]})";
}

// Groups of ten rows that make bookmarks, and a summary that is the first
// to print in bold italic and the first with an image: both first met on
// the last page, after the other pages were written.
QByteArray groupsAndSummary()
{
    return R"("groups": [{"name": "g", "field": "G", "outline": "Grupo {G}",
        "header": {"name": "gH", "height": 5, "items": [
          {"type": "dataText", "name": "gHG", "left": 0, "top": 0, "width": 20, "height": 4, "field": "G"}]},
        "footer": {"name": "gF", "height": 0, "items": []}}],
      )" + detail()
           + R"(,
      "summary": {"name": "summary", "height": 12, "items": [
        {"type": "label", "name": "sumL", "left": 0, "top": 0, "width": 40, "height": 5, "text": "Soma final",
         "font": "bold italic 9"},
        {"type": "image", "name": "sumImage", "left": 50, "top": 0, "width": 10, "height": 10}]})";
}

QStringList rows(int count)
{
    QStringList out;
    for (int k = 1; k <= count; ++k)
        out << QStringLiteral("G%1,%2").arg((k - 1) / 10).arg(k);
    return out;
}

QImage checkerboard()
{
    QImage image(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(200, 30, 30) : qRgb(20, 20, 160));
    return image;
}

// The small report of the kit, with the page caption set up by `setup`.
struct Fixture {
    std::unique_ptr<Report> report;
    std::unique_ptr<MemoryTable> table;
};

Fixture fixtureOf(const QByteArray &bands, int rowCount, const Setup &setup)
{
    Fixture f{smallReport(bands), table(QStringLiteral("G,K"), rows(rowCount))};
    f.report->setRowSource(f.table.get());
    setup(*f.report);
    return f;
}

// Each page of the PDF as pdftoppm rasters it in grey at 72 dpi.
QList<QByteArray> rasters(const QString &pdf)
{
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"), pdf,
                                         dir.filePath(QStringLiteral("p"))});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qFatal("pdftoppm failed: %s", p.readAllStandardError().constData());
    QList<QByteArray> pages;
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files, QDir::Name))
        pages << readFile(dir.filePath(name));
    return pages;
}

QString wordsOf(const PdfText &pdf)
{
    QStringList out;
    for (const PdfWord &w : pdf.words)
        out << QStringLiteral("%1:%2@%3,%4-%5")
                   .arg(w.page)
                   .arg(w.text)
                   .arg(w.left, 0, 'f', 2)
                   .arg(w.top, 0, 'f', 2)
                   .arg(w.right, 0, 'f', 2);
    return out.join(u'\n');
}

enum class Failure { DiskFull, HandlerThrows, DestinationIsAFolder, NoPages };

} // namespace

Q_DECLARE_METATYPE(Failure)

class TestPdfStream : public QObject {
    Q_OBJECT
private slots:
    void printsWhatTheWholeDocumentPrints_data();
    void printsWhatTheWholeDocumentPrints();
    void generatorHandsPagesOnAndKeepsNone();
    void besideWritesTheBytesInlineWrites_data();
    void besideWritesTheBytesInlineWrites();
    void failureLeavesTheDestinationAsItWas_data();
    void failureLeavesTheDestinationAsItWas();
};

void TestPdfStream::printsWhatTheWholeDocumentPrints_data()
{
    QTest::addColumn<QByteArray>("bands");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("caption"); // the footer's caption on page %1 of %2
    const Setup asLoaded = [](Report &) {};
    auto caption = [](const char *pattern, HAlign align, bool autoSize) {
        return Setup([=](Report &r) {
            Item &pageNo = r.item(QStringLiteral("pageNo"));
            pageNo.text = QString::fromUtf8(pattern);
            pageNo.align = align;
            pageNo.autoSize = autoSize;
            if (autoSize)
                pageNo.setWidth(4); // the caption grows out of it as it prints
        });
    };
    // Six rows a page.
    QTest::newRow("one page") << detail() << 3 << asLoaded << 1 << "Página %1 de %2";
    QTest::newRow("twelve pages, count right-aligned") << detail() << 70 << asLoaded << 12 << "Página %1 de %2";
    QTest::newRow("count first, left-aligned")
        << detail() << 40 << caption("%2 / %1", HAlign::Left, false) << 7 << "%2 / %1";
    QTest::newRow("count centred, the item sized to the caption")
        << detail() << 40 << caption("pág. %1 de %2", HAlign::Center, true) << 7 << "pág. %1 de %2";
    QTest::newRow("page number without the count")
        << detail() << 20 << caption("Folha %1", HAlign::Right, false) << 4 << "Folha %1";
    QTest::newRow("bookmarks, a font and an image first met on the last page")
        << groupsAndSummary() << 45
        << Setup([](Report &r) { r.item(QStringLiteral("sumImage")).image = checkerboard(); }) << 9
        << "Página %1 de %2";
}

void TestPdfStream::printsWhatTheWholeDocumentPrints()
{
    QFETCH(QByteArray, bands);
    QFETCH(int, rowCount);
    QFETCH(Setup, setup);
    QFETCH(int, pages);
    QFETCH(QString, caption);
    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("whole.pdf")), streamed = dir.filePath(QStringLiteral("s.pdf"));
    {
        Fixture f = fixtureOf(bands, rowCount, setup);
        const ExportResult r = exportPdf(*generate(*f.report), whole);
        QVERIFY2(r.ok(), qPrintable(r.message));
    }
    Fixture f = fixtureOf(bands, rowCount, setup);
    const ExportResult r = generatePdf(*f.report, streamed);
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(r.message,
             QStringLiteral("PDF gravado em %1 (%2).").arg(QDir::toNativeSeparators(streamed), describePages(pages)));

    const PdfText read = readPdf(streamed);
    QCOMPARE(read.pages, pages);
    // The caption of every page, found where the footer prints it.
    for (int page = 1; page <= pages; ++page) {
        const QString expected = QString(caption)
                                     .replace(QLatin1String("%1"), QString::number(page))
                                     .replace(QLatin1String("%2"), QString::number(pages));
        QString printed;
        for (const PdfWord &w : read.words)
            if (w.page == page && w.top > 39.5)
                printed += (printed.isEmpty() ? "" : " ") + w.text;
        QCOMPARE(printed, expected);
    }
    QCOMPARE(wordsOf(read), wordsOf(readPdf(whole)));
    const QList<PdfBookmark> marks = pdfBookmarks(streamed, read.pageHeightPt);
    QCOMPARE(marks.size(), bands.contains("outline") ? (rowCount + 9) / 10 : 0);
    const QList<PdfBookmark> wholeMarks = pdfBookmarks(whole, read.pageHeightPt);
    for (qsizetype i = 0; i < marks.size(); ++i) {
        QCOMPARE(marks[i].title, wholeMarks[i].title);
        QCOMPARE(marks[i].page, wholeMarks[i].page);
        QCOMPARE(marks[i].top, wholeMarks[i].top);
    }
    // Glyphs, colours and the image as the whole document's PDF draws them.
    const QList<QByteArray> streamedPages = rasters(streamed), wholePages = rasters(whole);
    QCOMPARE(streamedPages.size(), pages);
    for (int page = 0; page < pages; ++page)
        QVERIFY2(streamedPages[page] == wholePages[page], qPrintable(QStringLiteral("page %1 differs").arg(page + 1)));
}

// The document keeps no page, but counts them and keeps the outline's pages.
void TestPdfStream::generatorHandsPagesOnAndKeepsNone()
{
    const Setup asLoaded = [](Report &) {};
    Fixture kept = fixtureOf(groupsAndSummary(), 45, asLoaded);
    const std::shared_ptr<Document> whole = generate(*kept.report);

    Fixture f = fixtureOf(groupsAndSummary(), 45, asLoaded);
    Generator generator(*f.report);
    QList<int> handed, added;
    QStringList firstTexts;
    generator.setPageConsumer([&](const DisplayList &page, int index) {
        handed << index;
        firstTexts << page.textOf(page.texts.front()).toString();
    });
    generator.setPageAddedHandler([&](int index) { added << index; });
    generator.run();
    const Document &doc = *generator.document();
    QVERIFY(doc.pages.empty());
    QCOMPARE(generator.pagesClosed(), whole->pageCount());
    QList<int> expected;
    QStringList expectedTexts;
    for (int i = 0; i < whole->pageCount(); ++i) {
        expected << i;
        expectedTexts << whole->pageTexts(i).front();
    }
    QCOMPARE(handed, expected);
    QCOMPARE(added, expected);
    QCOMPARE(firstTexts, expectedTexts);
    QCOMPARE(doc.outline.size(), whole->outline.size());
    for (std::size_t i = 0; i < doc.outline.size(); ++i)
        QCOMPARE(doc.outline[i].page, whole->outline[i].page);
}

void TestPdfStream::besideWritesTheBytesInlineWrites_data()
{
    QTest::addColumn<QByteArray>("bands");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<bool>("streamed"); // else the whole document's writer
    QTest::addColumn<int>("pages");
    for (const bool streamed : {true, false}) {
        const char *writer = streamed ? "streamed" : "whole document";
        QTest::addRow("%s, twelve pages with their count", writer) << detail() << 70 << streamed << 12;
        QTest::addRow("%s, bookmarks, a font and an image on the last page", writer)
            << groupsAndSummary() << 45 << streamed << 9;
        QTest::addRow("%s, 500 pages", writer) << detail() << 3000 << streamed << 500;
    }
}

// Pages encoded and written on a thread of their own make the bytes the
// caller's thread makes, the end of the file included, and that thread
// measures only what was looked up for it beforehand.
void TestPdfStream::besideWritesTheBytesInlineWrites()
{
    QFETCH(QByteArray, bands);
    QFETCH(int, rowCount);
    QFETCH(bool, streamed);
    QFETCH(int, pages);
    const Setup setup = [](Report &r) {
        if (r.findItem(QStringLiteral("sumImage")))
            r.item(QStringLiteral("sumImage")).image = checkerboard();
        // A font of the caption's own: the numbers put in it are its only digits.
        r.item(QStringLiteral("pageNo")).font = FontSpec{QStringLiteral("Arial"), 7, false, true};
    };
    auto write = [&](PageWriting writing) {
        Fixture f = fixtureOf(bands, rowCount, setup);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QString error;
        if (streamed) {
            Generator generator(*f.report);
            PdfStreamWriter writer(*generator.document(), out, writing);
            generator.setPageConsumer([&writer](const DisplayList &page, int) { writer.addPage(page); });
            generator.run();
            if (!writer.finish(&error))
                qFatal("PDF not written: %s", qPrintable(error));
        } else if (!PdfWriter(*generate(*f.report), writing).write(out, &error)) {
            qFatal("PDF not written: %s", qPrintable(error));
        }
        return out.data();
    };
    // Fonts made afresh: what the writing thread measures is met for the first time.
    FontCache::clear();
    const int lookUpsBefore = MeasuredFont::lookUpsOffItsThread();
    const QByteArray besideBytes = write(PageWriting::Beside);
    QCOMPARE(MeasuredFont::lookUpsOffItsThread(), lookUpsBefore); // all prepared on the caller's thread
    const QByteArray inlineBytes = write(PageWriting::Inline);
    QVERIFY(besideBytes == inlineBytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("beside.pdf"));
    writeFile(path, besideBytes);
    QCOMPARE(readPdf(path).pages, pages);
}

void TestPdfStream::failureLeavesTheDestinationAsItWas_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<int>("status");     // ExportResult::Status
    QTest::addColumn<QString>("reason"); // in the message
    QTest::newRow("the disk fills up midway") << Failure::DiskFull << int(ExportResult::FileError)
                                              << QStringLiteral("a gravação foi interrompida (disco cheio?)");
    QTest::newRow("a handler throws on page 5") << Failure::HandlerThrows << -1 << QString();
    QTest::newRow("the destination is a folder")
        << Failure::DestinationIsAFolder << int(ExportResult::FileError) << QStringLiteral("é uma pasta");
    // A report of no rows makes no page: known only once generation ends.
    QTest::newRow("no page to print") << Failure::NoPages << int(ExportResult::NothingToPrint)
                                      << QStringLiteral("O relatório não tem páginas.");
}

void TestPdfStream::failureLeavesTheDestinationAsItWas()
{
    QFETCH(Failure, failure);
    QFETCH(int, status);
    QFETCH(QString, reason);
    constexpr int kRows = 3000; // 500 pages, well past what the device buffers before the disk fills
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    if (failure == Failure::DestinationIsAFolder)
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("report.pdf")));
    else
        writeFile(path, "old contents");
    Fixture f = fixtureOf(detail(), failure == Failure::NoPages ? 0 : kRows, [](Report &) {});
    int printed = 0;
    f.report->onBeforePrint(QStringLiteral("detail"), [&](Band &) {
        if (++printed == 27 && failure == Failure::HandlerThrows)
            throw std::runtime_error("handler failed");
    });

    if (failure == Failure::HandlerThrows) {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, generatePdf(*f.report, path));
    } else {
        ExportResult r;
        {
            karvo::test::FileSizeLimit limit(failure == Failure::DiskFull ? 16 * 1024 : RLIM_INFINITY);
            r = generatePdf(*f.report, path);
        }
        QCOMPARE(int(r.status), status);
        QVERIFY2(r.message.contains(reason), qPrintable(r.message));
        if (status == ExportResult::FileError) {
            QVERIFY2(r.message.contains(QDir::toNativeSeparators(path)), qPrintable(r.message));
            // A write the disk cut short leaves the file device without the
            // system's text: its stand-in must not be shown as a cause.
            QVERIFY2(!r.message.contains(QStringLiteral("Unknown error"))
                         && !r.message.contains(QStringLiteral("Erro desconhecido")),
                     qPrintable(r.message));
        }
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("report.pdf")});
    if (failure != Failure::DestinationIsAFolder)
        QCOMPARE(readFile(path), QByteArray("old contents"));
    // A destination refused before anything is written generates nothing; a
    // failed write stops generation within a few pages.
    if (failure == Failure::DestinationIsAFolder)
        QCOMPARE(printed, 0);
    if (failure == Failure::DiskFull)
        QVERIFY2(printed < kRows / 2, qPrintable(QString::number(printed)));
}

QTEST_MAIN(TestPdfStream)
#include "tst_pdfstream.moc"
