#include "reporting/Exporters.h"

#include "reporting/PageRenderer.h"
#include "reporting/PdfWriter.h"
#include "reporting/Units.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <cstdio>
#include <cerrno>
#include <cstring>

namespace karvo::reporting {

namespace {

QString describePages(int count) { return count == 1 ? QStringLiteral("1 página") : QStringLiteral("%1 páginas").arg(count); }

} // namespace

ExportResult exportPdf(const Document &doc, const QString &path)
{
    if (doc.pageCount() == 0)
        return {ExportResult::NothingToPrint, QStringLiteral("O relatório não tem páginas.")};
    const QFileInfo target(path);
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.%1.XXXXXX").arg(target.fileName()));
    if (!temp.open())
        return {ExportResult::FileError,
                QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, temp.errorString())};
    QString error;
    if (!PdfWriter(doc).write(temp, &error))
        return {ExportResult::FileError, QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, error)};
    if (!temp.flush() || temp.error() != QFileDevice::NoError)
        return {ExportResult::FileError,
                QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, temp.errorString())};
    temp.close();
    // rename() replaces the target in one step.
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return {ExportResult::FileError,
                QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)))};
    temp.setAutoRemove(false);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return {ExportResult::Success, QStringLiteral("PDF gravado em %1 (%2).").arg(path, describePages(doc.pageCount()))};
}

ExportResult printDocument(const Document &doc, QPrinter &printer)
{
    if (doc.pageCount() == 0)
        return {ExportResult::NothingToPrint, QStringLiteral("O relatório não tem páginas.")};
    const int first = printer.fromPage() > 0 ? std::max(1, printer.fromPage()) : 1;
    const int last = printer.toPage() > 0 ? std::min(doc.pageCount(), printer.toPage()) : doc.pageCount();
    if (first > last)
        return {ExportResult::NothingToPrint, QStringLiteral("Nenhuma página no intervalo escolhido.")};
    printer.setFullPage(true);
    printer.setDocName(doc.name);
    printer.setPageSize(QPageSize(QSizeF(ptToMm(doc.pageWidthPt), ptToMm(doc.pageHeightPt)), QPageSize::Millimeter));
    QPainter painter;
    if (!painter.begin(&printer))
        return {ExportResult::PrintError, QStringLiteral("Não foi possível iniciar a impressão em %1.").arg(printer.printerName())};
    const PageRenderer renderer(doc);
    const double scale = printer.resolution() / kPointsPerInch;
    for (int page = first; page <= last; ++page) {
        if (page > first && !printer.newPage())
            return {ExportResult::PrintError, QStringLiteral("A impressão foi interrompida na página %1.").arg(page)};
        renderer.paintScaled(painter, page - 1, scale);
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return {ExportResult::PrintError, QStringLiteral("A impressora informou um erro.")};
    return {ExportResult::Success, QStringLiteral("Impressas %1.").arg(describePages(last - first + 1))};
}

} // namespace karvo::reporting
