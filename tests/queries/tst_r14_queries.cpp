// The PostgreSQL statements of the shipping map, run on the fixture database
// through the module's session and query component, as a run of the window
// builds them: which pieces each filter keeps, the weight and ordering rules,
// the printed column texts, version 8's differences, the legend's totals
// against an independent query, and the statements of the filter lists and
// search buttons.

#include "R14Run.h"

#include "session/Errors.h"
#include "session/Global_Library.h"
#include "session/RowSet.h"
#include "session/Settings.h"
#include "session/SqlCatalog.h"
#include "support/TestDatabase.h"

#include <QHash>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace r14test;
using karvo::Query;
using karvo::RowSet;

namespace {

// The two slaughter days the date filter cases select, alone or as a range.
const QDate marco2(2026, 3, 2);
const QDate marco3(2026, 3, 3);

// Values come back in row order, one per row, so duplicates stay visible to the caller.
QList<qint64> column64(const RowSet &rows, const QString &field)
{
    QList<qint64> values;
    const int column = rows.fieldIndex(field);
    for (int row = 0; row < rows.rowCount(); ++row)
        values.append(rows.toInt64(row, column));
    return values;
}

// Takes its own copy, so the caller's list keeps its order. Sorting both sides makes a comparison
// depend on which values are present, not on the order of rows; orderingKey covers the order.
QList<qint64> sorted(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

// Weights compared in grams, so decimal noise never decides a test.
qint64 grams(double kilos) { return qint64(std::llround(kilos * 1000.0)); }

// Row index of each piece (ID_LOTE_ENTRADA) of a report result.
QHash<qint64, int> rowsByPiece(const RowSet &rows)
{
    // A piece listed twice keeps its last row, so the hash is then smaller than the row count.
    // Tests that compare its size with a known count notice the loss.
    QHash<qint64, int> index;
    const int column = rows.fieldIndex(QStringLiteral("ID_LOTE_ENTRADA"));
    for (int row = 0; row < rows.rowCount(); ++row)
        index.insert(rows.toInt64(row, column), row);
    return index;
}

// The Run is taken by value and handed back changed, so the shared base of a data function stays
// without filters and calls can be nested. Both dates belong to the range: passing marco2 twice
// selects that one day.
Run withAbate(Run run, QDate first, QDate last)
{
    run.abate = std::make_pair(first, last);
    return run;
}

// Works like withAbate, but with moments. A whole day is written as 00:00:00 to 23:59:59 of that
// day.
Run withCarregamento(Run run, QDateTime first, QDateTime last)
{
    run.carregamento = std::make_pair(first, last);
    return run;
}

// Year and month are fixed to the fixture's March 2026: at(4, 6, 5) is 2026-03-04 06:05:00.
QDateTime at(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second));
}

} // namespace

// One session, opened in initTestCase, serves all slots. A typical test fills a Run, opens
// reportQuery or legendQuery with it and compares the RowSet with expectedPieces, a separately
// written list of the fixture's pieces, or with values known from the fixture. Report rows are
// matched by ID_LOTE_ENTRADA, so row order matters in orderingKey alone. Tests leave the fixture
// data untouched, and the one that switches the session's company sets it back, which keeps the
// slots independent of each other.
class TestR14Queries : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void outputColumns_data();
    void outputColumns();
    void filtersKeepTheRightPieces_data();
    void filtersKeepTheRightPieces();
    void sifThatIsNotANumberIsADatabaseError();

    void weightRules_data();
    void weightRules();

    void orderingKey_data();
    void orderingKey();

    void printedColumns_data();
    void printedColumns();
    void slaughterDateParameterColumn_data();
    void slaughterDateParameterColumn();
    void destinationTextIsCutAt100Characters_data();
    void destinationTextIsCutAt100Characters();

    void version8Differences_data();
    void version8Differences();

    void legendTotals_data();
    void legendTotals();

    void productionLineList();
    void familyList();
    void qualificationSearch();
    void orderSearch_data();
    void orderSearch();
    void packingListSearch();
    void emissionDateSetting_data();
    void emissionDateSetting();

private:
    // Owned by this class, created in initTestCase and deleted in cleanupTestCase.
    // karvo::Global_Library points to the same object and does not own it.
    karvo::TGlobal_Library *m_session = nullptr;
};

void TestR14Queries::initTestCase()
{
    // The cluster settings are chosen before ModuleSettings::load() runs, and the session is
    // published in karvo::Global_Library before the connection opens. The tests create their
    // queries without naming a session, so this must be finished before the first of them.
    karvo::test::TestDatabase::useClusterSettings();
    m_session = new karvo::TGlobal_Library(karvo::ModuleSettings::load());
    karvo::Global_Library = m_session;
    m_session->setConnectionParams(karvo::test::TestDatabase::server(), karvo::test::TestDatabase::user(),
                                   karvo::test::TestDatabase::password(), karvo::test::TestDatabase::company());
    m_session->openDBXConnection();
    // The expected values assume company 1 as the current one, for example the order "10/1 20/2"
    // in productionLineList, which also switches back to 1 by number.
    QCOMPARE(karvo::test::TestDatabase::company(), QStringLiteral("1"));
}

void TestR14Queries::cleanupTestCase()
{
    // Cleared before the delete so that the global pointer does not refer to a destroyed session.
    karvo::Global_Library = nullptr;
    delete m_session;
}

// ---------------------------------------------------------- output columns

void TestR14Queries::outputColumns_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("columns");
    // Versions 6 and 8 share this one list: a column added to one report has to be added to the
    // other, at the same place.
    const QString report = QStringLiteral(
        "NUMERO_PEDIDO,SEQUENCIAL_PEDIDO,NOTA_SAIDA,GRUPO,DATA_SAIDA,CODIGO_CLIENTE,CLIENTE,CAMARA,"
        "DESCRICAO_CAMARA,CODIGO_CAMARA,CODIGO_PRODUTO,DESCRICAO_PRODUTO,LOTE,SEQUENCIA_ABATE,BANDA,"
        "NUMERO_DIA,CLASSE,PESO,ID_LOTE_ENTRADA,HABILITACAO,ID_LINHA_PRODUCAO,USUARIO,SIF,LINHA_PRODUCAO,"
        "TOTAL_ABATIDO,P_DATA_ABATE,RASTREABILIDADE,RESULTADO_CLASSIFICACAO,CODIGO_SIF,STATUS,"
        "HORARIO_EXPEDICAO,ORDEM");
    QTest::newRow("report v6") << "Q_Relatorio" << report;
    QTest::newRow("report v8") << "Q_RelatorioV8" << report;
    QTest::newRow("legend") << "Q_Legenda"
                            << "QUANTIDADE_TRASEIRO,QUANTIDADE_DIANTEIRO,QUANTIDADE_PA,PESO_TRASEIRO,PESO_DIANTEIRO,"
                               "PESO_PA,QUANTIDADE_CLASSIFICACAO,PESO_CLASSIFICACAO,CLASSIFICACAO_RASTREABILIDADE,"
                               "DESCRICAO_DESTINO,RESULTADO_CLASSIFICACAO";
}

// The layouts read these columns by name; the names are the same words as
// the Oracle texts' (letter case aside), in the same order.
void TestR14Queries::outputColumns()
{
    QFETCH(QString, statement);
    QFETCH(QString, columns);
    Run run;
    // The statement name picks the builder: version 8 is the same report query with a flag set,
    // the legend has a builder of its own.
    run.v8 = statement == QStringLiteral("Q_RelatorioV8");
    const RowSet rows = statement == QStringLiteral("Q_Legenda") ? legendQuery(run).open() : reportQuery(run).open();
    QVERIFY(rows.rowCount() > 0);
    // PostgreSQL folds unquoted names to lower case, hence the upper-casing before the comparison.
    // Joining the names checks their order along with their spelling.
    QCOMPARE(rows.fieldNames().join(u',').toUpper(), columns);
}

// ---------------------------------------------------------------- filters

void TestR14Queries::filtersKeepTheRightPieces_data()
{
    QTest::addColumn<Run>("run");
    QTest::addColumn<QString>("expected"); // condition over the independent piece list
    // A negative count means that no hand count is given and just the comparison with the
    // independent list applies.
    QTest::addColumn<int>("count");        // counted by hand from the fixture

    // The condition used when no family group is chosen. The group cases below expect 10, 4 and 9
    // pieces, which add up to the 23 of the unfiltered case, so group 0 adds no piece there.
    const QString comFamilia = QStringLiteral("grupo IN (0, 1, 2, 3)");
    const Run all;
    Run run;

    QTest::newRow("no filter") << all << comFamilia << 23;
    // The shared Run is reset before a new case is set up; without this the filters of the
    // previous case would still be in force.
    run = all;
    run.linha = 12;
    QTest::newRow("inactive line of the same company") << run << comFamilia << 23;
    run = all;
    run.linha = 20;
    QTest::newRow("line of company 2") << run << comFamilia << 4;
    // The group number indexes the list of counts, so its first entry is a filler for group 0,
    // which this loop does not use.
    for (int grupo : {1, 2, 3}) {
        run = all;
        run.grupo = grupo;
        QTest::addRow("family group %d", grupo)
            << run << QStringLiteral("grupo = %1").arg(grupo) << QList<int>{0, 10, 4, 9}.at(grupo);
    }
    run = all;
    run.habilitacao = 5;
    QTest::newRow("qualification without sigla") << run << comFamilia + QStringLiteral(" AND destino = 5") << 1;
    run = all;
    run.habilitacao = 2;
    // The -1 skips the hand count for this case.
    QTest::newRow("qualification CHN") << run << comFamilia + QStringLiteral(" AND destino = 2") << -1;
    run = all;
    run.pedido = 3;
    QTest::newRow("order 3") << run << comFamilia + QStringLiteral(" AND pedido = 3") << 6;
    run = all;
    run.romaneio = 15;
    QTest::newRow("packing list 15") << run << comFamilia + QStringLiteral(" AND romaneio = 15") << 11;
    run = all;
    run.romaneio = 16;
    QTest::newRow("packing list 16") << run << comFamilia + QStringLiteral(" AND romaneio = 16") << 6;
    run = all;
    run.sif = QStringLiteral("1234");
    QTest::newRow("SIF of the plant") << run << comFamilia + QStringLiteral(" AND sif = 1234") << 20;
    run = all;
    run.sif = QStringLiteral("2222");
    QTest::newRow("SIF of a received reception") << run << comFamilia + QStringLiteral(" AND sif = 2222") << 2;
    run = all;
    // An empty SIF is a filter in force, not a filter switched off: it must give no rows, whereas
    // leaving run.sif untouched lists every piece.
    run.sif = QString();
    QTest::newRow("SIF empty matches nothing") << run << QStringLiteral("false") << 0;
    // The single days give 15 and 5 pieces and the range below gives 20, their sum. The other 3 of
    // the 23 lie outside both days.
    QTest::newRow("slaughter 02/03 only")
        << withAbate(all, marco2, marco2) << comFamilia + QStringLiteral(" AND abate = DATE '2026-03-02'") << 15;
    QTest::newRow("slaughter 03/03 only")
        << withAbate(all, marco3, marco3) << comFamilia + QStringLiteral(" AND abate = DATE '2026-03-03'") << 5;
    QTest::newRow("slaughter 02/03 to 03/03")
        << withAbate(all, marco2, marco3)
        << comFamilia + QStringLiteral(" AND abate BETWEEN DATE '2026-03-02' AND DATE '2026-03-03'") << 20;
    QTest::newRow("loading on 04/03") << withCarregamento(all, at(4, 0, 0), at(4, 23, 59, 59))
                                      << comFamilia + QStringLiteral(" AND carregamento::date = DATE '2026-03-04'")
                                      << 9;
    // Pieces were loaded exactly at 06:05 and at 06:10, so a strict comparison at either end of
    // the range would lose some of the 3.
    QTest::newRow("loading moments at both ends kept")
        << withCarregamento(all, at(4, 6, 5), at(4, 6, 10))
        << comFamilia + QStringLiteral(" AND carregamento BETWEEN '2026-03-04 06:05' AND '2026-03-04 06:10'") << 3;
    run = withAbate(all, marco2, marco2);
    run.romaneio = 15;
    run.grupo = 1;
    QTest::newRow("slaughter, packing list and family group together")
        << run << QStringLiteral("grupo = 1 AND romaneio = 15 AND abate = DATE '2026-03-02'") << 3;
    // The expected condition states just the lower loading limit. It equals the run's range as
    // long as the fixture has no matching piece loaded after 06/03; a later one would need the
    // upper limit here too.
    run = withCarregamento(withAbate(all, marco2, marco3), at(5, 0, 0), at(6, 23, 59, 59));
    run.sif = QStringLiteral("1234");
    run.pedido = 4;
    QTest::newRow("every filter at once")
        << run
        << QStringLiteral("grupo IN (1, 2, 3) AND abate BETWEEN DATE '2026-03-02' AND DATE '2026-03-03' "
                          "AND carregamento >= '2026-03-05' AND sif = 1234 AND pedido = 4")
        << 5;

    // Version 8 lists the same pieces.
    run = all;
    run.v8 = true;
    QTest::newRow("v8 no filter") << run << comFamilia << 23;
    // The Run is deliberately not reset here: it keeps v8 from the case above and adds the
    // switched-off breakdown and the packing list.
    run.quebraPedido = 0;
    run.romaneio = 15;
    QTest::newRow("v8 without breakdown, packing list 15")
        << run << comFamilia + QStringLiteral(" AND romaneio = 15") << 11;
}

void TestR14Queries::filtersKeepTheRightPieces()
{
    QFETCH(Run, run);
    QFETCH(QString, expected);
    QFETCH(int, count);

    const RowSet report = reportQuery(run).open();
    // The line is passed apart from the condition because it decides which company's pieces the
    // independent list holds.
    const RowSet truth = expectedPieces(run.linha, expected, QStringLiteral("peca")).open();
    const QList<qint64> pieces = sorted(column64(report, QStringLiteral("ID_LOTE_ENTRADA")));
    // Comparing the sorted piece numbers names the exact pieces that are missing or too many. The
    // hand count after it guards against both queries being wrong in the same way.
    QCOMPARE(pieces, sorted(column64(truth, QStringLiteral("peca"))));
    if (count >= 0)
        QCOMPARE(pieces.size(), count);
    // Piece 10034 is of a family outside the quarter groups, 10035 of a
    // product without family: no filter ever lists them.
    QVERIFY(!pieces.contains(10034) && !pieces.contains(10035));
    // One row per piece: DISTINCT must not hide two pieces, nor a join double one.
    QCOMPARE(QSet<qint64>(pieces.begin(), pieces.end()).size(), pieces.size());
}

// Oracle converts the SIF text to a number and fails on letters; so does the twin.
void TestR14Queries::sifThatIsNotANumberIsADatabaseError()
{
    Run run;
    // The text starts with digits, so a conversion that stopped at the first letter would accept
    // it as 12; the statement must fail instead. The error is expected when the query is opened,
    // in the report and in the legend alike.
    run.sif = QStringLiteral("12A");
    QVERIFY_THROWS_EXCEPTION(karvo::DatabaseError, reportQuery(run).open());
    QVERIFY_THROWS_EXCEPTION(karvo::DatabaseError, legendQuery(run).open());
}

// ----------------------------------------------------------------- weights

void TestR14Queries::weightRules_data()
{
    QTest::addColumn<bool>("v8");
    QTest::addColumn<int>("pesoFinalExpedicao");
    QTest::addColumn<int>("listarConformePara");
    QTest::addColumn<bool>("ownShipped");      // own slaughter prints the shipped weight
    QTest::addColumn<bool>("receivedShipped"); // received quarters print the shipped weight

    for (bool v8 : {false, true}) {
        const char *version = v8 ? "v8" : "v6";
        // The four cases come down to two rules. Received quarters print the shipped weight
        // exactly when the chamber is hidden. Own slaughter does so then too, and also when
        // pesoFinalExpedicao is 1. With 1 and the chamber shown, own pieces print the shipped
        // weight while received ones keep the entry weight.
        QTest::addRow("%s GERAR_ESTOQUE_ABATE=P, chamber shown", version) << v8 << 1 << 1 << true << false;
        QTest::addRow("%s GERAR_ESTOQUE_ABATE=P, chamber hidden", version) << v8 << 1 << 0 << true << true;
        QTest::addRow("%s GERAR_ESTOQUE_ABATE other, chamber shown", version) << v8 << 0 << 1 << false << false;
        QTest::addRow("%s GERAR_ESTOQUE_ABATE other, chamber hidden", version) << v8 << 0 << 0 << true << true;
    }
}

void TestR14Queries::weightRules()
{
    QFETCH(bool, v8);
    QFETCH(int, pesoFinalExpedicao);
    QFETCH(int, listarConformePara);
    QFETCH(bool, ownShipped);
    QFETCH(bool, receivedShipped);

    Run run;
    run.v8 = v8;
    run.pesoFinalExpedicao = pesoFinalExpedicao;
    run.listarConformePara = listarConformePara;
    const RowSet report = reportQuery(run).open();
    // The condition "true" also brings in pieces that no report lists, such as 10034 and 10035.
    // The loop skips them, and the size check on byPiece ensures that the skip cannot hide a piece
    // missing from the report.
    const RowSet truth = expectedPieces(run.linha, QStringLiteral("true")).open();
    const QHash<qint64, int> byPiece = rowsByPiece(report);
    QCOMPARE(byPiece.size(), 23);

    int received = 0;
    for (int t = 0; t < truth.rowCount(); ++t) {
        const qint64 piece = truth.toInt64(t, truth.fieldIndex(QStringLiteral("peca")));
        if (!byPiece.contains(piece))
            continue;
        // Where the piece came from picks one of the two expectations of the case, and that in
        // turn picks the column of the independent list to compare with.
        const bool isReceived = truth.value(t, truth.fieldIndex(QStringLiteral("recebida"))).toBool();
        received += isReceived ? 1 : 0;
        const bool shipped = isReceived ? receivedShipped : ownShipped;
        const double expected = truth.toDouble(t, truth.fieldIndex(shipped ? QStringLiteral("peso_expedido")
                                                                           : QStringLiteral("peso_entrada")));
        const double peso = report.toDouble(byPiece.value(piece), report.fieldIndex(QStringLiteral("PESO")));
        QVERIFY2(grams(peso) == grams(expected),
                 qPrintable(QStringLiteral("piece %1: %2 instead of %3").arg(piece).arg(peso).arg(expected)));
    }
    // Makes sure that the received branch really ran; without it a fixture lacking received
    // quarters would pass unnoticed.
    QCOMPARE(received, 3);
}

// ---------------------------------------------------------------- ordering

void TestR14Queries::orderingKey_data()
{
    QTest::addColumn<bool>("v8");
    QTest::addColumn<int>("ordem");
    QTest::newRow("v6 slaughter sequence") << false << 0;
    QTest::newRow("v6 loading time") << false << 1;
    QTest::newRow("v8 loading time") << true << 1;
}

// ORDEM is the slaughter sequence, or the loading moment as the number
// DDMMYYYYHH24MISS; the rows come sorted by group, shipping date, order,
// invoice, chamber, product, lot, that key and side (nulls last).
void TestR14Queries::orderingKey()
{
    QFETCH(bool, v8);
    QFETCH(int, ordem);

    Run run;
    run.v8 = v8;
    run.ordem = ordem;
    const RowSet report = reportQuery(run).open();
    QCOMPARE(report.rowCount(), 23);

    const QHash<qint64, int> byPiece = rowsByPiece(report);
    const int ordemColumn = report.fieldIndex(QStringLiteral("ORDEM"));
    // Piece 10011 was loaded on 03/03/2026 at 22:10:00, piece 11023 on 05/03 at 05:52:00.
    if (ordem == 1) {
        // 03/03/2026 22:10:00 written as DDMMYYYYHH24MISS is 03032026221000, and as a number it
        // loses the leading zero: 3032026221000. Because the day comes first, the key is not
        // chronological across months: 01/04/2026 starts with 1042026 and sorts before it.
        QCOMPARE(report.toInt64(byPiece.value(10011), ordemColumn), Q_INT64_C(3032026221000));
        QCOMPARE(report.toInt64(byPiece.value(11023), ordemColumn), Q_INT64_C(5032026055200));
    } else {
        // Without the loading-time option the key must repeat the slaughter sequence on every row.
        const int sequence = report.fieldIndex(QStringLiteral("SEQUENCIA_ABATE"));
        for (int row = 0; row < report.rowCount(); ++row)
            QCOMPARE(report.toInt64(row, ordemColumn), report.toInt64(row, sequence));
    }

    // The order of this list is the sorting priority. ORDEM stands after the lot and before the
    // side, so it arranges rows just within one lot.
    const QStringList keys{QStringLiteral("GRUPO"),         QStringLiteral("DATA_SAIDA"),
                           QStringLiteral("NUMERO_PEDIDO"), QStringLiteral("NOTA_SAIDA"),
                           QStringLiteral("CODIGO_CAMARA"), QStringLiteral("CODIGO_PRODUTO"),
                           QStringLiteral("LOTE"),          QStringLiteral("ORDEM"),
                           QStringLiteral("BANDA")};
    // Returns -1, 0 or 1 like a classic comparison: the first key that differs decides, and later
    // keys are not looked at. Two nulls count as equal and pass on to the next key.
    auto compareRows = [&](int a, int b) {
        for (const QString &key : keys) {
            const int c = report.fieldIndex(key);
            const bool nullA = report.isNull(a, c), nullB = report.isNull(b, c);
            if (nullA || nullB) {
                if (nullA != nullB)
                    return nullA ? 1 : -1; // nulls sort last
                continue;
            }
            const QPartialOrdering order = QVariant::compare(report.value(a, c), report.value(b, c));
            if (order == QPartialOrdering::Less)
                return -1;
            if (order == QPartialOrdering::Greater)
                return 1;
        }
        return 0;
    };
    // Checking neighbours is enough, since an order that holds between each row and the next holds
    // for the whole result. Rows equal in all keys may stand in either order.
    for (int row = 1; row < report.rowCount(); ++row)
        QVERIFY2(compareRows(row - 1, row) <= 0,
                 qPrintable(QStringLiteral("rows %1 and %2 out of order").arg(row - 1).arg(row)));

    // Within lot 1 of order 9001's "Dianteiro" rows of chamber 1, loading
    // time puts piece 10013 (04/03 06:10) before 10023 (04/03 06:12) and
    // slaughter sequence does too; on another day the day of the month leads.
    QVERIFY(byPiece.value(10013) < byPiece.value(10023));
}

// ------------------------------------------------------------- column texts

void TestR14Queries::printedColumns_data()
{
    QTest::addColumn<double>("linha");
    QTest::addColumn<qint64>("piece");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected"); // display text; "<null>" for null

    // A marker that keeps a null column apart from an empty text. printedColumns() produces the
    // same literal, so the two must stay alike.
    const QString nulo = QStringLiteral("<null>");
    QTest::newRow("invoices of an order, cancelled one left out") << 10.0 << qint64(10011) << "NOTA_SAIDA"
                                                                  << "3001, 3002";
    QTest::newRow("order without invoice") << 10.0 << qint64(10036) << "NOTA_SAIDA" << nulo;
    QTest::newRow("customer code and name") << 10.0 << qint64(10011) << "CLIENTE"
                                            << "100 - ATACADÃO DE CARNES BOA VISTA LTDA";
    QTest::newRow("quarter type hind") << 10.0 << qint64(10011) << "GRUPO"
                                       << "Traseiro Serrote";
    QTest::newRow("quarter type fore") << 10.0 << qint64(10013) << "GRUPO"
                                       << "Dianteiro";
    QTest::newRow("quarter type ponta de agulha") << 10.0 << qint64(10012) << "GRUPO"
                                                  << "Ponta de Agulha";
    QTest::newRow("chamber") << 10.0 << qint64(10011) << "DESCRICAO_CAMARA"
                             << "1 - RESFRIAMENTO 01";
    QTest::newRow("side B stored apart") << 10.0 << qint64(10025) << "DESCRICAO_CAMARA"
                                         << "2 - RESFRIAMENTO 02";
    // The description column joins code and name around " - ", so a piece without a chamber prints
    // the bare separator and not null. The CAMARA column of the same piece, in the next case, is
    // null.
    QTest::newRow("no chamber, only the separator") << 10.0 << qint64(10031) << "DESCRICAO_CAMARA"
                                                    << " - ";
    QTest::newRow("no chamber number") << 10.0 << qint64(10031) << "CAMARA" << nulo;
    QTest::newRow("side A") << 10.0 << qint64(10011) << "BANDA"
                            << "A";
    QTest::newRow("side B") << 10.0 << qint64(10014) << "BANDA"
                            << "B";
    QTest::newRow("day number") << 10.0 << qint64(10011) << "NUMERO_DIA"
                                << "501";
    QTest::newRow("ear tag when no day number") << 10.0 << qint64(10021) << "NUMERO_DIA"
                                                << "76002";
    QTest::newRow("received quarter has no lot") << 10.0 << qint64(11011) << "LOTE" << nulo;
    QTest::newRow("qualification sigla") << 10.0 << qint64(10011) << "HABILITACAO"
                                         << "LG";
    QTest::newRow("qualification without sigla") << 10.0 << qint64(11023) << "HABILITACAO"
                                                 << "MI";
    QTest::newRow("classification of the destination") << 10.0 << qint64(10024) << "CLASSE"
                                                       << "CHINA";
    QTest::newRow("traceability code of own slaughter") << 10.0 << qint64(10011) << "RASTREABILIDADE"
                                                        << "1234-02/03/2026-ØØ-Ø-Ø";
    // The code starts with the SIF of origin followed by the slaughter date. For a received
    // quarter that is 2222, the SIF it came with, and not the plant's 1234 as in the case above.
    QTest::newRow("traceability code of a received quarter") << 10.0 << qint64(11011) << "RASTREABILIDADE"
                                                             << "2222-27/02/2026-ØØ-Ø-Ø";
    QTest::newRow("origin SIF of own slaughter") << 10.0 << qint64(10011) << "CODIGO_SIF"
                                                 << "1234";
    // Number formatting keeps a place for the sign, which leaves a blank before 3333. The
    // comparison does not trim, so dropping the blank would fail here.
    QTest::newRow("origin SIF of a received quarter keeps the sign blank") << 10.0 << qint64(11023) << "CODIGO_SIF"
                                                                           << " 3333";
    QTest::newRow("inspection caption from the company") << 10.0 << qint64(10011) << "SIF"
                                                         << "Serviço de Inspeção Federal - 1234 - Campo Grande-MS";
    // The SIF number and town differ from the company caption above: for this line they come from
    // the line's own record.
    QTest::newRow("inspection caption from the line") << 20.0 << qint64(20011) << "SIF"
                                                      << "Serviço de Inspeção Federal - 567 - Goiânia-GO";
    QTest::newRow("production line caption") << 10.0 << qint64(10011) << "LINHA_PRODUCAO"
                                             << "(10) ABATE E QUARTEIO BOVINOS";
    QTest::newRow("loading time") << 10.0 << qint64(10012) << "HORARIO_EXPEDICAO"
                                  << "06:05:00";
    QTest::newRow("total slaughtered is always 0") << 10.0 << qint64(10011) << "TOTAL_ABATIDO"
                                                   << "0";
    QTest::newRow("classification result") << 10.0 << qint64(10021) << "RESULTADO_CLASSIFICACAO"
                                           << "B";
    // The STATUS cases take one piece per rule: side A, side B, a received piece judged by itself,
    // a plant that does not judge by side, and a piece without any conforming destination, whose
    // column is null.
    QTest::newRow("side A conforms to its side's destinations") << 10.0 << qint64(10021) << "STATUS"
                                                                << "UE, CHN";
    QTest::newRow("side B conforms to its side's destinations") << 10.0 << qint64(10024) << "STATUS"
                                                                << "CHN, LG";
    QTest::newRow("received piece conforms per piece") << 10.0 << qint64(11011) << "STATUS"
                                                       << "LG, MERCADO INTERNO";
    QTest::newRow("plant without disqualification by side") << 20.0 << qint64(20014) << "STATUS"
                                                            << "LG";
    QTest::newRow("no conforming destination") << 10.0 << qint64(10051) << "STATUS" << nulo;
}

void TestR14Queries::printedColumns()
{
    QFETCH(double, linha);
    QFETCH(qint64, piece);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    // Everything except the line keeps the defaults of Run, so the texts are those of the version
    // 6 report without filters.
    Run run;
    run.linha = linha;
    const RowSet report = reportQuery(run).open();
    const QHash<qint64, int> byPiece = rowsByPiece(report);
    // Needed before the lookup: for an unknown piece value() returns 0, and the test would read
    // the first row as if it belonged to that piece.
    QVERIFY2(byPiece.contains(piece), "piece not listed");
    const int row = byPiece.value(piece);
    const int column = report.fieldIndex(field);
    const QString actual = report.isNull(row, column) ? QStringLiteral("<null>") : report.text(row, column);
    QCOMPARE(actual, expected);
}

void TestR14Queries::slaughterDateParameterColumn_data()
{
    QTest::addColumn<Run>("run");
    QTest::addColumn<QDate>("expected"); // null date: the column is null
    QTest::newRow("v6 filter off") << Run{} << QDate();
    // The range runs from 02/03 to 03/03 and the column is expected to hold its first day, not its
    // last.
    QTest::newRow("v6 filter on") << withAbate(Run{}, marco2, marco3) << marco2;
    Run v8;
    v8.v8 = true;
    QTest::newRow("v8 filter off") << v8 << QDate();
    QTest::newRow("v8 filter on") << withAbate(v8, marco3, marco3) << marco3;
}

void TestR14Queries::slaughterDateParameterColumn()
{
    QFETCH(Run, run);
    QFETCH(QDate, expected);
    const RowSet report = reportQuery(run).open();
    QVERIFY(report.rowCount() > 0);
    const int column = report.fieldIndex(QStringLiteral("P_DATA_ABATE"));
    // The value belongs to the run and not to the piece, so it must be the same on each row, or
    // null on each row when the filter is off.
    for (int row = 0; row < report.rowCount(); ++row) {
        if (expected.isNull())
            QVERIFY(report.isNull(row, column));
        else
            QCOMPARE(report.toDateTime(row, column).date(), expected);
    }
}

void TestR14Queries::destinationTextIsCutAt100Characters_data()
{
    QTest::addColumn<bool>("v8");
    QTest::newRow("v6") << false;
    QTest::newRow("v8") << true;
}

// Carcass 1003 conforms to a destination whose description alone is longer
// than 100 characters: its pieces carry the first 100 characters.
void TestR14Queries::destinationTextIsCutAt100Characters()
{
    QFETCH(bool, v8);
    Run run;
    run.v8 = v8;
    const RowSet report = reportQuery(run).open();
    const int status = report.fieldIndex(QStringLiteral("STATUS"));
    int cut = 0;
    for (int row = 0; row < report.rowCount(); ++row) {
        // The limit applies to all rows; the texts that reach exactly 100 are counted as the cut
        // ones.
        QVERIFY(report.text(row, status).size() <= 100);
        cut += report.text(row, status).size() == 100 ? 1 : 0;
    }
    QCOMPARE(cut, 3); // 10031, 10033 (side A) and 10036 (side B) of carcass 1003
    const QString text = report.text(rowsByPiece(report).value(10031), status);
    // Two shorter destinations stand before the long one, so the limit cuts the joined list as a
    // whole and not each description by itself.
    QVERIFY2(text.startsWith(QStringLiteral("UE, LG, HABILITAÇÃO PROVISÓRIA")), qPrintable(text));
}

// --------------------------------------------------------------- version 8

void TestR14Queries::version8Differences_data()
{
    QTest::addColumn<int>("quebraPedido");
    QTest::addColumn<int>("listarConformePara");
    QTest::newRow("breakdown on, chamber shown") << 1 << 1;
    QTest::newRow("breakdown on, chamber hidden") << 1 << 0;
    QTest::newRow("breakdown off, chamber shown") << 0 << 1;
    QTest::newRow("breakdown off, chamber hidden") << 0 << 0;
}

// Version 8 prints what version 6 prints for every piece, except: "Traseiro"
// for group 1; order, order key and invoice 0 without the breakdown; and an
// empty destination text on side A of own slaughter when the chamber is hidden.
void TestR14Queries::version8Differences()
{
    QFETCH(int, quebraPedido);
    QFETCH(int, listarConformePara);

    Run run;
    run.listarConformePara = listarConformePara;
    const RowSet v6 = reportQuery(run).open();
    // The same Run is reused after version 6 has been opened, so the two reports differ just in
    // the version and in the breakdown setting.
    run.v8 = true;
    run.quebraPedido = quebraPedido;
    const RowSet v8 = reportQuery(run).open();

    // Besides checking the layout, this allows the loop below to read both results with one column
    // index.
    QCOMPARE(v8.fieldNames().join(u','), v6.fieldNames().join(u',')); // same columns, same order
    const QHash<qint64, int> rows6 = rowsByPiece(v6);
    const QHash<qint64, int> rows8 = rowsByPiece(v8);
    // Equal sizes, together with the contains check for each version 6 piece, mean that both
    // versions list the same pieces.
    QCOMPARE(rows8.size(), rows6.size());
    QSet<QString> sidesWithStatus;
    for (auto it = rows6.cbegin(); it != rows6.cend(); ++it) {
        QVERIFY(rows8.contains(it.key()));
        const int r6 = it.value(), r8 = rows8.value(it.key());
        const bool received = it.key() >= 11000; // pieces of carcasses 11xx came as product
        const bool sideA = v6.text(r6, v6.fieldIndex(QStringLiteral("BANDA"))) == QStringLiteral("A");
        for (int c = 0; c < v6.fieldCount(); ++c) {
            const QString field = v6.fieldDef(c).name.toUpper();
            const QString text6 = v6.isNull(r6, c) ? QStringLiteral("<null>") : v6.text(r6, c);
            const QString text8 = v8.isNull(r8, c) ? QStringLiteral("<null>") : v8.text(r8, c);
            // Starts from the version 6 text; the conditions that follow replace it in the cases
            // where version 8 is meant to differ. Any difference not listed there is reported with
            // piece and column.
            QString expected = text6;
            if (field == QStringLiteral("GRUPO") && text6 == QStringLiteral("Traseiro Serrote"))
                expected = QStringLiteral("Traseiro");
            // The zeros replace nulls as well: piece 10036 has no invoice in version 6 and still
            // prints 0 here.
            if (quebraPedido == 0
                && (field == QStringLiteral("NUMERO_PEDIDO") || field == QStringLiteral("SEQUENCIAL_PEDIDO")
                    || field == QStringLiteral("NOTA_SAIDA")))
                expected = QStringLiteral("0");
            if (field == QStringLiteral("STATUS") && listarConformePara == 0 && sideA && !received)
                expected = QStringLiteral("<null>");
            // Remembers which kinds of piece showed a destination text at least once. Comparing
            // with version 6 alone would also pass if both versions printed nothing.
            if (field == QStringLiteral("STATUS") && text8 != QStringLiteral("<null>"))
                sidesWithStatus.insert(received ? QStringLiteral("received")
                                       : sideA  ? QStringLiteral("A")
                                                : QStringLiteral("B"));
            QVERIFY2(text8 == expected, qPrintable(QStringLiteral("piece %1, %2: \"%3\" instead of \"%4\"")
                                                       .arg(it.key())
                                                       .arg(field, text8, expected)));
        }
    }
    // Side B and received quarters keep their destination text in every case.
    QVERIFY(sidesWithStatus.contains(QStringLiteral("B")));
    QVERIFY(sidesWithStatus.contains(QStringLiteral("received")));
    // Side A of own slaughter has a text exactly when the chamber is shown; with the chamber
    // hidden the condition above expects null on all of its rows.
    QCOMPARE(sidesWithStatus.contains(QStringLiteral("A")), listarConformePara == 1);
}

// ------------------------------------------------------------------ legend

void TestR14Queries::legendTotals_data()
{
    QTest::addColumn<Run>("run");
    QTest::addColumn<QString>("expected"); // condition over the independent piece list
    const Run all;
    Run run;
    // Counts are not given by hand in this test; the expected condition is grouped and totalled in
    // legendTotals().
    QTest::newRow("no filter") << all << QStringLiteral("grupo IN (0, 1, 2, 3)");
    run = all;
    run.linha = 20;
    QTest::newRow("company 2") << run << QStringLiteral("grupo IN (0, 1, 2, 3)");
    run = all;
    run.grupo = 3;
    QTest::newRow("fore quarters") << run << QStringLiteral("grupo = 3");
    QTest::newRow("slaughter 02/03") << withAbate(all, marco2, marco2)
                                     << QStringLiteral("grupo IN (1, 2, 3) AND abate = DATE '2026-03-02'");
    QTest::newRow("loading on 05/03") << withCarregamento(all, at(5, 0, 0), at(5, 23, 59, 59))
                                      << QStringLiteral(
                                             "grupo IN (1, 2, 3) AND carregamento::date = DATE '2026-03-05'");
    run = all;
    run.romaneio = 15;
    run.sif = QStringLiteral("1234");
    QTest::newRow("packing list 15, plant SIF")
        << run << QStringLiteral("grupo IN (1, 2, 3) AND romaneio = 15 AND sif = 1234");
    run = all;
    // Number 3 is the qualification with the sigla LG, as qualificationSearch lists it.
    run.habilitacao = 3;
    run.pedido = 3;
    QTest::newRow("qualification LG, order 3")
        << run << QStringLiteral("grupo IN (1, 2, 3) AND destino = 3 AND pedido = 3");
}

// Each legend row totals the pieces of one qualification and classification
// result per quarter type, always with the shipped weight.
void TestR14Queries::legendTotals()
{
    QFETCH(Run, run);
    QFETCH(QString, expected);

    const RowSet legend = legendQuery(run).open();
    // The independent totals: the piece list grouped the legend's way.
    Query grouped = expectedPieces(run.linha,
                                   expected
                                       + QStringLiteral(" GROUP BY sigla, descricao_destino, resultado"
                                                        " ORDER BY descricao_destino, resultado"),
                                   QStringLiteral(
                                       "sigla, descricao_destino, resultado, "
                                       "count(*) FILTER (WHERE grupo = 1) AS qt_traseiro, "
                                       "count(*) FILTER (WHERE grupo = 3) AS qt_dianteiro, "
                                       "count(*) FILTER (WHERE grupo = 2) AS qt_pa, "
                                       "coalesce(sum(peso_expedido) FILTER (WHERE grupo = 1), 0) AS kg_traseiro, "
                                       "coalesce(sum(peso_expedido) FILTER (WHERE grupo = 3), 0) AS kg_dianteiro, "
                                       "coalesce(sum(peso_expedido) FILTER (WHERE grupo = 2), 0) AS kg_pa, "
                                       "count(*) AS qt_total, sum(peso_expedido) AS kg_total"));
    // GROUP BY and ORDER BY are appended to the condition text, so expectedPieces has to place
    // that condition at the end of its statement. The coalesce calls turn the null that sum gives
    // for a quarter type without pieces into 0.
    const RowSet want = grouped.open();
    // Two empty results would agree with each other and prove nothing, so a case must select at
    // least one piece.
    QVERIFY2(want.rowCount() > 0, "the case selects no piece of the fixture");
    QCOMPARE(legend.rowCount(), want.rowCount());

    // Pairs a legend column with its independent total. The group numbers do not follow the column
    // order: hind is 1, fore is 3 and ponta de agulha is 2.
    const QList<std::pair<QString, QString>> counts{
        {QStringLiteral("QUANTIDADE_TRASEIRO"), QStringLiteral("qt_traseiro")},
        {QStringLiteral("QUANTIDADE_DIANTEIRO"), QStringLiteral("qt_dianteiro")},
        {QStringLiteral("QUANTIDADE_PA"), QStringLiteral("qt_pa")},
        {QStringLiteral("QUANTIDADE_CLASSIFICACAO"), QStringLiteral("qt_total")}};
    const QList<std::pair<QString, QString>> weights{{QStringLiteral("PESO_TRASEIRO"), QStringLiteral("kg_traseiro")},
                                                     {QStringLiteral("PESO_DIANTEIRO"), QStringLiteral("kg_dianteiro")},
                                                     {QStringLiteral("PESO_PA"), QStringLiteral("kg_pa")},
                                                     {QStringLiteral("PESO_CLASSIFICACAO"),
                                                      QStringLiteral("kg_total")}};
    // Rows are compared by position, so the independent query must sort as the legend does: by
    // destination description, then by classification result.
    for (int row = 0; row < legend.rowCount(); ++row) {
        QCOMPARE(legend.text(row, legend.fieldIndex(QStringLiteral("DESCRICAO_DESTINO"))),
                 want.text(row, want.fieldIndex(QStringLiteral("descricao_destino"))));
        QCOMPARE(legend.text(row, legend.fieldIndex(QStringLiteral("CLASSIFICACAO_RASTREABILIDADE"))),
                 want.text(row, want.fieldIndex(QStringLiteral("sigla"))));
        QCOMPARE(legend.text(row, legend.fieldIndex(QStringLiteral("RESULTADO_CLASSIFICACAO"))),
                 want.text(row, want.fieldIndex(QStringLiteral("resultado"))));
        for (const auto &[field, column] : counts)
            QCOMPARE(legend.toInt64(row, legend.fieldIndex(field)), want.toInt64(row, want.fieldIndex(column)));
        // Sums of decimals may differ in the last digits, so they are compared as whole grams:
        // 120.4999999 and 120.5 both give 120500.
        for (const auto &[field, column] : weights)
            QCOMPARE(grams(legend.toDouble(row, legend.fieldIndex(field))),
                     grams(want.toDouble(row, want.fieldIndex(column))));
    }
}

// ------------------------------------------------- filter lists and searches

// Active lines of process "M" of the companies the login may use, the
// current company's first, each by description.
void TestR14Queries::productionLineList()
{
    // Opens the list anew on each call, so it reflects the company the session has at that moment.
    // Each entry reads line/company, and the order of rows is kept because it is part of the
    // check.
    auto lines = [] {
        const RowSet rows = Query::fromCatalog(QStringLiteral("Q_LinhaProducao")).open();
        QStringList ids;
        for (int row = 0; row < rows.rowCount(); ++row)
            ids << rows.text(row, rows.fieldIndex(QStringLiteral("ID_LINHA_PRODUCAO"))) + u'/'
                       + rows.text(row, rows.fieldIndex(QStringLiteral("CODIGO_EMPRESA")));
        return ids.join(u' ');
    };
    QCOMPARE(lines(), QStringLiteral("10/1 20/2"));
    m_session->SetEmpresa(2);
    // The result is stored and company 1 restored before anything is compared: a failing QCOMPARE
    // returns at once and would leave company 2 to the tests that follow.
    const QString forCompany2 = lines();
    m_session->SetEmpresa(1);
    QCOMPARE(forCompany2, QStringLiteral("20/2 10/1"));
}

void TestR14Queries::familyList()
{
    const RowSet rows = Query::fromCatalog(QStringLiteral("Q_Familia")).open();
    QCOMPARE(rows.fieldNames().join(u','), QStringLiteral("Código,Descrição,ativo"));
    QStringList listed;
    for (int row = 0; row < rows.rowCount(); ++row)
        listed << rows.text(row, 0) + u'=' + rows.text(row, 1) + u'/' + rows.text(row, 2);
    // The entry for all families has code 0 and is marked inactive, like the discontinued family
    // 104. The active-row condition of the dialog, ATIVO = 1, would therefore remove it along with
    // 104.
    QCOMPARE(listed.join(u" | "), QStringLiteral("0=<Todas>/0 | 101=TRASEIRO SERROTE/1 | 102=PONTA DE AGULHA/1 | "
                                                 "103=DIANTEIRO/1 | 104=TRASEIRO ESPECIAL (DESC.)/0"));
}

void TestR14Queries::qualificationSearch()
{
    // As the multi-choice dialog runs it: its derived table, a search on the
    // description with the word bound, and the active-row condition.
    Query query;
    // The dialect of the query selects the catalog text that fits its connection; the wrapper is
    // then put around that text.
    query.setSql(multiChoiceWrap(karvo::SqlCatalog::text(QStringLiteral("PesquisaHabilitacao"), query.dialect()),
                                 QStringLiteral("WHERE UPPER(\"Descrição\") LIKE :PALAVRA"),
                                 QStringLiteral("AND ATIVO = 1")));
    // The wildcards travel in the bound value, not in the statement. The word is in capitals
    // because the condition upper-cases just the description.
    query.setString(QStringLiteral("PALAVRA"), QStringLiteral("%LISTA%"));
    const RowSet found = query.open();
    QStringList listed;
    for (int row = 0; row < found.rowCount(); ++row)
        listed << found.text(row, 0) + u'=' + found.text(row, 1);
    // The order of the wrapped result is not under test, so the entries are sorted as text before
    // they are compared.
    listed.sort();
    // Qualification 6 has no sigla, so its text begins with the bare separator. It is found
    // because its long description contains the words LISTA GERAL.
    QCOMPARE(listed.join(u" | "),
             QStringLiteral("3=LG - LISTA GERAL | 6= - HABILITAÇÃO PROVISÓRIA PARA PAÍSES DA LISTA GERAL "
                            "COM EXIGÊNCIA DE RASTREABILIDADE INDIVIDUAL E CERTIFICADO COMPLEMENTAR"));

    const RowSet all = Query::fromCatalog(QStringLiteral("PesquisaHabilitacao")).open();
    QCOMPARE(all.rowCount(), 7);
    // Here the entry for all stands at the end, unlike in the family list, where it comes first.
    // Its code and its active mark are both 0, and the 7 rows include it.
    const int last = all.rowCount() - 1;
    QCOMPARE(all.text(last, 1), QStringLiteral("< Todos >"));
    QCOMPARE(all.toInt64(last, 0), 0);
    QCOMPARE(all.toInt64(last, 2), 0);
}

void TestR14Queries::orderSearch_data()
{
    QTest::addColumn<qint64>("romaneio");
    QTest::addColumn<QString>("orders");
    // 0 lifts the restriction to one packing list. Order 3 is not offered even then, although the
    // report lists pieces of it.
    QTest::newRow("every packing list") << qint64(0) << "1 2 4 5 6";
    QTest::newRow("packing list 15") << qint64(15) << "1 2";
    // Packing list 17 belongs to another company and still finds its order, so the search is not
    // limited to the session's company.
    QTest::newRow("packing list of another company") << qint64(17) << "6";
    QTest::newRow("unknown packing list") << qint64(99) << "";
}

void TestR14Queries::orderSearch()
{
    QFETCH(qint64, romaneio);
    QFETCH(QString, orders);
    Query query;
    // The number has to be written into the stored text before the wrapper goes around it, because
    // the text with its placeholders is not a valid statement.
    query.setSql(multiChoiceWrap(
        pedidoSearch(karvo::SqlCatalog::text(QStringLiteral("PesquisaPedido"), query.dialect()), romaneio)));
    const RowSet rows = query.open();
    QCOMPARE(rows.fieldNames().join(u','), QStringLiteral("Pedido,Data Emissão,Código Empresa,Romaneio"));
    // Sorted, so the order of the rows is left open, but an order offered twice would still show,
    // as in "1 1 2".
    QList<qint64> found = sorted(column64(rows, QStringLiteral("Pedido")));
    QStringList texts;
    for (qint64 order : found)
        texts << QString::number(order);
    QCOMPARE(texts.join(u' '), orders);
}

// The packing lists that carried a quartered carcass, latest first.
void TestR14Queries::packingListSearch()
{
    const RowSet rows = Query::fromCatalog(QStringLiteral("PesquisaRomaneio")).open();
    QCOMPARE(rows.fieldNames().join(u','), QStringLiteral("Romaneio,Data"));
    QStringList listed;
    for (int row = 0; row < rows.rowCount(); ++row)
        listed << rows.text(row, 0) + u'@' + rows.toDateTime(row, 1).date().toString(Qt::ISODate);
    // The rows are not sorted here because their order is the point: it follows the date and not
    // the number, so 17 of 05/03 stands between 16 of 06/03 and 15 of 04/03.
    QCOMPARE(listed.join(u' '), QStringLiteral("16@2026-03-06 17@2026-03-05 15@2026-03-04"));
}

void TestR14Queries::emissionDateSetting_data()
{
    QTest::addColumn<double>("empresa");
    QTest::addColumn<QString>("expected");
    QTest::newRow("prints the emission date") << 1.0 << "1";
    QTest::newRow("does not") << 2.0 << "0";
    // A company without parameters gives no row at all, which is a different outcome from a
    // setting of 0.
    QTest::newRow("company without parameters") << 3.0 << "<no row>";
}

void TestR14Queries::emissionDateSetting()
{
    QFETCH(double, empresa);
    QFETCH(QString, expected);
    Query query = Query::fromCatalog(QStringLiteral("Q_DataEmissao"));
    query.setFloat(QStringLiteral("codigo_empresa"), empresa);
    const RowSet rows = query.open();
    // The empty result is tested first, since there is then no row 0 to read.
    QCOMPARE(rows.isEmpty() ? QStringLiteral("<no row>") : rows.text(0, 0), expected);
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file is
// included after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestR14Queries)
#include "tst_r14_queries.moc"
