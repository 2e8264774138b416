// Generates and writes as PDF a shipping-map-shaped report of N synthetic
// rows and prints the time (processor seconds of generation and of PDF
// writing, and the wall time), pages, rows per second and peak memory.
// Usage: karvo_bench_engine <rows> [--pdf file] [--tsv file] [--generate-only]

#include "ProcessFigures.h"
#include "R14ShapeRows.h"

#include "reporting/Exporters.h"
#include "reporting/Generator.h"
#include "reporting/LayoutLoader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

using namespace karvo;
using namespace karvo::bench;

namespace {

} // namespace

// Rows, layout and the optional TSV are prepared before the clocks start, so only generation and
// PDF writing are measured. Returns 2 for a bad row count and 1 when the export fails.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A missing or non-numeric argument converts to 0 and so ends in the usage message too.
    const int count = args.value(1).toInt();
    if (count <= 0) {
        std::fprintf(stderr, "usage: %s <rows> [--pdf file] [--tsv file]\n", argv[0]);
        return 2;
    }
    QString pdfPath = args.indexOf(QStringLiteral("--pdf")) > 0 ? args.value(args.indexOf(QStringLiteral("--pdf")) + 1)
                                                                : QString();
    const QString tsvPath = args.indexOf(QStringLiteral("--tsv")) > 0
                                ? args.value(args.indexOf(QStringLiteral("--tsv")) + 1)
                                : QString();
    // Removes the default PDF when main returns, so it must live until the file size is read for
    // the last line.
    QTemporaryDir dir;
    if (pdfPath.isEmpty())
        pdfPath = dir.filePath(QStringLiteral("engine.pdf"));

    auto rows = bench::r14ShapeRows(count);
    if (!tsvPath.isEmpty())
        bench::writeTsv(*rows, tsvPath);
    auto report = reporting::LayoutLoader::loadFile(QStringLiteral(":/bench/r14-shape.json"));
    // The report gets a bare pointer; rows is declared first and so outlives it.
    report->setRowSource(rows.get());

    // Taken with the rows already in memory, so the figure above the baseline leaves them out. The
    // peak must be reset before generation starts.
    const long baselineKb = statusKb("VmRSS:");
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuSeconds();
    auto doc = reporting::generate(*report);
    const double generateSeconds = timer.nsecsElapsed() / 1e9;
    const double generateCpu = cpuSeconds() - cpuStart;
    const long afterGenerateKb = statusKb("VmHWM:");
    // Returns before any PDF is written.
    if (args.contains(QStringLiteral("--generate-only"))) { // for profiling generation alone
        std::printf("engine %d rows: generate %.3f s cpu, %d pages\n", count, generateCpu, doc->pageCount());
        return 0;
    }
    timer.restart();
    const reporting::ExportResult result = reporting::exportPdf(*doc, pdfPath);
    const double pdfSeconds = timer.nsecsElapsed() / 1e9;
    // Total since cpuStart less the generation's share: 5.0 s in all with 3.2 s of generation
    // leaves 1.8 s.
    const double pdfCpu = cpuSeconds() - cpuStart - generateCpu;
    const long peakKb = std::max(statusKb("VmHWM:"), afterGenerateKb);
    if (!result.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(result.message));
        return 1;
    }
    const double cpu = generateCpu + pdfCpu;
    const double aboveKb = double(peakKb - baselineKb);
    // The rate divides by processor time, not wall time: 30000 rows in 1.5 s of it print as 20000
    // rows/s.
    std::printf("engine %d rows: generate %.3f s, pdf %.3f s, cpu %.3f s (wall %.3f s), %d pages, %.0f rows/s, "
                "peak %.0f KB above a baseline of %.0f MB (%.3f KB/row), pdf %.1f MB\n",
                count, generateCpu, pdfCpu, cpu, generateSeconds + pdfSeconds, doc->pageCount(), count / cpu, aboveKb,
                baselineKb / 1024.0, aboveKb / count, QFileInfo(pdfPath).size() / 1048576.0);
    return 0;
}
