#include "ReportTestKit.h"

#include "reporting/Exporters.h"
#include "reporting/Generator.h"
#include "reporting/LayoutLoader.h"
#include "reporting/Units.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace karvo::reporting::test {

std::unique_ptr<Report> reportFromJson(const QByteArray &reportObject)
{
    const QByteArray json = R"({"format": "karvo-report-layout", "version": 1, "report": )" + reportObject + "}";
    return LayoutLoader::loadJson(json, QStringLiteral("test layout"), QStringLiteral("."));
}

std::unique_ptr<Report> smallReport(const QByteArray &bands)
{
    QByteArray json = R"({
      "name": "rep",
      "page": {"paper": [100, 50], "margins": 5},
      "pageHeader": {"name": "pageHeader", "height": 5, "items": [
        {"type": "label", "name": "hdrLabel", "left": 0, "top": 0, "width": 20, "height": 4, "text": "HDR"},
        {"type": "dataText", "name": "hdrKey", "left": 30, "top": 0, "width": 20, "height": 4, "field": "K"}]},
      "pageFooter": {"name": "pageFooter", "height": 5, "items": [
        {"type": "systemVariable", "name": "pageNo", "left": 50, "top": 0, "width": 40, "height": 4,
         "variable": "pageNofM", "align": "right"}]})";
    if (!bands.trimmed().isEmpty())
        json += ",\n" + bands;
    json += "}";
    return reportFromJson(json);
}

std::unique_ptr<MemoryTable> table(const QString &columns, const QStringList &rows)
{
    auto t = std::make_unique<MemoryTable>(columns.split(u','));
    static const QRegularExpression integer(QStringLiteral("^-?\\d+$")), real(QStringLiteral("^-?\\d+\\.\\d+$")),
        date(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d"));
    for (const QString &line : rows) {
        std::vector<QVariant> values;
        for (const QString &cell : line.split(u',')) {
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

QStringList PdfText::wordsOnPage(int page) const
{
    QStringList out;
    for (const PdfWord &w : words)
        if (w.page == page)
            out << w.text;
    return out;
}

QList<PdfWord> PdfText::find(const QString &text) const
{
    QList<PdfWord> out;
    for (const PdfWord &w : words)
        if (w.text == text)
            out << w;
    return out;
}

PdfWord PdfText::only(const QString &text) const
{
    const QList<PdfWord> found = find(text);
    if (found.size() != 1)
        QTest::qFail(qPrintable(QStringLiteral("expected one word \"%1\", found %2").arg(text).arg(found.size())),
                     __FILE__, __LINE__);
    return found.value(0);
}

static QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        qFatal("%s failed (%s, exit %d): %s", qPrintable(program), qPrintable(p.errorString()), p.exitCode(),
               p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput());
}

PdfText readPdf(const QString &path)
{
    PdfText out;
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    out.pages = pages.captured(1).toInt();
    out.pageWidthPt = size.captured(1).toDouble();
    out.pageHeightPt = size.captured(2).toDouble();

    QXmlStreamReader xml(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const auto a = xml.attributes();
            PdfWord w;
            w.page = page;
            w.left = ptToMm(a.value(QLatin1String("xMin")).toDouble());
            w.top = ptToMm(a.value(QLatin1String("yMin")).toDouble());
            w.right = ptToMm(a.value(QLatin1String("xMax")).toDouble());
            w.bottom = ptToMm(a.value(QLatin1String("yMax")).toDouble());
            w.text = xml.readElementText();
            out.words << w;
        }
    }
    if (xml.hasError())
        qFatal("pdftotext output: %s", qPrintable(xml.errorString()));
    return out;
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
    return readPdf(path);
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace karvo::reporting::test
