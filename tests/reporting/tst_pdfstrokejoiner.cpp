// The joiner of outline edges: every edge of the boxes is drawn, each stretch
// of a line once, and pieces with a gap between them stay apart.

#include "reporting/PdfStrokeJoiner.h"

#include <QTest>

using karvo::reporting::pdf::Segment;
using karvo::reporting::pdf::StrokeJoiner;

using Segments = std::vector<Segment>;
Q_DECLARE_METATYPE(Segments)

namespace {

QString describe(const Segments &segments)
{
    QStringList parts;
    for (const Segment &s : segments)
        parts << QStringLiteral("%1:%2-%3").arg(s.at).arg(s.from).arg(s.to);
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestPdfStrokeJoiner : public QObject {
    Q_OBJECT
private slots:
    void joinsWhatMeetsOnALine_data();
    void joinsWhatMeetsOnALine();
    void clearStartsAFreshPage();
};

void TestPdfStrokeJoiner::joinsWhatMeetsOnALine_data()
{
    QTest::addColumn<Segments>("added");
    QTest::addColumn<Segments>("joined");
    QTest::newRow("nothing") << Segments{} << Segments{};
    QTest::newRow("cells of a row overlap or touch")
        << Segments{{10, 0, 50}, {10, 49, 100}, {10, 100, 150}} << Segments{{10, 0, 150}};
    QTest::newRow("a gap keeps two pieces")
        << Segments{{10, 0, 40}, {10, 41, 80}} << Segments{{10, 0, 40}, {10, 41, 80}};
    QTest::newRow("top and bottom lines of a row alternate")
        << Segments{{10, 0, 50}, {20, 0, 50}, {10, 49, 100}, {20, 49, 100}} << Segments{{10, 0, 100}, {20, 0, 100}};
    QTest::newRow("a piece bridging one closed earlier")
        << Segments{{10, 0, 40}, {10, 60, 100}, {10, 30, 70}} << Segments{{10, 0, 100}};
    QTest::newRow("pieces in reverse order")
        << Segments{{10, 60, 100}, {10, 0, 40}, {10, 40, 60}} << Segments{{10, 0, 100}};
    QTest::newRow("a piece inside another") << Segments{{5, 0, 100}, {5, 20, 30}} << Segments{{5, 0, 100}};
    QTest::newRow("lines come out in order") << Segments{{30, 0, 10}, {10, 5, 15}, {20, 0, 10}, {10, 0, 4}}
                                             << Segments{{10, 0, 4}, {10, 5, 15}, {20, 0, 10}, {30, 0, 10}};
    // A run of rows: the column lines continue from row to row.
    QTest::newRow("column lines of a run of rows")
        << Segments{{0, 100, 90}, {50, 100, 90}, {0, 90, 80}, {50, 90, 80}, {0, 80, 70}, {50, 80, 70}}
        << Segments{{0, 70, 100}, {50, 70, 100}};
}

void TestPdfStrokeJoiner::joinsWhatMeetsOnALine()
{
    QFETCH(Segments, added);
    QFETCH(Segments, joined);
    // Down lines are added bottom first, so `from` may exceed `to` above;
    // the joiner is given them in order.
    StrokeJoiner joiner;
    for (Segment s : added) {
        if (s.from > s.to)
            std::swap(s.from, s.to);
        joiner.add(s.at, s.from, s.to);
    }
    QCOMPARE(describe(joiner.finish()), describe(joined));
}

void TestPdfStrokeJoiner::clearStartsAFreshPage()
{
    StrokeJoiner joiner;
    joiner.add(10, 0, 50);
    joiner.add(20, 0, 50);
    joiner.finish();
    joiner.clear();
    joiner.add(20, 60, 70);
    QCOMPARE(describe(joiner.finish()), describe(Segments{{20, 60, 70}}));
}

QTEST_APPLESS_MAIN(TestPdfStrokeJoiner)
#include "tst_pdfstrokejoiner.moc"
