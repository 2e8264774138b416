// Memory and fill time of a row set the size of a month's shipping map:
// 360,000 rows x 32 columns (texts of few distinct values, codes, weights,
// dates, and a few texts that differ on most rows). Prints its figures.
#include "session/RowSet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>

using namespace karvo;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 360000;
    QList<FieldDef> fields;
    for (int i = 0; i < 12; ++i)
        fields.append({QStringLiteral("TEXTO%1").arg(i), FieldType::Text});
    for (int i = 0; i < 2; ++i)
        fields.append({QStringLiteral("UNICO%1").arg(i), FieldType::Text});
    for (int i = 0; i < 8; ++i)
        fields.append({QStringLiteral("CODIGO%1").arg(i), FieldType::Int32});
    for (int i = 0; i < 6; ++i)
        fields.append({QStringLiteral("PESO%1").arg(i), FieldType::Double});
    for (int i = 0; i < 4; ++i)
        fields.append({QStringLiteral("DATA%1").arg(i), FieldType::DateTime});

    QRandomGenerator random(14);
    QStringList customers;
    for (int i = 0; i < 300; ++i)
        customers.append(QStringLiteral("%1 - CLIENTE DE CARNE BOVINA NUMERO %1 LTDA").arg(i));
    const QDateTime base(QDate(2026, 3, 1), QTime(6, 0));

    QElapsedTimer timer;
    timer.start();
    RowSet set(fields);
    QVariantList row;
    row.reserve(fields.size());
    for (int r = 0; r < rows; ++r) {
        row.clear();
        for (int i = 0; i < 12; ++i)
            row.append(customers.at(int(random.bounded(i < 6 ? 300 : 20))));
        for (int i = 0; i < 2; ++i)
            row.append(QStringLiteral("SISBOV %1-%2").arg(r).arg(i));
        for (int i = 0; i < 8; ++i)
            row.append(int(random.bounded(100000)));
        for (int i = 0; i < 6; ++i)
            row.append(random.bounded(150.0));
        for (int i = 0; i < 4; ++i)
            row.append(base.addSecs(r + i));
        set.appendRow(row);
    }
    const qint64 fillMs = timer.elapsed();
    timer.restart();
    double sum = 0;
    for (int r = 0; r < set.rowCount(); ++r)
        sum += set.toDouble(r, 22) + double(set.text(r, 3).size());
    const qint64 readMs = timer.elapsed();
    const double mib = set.memoryUsage() / (1024.0 * 1024.0);
    const double variantMib = double(rows) * fields.size() * (sizeof(QVariant) + 24) / (1024.0 * 1024.0);
    std::printf("rowset: %d rows x %lld columns\n", rows, qlonglong(fields.size()));
    std::printf("rowset: stored values %.1f MiB (%.1f bytes per cell); a QVariant per cell would need at least %.1f MiB\n",
                mib, set.memoryUsage() / double(rows) / fields.size(), variantMib);
    std::printf("rowset: fill %lld ms, read two columns of every row %lld ms (checksum %.0f)\n", fillMs, readMs, sum);
    return 0;
}
