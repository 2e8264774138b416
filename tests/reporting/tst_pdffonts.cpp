// The fonts of the PDF: cut down to the glyphs printed, and still giving
// back the text and drawing every glyph, accents included; glyph codes whose
// bytes mean something inside a PDF string read back as written.

#include "ReportTestKit.h"

#include "reporting/Exporters.h"
#include "reporting/Generator.h"
#include "reporting/PageRenderer.h"
#include "reporting/PdfWriter.h"
#include "reporting/TextMetrics.h"
#include "reporting/Units.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <set>

using namespace karvo::reporting;
using namespace karvo::reporting::test;

namespace {

constexpr int kDpi = 300;

QByteArray run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
    return p.readAllStandardOutput();
}

// The measures of the font a label of layout font `font` prints with, as
// generation gives it; null when the label printed nothing.
const MeasuredFont *fontOfLabel(const char *font)
{
    auto probe = smallReport(QStringLiteral(R"("detail": {"name": "detail", "height": 8, "items": [
        {"type": "label", "name": "t", "left": 0, "top": 0, "width": 90, "height": 7, "text": "Probe",
         "font": "%1"}]})")
                                 .arg(QLatin1String(font))
                                 .toUtf8());
    auto one = table(QStringLiteral("K"), {"1"});
    probe->setRowSource(one.get());
    const auto probed = generate(*probe);
    const DisplayList &page = probed->pages.front();
    const auto op = std::find_if(page.texts.begin(), page.texts.end(),
                                 [&](const TextOp &t) { return page.textOf(t) == u"Probe"; });
    return op == page.texts.end() ? nullptr : &FontCache::font(probed->fonts[op->font]);
}

bool dark(const QImage &image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && image.constScanLine(y)[x] < 128;
}

// Share of the dark pixels of `a` with no dark pixel of `b` within two pixels.
double unmatched(const QImage &a, const QImage &b)
{
    int inked = 0, alone = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (!dark(a, x, y))
                continue;
            ++inked;
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx)
                    near = dark(b, x + dx, y + dy);
            alone += near ? 0 : 1;
        }
    return inked == 0 ? 1.0 : double(alone) / inked;
}

} // namespace

class TestPdfFonts : public QObject {
    Q_OBJECT
private slots:
    void fontsHoldThePrintedGlyphsOnly_data();
    void fontsHoldThePrintedGlyphsOnly();
    void pdfJsReadsTheText();
    void glyphCodesWithStringBytesReadBack_data();
    void glyphCodesWithStringBytesReadBack();
    void glyphsOfManyFontResourcesPrintAndReadBack_data();
    void glyphsOfManyFontResourcesPrintAndReadBack();
};

void TestPdfFonts::fontsHoldThePrintedGlyphsOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("font");
    QTest::newRow("plain letters") << "Lote Banda"
                                   << "14";
    // Accented letters are built of other glyphs in the font: the cut font
    // must keep the pieces too.
    QTest::newRow("accents") << QStringLiteral("Expedição Câmara Sequêncial Ú") << "14";
    QTest::newRow("digits and signs") << "1.234,567 (kg) -0,5% #/"
                                      << "bold 14";
    QTest::newRow("bold italic") << QStringLiteral("Habilitação Conforme") << "bold italic 14";
}

void TestPdfFonts::fontsHoldThePrintedGlyphsOnly()
{
    QFETCH(QString, text);
    QFETCH(QString, font);
    if (!PdfWriter::subsetsFonts())
        QSKIP("this build embeds whole fonts (no harfbuzz-subset)");
    auto report = smallReport(QStringLiteral(R"("detail": {"name": "detail", "height": 8, "items": [
        {"type": "label", "name": "t", "left": 0, "top": 0, "width": 90, "height": 7, "text": "%1", "font": "%2"}]})")
                                  .arg(text, font)
                                  .toUtf8());
    auto rows = table(QStringLiteral("K"), {"1"});
    report->setRowSource(rows.get());
    const auto doc = generate(*report);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("fonts.pdf"));
    QVERIFY(exportPdf(*doc, pdf).ok());

    // The text comes back whole.
    QVERIFY2(readPdf(pdf).wordsOnPage(1).join(u' ').contains(text), qPrintable(text));

    // Every font is a tagged subset with its Unicode map.
    const QStringList fonts = QString::fromUtf8(run(QStringLiteral("pdffonts"), {pdf})).split(u'\n').mid(2);
    int seen = 0;
    for (const QString &line : fonts) {
        if (line.trimmed().isEmpty())
            continue;
        ++seen;
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+\\S+ +CID TrueType +Custom +yes yes yes"))
                     .match(line)
                     .hasMatch(),
                 qPrintable(line));
    }
    QVERIFY(seen >= 1);

    // The embedded program of the label's face is a small part of the face.
    const QString qdf = dir.filePath(QStringLiteral("fonts-qdf.pdf"));
    run(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), pdf, qdf});
    qsizetype embedded = 0;
    const QString objects = QString::fromLatin1(readFile(qdf));
    for (const auto &m : QRegularExpression(QStringLiteral("/FontFile2 (\\d+) 0 R")).globalMatch(objects)) {
        const QByteArray program = run(QStringLiteral("qpdf"), {QStringLiteral("--show-object=") + m.captured(1),
                                                                QStringLiteral("--filtered-stream-data"), qdf});
        embedded = std::max(embedded, program.size());
    }
    QVERIFY(embedded > 0);
    const FontSpec spec = *std::max_element(doc->fonts.begin(), doc->fonts.end(),
                                            [](const FontSpec &a, const FontSpec &b) {
                                                return a.pointSize < b.pointSize;
                                            });
    const qsizetype glyf = FontCache::font(spec).raw().fontTable("glyf").size();
    QVERIFY2(embedded * 4 < glyf, qPrintable(QStringLiteral("%1 of %2 bytes").arg(embedded).arg(glyf)));

    // Each glyph is drawn as the screen draws it: none is missing or blank.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"), QStringLiteral("-png"),
         QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    const QImage printed = QImage(dir.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_Grayscale8);
    QVERIFY(!printed.isNull());
    QImage screen(printed.size(), QImage::Format_Grayscale8);
    screen.fill(Qt::white);
    {
        QPainter painter(&screen);
        PageRenderer(*doc).paintScaled(painter, 0, pixelsPerPoint(kDpi));
    }
    QVERIFY2(unmatched(screen, printed) < 0.02, "ink on screen missing from the PDF");
    QVERIFY2(unmatched(printed, screen) < 0.02, "ink in the PDF missing on screen");
}

// pdf.js, the browsers' reader, gives back the same text. It is not a Debian
// package: the test runs where KARVO_PDFJS_DIR names a folder holding
// node_modules/pdfjs-dist (npm install pdfjs-dist@3) and node is on the PATH.
void TestPdfFonts::pdfJsReadsTheText()
{
    const QString pdfjs = qEnvironmentVariable("KARVO_PDFJS_DIR");
    if (pdfjs.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        QSKIP("no pdf.js here (KARVO_PDFJS_DIR and node)");
    const QString text = QStringLiteral("Expedição Câmara 1.234,567 (kg)");
    auto report = smallReport(QStringLiteral(R"("detail": {"name": "detail", "height": 8, "items": [
        {"type": "label", "name": "t", "left": 0, "top": 0, "width": 90, "height": 7, "text": "%1",
         "font": "bold 12"}]})")
                                  .arg(text)
                                  .toUtf8());
    auto rows = table(QStringLiteral("K"), {"1"});
    report->setRowSource(rows.get());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("fonts.pdf"));
    QVERIFY(exportPdf(*generate(*report), pdf).ok());
    const QString script = dir.filePath(QStringLiteral("text.js"));
    writeFile(script, R"(const pdfjs = require(process.argv[2] + '/node_modules/pdfjs-dist/legacy/build/pdf.js');
(async () => {
  const doc = await pdfjs.getDocument({data: new Uint8Array(require('fs').readFileSync(process.argv[3])),
                                       verbosity: 0}).promise;
  const page = await doc.getPage(1);
  await page.getOperatorList();
  console.log((await page.getTextContent()).items.map(i => i.str).join(' '));
})().catch(e => { console.error(e); process.exit(1); });
)");
    QProcess node;
    node.start(QStringLiteral("node"), {script, pdfjs, pdf});
    QVERIFY(node.waitForFinished(60000));
    QVERIFY2(node.exitCode() == 0, node.readAllStandardError().constData());
    QVERIFY2(QString::fromUtf8(node.readAllStandardOutput()).simplified().contains(text), qPrintable(text));
}

// Glyph codes go into literal strings as raw bytes, a glyph's code being
// the low byte of its number where it can. A glyph whose number holds a
// string delimiter, the escape or an end-of-line byte must reach the reader
// as that glyph (an unescaped carriage return is read as a line feed, an
// unbalanced parenthesis ends the string or the page's operators): poppler
// or Ghostscript (which reads a bare carriage return as the format says,
// poppler does not) then give back other text, qpdf finds the page broken.
void TestPdfFonts::glyphCodesWithStringBytesReadBack_data()
{
    QTest::addColumn<QByteArray>("bytes"); // each one a byte of some glyph code of the text, in this order
    QTest::newRow("line feed") << QByteArray("\n");
    QTest::newRow("carriage return") << QByteArray("\r");
    QTest::newRow("open parenthesis") << QByteArray("(");
    QTest::newRow("close parenthesis") << QByteArray(")");
    QTest::newRow("backslash") << QByteArray("\\");
    QTest::newRow("close before open") << QByteArray(")((");
    QTest::newRow("backslash, close, return, feed") << QByteArray("\\)\r\n\\");
}

void TestPdfFonts::glyphCodesWithStringBytesReadBack()
{
    QFETCH(QByteArray, bytes);
    auto labelled = [](const QString &text) {
        auto report = smallReport(QStringLiteral(R"("detail": {"name": "detail", "height": 8, "items": [
        {"type": "label", "name": "t", "left": 0, "top": 0, "width": 90, "height": 7, "text": "%1", "font": "12"}]})")
                                      .arg(text)
                                      .toUtf8());
        return report;
    };
    auto rows = table(QStringLiteral("K"), {"1"});
    // The label's font, then for each byte a character whose glyph code holds it.
    const MeasuredFont *labelFont = fontOfLabel("12");
    QVERIFY(labelFont);
    const MeasuredFont &metrics = *labelFont;
    QString text = QStringLiteral("A");
    for (const char byte : bytes) {
        QChar found;
        for (char16_t c = 0x21; c < 0x250 && found.isNull(); ++c) {
            const quint32 g = metrics.glyph(QChar(c));
            const bool quiet = c != u'"' && c != u'\\' && c != u'%' && c != 0x7F && (c < 0x80 || c >= 0xA0);
            if (quiet && g != 0 && (char(g & 0xFF) == byte || char((g >> 8) & 0xFF) == byte))
                found = QChar(c);
        }
        QVERIFY2(!found.isNull(), qPrintable(QStringLiteral("no glyph code with byte %1").arg(int(byte))));
        text += found;
    }
    text += u'Z';

    auto report = labelled(text);
    report->setRowSource(rows.get());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("codes.pdf"));
    QVERIFY(exportPdf(*generate(*report), pdf).ok());
    QVERIFY2(readPdf(pdf).wordsOnPage(1).contains(text), qPrintable(readPdf(pdf).wordsOnPage(1).join(u' ')));
    QVERIFY(karvo::test::toolPresent(QStringLiteral("gs"), "ghostscript"));
    const QStringList gsArgs = {QStringLiteral("-q"),
                                QStringLiteral("-dNOPAUSE"),
                                QStringLiteral("-dBATCH"),
                                QStringLiteral("-dSAFER"),
                                QStringLiteral("-sDEVICE=txtwrite"),
                                QStringLiteral("-sOutputFile=-"),
                                pdf};
    const QStringList byGs = QString::fromUtf8(run(QStringLiteral("gs"), gsArgs)).simplified().split(u' ');
    QVERIFY2(byGs.contains(text), qPrintable(byGs.join(u' ')));
    QProcess check;
    check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    QVERIFY(check.waitForFinished(60000));
    const QByteArray said = check.readAllStandardOutput() + check.readAllStandardError();
    QVERIFY2(check.exitCode() == 0 && !said.contains("WARNING"), said.constData());
}

// A face printing more glyphs than one font resource holds (251 one-byte
// codes) is printed through several; a text whose glyphs fall in two of
// them changes font resource within the text. Every glyph must still print
// as itself (a code mapped to the wrong glyph gives back the right text but
// draws another letter: the raster is compared with the screen's) and read
// back as its character.
void TestPdfFonts::glyphsOfManyFontResourcesPrintAndReadBack_data()
{
    QTest::addColumn<int>("glyphs");    // distinct letters of the label's face
    QTest::addColumn<int>("resources"); // font resources of that face
    QTest::newRow("one resource") << 200 << 1;
    QTest::newRow("two resources") << 300 << 2;
    QTest::newRow("three resources") << 505 << 3;
}

void TestPdfFonts::glyphsOfManyFontResourcesPrintAndReadBack()
{
    QFETCH(int, glyphs);
    QFETCH(int, resources);
    auto report = smallReport(R"("detail": {"name": "detail", "height": 5, "items": [
        {"type": "dataText", "name": "dK", "left": 0, "top": 0, "width": 90, "height": 4, "field": "K",
         "font": "10"}]})");
    // Letters of distinct glyphs of the face, in order of their characters:
    // written left to right, each a character of its own for every reader
    // (no mark, ligature or digraph).
    const MeasuredFont *labelFont = fontOfLabel("10");
    QVERIFY(labelFont);
    const MeasuredFont &metrics = *labelFont;
    QString letters;
    std::set<quint32> seen;
    for (char16_t c = 0xA1; c < 0xD800 && letters.size() < glyphs; ++c) {
        const QChar ch(c);
        const bool single = !(c >= 0x1C4 && c <= 0x1CC) && c != 0x149 && c != 0x17F && !(c >= 0xFB00 && c <= 0xFB4F);
        const bool leftToRight = ch.direction() == QChar::DirL || ch.direction() == QChar::DirON;
        const bool whole = ch.decompositionTag() == QChar::NoDecomposition || ch.decompositionTag() == QChar::Canonical;
        const quint32 g = metrics.glyph(ch);
        if (ch.isPrint() && !ch.isSpace() && !ch.isMark() && leftToRight && whole && single && g != 0
            && seen.insert(g).second)
            letters += ch;
    }
    QCOMPARE(letters.size(), glyphs);
    // Rows of twelve letters, then one that goes back and forth between the
    // first letters and the last.
    QStringList rows;
    for (qsizetype at = 0; at < letters.size(); at += 12)
        rows << letters.mid(at, 12);
    QString mixed;
    for (qsizetype i = 0; i < 6; ++i)
        mixed += QString(letters[i]) + letters[letters.size() - 1 - i];
    rows << mixed;
    auto data = table(QStringLiteral("K"), rows);
    report->setRowSource(data.get());
    const auto doc = generate(*report);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("many.pdf"));
    QVERIFY(exportPdf(*doc, pdf).ok());

    QStringList words;
    for (const PdfWord &w : readPdf(pdf).words)
        words << w.text;
    QVERIFY(karvo::test::toolPresent(QStringLiteral("gs"), "ghostscript"));
    const QStringList byGs = QString::fromUtf8(
                                 run(QStringLiteral("gs"),
                                     {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                                      QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=txtwrite"),
                                      QStringLiteral("-sOutputFile=-"), pdf}))
                                 .simplified()
                                 .split(u' ');
    for (const QString &row : std::as_const(rows)) {
        QVERIFY2(words.contains(row), qPrintable(QStringLiteral("poppler: ") + row));
        QVERIFY2(byGs.contains(row), qPrintable(QStringLiteral("Ghostscript: ") + row));
    }

    // The label's face, once for each of its font resources.
    std::map<QString, int> fonts;
    for (const QString &line : QString::fromUtf8(run(QStringLiteral("pdffonts"), {pdf})).split(u'\n').mid(2))
        if (!line.trimmed().isEmpty())
            ++fonts[line.section(u' ', 0, 0)];
    QVERIFY(!fonts.empty());
    QCOMPARE(std::max_element(fonts.begin(), fonts.end(), [](auto &a, auto &b) { return a.second < b.second; })->second,
             resources);

    QProcess check;
    check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    QVERIFY(check.waitForFinished(60000));
    const QByteArray said = check.readAllStandardOutput() + check.readAllStandardError();
    QVERIFY2(check.exitCode() == 0 && !said.contains("WARNING"), said.constData());

    // Each page drawn as the screen draws it.
    constexpr int kRasterDpi = 200;
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kRasterDpi), QStringLiteral("-gray"),
                                     QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("page"))});
    for (int page = 0; page < doc->pageCount(); ++page) {
        const QString name = dir.filePath(
            QStringLiteral("page-%1.png").arg(page + 1, doc->pageCount() >= 10 ? 2 : 1, 10, QLatin1Char('0')));
        const QImage printed = QImage(name).convertToFormat(QImage::Format_Grayscale8);
        QVERIFY2(!printed.isNull(), qPrintable(name));
        QImage screen(printed.size(), QImage::Format_Grayscale8);
        screen.fill(Qt::white);
        {
            QPainter painter(&screen);
            PageRenderer(*doc).paintScaled(painter, page, pixelsPerPoint(kRasterDpi));
        }
        QVERIFY2(unmatched(screen, printed) < 0.02, qPrintable(QStringLiteral("page %1: ink missing").arg(page + 1)));
        QVERIFY2(unmatched(printed, screen) < 0.02, qPrintable(QStringLiteral("page %1: ink added").arg(page + 1)));
    }
}

QTEST_MAIN(TestPdfFonts)
#include "tst_pdffonts.moc"
