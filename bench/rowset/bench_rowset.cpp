// Memory and fill time of a row set the size of a month's shipping map:
// 360,000 rows x 32 columns (texts of few distinct values, codes, weights,
// dates, and a few texts that differ on most rows). Prints its figures.
//
// With --postgres (the database from the environment scripts/db prints:
// KARVO_SERVER, KARVO_USER, KARVO_PASSWORD_FILE) it also loads rows of the
// same shape from the server: RowSet::load against the same rows stored
// from the driver's values one by one, and the server's own time of the
// statement (EXPLAIN ANALYZE), each loading as a ratio to it.
#include "session/RowSet.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>
#include <cstdlib>

using namespace karvo;

namespace {

// The month's shape: 12 texts of few values, 2 texts that differ on every
// row, 8 codes, 6 weights, 4 moments.
QString statement(int rows)
{
    // The kinds stand in the same order as the fields main builds for the in-memory run, 12 + 2 +
    // 8 + 6 + 4 = 32; the report line in loadFromPostgres prints that 32 as fixed text.
    QStringList columns;
    // Integer division makes a value last for several rows in a row before the remainder brings it
    // round again: with 7 and 300, rows 14 to 20 all give number 2, and the cycle restarts after
    // 2,100 rows. The other six columns change every 40 rows and hold 20 values.
    for (int i = 0; i < 12; ++i)
        columns << QStringLiteral("'CLIENTE DE CARNE BOVINA NUMERO ' || (g / %1 % %2) AS texto%3")
                       .arg(i < 6 ? 7 : 40)
                       .arg(i < 6 ? 300 : 20)
                       .arg(i);
    for (int i = 0; i < 2; ++i)
        columns << QStringLiteral("'SISBOV ' || g || '-%1' AS unico%1").arg(i);
    // At 360,000 rows the largest product is 360,000 * 14 = 5,040,000, well inside int4 before the
    // remainder is taken.
    for (int i = 0; i < 8; ++i)
        columns << QStringLiteral("CAST((g * %1) % 100000 AS int4) AS codigo%1").arg(i + 7);
    // Gives weights from 0 to 149.999 with three decimals: row 60,000 times 3 is 180,000, the
    // remainder 30,000, the weight 30.000.
    for (int i = 0; i < 6; ++i)
        columns << QStringLiteral("CAST((g * %1) % 150000 / 1000.0 AS numeric(12,3)) AS peso%1").arg(i + 3);
    for (int i = 0; i < 4; ++i)
        columns << QStringLiteral("TIMESTAMP '2026-03-01 06:00:00' + (g + %1) * INTERVAL '1 second' AS data%1").arg(i);
    // The joined columns still hold % signs as remainders, but a space follows each one, so the
    // second arg finds only %2 to replace.
    return QStringLiteral("SELECT %1 FROM generate_series(1, %2) AS g")
        .arg(columns.join(QStringLiteral(", ")))
        .arg(rows);
}

bool openDatabase(QSqlDatabase &db)
{
    db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench"));
    // The server text is a list of key=value words such as "host=localhost port=5432"; words with
    // other keys are passed over.
    for (const QString &word : qEnvironmentVariable("KARVO_SERVER").split(u' ', Qt::SkipEmptyParts)) {
        const QString key = word.section(u'=', 0, 0);
        // Takes everything after the first equals sign, so a value may itself contain one.
        const QString value = word.section(u'=', 1);
        if (key == QStringLiteral("host"))
            db.setHostName(value);
        else if (key == QStringLiteral("port"))
            db.setPort(value.toInt());
        else if (key == QStringLiteral("dbname"))
            db.setDatabaseName(value);
    }
    db.setUserName(qEnvironmentVariable("KARVO_USER"));
    // Trimming drops the line end a text file usually has. If the file can't be opened, the
    // connection is tried without a password.
    QFile password(qEnvironmentVariable("KARVO_PASSWORD_FILE"));
    if (password.open(QIODevice::ReadOnly))
        db.setPassword(QString::fromUtf8(password.readAll().trimmed()));
    if (!db.open()) {
        std::fprintf(stderr, "rowset: cannot connect: %s\n", qPrintable(db.lastError().text()));
        return false;
    }
    return true;
}

QSqlQuery run(const QSqlDatabase &db, const QString &sql)
{
    // Both settings must come before exec to apply to this result. Forward-only spares the driver
    // from keeping rows already passed, and high precision hands numeric columns over as text
    // instead of rounding them to double.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query.exec(sql)) {
        std::fprintf(stderr, "rowset: %s\n", qPrintable(query.lastError().text()));
        // A failed statement ends the process here, so callers get only queries that ran.
        std::exit(1);
    }
    return query;
}

int loadFromPostgres(int rows)
{
    QSqlDatabase db;
    if (!openDatabase(db))
        return 1;
    const QString sql = statement(rows);
    // The server's own time: planning and execution.
    double serverS = 0;
    // ANALYZE really runs the statement but discards its rows, so this time leaves out sending
    // them to the client.
    QSqlQuery explain = run(db, QStringLiteral("EXPLAIN (ANALYZE, FORMAT JSON) ") + sql);
    if (explain.next()) {
        const QString json = explain.value(0).toString();
        for (const char *key : {"\"Planning Time\": ", "\"Execution Time\": "}) {
            // The number ends at a comma or a line end, whichever the plan puts there, and is in
            // milliseconds: "812.5" adds 0.8125 s.
            const qsizetype at = json.indexOf(QLatin1String(key));
            if (at >= 0)
                serverS += json.mid(at + qsizetype(qstrlen(key))).section(u',', 0, 0).section(u'\n', 0, 0).toDouble()
                           / 1000.0;
        }
    }
    // Each way keeps its best of three rounds; the huge start value gives way to the first round.
    double directS = 1e9, driverS = 1e9;
    qint64 directBytes = 0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        {
            // The inner block destroys the query and the set before the timer is read, so both
            // ways count running, storing and freeing.
            QSqlQuery query = run(db, sql);
            const RowSet set = RowSet::load(query, ColumnTypes::Postgres);
            directBytes = set.memoryUsage();
        }
        directS = std::min(directS, timer.nsecsElapsed() / 1e9);
        timer.restart();
        {
            QSqlQuery query = run(db, sql);
            QList<FieldDef> fields;
            const QSqlRecord record = query.record();
            // Names and types come from the result's own record through mapFieldType, with the
            // same ColumnTypes::Postgres that load is given.
            for (int i = 0; i < record.count(); ++i)
                fields.append({record.fieldName(i), mapFieldType(record.field(i), ColumnTypes::Postgres)});
            RowSet set(fields);
            QVariantList values;
            while (query.next()) {
                values.clear();
                for (int i = 0; i < record.count(); ++i)
                    values.append(query.value(i));
                set.appendRow(values);
            }
        }
        driverS = std::min(driverS, timer.nsecsElapsed() / 1e9);
    }
    std::printf(
        "rowset load %d rows x 32 columns from PostgreSQL: RowSet::load %.2f s, from the driver's values %.2f s "
        "(%.2fx), server %.2f s; ratio to the server: load %.2f, driver's values %.2f; stored %.1f MiB\n",
        rows, directS, driverS, driverS / directS, serverS, directS / serverS, driverS / serverS,
        directBytes / (1024.0 * 1024.0));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // The switch may stand anywhere; once it is removed, the first argument left is the row count.
    const bool postgres = args.removeAll(QStringLiteral("--postgres")) > 0;
    const int rows = !args.isEmpty() ? args.first().toInt() : 360000;
    if (postgres)
        return loadFromPostgres(rows);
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

    // The fixed seed repeats the same values on each run, so figures and checksum can be compared
    // between runs with equal row counts.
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
        // Values must be appended in the order of fields, since appendRow gets them without names.
        row.clear();
        for (int i = 0; i < 12; ++i)
            row.append(customers.at(int(random.bounded(i < 6 ? 300 : 20))));
        for (int i = 0; i < 2; ++i)
            row.append(QStringLiteral("SISBOV %1-%2").arg(r).arg(i));
        for (int i = 0; i < 8; ++i)
            row.append(int(random.bounded(100000)));
        for (int i = 0; i < 6; ++i)
            row.append(random.bounded(150.0));
        // Neighbouring rows share moments: row 0 holds seconds 0 to 3, row 1 seconds 1 to 4.
        for (int i = 0; i < 4; ++i)
            row.append(base.addSecs(r + i));
        set.appendRow(row);
    }
    // The fill time includes drawing the random values and building the texts, not appendRow
    // alone.
    const qint64 fillMs = timer.elapsed();
    timer.restart();
    // Column 22 is the first weight (12 + 2 + 8 columns precede it) and column 3 a customer text.
    // Printing the sum keeps the reads from being optimised away.
    double sum = 0;
    for (int r = 0; r < set.rowCount(); ++r)
        sum += set.toDouble(r, 22) + double(set.text(r, 3).size());
    const qint64 readMs = timer.elapsed();
    const double mib = set.memoryUsage() / (1024.0 * 1024.0);
    // Starting from double keeps the product from overflowing an int. With a 32-byte QVariant,
    // 360,000 * 32 cells * 56 bytes come to about 615.2 MiB.
    const double variantMib = double(rows) * fields.size() * (sizeof(QVariant) + 24) / (1024.0 * 1024.0);
    std::printf("rowset: %d rows x %lld columns\n", rows, qlonglong(fields.size()));
    std::printf(
        "rowset: stored values %.1f MiB (%.1f bytes per cell); a QVariant per cell would need at least %.1f MiB\n", mib,
        set.memoryUsage() / double(rows) / fields.size(), variantMib);
    std::printf("rowset: fill %lld ms, read two columns of every row %lld ms (checksum %.0f)\n", fillMs, readMs, sum);
    return 0;
}
