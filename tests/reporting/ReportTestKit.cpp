/*
 * Builds the small inputs that report tests run on and reads back what they print. smallReport
 * adds the caller's bands to a fixed page in JSON and hands the text to reportFromJson, which
 * wraps it in the layout file's envelope and loads it. table supplies typed rows, which a test
 * attaches to the report itself. generateAndRead then takes a report through generation and PDF
 * export to its words. A failed export or write ends the process through qFatal, since these
 * helpers have no result to report it in.
 */
#include "reporting/ReportTestKit.h"

#include "reporting/Exporters.h"
#include "reporting/Generator.h"
#include "reporting/LayoutLoader.h"
#include "reporting/Units.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace karvo::reporting::test {

std::unique_ptr<Report> reportFromJson(const QByteArray &reportObject)
{
    const QByteArray json = R"({"format": "karvo-report-layout", "version": 1, "report": )" + reportObject + "}";
    return LayoutLoader::loadJson(json, QStringLiteral("test layout"), QStringLiteral("."));
}

std::unique_ptr<Report> smallReport(const QByteArray &bands)
{
    // The object is left open here: the bands follow as further members, and the closing brace
    // comes last.
    QByteArray json = R"({
      "name": "rep",
      "page": {"paper": [100, 50], "margins": 5},
      "pageHeader": {"name": "pageHeader", "height": 5, "items": [
        {"type": "label", "name": "hdrLabel", "left": 0, "top": 0, "width": 20, "height": 4, "text": "HDR"},
        {"type": "dataText", "name": "hdrKey", "left": 30, "top": 0, "width": 20, "height": 4, "field": "K"}]},
      "pageFooter": {"name": "pageFooter", "height": 5, "items": [
        {"type": "systemVariable", "name": "pageNo", "left": 50, "top": 0, "width": 40, "height": 4,
         "variable": "pageNofM", "align": "right"}]})";
    // Blank `bands` must add no comma, which JSON does not allow before a closing brace.
    if (!bands.trimmed().isEmpty())
        json += ",\n" + bands;
    json += "}";
    return reportFromJson(json);
}

std::unique_ptr<MemoryTable> table(const QString &columns, const QStringList &rows)
{
    // There is no quoting, so a cell cannot hold a comma.
    auto t = std::make_unique<MemoryTable>(columns.split(u','));
    // The number patterns must match the whole cell; the date pattern fixes only the start, so a
    // time may follow.
    static const QRegularExpression integer(QStringLiteral("^-?\\d+$")), real(QStringLiteral("^-?\\d+\\.\\d+$")),
        date(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d"));
    for (const QString &line : rows) {
        std::vector<QVariant> values;
        for (const QString &cell : line.split(u',')) {
            // Only a lone "-" is null: "-5" is an integer, and an empty cell becomes empty text.
            if (cell == QLatin1String("-"))
                values.emplace_back();
            else if (integer.match(cell).hasMatch())
                values.emplace_back(cell.toLongLong());
            else if (real.match(cell).hasMatch())
                values.emplace_back(cell.toDouble());
            else if (date.match(cell).hasMatch())
                values.emplace_back(QDateTime::fromString(cell, cell.size() == 10 ? Qt::ISODate : Qt::ISODate));
            else
                values.emplace_back(cell);
        }
        t->addRow(std::move(values));
    }
    return t;
}

PdfText generateAndRead(Report &report, std::shared_ptr<Document> *docOut)
{
    auto doc = generate(report);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    const ExportResult r = exportPdf(*doc, path);
    if (!r.ok())
        qFatal("exportPdf: %s", qPrintable(r.message));
    if (docOut)
        *docOut = doc;
    // The words are read before `dir` goes out of scope and removes the PDF with its folder.
    return readPdf(path);
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace karvo::reporting::test
