// The document's outline: groups that make outline levels give entries,
// nested as the groups are, each pointing at the page and place where the
// group starts, whether it is held back to be kept together, starts a new
// page or has no header of its own. Read back from the PDF by qpdf, an
// independent reader, and compared with where pdftotext finds the group's
// first printed word.

#include "ReportTestKit.h"
#include "support/PdfText.h"

#include "reporting/Exporters.h"
#include "reporting/Generator.h"
#include "reporting/Units.h"
#include "viewer/Printing.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace karvo::reporting;
using namespace karvo::reporting::test;
using karvo::test::PdfBookmark;
using karvo::test::pdfBookmarks;

namespace {

// Quarter types (field G) and dates (field D) over rows printing N; the
// group options go into each group's JSON.
std::unique_ptr<Report> groupedReport(const QByteArray &typeOptions, const QByteArray &dateOptions)
{
    return smallReport(R"("groups": [
        {"name": "gTipo", "field": "G", "outline": "{G}")"
                       + typeOptions + R"(,
         "header": {"name": "hTipo", "height": 5, "items": [
           {"type": "dataText", "name": "tG", "left": 0, "top": 0, "width": 40, "height": 4, "field": "G"}]},
         "footer": {"name": "fTipo", "height": 0}},
        {"name": "gData", "field": "D", "outline": "Dia {D} de {G}")"
                       + dateOptions + R"(,
         "header": {"name": "hData", "height": 5, "items": [
           {"type": "dataText", "name": "tD", "left": 10, "top": 0, "width": 40, "height": 4, "field": "D"}]},
         "footer": {"name": "fData", "height": 0}}],
      "detail": {"name": "detail", "height": 5, "items": [
        {"type": "dataText", "name": "dN", "left": 20, "top": 0, "width": 20, "height": 4, "field": "N"}]})");
}

// Rows: Alfa/d1 (n1-n2), Alfa/d2 (n3-n9), Beta/d3 (n10-n12), Beta/d4 (n13-n17).
std::unique_ptr<MemoryTable> groupedRows()
{
    QStringList rows;
    auto add = [&rows](const char *g, const char *d, int from, int to) {
        for (int n = from; n <= to; ++n)
            rows << QStringLiteral("x,%1,%2,n%3").arg(QLatin1String(g), QLatin1String(d)).arg(n);
    };
    add("Alfa", "d1", 1, 2);
    add("Alfa", "d2", 3, 9);
    add("Beta", "d3", 10, 12);
    add("Beta", "d4", 13, 17);
    return table(QStringLiteral("K,G,D,N"), rows);
}

} // namespace

class TestOutline : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void bookmarksPointWhereGroupsStart_data();
    void bookmarksPointWhereGroupsStart();
    void levelTurnedOffLeavesTheOthers();
    void printedPageRangeKeepsItsEntries();
    void titleErrors_data();
    void titleErrors();
    void unknownFieldStopsGeneration();
};

void TestOutline::bookmarksPointWhereGroupsStart_data()
{
    QTest::addColumn<QByteArray>("typeOptions");
    QTest::addColumn<QByteArray>("dateOptions");
    QTest::addColumn<bool>("hideDateHeader");
    QTest::addColumn<QStringList>("anchors"); // per entry, the word its group's start prints
    const QStringList headers{"Alfa", "d1", "d2", "Beta", "d3", "d4"};
    QTest::newRow("plain") << QByteArray() << QByteArray() << false << headers;
    QTest::newRow("dates kept together") << QByteArray() << QByteArray(R"(, "keepTogether": true)") << false << headers;
    QTest::newRow("types on new pages") << QByteArray(R"(, "newPage": true, "reprintHeader": true)") << QByteArray()
                                        << false << headers;
    QTest::newRow("date headers hidden") << QByteArray() << QByteArray() << true
                                         << QStringList{"Alfa", "n1", "n3", "Beta", "n10", "n13"};
}

void TestOutline::bookmarksPointWhereGroupsStart()
{
    QFETCH(QByteArray, typeOptions);
    QFETCH(QByteArray, dateOptions);
    QFETCH(bool, hideDateHeader);
    QFETCH(QStringList, anchors);
    auto report = groupedReport(typeOptions, dateOptions);
    report->band(QStringLiteral("hData")).visible = !hideDateHeader;
    auto rows = groupedRows();
    report->setRowSource(rows.get());
    std::shared_ptr<Document> doc;
    QTemporaryDir dir;
    const PdfText text = generateAndRead(*report, &doc);
    const QString pdf = dir.filePath(QStringLiteral("outline.pdf"));
    QVERIFY(exportPdf(*doc, pdf).ok());
    QVERIFY(text.pages >= 3);

    const QList<PdfBookmark> marks = pdfBookmarks(pdf, text.pageHeightPt);
    const QStringList titles{"Alfa", "Dia d1 de Alfa", "Dia d2 de Alfa", "Beta", "Dia d3 de Beta", "Dia d4 de Beta"};
    QCOMPARE(marks.size(), titles.size());
    for (int i = 0; i < marks.size(); ++i) {
        QCOMPARE(marks[i].title, titles[i]);
        QCOMPARE(marks[i].level, titles[i].startsWith(QLatin1String("Dia")) ? 1 : 0);
        // The first printing of the anchor word: repeated headers come later.
        const QList<PdfWord> found = text.find(anchors[i]);
        QVERIFY2(!found.isEmpty(), qPrintable(anchors[i]));
        const PdfWord &word = found.first();
        QCOMPARE(marks[i].page, word.page);
        // The destination shows the band the word prints in: its top lies
        // at most a band's height (5 mm) above the word.
        QVERIFY2(marks[i].top <= mmToPt(word.top) + 0.5 && marks[i].top >= mmToPt(word.top - 5),
                 qPrintable(QStringLiteral("%1: destination %2 pt, word at %3 pt")
                                .arg(titles[i])
                                .arg(marks[i].top)
                                .arg(mmToPt(word.top))));
    }
    // The outline the preview's panel shows is the same.
    QCOMPARE(int(doc->outline.size()), titles.size());
    for (std::size_t i = 0; i < doc->outline.size(); ++i)
        QCOMPARE(doc->outline[i].page + 1, marks[int(i)].page);
}

// A level turned off for a run: its groups give no entries, the inner ones
// and the outer ones still do, nested on the outer.
void TestOutline::levelTurnedOffLeavesTheOthers()
{
    auto report = groupedReport(QByteArray(), QByteArray());
    report->group(QStringLiteral("gTipo")).outlineEnabled = false;
    auto rows = groupedRows();
    report->setRowSource(rows.get());
    const auto doc = generate(*report);
    QStringList titles;
    for (const OutlineEntry &e : doc->outline) {
        QCOMPARE(e.level, 0);
        titles << e.title;
    }
    QCOMPARE(titles, (QStringList{"Dia d1 de Alfa", "Dia d2 de Alfa", "Dia d3 de Beta", "Dia d4 de Beta"}));
}

// "Print to file" of pages 2 to 3: entries of groups that start in them
// point at their pages of the new file; a group that started before and
// goes on into them points at its first page; the others are left out.
void TestOutline::printedPageRangeKeepsItsEntries()
{
    auto report = groupedReport(QByteArray(), QByteArray());
    auto rows = groupedRows();
    report->setRowSource(rows.get());
    std::shared_ptr<Document> doc;
    const PdfText whole = generateAndRead(*report, &doc);
    QVERIFY(whole.pages >= 4);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("paginas.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setFromTo(2, 3);
    const ExportResult r = printDocument(*doc, printer);
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(readPdf(pdf).pages, 2);

    // Expected from where pdftotext finds each group's header in the whole document.
    struct Group {
        QString title, anchor;
        int level;
    };
    const QList<Group> groups{{"Alfa", "Alfa", 0}, {"Dia d1 de Alfa", "d1", 1}, {"Dia d2 de Alfa", "d2", 1},
                              {"Beta", "Beta", 0}, {"Dia d3 de Beta", "d3", 1}, {"Dia d4 de Beta", "d4", 1}};
    QList<int> starts;
    for (const Group &g : groups)
        starts << whole.find(g.anchor).first().page;
    QStringList expected;
    for (int i = 0; i < groups.size(); ++i) {
        // A group lasts until the next one of its level or an outer one starts.
        int end = whole.pages;
        for (int j = i + 1; j < groups.size(); ++j)
            if (groups[j].level <= groups[i].level) {
                end = starts[j];
                break;
            }
        if (starts[i] > 3 || end < 2)
            continue;
        expected << QStringLiteral("%1@%2").arg(groups[i].title).arg(std::max(starts[i], 2) - 1);
    }
    QStringList got;
    for (const PdfBookmark &b : pdfBookmarks(pdf, whole.pageHeightPt))
        got << QStringLiteral("%1@%2").arg(b.title).arg(b.page);
    QCOMPARE(got, expected);
    QVERIFY(expected.size() < groups.size()); // the range leaves some out
}

void TestOutline::titleErrors_data()
{
    QTest::addColumn<QByteArray>("outline");
    QTest::addColumn<QString>("message");
    QTest::newRow("unclosed brace") << QByteArray(R"("Dia {D")") << "a field's brace is not closed";
    QTest::newRow("empty field") << QByteArray(R"("Dia {}")") << "empty field name";
    QTest::newRow("lone closing brace") << QByteArray(R"("Dia } {D}")") << "closing brace without its opening one";
    QTest::newRow("not a text") << QByteArray("12") << "outline: a text is expected";
}

void TestOutline::titleErrors()
{
    QFETCH(QByteArray, outline);
    QFETCH(QString, message);
    try {
        smallReport(R"("groups": [{"name": "gData", "field": "D", "outline": )" + outline + R"(,
             "header": {"name": "hData", "height": 5}, "footer": {"name": "fData", "height": 0}}])");
        QFAIL("the layout loaded");
    } catch (const LayoutError &e) {
        const QString what = QString::fromStdString(e.what());
        QVERIFY2(what.contains(message) && what.contains(QLatin1String("groups[0]")), qPrintable(what));
    }
}

void TestOutline::unknownFieldStopsGeneration()
{
    auto report = groupedReport(QByteArray(), QByteArray());
    report->group(QStringLiteral("gData")).outline = QStringLiteral("Dia {DATA_SAIDA}");
    auto rows = groupedRows();
    report->setRowSource(rows.get());
    try {
        generate(*report);
        QFAIL("generated");
    } catch (const LayoutError &e) {
        QVERIFY2(QString::fromStdString(e.what()).contains(QLatin1String("gData: outline: no field named DATA_SAIDA")),
                 e.what());
    }
}

QTEST_MAIN(TestOutline)
#include "tst_outline.moc"
