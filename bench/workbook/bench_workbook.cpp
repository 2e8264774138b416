// What reading a finished workbook back costs beside writing it: a sheet of
// N rows shaped as the shipping map's (texts, whole numbers, weights,
// dates) is exported, then the finished file is checked again on its own.
//
//   karvo_bench_workbook ROWS
//   -> "workbook <rows> rows: export <s> s (check included), check <s> s,
//       check/export <ratio>, <n> MB file"
#include "sheet/SheetExport.h"
#include "sheet/WorkbookCheck.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace karvo::reporting;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = app.arguments().value(1).toInt();
    if (count <= 0) {
        std::fprintf(stderr, "usage: %s ROWS\n", argv[0]);
        return 2;
    }
    const QStringList fields{"GRUPO", "PEDIDO", "CLIENTE", "PRODUTO", "LOTE", "SEQUENCIA", "PESO", "SAIDA"};
    MemoryTable rows(fields);
    const QDateTime start(QDate(2026, 3, 1), QTime(6, 0));
    for (int i = 0; i < count; ++i)
        rows.addRow({QStringLiteral("Traseiro Serrote"), qlonglong(1000 + i / 40),
                     QStringLiteral("CLIENTE %1 COMERCIO DE CARNES LTDA").arg(i % 97),
                     QStringLiteral("TRASEIRO %1").arg(i % 7), qlonglong(i / 500), qlonglong(i % 500),
                     80.0 + (i % 613) / 10.0, start.addSecs(i * 7)});
    using K = SheetColumn;
    const Sheet sheet{QStringLiteral("Mapa"),
                      {{QStringLiteral("Grupo"), "GRUPO"},
                       {QStringLiteral("Pedido"), "PEDIDO", K::Integer},
                       {QStringLiteral("Cliente"), "CLIENTE"},
                       {QStringLiteral("Produto"), "PRODUTO"},
                       {QStringLiteral("Lote"), "LOTE", K::Integer},
                       {QStringLiteral("Sequência"), "SEQUENCIA", K::Integer},
                       {QStringLiteral("Peso"), "PESO", K::Decimal, 3},
                       {QStringLiteral("Saída"), "SAIDA", K::DateTime}},
                      &rows};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mapa.xlsx"));
    QElapsedTimer timer;
    timer.start();
    const ExportResult result = exportXlsx({sheet}, path);
    const double exportSeconds = timer.nsecsElapsed() / 1e9;
    if (!result.ok()) {
        std::fprintf(stderr, "karvo_bench_workbook: %s\n", qPrintable(result.message));
        return 1;
    }
    timer.restart();
    QString problem;
    const bool whole = checkWorkbookPackage(path, &problem);
    const double checkSeconds = timer.nsecsElapsed() / 1e9;
    if (!whole) {
        std::fprintf(stderr, "karvo_bench_workbook: %s\n", qPrintable(problem));
        return 1;
    }
    std::printf("workbook %d rows: export %.2f s (check included), check %.2f s, check/export %.2f, %.1f MB file\n",
                count, exportSeconds, checkSeconds, checkSeconds / exportSeconds, QFileInfo(path).size() / 1048576.0);
    return 0;
}
