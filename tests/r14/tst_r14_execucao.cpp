// A run of the shipping map without its window, on the fixture database:
// how it ends for each kind of filter (rows, dates out of order, nothing
// found) with the message the user reads, its two queries opened together,
// and the batch export's destinations.
#include "R14Fixture.h"

#include "reports/r14/R14Execucao.h"
#include "reports/r14/R14Impressao.h"
#include "reports/r14/R14Layout.h"
#include "session/Query.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace karvo;
using Preparo = r14::R14Execucao::Preparo;

// Drives an R14Execucao directly, with its filters built in code instead of read from a window.
// Each data row starts from filters that keep the whole fixture, changes one filter or one
// destination, and calls prepara; its result decides whether the rows are worth checking, and
// gravaArquivo follows it in the export test. One database session, opened before the first test,
// serves them all. The two metatype declarations let QTest carry these types as data columns.
Q_DECLARE_METATYPE(Preparo)
Q_DECLARE_METATYPE(r14::SaidaImpressao)

namespace {

// The filters of production line 10 with every piece of the fixture, as
// the window reads them when it opens.
r14::R14Filtros filtrosDaLinha10()
{
    r14::R14Filtros f;
    const RowSet linhas = Query::fromCatalog(QStringLiteral("Q_LinhaProducao")).open();
    for (int row = 0; row < linhas.rowCount(); ++row) {
        if (linhas.toInt64(row, linhas.fieldIndex(QStringLiteral("id_linha_producao"))) == 10) {
            f.linha = linhas.value(row, linhas.fieldIndex(QStringLiteral("id_linha_producao")));
            f.codigoEmpresaLinha = linhas.value(row, linhas.fieldIndex(QStringLiteral("codigo_empresa")));
        }
    }
    // With both date filters off the dates don't narrow the result. They are still set, and equal,
    // so a case that switches the slaughter filter on has to move only one of them.
    f.filtrarDataAbate = false;
    f.filtrarDataCarregamento = false;
    f.dataAbateInicial = f.dataAbateFinal = QDate(2026, 3, 5);
    f.textoRomaneio = QStringLiteral("0");
    return f;
}

// The order of the members matters: execucao is built from impressao, so impressao must be
// declared first, and it is then destroyed last.
struct Execucao {
    r14::R14Impressao impressao{r14::carregaLayout(r14::VersaoLayout::V6)};
    r14::R14Execucao execucao{impressao};

    r14::PedidoDeExecucao pedido(const r14::R14Filtros &f)
    {
        r14::PedidoDeExecucao p;
        p.filtros = f;
        // The statements are taken from the queries that carregaLayout filled, so a run starts
        // from the version 6 layout's own SQL.
        p.modeloRelatorio = impressao.Q_Relatorio.sql();
        p.modeloLegenda = impressao.Q_Legenda.sql();
        p.titulo = QStringLiteral("R14 - Mapeamento Expedição Quartos");
        return p;
    }
};

} // namespace

class TestR14Execucao : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_sessao.reset(r14test::conectaFixture()); }
    void cleanupTestCase()
    {
        // The global pointer goes first, so nothing can reach the session through it while it is
        // being destroyed.
        Global_Library = nullptr;
        m_sessao.reset();
    }

    void runEndsAsItsFiltersAsk_data();
    void runEndsAsItsFiltersAsk();
    void batchDestinationIsWrittenWhole_data();
    void batchDestinationIsWrittenWhole();

private:
    std::unique_ptr<TGlobal_Library> m_sessao;
};

// The legend is on unless a case turns it off, so the first row expects one legend query. The last
// two rows leave it on and still expect none, because a run that stops early must not count one.
void TestR14Execucao::runEndsAsItsFiltersAsk_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<Preparo>("preparo");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("legendas"); // legend queries the run made
    QTest::newRow("every piece, with the legend") << "todas" << Preparo::Pronto << QString() << 1;
    QTest::newRow("legend switched off") << "sem legenda" << Preparo::Pronto << QString() << 0;
    QTest::newRow("slaughter dates out of order")
        << "datas invertidas" << Preparo::DatasForaDeOrdem
        << QStringLiteral("Data de Abate Final maior do que a Data Abate Inicial !") << 0;
    QTest::newRow("no piece found") << "sem dados" << Preparo::SemDados
                                    << QStringLiteral("Não foi encontrado dados para a impressão do relatório!") << 0;
}

void TestR14Execucao::runEndsAsItsFiltersAsk()
{
    QFETCH(QString, caso);
    QFETCH(Preparo, preparo);
    QFETCH(QString, mensagem);
    QFETCH(int, legendas);
    r14test::FalsosGlobais falsos;
    r14::R14Filtros f = filtrosDaLinha10();
    if (caso == QStringLiteral("sem legenda")) {
        f.exibirLegenda = false;
    } else if (caso == QStringLiteral("datas invertidas")) {
        f.filtrarDataAbate = true;
        // The final date stays at 5 March, so 6 March as the initial date puts the pair out of
        // order.
        f.dataAbateInicial = QDate(2026, 3, 6);
    } else if (caso == QStringLiteral("sem dados")) {
        // A plant number that no fixture piece carries, to reach the empty result without touching
        // the dates.
        f.sif = QStringLiteral("99999");
    }
    Execucao e;
    QCOMPARE(e.execucao.prepara(e.pedido(f)), preparo);
    QCOMPARE(falsos.mensagens.messages().size(), mensagem.isEmpty() ? 0 : 1);
    if (!mensagem.isEmpty())
        QCOMPARE(falsos.mensagens.lastText(), mensagem);
    QCOMPARE(e.impressao.legendasAbertas(), legendas);
    // A run that stopped has no rows, legend or title to compare, so its checks end with the
    // message and the legend count.
    if (preparo != Preparo::Pronto)
        return;
    const r14test::Totais todos = r14test::totaisEsperados(QStringLiteral("grupo IN (1, 2, 3)"));
    QCOMPARE(e.impressao.cds_Relatorio.rowCount(), int(todos.pecas));
    QCOMPARE(e.impressao.cdsLegenda.isEmpty(), legendas == 0);
    QCOMPARE(e.impressao.ppRelatorio().info.title, QStringLiteral("R14 - Mapeamento Expedição Quartos"));
}

void TestR14Execucao::batchDestinationIsWrittenWhole_data()
{
    QTest::addColumn<r14::SaidaImpressao>("saida");
    QTest::addColumn<QString>("arquivo");
    QTest::newRow("pdf") << r14::SaidaImpressao::Pdf << "mapa.pdf";
    QTest::newRow("xlsx") << r14::SaidaImpressao::Planilha << "mapa.xlsx";
    QTest::newRow("csv") << r14::SaidaImpressao::Planilha << "mapa.csv";
    QTest::newRow("printer: nothing written") << r14::SaidaImpressao::Impressora << "";
}

void TestR14Execucao::batchDestinationIsWrittenWhole()
{
    QFETCH(r14::SaidaImpressao, saida);
    QFETCH(QString, arquivo);
    r14test::FalsosGlobais falsos;
    QTemporaryDir dir;
    const QString destino = dir.filePath(arquivo);
    Execucao e;
    // The printer row calls neither setter, which makes the next check prove that the printer is
    // the destination of a run nobody configured.
    if (saida == r14::SaidaImpressao::Pdf)
        e.execucao.setArquivoPdf(destino);
    else if (saida == r14::SaidaImpressao::Planilha)
        e.execucao.setArquivoPlanilha(destino, arquivo.endsWith(QStringLiteral(".csv")) ? r14::FormatoPlanilha::Csv
                                                                                        : r14::FormatoPlanilha::Xlsx);
    QCOMPARE(e.execucao.saida(), saida);
    QCOMPARE(e.execucao.prepara(e.pedido(filtrosDaLinha10())), Preparo::Pronto);
    QCOMPARE(e.execucao.gravaArquivo(), saida != r14::SaidaImpressao::Impressora);
    QCOMPARE(e.execucao.pdfGravado(), saida == r14::SaidaImpressao::Pdf);
    QCOMPARE(e.execucao.planilhaGravada(), saida == r14::SaidaImpressao::Planilha);
    // Hidden files are listed too, so a temporary file left beside the finished one would raise
    // the count to 2 and fail.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), arquivo.isEmpty() ? 0 : 1);
    if (saida == r14::SaidaImpressao::Pdf)
        QVERIFY(r14test::pdfTexto(destino).contains(QStringLiteral("Mapeamento")));
    QCOMPARE(falsos.mensagens.messages().size(), 0);
}

QTEST_MAIN(TestR14Execucao)
#include "tst_r14_execucao.moc"
