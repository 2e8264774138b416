// Box outlines in the PDF: the writer draws the edges of a page's outlined
// boxes as joined lines; poppler's raster of them must match the boxes as
// the screen renderer strokes them one by one (corners, gaps, shared edges).

#include "reporting/DisplayList.h"
#include "reporting/PageRenderer.h"
#include "reporting/PdfWriter.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace karvo::reporting;

namespace {

constexpr int kDpi = 600;
constexpr int kTolerancePx = 2; // rasterisers may place an edge a pixel apart

struct Case {
    std::vector<BoxOp> boxes;
    std::vector<BoxStyle> styles;
};

// A document of one 200 x 120 pt page holding the boxes.
Document documentOf(const Case &c)
{
    Document doc;
    doc.pageWidthPt = 200;
    doc.pageHeightPt = 120;
    doc.boxStyles = c.styles;
    DisplayList page;
    page.boxes.assign(c.boxes.begin(), c.boxes.end());
    doc.pages.push_back(std::move(page));
    doc.complete = true;
    return doc;
}

QImage pdfRaster(const Document &doc, const QString &dir)
{
    const QString pdf = dir + QStringLiteral("/boxes.pdf");
    QFile f(pdf);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(pdf));
    QString error;
    if (!PdfWriter(doc).write(f, &error))
        qFatal("PdfWriter: %s", qPrintable(error));
    f.close();
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"), QStringLiteral("-aa"),
             QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), pdf, dir + QStringLiteral("/boxes")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qFatal("pdftoppm failed: %s", p.readAllStandardError().constData());
    return QImage(dir + QStringLiteral("/boxes.png")).convertToFormat(QImage::Format_Grayscale8);
}

QImage screenRaster(const Document &doc, QSize size)
{
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    PageRenderer(doc).paintScaled(painter, 0, kDpi / 72.0);
    return image;
}

bool dark(const QImage &image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && image.constScanLine(y)[x] < 128;
}

// Dark pixels of `a` with no dark pixel of `b` near them.
int unmatched(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (!dark(a, x, y))
                continue;
            bool near = false;
            for (int dy = -kTolerancePx; dy <= kTolerancePx && !near; ++dy)
                for (int dx = -kTolerancePx; dx <= kTolerancePx && !near; ++dx)
                    near = dark(b, x + dx, y + dy);
            count += near ? 0 : 1;
        }
    return count;
}

} // namespace

Q_DECLARE_METATYPE(Case)

class TestPdfOutlines : public QObject {
    Q_OBJECT
private slots:
    void outlinesMatchStrokedBoxes_data();
    void outlinesMatchStrokedBoxes();
};

void TestPdfOutlines::outlinesMatchStrokedBoxes_data()
{
    QTest::addColumn<Case>("boxes");
    const BoxStyle thin{0, qRgb(0, 0, 0), 0.75f}, thick{0, qRgb(0, 0, 0), 4.0f};

    // Rows of cells as the detail bands print them: each cell starts a
    // little before its neighbour ends, rows of different heights touch.
    Case table{{}, {thin}};
    float y = 10;
    for (float h : {9.75f, 18.44f, 9.75f, 27.66f}) {
        float x = 10;
        for (float w : {37.79f, 23.7f, 52.21f, 31.86f}) {
            table.boxes.push_back(BoxOp{x, y, w, h, 0});
            x += w - 0.77f;
        }
        y += h;
    }
    QTest::newRow("rows of cells") << table;
    // Thick pens show whether corners are closed.
    QTest::newRow("thick corners") << Case{{BoxOp{20, 20, 60, 40, 0}, BoxOp{100, 20, 30, 30, 0}}, {thick}};
    // Boxes on one line with a gap between them stay apart; a box inside
    // another and boxes of two styles keep their own edges.
    QTest::newRow("gaps and nesting") << Case{{BoxOp{10, 10, 40, 20, 0}, BoxOp{60, 10, 40, 20, 0},
                                               BoxOp{10, 40, 90, 60, 0}, BoxOp{30, 50, 20, 20, 1},
                                               BoxOp{10, 30.01f, 40, 5, 0}},
                                              {thin, thick}};
}

void TestPdfOutlines::outlinesMatchStrokedBoxes()
{
    QFETCH(Case, boxes);
    QTemporaryDir dir;
    const Document doc = documentOf(boxes);
    const QImage pdf = pdfRaster(doc, dir.path());
    QVERIFY(!pdf.isNull());
    const QImage screen = screenRaster(doc, pdf.size());
    int inked = 0;
    for (int y = 0; y < pdf.height(); ++y)
        for (int x = 0; x < pdf.width(); ++x)
            inked += dark(pdf, x, y) ? 1 : 0;
    QVERIFY2(inked > 1000, "the PDF shows its boxes");
    const int extra = unmatched(pdf, screen), missing = unmatched(screen, pdf);
    QVERIFY2(extra == 0 && missing == 0,
             qPrintable(QStringLiteral("%1 pixels only in the PDF, %2 only on screen").arg(extra).arg(missing)));
}

QTEST_MAIN(TestPdfOutlines)
#include "tst_pdfoutlines.moc"
