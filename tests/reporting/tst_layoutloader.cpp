// Layout files: clear errors for malformed ones, a layout written as a base
// plus its differences, and look-ups by name.

#include "reporting/LayoutLoader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace karvo::reporting;

namespace {

// The report text is pasted in unparsed between a valid format and version, so a case built with
// it gets past those two checks and any error comes from inside "report". Cases about the format
// or version themselves have to spell out their whole JSON.
QByteArray envelope(const QByteArray &report)
{
    return R"({"format": "karvo-report-layout", "version": 1, "report": )" + report + "}";
}

// Both the look-up tests and the extends tests lean on these names and numbers, so a change here
// has to be carried into their expectations. An item inside a region gives its top in the same
// coordinates as the region does: stripText at 21 in strip at 20 sits 1 mm below the strip's upper
// edge.
const QByteArray kBase = envelope(R"({
  "name": "base", "page": {"paper": "A4", "margins": 6.35},
  "pageHeader": {"name": "header", "height": 50, "items": [
    {"type": "image", "name": "logo", "left": 0, "top": 1.06, "width": 48.95, "height": 16.4},
    {"type": "region", "name": "strip", "left": 0, "top": 20, "width": 100, "height": 7, "items": [
      {"type": "label", "name": "stripText", "left": 2, "top": 21, "width": 20, "height": 4, "text": "Pedido:"}]}]},
  "groups": [{"name": "byDate", "field": "DATA", "newPage": true,
              "header": {"name": "dateHeader", "height": 8.73},
              "footer": {"name": "dateFooter", "height": 4.5}}],
  "detail": {"name": "rows", "height": 3.44, "items": [
    {"type": "dataText", "name": "weight", "left": 83.22, "top": 0, "width": 18.99, "height": 3.44, "field": "PESO",
     "format": "#,0.000;-#,0.000", "font": "bold 9"}]},
  "summary": {"name": "summary", "height": 10.85, "items": [
    {"type": "subReport", "name": "legend", "left": 0, "top": 5.82, "width": 197.3, "height": 5.03,
     "report": {"name": "legendReport", "detail": {"name": "legendRows", "height": 4.76, "items": [
       {"type": "label", "name": "legendCaption", "left": 0, "top": 0, "width": 20, "height": 4,
        "text": "Traseiro Serrote"}]}}}]}
})");

} // namespace

// QtTest runs each private slot as a test and pairs a test with its rows by name: malformed_data
// feeds malformed, and extendsErrors_data feeds extendsErrors. Renaming one of a pair without the
// other leaves the test without its rows.
class TestLayoutLoader : public QObject {
    Q_OBJECT
private slots:
    void malformed_data();
    void malformed();
    void pageSetupAtItsLimitsLoads();
    void syntaxErrorGivesLineAndColumn();
    void extendsAppliesDifferences();
    void extendsErrors_data();
    void extendsErrors();
    void lookUpByName();
    void itemsLoadTheirProperties();
};

void TestLayoutLoader::malformed_data()
{
    // The column names and types must match the QFETCH calls in malformed(), which look them up by
    // name at run time. The message holds the text that follows "bad.json: ".
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    QTest::newRow("not an object") << QByteArray("[1, 2]") << "(top): the layout must be an object";
    QTest::newRow("wrong format") << QByteArray(R"({"format": "other", "version": 1})")
                                  << "format: \"karvo-report-layout\" is expected";
    QTest::newRow("unknown version") << QByteArray(R"({"format": "karvo-report-layout", "version": 2})")
                                     << "version: only version 1 is known";
    // An error's path gives the position in the JSON, with the name in brackets where the message
    // carries it: items[0] (lbl). A bad type or a missing required key is reported with the bare
    // position, as the next cases show.
    QTest::newRow("unknown item key") << envelope(R"({"name": "r", "detail": {"name": "d", "height": 5, "items": [
             {"type": "label", "name": "lbl", "colour": "#000000"}]}})")
                                      << "report/detail (d)/items[0] (lbl): unknown key \"colour\"";
    // The expected text stops after the first two type names. It is compared as a prefix, so the
    // rest of the list can grow without touching this row.
    QTest::newRow("unknown item type") << envelope(
        R"({"name": "r", "detail": {"name": "d", "items": [{"type": "lable", "name": "x"}]}})")
                                       << "report/detail (d)/items[0]/type: \"lable\" is not one of label, dataText";
    // The error points at the second holder of the name, items[1], not at the first.
    QTest::newRow("name used twice") << envelope(R"({"name": "r", "detail": {"name": "d", "items": [
             {"type": "label", "name": "x"}, {"type": "label", "name": "x"}]}})")
                                     << "report/detail (d)/items[1]: the name \"x\" is used twice";
    QTest::newRow("data text without field")
        << envelope(R"({"name": "r", "detail": {"name": "d", "items": [{"type": "dataText", "name": "x"}]}})")
        << "report/detail (d)/items[0]: a \"field\" is required";
    QTest::newRow("bad colour") << envelope(
        R"({"name": "r", "detail": {"name": "d", "items": [{"type": "rectangle", "name": "x", "fill": "grayish"}]}})")
                                << "report/detail (d)/items[0] (x)/fill: not a colour: \"grayish\"";
    // Lengths are plain JSON numbers, so a quoted value is refused even when it starts with
    // digits.
    QTest::newRow("height is text") << envelope(R"({"name": "r", "detail": {"name": "d", "height": "5mm"}})")
                                    << "report/detail (d)/height: a number is expected";
    QTest::newRow("negative width") << envelope(
        R"({"name": "r", "detail": {"name": "d", "items": [{"type": "label", "name": "x", "width": -1}]}})")
                                    << "report/detail (d)/items[0] (x): width and height cannot be negative";
    // The key alone is refused on a label; the empty array shows that the check does not depend on
    // there being items in it.
    QTest::newRow("items outside a region")
        << envelope(R"({"name": "r", "detail": {"name": "d", "items": [{"type": "label", "name": "x", "items": []}]}})")
        << "report/detail (d)/items[0] (x)/items: only a region holds items";
    QTest::newRow("sub-report without report")
        << envelope(R"({"name": "r", "summary": {"name": "s", "items": [{"type": "subReport", "name": "x"}]}})")
        << "report/summary (s)/items[0]: a sub-report needs its \"report\"";
    QTest::newRow("bad font word") << envelope(
        R"({"name": "r", "detail": {"name": "d", "items": [{"type": "label", "name": "x", "font": "heavy 9"}]}})")
                                   << "report/detail (d)/items[0] (x)/font: unknown font word \"heavy\"";
    // Page set-up: nothing to print on must not load.
    QTest::newRow("paper of zero width") << envelope(R"({"name": "r", "page": {"paper": [0, 297]}})")
                                         << "report/page/paper: width and height must be positive";
    QTest::newRow("paper of negative height") << envelope(R"({"name": "r", "page": {"paper": [210, -297]}})")
                                              << "report/page/paper: width and height must be positive";
    QTest::newRow("negative margin") << envelope(R"({"name": "r", "page": {"margins": [6, 6, -1, 6]}})")
                                     << "report/page/margins: margins cannot be negative";
    // Margins are listed left, top, right, bottom. Here 50 + 50 equals the paper's 100 mm width
    // and leaves exactly zero, which is already too little.
    QTest::newRow("margins as wide as the paper")
        << envelope(R"({"name": "r", "page": {"paper": [100, 100], "margins": [50, 0, 50, 0]}})")
        << "report/page/margins: the margins leave no printable area on a 100 x 100 mm page";
    // No paper is given, and the default turned on its side is 297 x 210 mm. The margins take 110
    // + 105 = 215 mm of height, which would fit in 297 but not in 210, so this fails only if the
    // check uses the turned page.
    QTest::newRow("margins taller than the turned page")
        << envelope(R"({"name": "r", "page": {"orientation": "landscape", "margins": [0, 110, 0, 105]}})")
        << "report/page/margins: the margins leave no printable area on a 297 x 210 mm page";
    // A group has to give its footer object as well as its header; one without the other does not
    // load.
    QTest::newRow("group without footer")
        << envelope(R"({"name": "r", "groups": [{"name": "g", "field": "F", "header": {"name": "h"}}]})")
        << "report/groups[0]/footer: an object is expected";
}

void TestLayoutLoader::malformed()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    try {
        // The second argument is only the name put in front of messages, and no bad.json exists on
        // disk. The third is the folder where a base layout would be sought, which these cases do
        // not use.
        LayoutLoader::loadJson(json, QStringLiteral("bad.json"), QStringLiteral("."));
        QFAIL("a malformed layout loaded");
    } catch (const LayoutError &e) {
        const QString what = QString::fromStdString(e.what());
        // Comparing the start pins down the file name, the path and the reason, and leaves the
        // message free to say more after them.
        QVERIFY2(what.startsWith(QStringLiteral("bad.json: ") + message), qPrintable(what));
    }
}

void TestLayoutLoader::pageSetupAtItsLimitsLoads()
{
    // No margins, and margins that leave a sliver, are still a page.
    auto r = LayoutLoader::loadJson(envelope(R"({"name": "r", "page": {"paper": [100, 50], "margins": 0}})"),
                                    QStringLiteral("edge.json"), QStringLiteral("."));
    // A single number sets all four margins, so with 0 the whole 100 mm width is printable.
    QCOMPARE(r->page.printableWidth(), 100.0);
    r = LayoutLoader::loadJson(envelope(R"({"name": "r", "page": {"paper": [100, 50], "margins": [49, 24, 50, 25]}})"),
                               QStringLiteral("edge.json"), QStringLiteral("."));
    // The width left is 100 - 49 - 50 = 1 mm and the height is 50 - 24 - 25 = 1 mm. Together with
    // the zero-width case in malformed_data() this fixes the limit: anything left must be above
    // zero.
    QCOMPARE(r->page.printableWidth(), 1.0);
    QCOMPARE(r->page.printableHeight(), 1.0);
}

void TestLayoutLoader::syntaxErrorGivesLineAndColumn()
{
    // The doubled comma is on the third line of the text. A syntax error has no path yet, so its
    // message carries line and column right after the file name; the check below fixes the line
    // and leaves the column open.
    const QByteArray json = "{\n  \"format\": \"karvo-report-layout\",\n  \"version\": 1,,\n}";
    try {
        LayoutLoader::loadJson(json, QStringLiteral("bad.json"), QStringLiteral("."));
        QFAIL("a malformed layout loaded");
    } catch (const LayoutError &e) {
        const QString what = QString::fromStdString(e.what());
        QVERIFY2(what.startsWith(QStringLiteral("bad.json:3:")), qPrintable(what));
    }
}

void TestLayoutLoader::extendsAppliesDifferences()
{
    QTemporaryDir dir;
    QFile base(dir.filePath(QStringLiteral("v6.json")));
    QVERIFY(base.open(QIODevice::WriteOnly));
    base.write(kBase);
    // Closing flushes the buffered text to disk, so the loader opens a complete file below.
    base.close();
    // One "overrides" object reaches items, a region, a group and a band, each found by name
    // alone, even legendCaption inside the sub-report's own report. The keys of "add" name the
    // band or region that receives the new items, and "remove" lists items by name.
    const QByteArray v8 = R"({"format": "karvo-report-layout", "version": 1, "extends": "v6.json",
      "page": {"margins": [10, 6.35, 10, 6.35]},
      "overrides": {
        "logo": {"top": 0.13},
        "strip": {"top": 0},
        "legendCaption": {"text": "Traseiro"},
        "byDate": {"newPage": false, "keepTogether": true},
        "summary": {"height": 35.45, "stretch": true}},
      "add": {
        "summary": [{"type": "memo", "name": "note", "left": 1.87, "top": 22.67, "width": 193.46, "height": 9.96,
                     "field": "OBS", "stretch": true}],
        "strip": [{"type": "dataText", "name": "order", "left": 14.65, "top": 1.62, "width": 21.43, "height": 4,
                   "field": "NUMERO_PEDIDO"}]},
      "remove": ["weight"]})";
    // The derived layout is passed in memory and only its base is read from disk, with "v6.json"
    // resolved against the temporary folder given here.
    const auto r = LayoutLoader::loadJson(v8, QStringLiteral("v8.json"), dir.path());
    QCOMPARE(r->name(), QStringLiteral("base"));
    QCOMPARE(r->page.marginLeft, 10.0);
    QCOMPARE(r->page.marginTop, 6.35);
    QCOMPARE(r->item(QStringLiteral("logo")).top(), 0.13);
    // The override of logo gave only its top, so the width must still be the base's.
    QCOMPARE(r->item(QStringLiteral("logo")).width(), 48.95);
    // Moving the region moved the item it holds.
    QCOMPARE(r->item(QStringLiteral("strip")).top(), 0.0);
    // The strip went from 20 to 0, a shift of -20, so the label went from 21 to 1 and kept its
    // distance from the strip's edge.
    QCOMPARE(r->item(QStringLiteral("stripText")).top(), 1.0);
    QCOMPARE(r->item(QStringLiteral("legendCaption")).text, QStringLiteral("Traseiro"));
    QVERIFY(!r->group(QStringLiteral("byDate")).newPage);
    QVERIFY(r->group(QStringLiteral("byDate")).keepTogether);
    QCOMPARE(r->band(QStringLiteral("summary")).height, 35.45);
    QVERIFY(r->band(QStringLiteral("summary")).stretch);
    QCOMPARE(r->item(QStringLiteral("note")).kind(), ItemKind::Memo);
    // The two are stripText from the base and order from "add": an addition joins what the region
    // already holds and does not replace it.
    QCOMPARE(r->item(QStringLiteral("strip")).children.size(), std::size_t(2));
    QVERIFY(!r->findItem(QStringLiteral("weight")));
}

void TestLayoutLoader::extendsErrors_data()
{
    // Each fragment must start with its opening brace and hold at least one member, because
    // extendsErrors() inserts the common keys, ending in a comma, right after that brace.
    QTest::addColumn<QByteArray>("derived");
    QTest::addColumn<QString>("message");
    QTest::newRow("override of an unknown name")
        << QByteArray(R"({"overrides": {"ppNothing": {"top": 1}}})") << "overrides/ppNothing: nothing named";
    QTest::newRow("override with a bad value")
        << QByteArray(R"({"overrides": {"logo": {"top": "x"}}})") << "overrides/logo/top: a number is expected";
    QTest::newRow("override changing the type") << QByteArray(R"({"overrides": {"logo": {"type": "label"}}})")
                                                << "overrides/logo: \"type\" cannot be overridden";
    // The base's logo is in the page header and the new item goes into the summary, so names must
    // be unique over the whole report and not just within a band.
    QTest::newRow("addition reusing a name")
        << QByteArray(R"({"add": {"summary": [{"type": "label", "name": "logo"}]}})")
        << "add/summary[0]: the name \"logo\" is used twice";
    QTest::newRow("addition into a non-region")
        << QByteArray(R"({"add": {"logo": []}})") << "add/logo: \"logo\" is not a region";
    QTest::newRow("removal of an unknown item")
        << QByteArray(R"({"remove": ["ghost"]})") << "remove[0]: no item named \"ghost\"";
    // Margins of 105 on each side use up the 210 mm width. The paper size comes from the base, so
    // the check has to run on the merged page set-up and not on the derived layout alone.
    QTest::newRow("margins that eat the base's page")
        << QByteArray(R"({"page": {"margins": 105}})")
        << "page/margins: the margins leave no printable area on a 210 x 297 mm page";
    QTest::newRow("report given with extends")
        << QByteArray(R"({"report": {}})") << "report: unknown key in a layout that extends another";
}

void TestLayoutLoader::extendsErrors()
{
    QFETCH(QByteArray, derived);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QFile base(dir.filePath(QStringLiteral("v6.json")));
    QVERIFY(base.open(QIODevice::WriteOnly));
    base.write(kBase);
    base.close();
    QByteArray json = derived;
    // Position 1 is just after the opening brace, so {"remove": ["ghost"]} becomes {"format": ...,
    // "extends": "v6.json", "remove": ["ghost"]}.
    json.insert(1, R"("format": "karvo-report-layout", "version": 1, "extends": "v6.json", )");
    try {
        LayoutLoader::loadJson(json, QStringLiteral("v8.json"), dir.path());
        QFAIL("a malformed layout loaded");
    } catch (const LayoutError &e) {
        const QString what = QString::fromStdString(e.what());
        // Errors in the differences are reported under the derived file's name, with paths that
        // start at its own top-level keys.
        QVERIFY2(what.startsWith(QStringLiteral("v8.json: ") + message), qPrintable(what));
    }
    // A base that cannot be read is named in the message.
    try {
        LayoutLoader::loadJson(R"({"format": "karvo-report-layout", "version": 1, "extends": "missing.json"})",
                               QStringLiteral("v8.json"), dir.path());
        QFAIL("a layout extending a missing file loaded");
    } catch (const LayoutError &e) {
        QVERIFY2(QString::fromStdString(e.what()).contains(QStringLiteral("missing.json")), e.what());
    }
    // A base that is a device (an endless stream) is refused, not read.
    try {
        LayoutLoader::loadJson(R"({"format": "karvo-report-layout", "version": 1, "extends": "/dev/zero"})",
                               QStringLiteral("v8.json"), dir.path());
        QFAIL("a layout extending a device loaded");
    } catch (const LayoutError &e) {
        QVERIFY2(QString::fromStdString(e.what()).contains(QStringLiteral("not a regular file")), e.what());
    }
}

void TestLayoutLoader::lookUpByName()
{
    const auto r = LayoutLoader::loadJson(kBase, QStringLiteral("v6.json"), QStringLiteral("."));
    // Items inside regions and inside a sub-report's child report are found too.
    QCOMPARE(r->item(QStringLiteral("stripText")).text, QStringLiteral("Pedido:"));
    QCOMPARE(r->item(QStringLiteral("legendCaption")).text, QStringLiteral("Traseiro Serrote"));
    QCOMPARE(r->band(QStringLiteral("legendRows")).height, 4.76);
    // The JSON gives no kind for a band; it follows from where the band stands, here under
    // "header" of a group.
    QCOMPARE(r->band(QStringLiteral("dateHeader")).kind(), BandKind::GroupHeader);
    QCOMPARE(r->group(QStringLiteral("byDate")).field, QStringLiteral("DATA"));
    // The two look-ups differ on an unknown name: findItem() gives a null result to test, while
    // item() throws.
    QVERIFY(!r->findItem(QStringLiteral("nothing")));
    QVERIFY_THROWS_EXCEPTION(LayoutError, r->item(QStringLiteral("nothing")));
    // The unknown band is reported when the handler is registered, before anything is printed, so
    // a misspelt name shows up early.
    QVERIFY_THROWS_EXCEPTION(LayoutError, r->onBeforePrint(QStringLiteral("noBand"), [](Band &) {}));
}

void TestLayoutLoader::itemsLoadTheirProperties()
{
    const auto r = LayoutLoader::loadJson(kBase, QStringLiteral("v6.json"), QStringLiteral("."));
    const Item &w = r->item(QStringLiteral("weight"));
    QCOMPARE(w.kind(), ItemKind::DataText);
    QCOMPARE(w.field, QStringLiteral("PESO"));
    QCOMPARE(w.displayFormat, QStringLiteral("#,0.000;-#,0.000"));
    // The item's "bold 9" sets the weight and size; the family is not given, so Arial is the
    // default. The extra brackets keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(w.font, (FontSpec{QStringLiteral("Arial"), 9, true, false}));
    QCOMPARE(w.left(), 83.22);
    QCOMPARE(r->page.pageWidth(), 210.0);
    // The single margin of 6.35 is taken off both sides: 210 - 12.7 = 197.3 mm, the width the
    // legend sub-report is given in the base.
    QCOMPARE(r->page.printableWidth(), 210 - 2 * 6.35);
    // The base names no printer, so this is the value a layout gets by default.
    QCOMPARE(r->page.printerName, QStringLiteral("Default"));
    const Item &legend = r->item(QStringLiteral("legend"));
    QVERIFY(legend.child);
    QCOMPARE(legend.child->name(), QStringLiteral("legendReport"));
}

// This main creates a QCoreApplication and needs no display, so the tests here cannot use anything
// that requires a GUI application.
QTEST_GUILESS_MAIN(TestLayoutLoader)
#include "tst_layoutloader.moc"
