/*
 * Builds a synthetic table of shipping rows from a fixed random seed and can dump such a table as
 * tab-separated text. Each row either continues the current date, order, invoice and product or,
 * when a countdown runs out, opens a new one. An outer change zeroes the next inner countdown, so
 * the groups nest strictly. The cells are then added in the order of the column list. Writing
 * walks the table's own cursor from first to last, so it moves the state of the table it is given.
 */
#include "R14ShapeRows.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include <random>

namespace karvo::bench {

using reporting::MemoryTable;

namespace {

// Cells are matched to these names by position, so a change here needs the same change in the
// addRow call. The KReport peer looks up PESO by this name in the TSV header.
const QStringList kColumns = {"LINHA_PRODUCAO",
                              "SIF",
                              "USUARIO",
                              "GRUPO",
                              "DATA_SAIDA",
                              "RASTREABILIDADE",
                              "SEQUENCIAL_PEDIDO",
                              "NUMERO_PEDIDO",
                              "NOTA_SAIDA",
                              "CLIENTE",
                              "CODIGO_PRODUTO",
                              "DESCRICAO_PRODUTO",
                              "CAMARA",
                              "LOTE",
                              "SEQUENCIA_ABATE",
                              "BANDA",
                              "NUMERO_DIA",
                              "PESO",
                              "CODIGO_SIF",
                              "HORARIO_EXPEDICAO",
                              "HABILITACAO",
                              "STATUS"};

const QStringList kDestinations = {"União Europeia", "China",  "Chile", "Rússia",      "Hong Kong",   "Arábia Saudita",
                                   "Egito",          "Israel", "Irã",   "Lista Geral", "Cota Hilton", "Filipinas"};

} // namespace

std::unique_ptr<MemoryTable> r14ShapeRows(int count)
{
    auto rows = std::make_unique<MemoryTable>(kColumns);
    std::mt19937 rng(14);
    // All draws share one generator, so adding, removing or reordering a call changes every value
    // drawn after it.
    auto between = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const QStringList types = {"Traseiro Serrote", "Dianteiro", "Ponta de Agulha"};
    const QString line = QStringLiteral("1 - Linha de Abate Bovinos");
    const QString sif = QStringLiteral("SIF 1234 - Serviço de Inspeção Federal");
    const QString user = QStringLiteral("OPERADOR.EXPEDICAO");
    const QStringList qualifications = {"UE", "China", "Chile", "Lista Geral", "Cota Hilton"};

    // The last type takes the remainder: 10 rows give perType 3, so the types get 3, 3 and 4 rows.
    // The lower bound of 1 keeps the modulo below from dividing by zero when count is under 3.
    int type = 0, perType = std::max(1, count / 3);
    int dateLeft = 0, orderLeft = 0, invoiceLeft = 0, productLeft = 0;
    QDateTime date(QDate(2026, 1, 5), QTime(0, 0));
    int order = 5000, invoice = 70000, product = 0, sequence = 0;
    QString customer, productName, invoiceText;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && i % perType == 0 && type < 2) {
            ++type;
            dateLeft = 0;
        }
        // These four checks must run from outer to inner, as each one zeroes the countdown the
        // next one tests. The counters step before use, so the first row has 6 January 2026, order
        // 5001 and invoice 70001.
        if (dateLeft <= 0) {
            date = date.addDays(1);
            dateLeft = between(400, 800);
            orderLeft = 0;
        }
        if (orderLeft <= 0) {
            ++order;
            orderLeft = between(60, 140);
            customer = QStringLiteral("Frigorífico Cliente %1 Ltda").arg(between(1, 300));
            invoiceLeft = 0;
        }
        if (invoiceLeft <= 0) {
            ++invoice;
            invoiceLeft = between(30, 70);
            invoiceText = QStringLiteral("%1/%2").arg(invoice).arg(between(1, 3));
            productLeft = 0;
        }
        if (productLeft <= 0) {
            product = between(1000, 1999);
            productLeft = between(10, 35);
            productName = QStringLiteral("%1 Resfriado Com Osso Tipo %2").arg(types[type]).arg(between(1, 9));
        }
        --dateLeft, --orderLeft, --invoiceLeft, --productLeft;

        QString destinations;
        const int length = between(0, 100);
        while (destinations.size() < length)
            destinations += (destinations.isEmpty() ? QString() : QStringLiteral(", "))
                            + kDestinations[between(0, int(kDestinations.size()) - 1)];
        // Cuts the last name short to hit the drawn length exactly: length 10 turns "União
        // Europeia" into "União Euro". Length 0 leaves the text empty.
        destinations.truncate(length);
        ++sequence;
        rows->addRow({line,
                      sif,
                      user,
                      types[type],
                      date,
                      between(0, 1) ? QStringLiteral("Sim") : QStringLiteral("Não"),
                      qlonglong(order),
                      qlonglong(order),
                      invoiceText,
                      customer,
                      qlonglong(product),
                      productName,
                      QStringLiteral("C%1").arg(between(1, 12), 2, 10, QLatin1Char('0')),
                      qlonglong(between(1, 400)),
                      qlonglong(sequence),
                      between(0, 1) ? QStringLiteral("A") : QStringLiteral("B"),
                      QStringLiteral("1053500%1").arg(between(10000000, 99999999)),
                      between(40000, 130000) / 1000.0,
                      qlonglong(between(1, 4000)),
                      QStringLiteral("%1:%2")
                          .arg(between(6, 22), 2, 10, QLatin1Char('0'))
                          .arg(between(0, 59), 2, 10, QLatin1Char('0')),
                      qualifications[between(0, int(qualifications.size()) - 1)],
                      destinations});
    }
    return rows;
}

// Cells are joined without escaping, so no value may hold a tab or a line break. An unwritable
// path ends the process.
void writeTsv(MemoryTable &rows, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QTextStream out(&f);
    out << rows.columns().join(u'\t') << '\n';
    const int n = int(rows.columns().size());
    for (bool more = rows.first(); more; more = rows.next()) {
        QStringList cells;
        for (int c = 0; c < n; ++c) {
            const QVariant v = rows.value(c);
            // Dates lose their time part here, and a weight of 85.0 is written as "85".
            cells << (v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("dd/MM/yyyy"))
                                                         : v.toString());
        }
        out << cells.join(u'\t') << '\n';
    }
}

} // namespace karvo::bench
