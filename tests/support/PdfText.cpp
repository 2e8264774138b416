#include "support/PdfText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace karvo::test {

bool toolPresent(const QString &program, const char *package)
{
    if (!QStandardPaths::findExecutable(program).isEmpty())
        return true;
    const QByteArray message = QStringLiteral("%1 not found: it comes with the Debian package %2 "
                                              "(scripts/install-deps installs it)")
                                   .arg(program, QLatin1String(package))
                                   .toLocal8Bit();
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

double brazilianNumber(QString text)
{
    return text.remove(u'.').replace(u',', u'.').toDouble();
}

} // namespace karvo::test
