// The traceability mapping tables: sizes and order, entries, keys equal to
// the entry's column, and every entry and list freed again.
#include "traceability/UMapeamentoDadosParaJSON.h"

#include <QTest>

using namespace karvo::traceability;

// Lets the data table of entries() carry the enum as a column type through QVariant. It has to
// stand outside every namespace, with the type's full name.
Q_DECLARE_METATYPE(karvo::traceability::TJSONTipoCampo)

class TestMapeamento : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init() and cleanup() around each test function and each data row, so each one
    // starts from freshly built tables and the exact counts of live objects hold.
    void init() { CriaMapeamentos(); }
    void cleanup() { LiberaMapeamentos(); }
    void sizes();
    void entries_data();
    void entries();
    void keysAreTheEntriesColumns();
    void blankKeysOfTheLotTable();
    void freedOnUnload();
    void enumerationOrder();
};

namespace {
// `n` counts from 1 to 8 and is not checked. The array is filled again on each call because the
// tables are global pointers that building and freeing change; a static array would keep the old
// ones.
TMapeamento *table(int n)
{
    TMapeamento *const tables[] = {Mapeamento1, Mapeamento2, Mapeamento3, Mapeamento4,
                                   Mapeamento5, Mapeamento6, Mapeamento7, Mapeamento8};
    return tables[n - 1];
}
} // namespace

void TestMapeamento::sizes()
{
    const QList<int> expected{36, 3, 23, 5, 4, 4, 8, 4};
    QList<int> actual;
    for (int n = 1; n <= 8; ++n)
        actual.append(int(table(n)->size()));
    QCOMPARE(actual, expected);
    // 36 + 3 + 23 + 5 + 4 + 4 + 8 + 4 = 87: one live object for each entry, none left over from an
    // earlier build.
    QCOMPARE(TDeDadosParaJSON::liveCount(), 87);
}

void TestMapeamento::entries_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("api");
    QTest::addColumn<TJSONTipoCampo>("type");
    // The table number counts from 1 and the index from 0, so index 35 below is the last of table
    // 1's 36 entries.
    QTest::newRow("1 first") << 1 << 0 << "NUMERO_ORDEM_PRODUCAO"
                             << "nr_op" << tpString;
    QTest::newRow("1 date") << 1 << 1 << "DATA_ABATE"
                            << "dt_abate" << tpDate;
    QTest::newRow("1 quantity") << 1 << 20 << "QUANTIDADE"
                                << "qtde" << tpInteger;
    QTest::newRow("1 last") << 1 << 35 << "NUMERO_MONITORAMENTO_TAC"
                            << "id_monitoramento" << tpString;
    QTest::newRow("2 last") << 2 << 2 << "SERIE"
                            << "serie" << tpString;
    QTest::newRow("3 numeric") << 3 << 5 << "id_destino_mercado"
                               << "in_id_destino_mercado" << tpNumeric;
    QTest::newRow("3 last") << 3 << 22 << "cod_barra_ind"
                            << "in_cod_barra_ind" << tpString;
    QTest::newRow("4 weight") << 4 << 3 << "PESO"
                              << "in_peso" << tpNumeric;
    QTest::newRow("5 side") << 5 << 2 << "CARCACA"
                            << "in_nr_banda" << tpInteger;
    QTest::newRow("6 lot") << 6 << 3 << "ID_LOTE_ECOTRACE"
                           << "in_nr_lote_abate" << tpString;
    QTest::newRow("7 invoices") << 7 << 3 << "forn_nfs"
                                << "v_forn_nfes" << tpString;
    QTest::newRow("8 last") << 8 << 3 << "nr_lado"
                            << "in_nr_lado" << tpInteger;
}

void TestMapeamento::entries()
{
    QFETCH(int, table);
    QFETCH(int, index);
    QFETCH(QString, column);
    QFETCH(QString, api);
    QFETCH(TJSONTipoCampo, type);
    // The `::` is needed: QFETCH has just declared a local int named `table`, which hides the
    // function.
    const TMapeamentoEntry &entry = ::table(table)->at(index);
    QCOMPARE(entry.key, column);
    QCOMPARE(entry.object->NomeColunaDataSet(), column);
    QCOMPARE(entry.object->NomeColunaAPI(), api);
    QCOMPARE(entry.object->TipoDoCampoJSON(), type);
}

void TestMapeamento::keysAreTheEntriesColumns()
{
    for (int n = 1; n <= 8; ++n) {
        // Tables 3, 7 and 8 have lower-case columns, the others upper-case. A key of one space
        // passes too, since changing case leaves it as it is.
        const bool lowerCase = n == 3 || n == 7 || n == 8;
        for (const TMapeamentoEntry &entry : *table(n)) {
            QCOMPARE(entry.key, entry.object->NomeColunaDataSet());
            const QString expected = lowerCase ? entry.key.toLower() : entry.key.toUpper();
            QVERIFY2(entry.key == expected, qPrintable(QStringLiteral("table %1: %2").arg(n).arg(entry.key)));
        }
    }
}

void TestMapeamento::blankKeysOfTheLotTable()
{
    QStringList apiFields;
    for (const TMapeamentoEntry &entry : *Mapeamento1) {
        // Five entries share the key of one space, so a key need not be unique and only a walk
        // over the table finds them all, in table order.
        if (entry.key == QStringLiteral(" "))
            apiFields.append(entry.object->NomeColunaAPI());
    }
    QCOMPARE(apiFields, (QStringList{"faz_num_lar_lau", "faz_num_licenca_ambiental", "faz_num_licenca_operacao",
                                     "faz_num_sisbov", "dt_alteracao_escala"}));
}

void TestMapeamento::freedOnUnload()
{
    LiberaMapeamentos();
    // Shows that the objects themselves are gone, not just the pointers to them.
    QCOMPARE(TDeDadosParaJSON::liveCount(), 0);
    for (int n = 1; n <= 8; ++n)
        QVERIFY(table(n) == nullptr);
    LiberaMapeamentos(); // tables never built are skipped
    CriaMapeamentos();
    // Were the first tables left behind, the count would be 174 instead of 87.
    CriaMapeamentos(); // building again does not leave the first tables behind
    QCOMPARE(TDeDadosParaJSON::liveCount(), 87);
}

void TestMapeamento::enumerationOrder()
{
    // Pins the enum's size and ordinals: a new value put before tpDateTime would shift it from 5
    // and fail here.
    QCOMPARE(sizeof(TJSONTipoCampo), size_t(1));
    QCOMPARE(int(tpString), 0);
    QCOMPARE(int(tpDateTime), 5);
    QCOMPARE(int(tpMoney), 6);
}

QTEST_GUILESS_MAIN(TestMapeamento)
#include "tst_Mapeamento.moc"
