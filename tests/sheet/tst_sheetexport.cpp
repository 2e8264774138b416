// The spreadsheet writer: what an independent reader (openpyxl for XLSX,
// plain text for CSV) finds in the files, value by value. Files that cannot
// be written: tests/reliability/tst_falhas_impressao.
#include "sheet/SheetExport.h"
#include "support/SheetReader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <clocale>

using namespace karvo::reporting;
using karvo::test::CsvFile;

namespace {

using K = SheetColumn;

// A small table with each kind of value, a null, and texts a CSV must quote.
struct Fixture {
    // The names given here are the ones each SheetColumn below looks up, so a name changed in one
    // place must change in the other; an unknown name makes the export fail, as
    // missingColumnIsRefused shows.
    MemoryTable rows{{QStringLiteral("NOME"), QStringLiteral("QTD"), QStringLiteral("PESO"), QStringLiteral("DIA"),
                      QStringLiteral("MOMENTO"), QStringLiteral("CODIGO")}};
    // Each entry gives the caption, the table column it reads, the kind and the decimals. Peso
    // asks for three decimals, so 1234.5 is expected as 1234,500 in the CSV.
    QList<SheetColumn> columns{
        {QStringLiteral("Nome"), QStringLiteral("NOME"), K::Text, 0, 20},
        {QStringLiteral("Qtd"), QStringLiteral("QTD"), K::Integer, 0, 8},
        {QStringLiteral("Peso (kg)"), QStringLiteral("PESO"), K::Decimal, 3, 12},
        {QStringLiteral("Dia"), QStringLiteral("DIA"), K::Date, 0, 12},
        {QStringLiteral("Momento"), QStringLiteral("MOMENTO"), K::DateTime, 0, 18},
        {QStringLiteral("Código"), QStringLiteral("CODIGO"), K::Integer, 0, 8},
    };
    // Three rows: one with every column filled, one with negative numbers and awkward text, one
    // mostly null. The tests compare these values literally and count four rows with the captions,
    // so a change here must be carried into their expectations.
    Fixture()
    {
        // One moment goes into both DIA and MOMENTO, so the same value shows that a Date column
        // drops the time and a DateTime column keeps it.
        const QDateTime m(QDate(2026, 3, 2), QTime(14, 5, 9));
        rows.addRow({QStringLiteral("Traseiro; Serrote"), qlonglong(12), 1234.5, m, m, QStringLiteral("0042")});
        rows.addRow({QStringLiteral("Cliente \"Boi Gordo\"\nFilial"), qlonglong(-3), -0.125, QVariant(), QVariant(),
                     QStringLiteral("sem código")});
        // One second before midnight on the last day of the year: a date that was rounded instead
        // of cut would come out as 1 January 2027.
        rows.addRow(
            {QVariant(), QVariant(), 7.0, QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), QVariant(), qlonglong(5)});
    }
    // The sheet gets the address of rows, so the Fixture must stay alive until the export has
    // finished.
    Sheet sheet() { return {QStringLiteral("Dados"), columns, &rows}; }
};

// An empty cell is JSON null and turns into an empty object here, which then reads as "" or 0.0.
// Tests for empty cells therefore ask the row itself with isNull().
QJsonObject cell(const QJsonArray &row, int column) { return row.at(column).toObject(); }

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name, which then runs once per row. Tests that write files do so in their own
// QTemporaryDir, so they leave nothing to each other.
class TestSheetExport : public QObject {
    Q_OBJECT
private slots:
    void numberFormats_data();
    void numberFormats();
    void xlsxHoldsTypedValues_data();
    void xlsxHoldsTypedValues();
    void xlsxSheetsInOrderWithCaptions();
    void csvAsABrazilianSpreadsheetReadsIt();
    void csvNumbersAndDates_data();
    void csvNumbersAndDates();
    void missingColumnIsRefused();
};

void TestSheetExport::numberFormats_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("format");
    // The part before the semicolon formats positive numbers, the part after it negative ones.
    // Three decimals give three zeros after the point.
    QTest::newRow("weight") << int(K::Decimal) << 3 << "#,##0.000;-#,##0.000";
    QTest::newRow("whole decimal") << int(K::Decimal) << 0 << "#,##0;-#,##0";
    QTest::newRow("integer") << int(K::Integer) << 0 << "0";
    QTest::newRow("date") << int(K::Date) << 0 << "dd/mm/yyyy";
    QTest::newRow("date and time") << int(K::DateTime) << 0 << "dd/mm/yyyy hh:mm:ss";
    QTest::newRow("text") << int(K::Text) << 0 << "";
}

void TestSheetExport::numberFormats()
{
    QFETCH(int, kind);
    QFETCH(int, decimals);
    QFETCH(QString, format);
    // Only kind and decimals are set, since the expected format has to follow from these two
    // alone.
    SheetColumn column;
    column.kind = SheetColumn::Kind(kind);
    column.decimals = decimals;
    QCOMPARE(sheetNumberFormat(column), format);
}

// The process's locale as the program runs it: C, or set from a Brazilian
// desktop's environment (Qt does so on Unix), whose decimal character is
// a comma.
void TestSheetExport::xlsxHoldsTypedValues_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::newRow("C") << QByteArray("C");
    QTest::newRow("pt_BR.UTF-8") << QByteArray("pt_BR.UTF-8");
}

void TestSheetExport::xlsxHoldsTypedValues()
{
    QFETCH(QByteArray, locale);
    // A build without the writer fails here instead of skipping, so the lack shows up in the test
    // result.
    if (!xlsxAvailable())
        QFAIL("this build has no XLSX writer (libxlsxwriter-dev missing)");
    // A null locale only asks for the current one. The text is copied because a later setlocale
    // may overwrite the buffer it returns.
    const QByteArray before = setlocale(LC_ALL, nullptr);
    // QFAIL and QCOMPARE leave the function early; the guard puts the locale back on those paths
    // too, so later tests do not run under the wrong one.
    const auto restore = qScopeGuard([&] { setlocale(LC_ALL, before.constData()); });
    // setlocale returns null and changes nothing when the locale is not installed; going on would
    // test the previous locale under this row's name.
    if (!setlocale(LC_ALL, locale.constData()))
        QFAIL(qPrintable(
            QStringLiteral("locale %1 missing (scripts/install-deps generates it)").arg(QString::fromLatin1(locale))));
    Fixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dados.xlsx"));
    const ExportResult result = exportXlsx({f.sheet()}, path);
    QVERIFY2(result.ok(), qPrintable(result.message));
    const QList<QJsonArray> rows = karvo::test::xlsxRows(karvo::test::readXlsx(path), QStringLiteral("Dados"));
    // The caption row and the three rows of the fixture; data therefore starts at rows[1].
    QCOMPARE(rows.size(), 4);

    const QJsonArray first = rows[1];
    // In a cell, "t" is the type (s text, n number, d date), "v" the value and "f" the number
    // format.
    QCOMPARE(cell(first, 0).value("t").toString(), "s");
    QCOMPARE(cell(first, 0).value("v").toString(), "Traseiro; Serrote");
    QCOMPARE(cell(first, 1).value("t").toString(), "n");
    QCOMPARE(cell(first, 1).value("v").toDouble(), 12.0);
    QCOMPARE(cell(first, 1).value("f").toString(), "0");
    // The file must hold 1234.5 under both locales. Numbers in the XML of a workbook take a point,
    // so one printed with the comma of pt_BR would not read back as this value.
    QCOMPARE(cell(first, 2).value("v").toDouble(), 1234.5);
    QCOMPARE(cell(first, 2).value("f").toString(), "#,##0.000;-#,##0.000");
    // A date column drops the time of day; a date-time column keeps it.
    QCOMPARE(cell(first, 3).value("t").toString(), "d");
    QCOMPARE(cell(first, 3).value("v").toString(), "2026-03-02T00:00:00");
    QCOMPARE(cell(first, 3).value("f").toString(), "dd/mm/yyyy");
    QCOMPARE(cell(first, 4).value("v").toString(), "2026-03-02T14:05:09");
    // A number held as text is written as the number.
    QCOMPARE(cell(first, 5).value("t").toString(), "n");
    // The fixture holds the text "0042"; as a number it loses its leading zeros.
    QCOMPARE(cell(first, 5).value("v").toDouble(), 42.0);

    const QJsonArray second = rows[2];
    QCOMPARE(cell(second, 0).value("v").toString(), "Cliente \"Boi Gordo\"\nFilial");
    QCOMPARE(cell(second, 2).value("v").toDouble(), -0.125);
    QVERIFY(second.at(3).isNull()); // nulls stay empty cells
    QVERIFY(second.at(4).isNull());
    // A text that is no number stays text in a number column.
    QCOMPARE(cell(second, 5).value("t").toString(), "s");
    QCOMPARE(cell(second, 5).value("v").toString(), "sem código");

    QVERIFY(rows[3].at(0).isNull());
    // 23:59:59 is cut to midnight of the same day, not rounded up to the next.
    QCOMPARE(cell(rows[3], 3).value("v").toString(), "2026-12-31T00:00:00");
    QCOMPARE(cell(rows[3], 5).value("v").toDouble(), 5.0);
}

void TestSheetExport::xlsxSheetsInOrderWithCaptions()
{
    Fixture f;
    MemoryTable filters({QStringLiteral("F"), QStringLiteral("V")});
    filters.addRow({QStringLiteral("Linha Produção:"), QStringLiteral("(10) Desossa")});
    // These columns give only a caption and a table column; kind and decimals stay at their
    // defaults.
    const Sheet first{QStringLiteral("Filtros"),
                      {{QStringLiteral("Filtro"), QStringLiteral("F")}, {QStringLiteral("Valor"), QStringLiteral("V")}},
                      &filters};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dados.xlsx"));
    // The order of this list is the order expected of the sheets in the workbook.
    QVERIFY(exportXlsx({first, f.sheet()}, path).ok());
    const QJsonObject book = karvo::test::readXlsx(path);
    const QJsonArray sheets = book.value("sheets").toArray();
    QCOMPARE(sheets.size(), 2);
    QCOMPARE(sheets[0].toObject().value("name").toString(), "Filtros");
    QCOMPARE(sheets[1].toObject().value("name").toString(), "Dados");
    // The caption row stays in view.
    QCOMPARE(sheets[1].toObject().value("frozen").toString(), "A2");
    const QList<QJsonArray> rows = karvo::test::xlsxRows(book, QStringLiteral("Dados"));
    QStringList captions;
    for (const QJsonValue &c : rows[0])
        captions << c.toObject().value("v").toString();
    QCOMPARE(captions, QStringList({"Nome", "Qtd", "Peso (kg)", "Dia", "Momento", "Código"}));
    // Row 1 is the first one under the captions, and column 1 is Valor.
    QCOMPARE(cell(karvo::test::xlsxRows(book, QStringLiteral("Filtros"))[1], 1).value("v").toString(), "(10) Desossa");
}

void TestSheetExport::csvAsABrazilianSpreadsheetReadsIt()
{
    Fixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dados.csv"));
    const ExportResult result = exportCsv(f.sheet(), path);
    QVERIFY2(result.ok(), qPrintable(result.message));
    const CsvFile csv = karvo::test::readCsv(path);
    QVERIFY(csv.byteOrderMark);
    // Only line ends outside quotes count for this flag, so the bare line feed inside the second
    // record's client name does not clear it.
    QVERIFY(csv.crlf);
    QCOMPARE(csv.records.size(), 4);
    QCOMPARE(csv.records[0], QStringList({"Nome", "Qtd", "Peso (kg)", "Dia", "Momento", "Código"}));
    QCOMPARE(csv.records[1],
             QStringList({"Traseiro; Serrote", "12", "1234,500", "02/03/2026", "02/03/2026 14:05:09", "42"}));
    QCOMPARE(csv.records[2], QStringList({"Cliente \"Boi Gordo\"\nFilial", "-3", "-0,125", "", "", "sem código"}));
    QCOMPARE(csv.records[3], QStringList({"", "", "7,000", "31/12/2026", "", "5"}));
    // Quoting only where a field needs it.
    QFile raw(path);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // readCsv removes the quotes, so a file with every field quoted would pass the checks above;
    // only the raw bytes show the difference.
    const QByteArray bytes = raw.readAll();
    QVERIFY(bytes.contains("\"Traseiro; Serrote\";12;1234,500;"));
    // Inside a quoted field each quote is doubled, and the line break stays a bare line feed.
    QVERIFY(bytes.contains("\"Cliente \"\"Boi Gordo\"\"\nFilial\";-3;"));
}

void TestSheetExport::csvNumbersAndDates_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("weight rounds to three") << int(K::Decimal) << 3 << QVariant(12.3456) << "12,346";
    QTest::newRow("large weight, no thousands") << int(K::Decimal) << 3 << QVariant(1234567.5) << "1234567,500";
    // The value does not fit in 32 bits, so a conversion through int would show.
    QTest::newRow("integer") << int(K::Integer) << 0 << QVariant(qlonglong(123456789012)) << "123456789012";
    // A fraction is kept even though the column is an integer one, instead of being rounded to 2
    // or 3.
    QTest::newRow("fraction in an integer column") << int(K::Integer) << 0 << QVariant(2.5) << "2,5";
    QTest::newRow("number text") << int(K::Integer) << 0 << QVariant(QStringLiteral(" 17 ")) << "17";
    QTest::newRow("date from date-time") << int(K::Date) << 0 << QVariant(QDateTime(QDate(2026, 1, 5), QTime(8, 0)))
                                         << "05/01/2026";
    // The expected text includes the quotes because the test compares bytes, not parsed fields.
    QTest::newRow("text with a semicolon") << int(K::Text) << 0 << QVariant(QStringLiteral("a;b")) << "\"a;b\"";
    QTest::newRow("null") << int(K::Decimal) << 3 << QVariant() << "";
}

// Each value is exported alone in a table of one row and one column, so the whole file can be
// compared byte by byte: mark, caption line, value line. For a null the value line is just CR LF.
void TestSheetExport::csvNumbersAndDates()
{
    QFETCH(int, kind);
    QFETCH(int, decimals);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    MemoryTable rows({QStringLiteral("V")});
    rows.addRow({value});
    // The caption V can follow \xBF directly in the expected bytes because it is no hex digit; a
    // caption starting with A to F would be read as part of the escape.
    const Sheet sheet{QStringLiteral("S"),
                      {{QStringLiteral("V"), QStringLiteral("V"), SheetColumn::Kind(kind), decimals}},
                      &rows};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("v.csv"));
    QVERIFY(exportCsv(sheet, path).ok());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The byte-order mark first: a spreadsheet then reads the file as UTF-8.
    QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBFV\r\n") + text.toUtf8() + QByteArray("\r\n"));
}

void TestSheetExport::missingColumnIsRefused()
{
    Fixture f;
    Sheet sheet = f.sheet();
    // The unknown column comes last, after six valid ones, so the export must refuse the sheet
    // even though its first columns could be written.
    sheet.columns.append({QStringLiteral("Outro"), QStringLiteral("NAO_EXISTE")});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dados.csv"));
    const ExportResult result = exportCsv(sheet, path);
    QVERIFY(!result.ok());
    QVERIFY2(result.message.contains(QStringLiteral("NAO_EXISTE")), qPrintable(result.message));
    QVERIFY(!QFileInfo::exists(path));
    // Hidden files are counted as well, so a leftover temporary file with a leading dot would fail
    // the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

QTEST_GUILESS_MAIN(TestSheetExport)
#include "tst_sheetexport.moc"
