/*
 * Turns PDFs into values that tests can compare, by running the poppler and qpdf command-line
 * tools and parsing what they print. readPdf builds a list of placed words, which wordsOnPage,
 * find and only then search; pdfText and pdfBookmarks each read the file on their own. Failures
 * differ: toolPresent fails the running test, pdfText returns an empty string when its tool fails,
 * and readPdf and pdfBookmarks end the process.
 */
#include "support/PdfText.h"

#include "reporting/Units.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

namespace karvo::test {

bool toolPresent(const QString &program, const char *package)
{
    if (!QStandardPaths::findExecutable(program).isEmpty())
        return true;
    const QByteArray message = QStringLiteral("%1 not found: it comes with the Debian package %2 "
                                              "(scripts/install-deps installs it)")
                                   .arg(program, QLatin1String(package))
                                   .toLocal8Bit();
    // qFail records the failure but does not leave the test function, so callers must still return
    // something harmless after a false.
    QTest::qFail(message.constData(), __FILE__, __LINE__);
    return false;
}

QString pdfText(const QString &file, PdfTextMode mode)
{
    if (!toolPresent(QStringLiteral("pdftotext"), "poppler-utils"))
        return QString();
    QProcess p;
    const QString option = mode == PdfTextMode::Layout ? QStringLiteral("-layout") : QStringLiteral("-raw");
    p.start(QStringLiteral("pdftotext"), {option, file, QStringLiteral("-")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

namespace {
// Walks the outline depth first, adding a parent before its kids, which keeps the order of the
// outline. PDF heights count up from the bottom edge, so the destination's top, item 3, is
// subtracted from the page height: 800 on a page of 842 points gives 42.
void collectBookmarks(const QJsonArray &items, int level, double pageHeight, QList<PdfBookmark> &out)
{
    for (const QJsonValue &v : items) {
        const QJsonObject o = v.toObject();
        const QJsonArray dest = o[QLatin1String("dest")].toArray();
        out << PdfBookmark{level, o[QLatin1String("title")].toString(), o[QLatin1String("destpageposfrom1")].toInt(),
                           pageHeight - dest.at(3).toDouble()};
        collectBookmarks(o[QLatin1String("kids")].toArray(), level + 1, pageHeight, out);
    }
}
} // namespace

QList<PdfBookmark> pdfBookmarks(const QString &file, double pageHeightPt)
{
    if (!toolPresent(QStringLiteral("qpdf"), "qpdf"))
        return {};
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), file});
    if (!qpdf.waitForFinished(120000) || qpdf.exitCode() != 0)
        qFatal("qpdf: %s", qpdf.readAllStandardError().constData());
    QList<PdfBookmark> out;
    collectBookmarks(QJsonDocument::fromJson(qpdf.readAllStandardOutput())[QLatin1String("outlines")].toArray(), 0,
                     pageHeightPt, out);
    return out;
}

// The thousands stops must go before the comma becomes a point: "1.150,500" turns into "1150,500",
// then "1150.500". The other way round the decimal point would be removed too. Text that is no
// number gives 0.
double brazilianNumber(QString text) { return text.remove(u'.').replace(u',', u'.').toDouble(); }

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
    // The test goes on after qFail, so this returns the first match, or a default word with page 0
    // when there is none.
    return found.value(0);
}

namespace {
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // waitForFinished is also false when the program could not be started, hence the errorString
    // in the message.
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        qFatal("%s failed (%s, exit %d): %s", qPrintable(program), qPrintable(p.errorString()), p.exitCode(),
               p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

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
    // Raised at each page element before its words are met, so the first page is 1 and pages
    // without words still count.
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
            w.left = reporting::ptToMm(a.value(QLatin1String("xMin")).toDouble());
            w.top = reporting::ptToMm(a.value(QLatin1String("yMin")).toDouble());
            w.right = reporting::ptToMm(a.value(QLatin1String("xMax")).toDouble());
            w.bottom = reporting::ptToMm(a.value(QLatin1String("yMax")).toDouble());
            // Moves the reader to the end of the word element; the loop goes on from there.
            w.text = xml.readElementText();
            out.words << w;
        }
    }
    // atEnd() is also true after a parse error, so without this check broken output would pass as
    // a shorter list of words.
    if (xml.hasError())
        qFatal("pdftotext output: %s", qPrintable(xml.errorString()));
    return out;
}

} // namespace karvo::test
