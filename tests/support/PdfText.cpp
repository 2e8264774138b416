#include "support/PdfText.h"

#include <QProcess>

namespace karvo::test {

QString pdfText(const QString &file, PdfTextMode mode)
{
    QProcess p;
    const QString option = mode == PdfTextMode::Layout ? QStringLiteral("-layout") : QStringLiteral("-raw");
    p.start(QStringLiteral("pdftotext"), {option, file, QStringLiteral("-")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

double brazilianNumber(QString text)
{
    return text.remove(u'.').replace(u',', u'.').toDouble();
}

} // namespace karvo::test
