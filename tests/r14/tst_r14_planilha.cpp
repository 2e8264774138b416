// The shipping map's rows as a spreadsheet on the fixture database: the
// batch export through karvo-host (--xlsx, --csv) read back by independent
// readers, whose sums must be the map's totals, and the preview window's
// "Planilha" command.
#include "R14Fixture.h"

#include "framework/SaveFileDialog.h"
#include "framework/U_Preview7.h"
#include "reports/r14/R14ExportacaoLote.h"
#include "reports/r14/R14Previa.h"
#include "reports/r14/U_RMapeamentoExpedicaoQuatosV6.h"
#include "support/MessageRecorder.h"
#include "support/SheetReader.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace karvo;

namespace {

// Switches off both date filters, so a run covers the fixture's pieces whatever their slaughter or
// loading day.
const QStringList semDatas{QStringLiteral("cbFiltrarDataAbate=0"), QStringLiteral("cbFiltrarDataCarregamento=0")};

// Captions in sheet order with every column switched on. The order matters: tests compare the
// whole list and also use a caption's position here as a cell index.
const QStringList todasAsColunas{"Tipo de Quarto", "Data Expedição", "Pedido",    "NF",   "Cliente",
                                 "Código Produto", "Produto",        "Câmara",    "Lote", "Sequêncial",
                                 "Banda",          "SISBOV",         "Peso (kg)", "SIF",  "Horário da Expedição",
                                 "Habilitação",    "Conforme Para"};

// karvo-host --export VERSION --FORMAT FILE with the fixture's connection.
struct Hospedeiro {
    // Stays -1 when the process doesn't start, runs out of time or crashes, so such a run can't be
    // taken for success (0) or for an expected refusal (1 or 2).
    int codigo = -1;
    QString saida;
    QString erro;
};

// Runs the export in a separate process and waits for it. destino goes in unchanged as option and
// file name pairs, while each entry of ajustes, written as name=value, gets its own --set in
// front.
Hospedeiro exportaPeloHospedeiro(const QString &versao, const QStringList &destino, const QStringList &ajustes)
{
    QProcess p;
    QProcessEnvironment env = karvo::test::TestDatabase::hostEnvironment();
    // The offscreen platform lets the host create its windows on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    QStringList args{QStringLiteral("--module"), qEnvironmentVariable("KARVO_MODULE"), QStringLiteral("--export"),
                     versao};
    args << destino;
    for (const QString &a : ajustes)
        args << QStringLiteral("--set") << a;
    p.start(QStringLiteral(KARVO_HOST_PATH), args);
    // Waits up to three minutes. On a timeout the default result goes back with code -1 and empty
    // texts, and the QProcess destructor kills a host that is still running.
    if (!p.waitForFinished(180000))
        return {};
    // The exit code means something only after a normal exit, hence -1 for a crash. Standard
    // output is trimmed so that the printed path can be compared without its line ending.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QString::fromUtf8(p.readAllStandardError())};
}

// The rows sheet as captions and records of texts or numbers, whichever
// reader wrote them.
struct Planilha {
    QStringList colunas;
    QList<QVariantList> linhas;
    // Gives -1 for a caption that isn't there. QList::value() then yields an invalid QVariant,
    // which reads as empty text or as zero weight instead of stopping the test with an index
    // error.
    int coluna(const QString &nome) const { return int(colunas.indexOf(nome)); }
};

// A null cell becomes an invalid QVariant rather than being dropped, so the values after it keep
// their column positions.
QVariant valorXlsx(const QJsonValue &celula)
{
    if (celula.isNull())
        return {};
    const QJsonObject c = celula.toObject();
    return c.value(QStringLiteral("v")).toVariant();
}

// The first row of "Mapa" supplies the captions and the others become records. For a sheet without
// rows, value(0) gives an empty array and the loop from 1 never runs, so the result is simply
// empty.
Planilha leXlsx(const QJsonObject &livro)
{
    Planilha p;
    const QList<QJsonArray> linhas = karvo::test::xlsxRows(livro, QStringLiteral("Mapa"));
    for (const QJsonValue &c : linhas.value(0))
        p.colunas << c.toObject().value(QStringLiteral("v")).toString();
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        QVariantList linha;
        for (const QJsonValue &c : linhas[i])
            linha << valorXlsx(c);
        p.linhas << linha;
    }
    return p;
}

// Gives the same shape as leXlsx, but here every value is text, numbers included; peso() evens out
// that difference for the sums.
Planilha leCsv(const QString &arquivo)
{
    const karvo::test::CsvFile csv = karvo::test::readCsv(arquivo);
    Planilha p;
    p.colunas = csv.records.value(0);
    for (qsizetype i = 1; i < csv.records.size(); ++i) {
        QVariantList linha;
        for (const QString &campo : csv.records[i])
            linha << campo;
        p.linhas << linha;
    }
    return p;
}

// A weight as either reader holds it: a number (XLSX) or "1234,500" (CSV).
double peso(const QVariant &v)
{
    // "1234,500" becomes "1234.500" and so 1234.5. Text that doesn't parse, even an empty field,
    // gives NaN, so it spoils the sum instead of counting quietly as zero. The same goes for a
    // thousands point, since "1.234,500" would turn into "1.234.500".
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = QString(v.toString()).replace(u',', u'.').toDouble(&ok);
        return ok ? d : qQNaN();
    }
    return v.toDouble();
}

} // namespace

class TestR14Planilha : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void batchExportSumsAreTheMapTotals_data();
    void batchExportSumsAreTheMapTotals();
    void xlsxHasFiltersFirstAndTypedCells();
    void columnsFollowTheColumnSwitches_data();
    void columnsFollowTheColumnSwitches();
    void batchExportRefusals_data();
    void batchExportRefusals();
    void previewWritesTheSpreadsheet_data();
    void previewWritesTheSpreadsheet();
    void previewWithoutRowsHasNoSpreadsheetCommand();

private:
    TGlobal_Library *m_session = nullptr;
};

void TestR14Planilha::initTestCase() { m_session = r14test::conectaFixture(); }

void TestR14Planilha::cleanupTestCase()
{
    // The global is cleared before the delete, so code that runs during or after it can't reach
    // the session through that pointer.
    Global_Library = nullptr;
    delete m_session;
}

// Each row pairs the switches given to the host with an SQL condition for the same pieces. The two
// must be changed together, because the expected totals come from the condition alone.
void TestR14Planilha::batchExportSumsAreTheMapTotals_data()
{
    QTest::addColumn<QString>("versao");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QStringList>("ajustes");
    QTest::addColumn<QString>("condicao"); // the pieces the map holds (over the piece list)
    // Two formats times three selections make six cases, so both writers are held to the same
    // totals.
    for (const QString &formato : {QStringLiteral("xlsx"), QStringLiteral("csv")}) {
        QTest::addRow("v6 %s, whole line", qPrintable(formato)) << "v6" << formato << semDatas << "grupo IN (1, 2, 3)";
        QTest::addRow("v6 %s, one slaughter day", qPrintable(formato))
            << "v6" << formato
            << QStringList{"cbFiltrarDataAbate=1", "cxDateEditDataAbate=02/03/2026",
                           "cxDateEditDataAbateFinal=02/03/2026", "cbFiltrarDataCarregamento=0"}
            << "grupo IN (1, 2, 3) AND abate = DATE '2026-03-02'";
        // Turning off the break by order changes how the map is grouped, not which pieces it
        // holds, so the condition is the same as for the whole line.
        QTest::addRow("v8 %s, orders together", qPrintable(formato))
            << "v8" << formato << semDatas + QStringList{"ckbQuebrarPorPedido=0"} << "grupo IN (1, 2, 3)";
    }
}

void TestR14Planilha::batchExportSumsAreTheMapTotals()
{
    QFETCH(QString, versao);
    QFETCH(QString, formato);
    QFETCH(QStringList, ajustes);
    QFETCH(QString, condicao);
    QTemporaryDir dir;
    // formato serves both as the file extension and, with two dashes in front, as the host's
    // option, so its values must be valid as both.
    const QString arquivo = dir.filePath(QStringLiteral("mapa.") + formato);
    const Hospedeiro h = exportaPeloHospedeiro(versao, {QStringLiteral("--") + formato, arquivo}, ajustes);
    QVERIFY2(h.codigo == 0, qPrintable(h.erro));
    // Standard output must hold the path of the written file and nothing else; other text printed
    // there would fail this comparison.
    QCOMPARE(h.saida, arquivo);
    // Renamed into place: nothing else is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(arquivo).fileName()});

    const Planilha p = formato == QStringLiteral("xlsx") ? leXlsx(karvo::test::readXlsx(arquivo)) : leCsv(arquivo);
    QCOMPARE(p.colunas, todasAsColunas);
    const r14test::Totais esperado = r14test::totaisEsperados(condicao);
    // Without this, a condition that matches nothing would let an empty export pass, with 0 rows
    // against 0 pieces and 0 kg against 0 kg.
    QVERIFY(esperado.pecas > 0);
    QCOMPARE(p.linhas.size(), esperado.pecas);
    // The map's "Total Geral" is the entry weight of every piece.
    double soma = 0;
    for (const QVariantList &linha : p.linhas)
        soma += peso(linha.value(p.coluna(QStringLiteral("Peso (kg)"))));
    // Both sums are compared as whole grams: 1234.5 kg becomes 1234500. That hides the tiny errors
    // of adding many doubles but still catches a difference of one gram.
    QCOMPARE(qRound64(soma * 1000), qRound64(esperado.pesoEntrada * 1000));
    // Every row carries its groups.
    for (const QVariantList &linha : p.linhas) {
        for (const QString &grupo : {QStringLiteral("Tipo de Quarto"), QStringLiteral("Data Expedição"),
                                     QStringLiteral("Pedido"), QStringLiteral("Cliente"), QStringLiteral("Produto")})
            QVERIFY2(!linha.value(p.coluna(grupo)).toString().isEmpty(), qPrintable(grupo));
    }
}

void TestR14Planilha::xlsxHasFiltersFirstAndTypedCells()
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("mapa.xlsx"));
    const Hospedeiro h = exportaPeloHospedeiro(QStringLiteral("v6"), {QStringLiteral("--xlsx"), arquivo},
                                               {"cbFiltrarDataAbate=1", "cxDateEditDataAbate=02/03/2026",
                                                "cxDateEditDataAbateFinal=03/03/2026", "cbFiltrarDataCarregamento=0",
                                                "edtFamilia=101", "RdGOrdenacao=1"});
    QVERIFY2(h.codigo == 0, qPrintable(h.erro));
    const QJsonObject livro = karvo::test::readXlsx(arquivo);
    const QJsonArray folhas = livro.value(QStringLiteral("sheets")).toArray();
    QCOMPARE(folhas.size(), 2);
    QCOMPARE(folhas[0].toObject().value("name").toString(), "Filtros");
    // Each row of the filter sheet is a caption and its text in the first two cells, so the checks
    // below look filters up by caption and don't depend on their order.
    QMap<QString, QString> filtros;
    for (const QJsonArray &linha : karvo::test::xlsxRows(livro, QStringLiteral("Filtros")))
        filtros.insert(linha[0].toObject().value("v").toString(), linha[1].toObject().value("v").toString());
    QCOMPARE(filtros.value("Data do Abate:"), "02/03/2026 a 03/03/2026");
    // The loading date filter is off in this run, and the sheet must say so with this text rather
    // than leave the filter out.
    QCOMPARE(filtros.value("Carregamento:"), "<Todas>");
    QVERIFY2(filtros.value("Família:").startsWith("101 - "), qPrintable(filtros.value("Família:")));
    QCOMPARE(filtros.value("Ordenação:"), "Horário Expedição");
    QVERIFY(filtros.value("Linha Produção:").contains("(10)"));

    const QList<QJsonArray> linhas = karvo::test::xlsxRows(livro, QStringLiteral("Mapa"));
    // The first row is the captions, so at least two are needed for the loop below to check
    // anything.
    QVERIFY(linhas.size() > 1);
    // These positions hold only because this run leaves the column switches alone; with a column
    // switched off, the indexes after it would shift.
    const int pesoCol = int(todasAsColunas.indexOf("Peso (kg)"));
    const int dataCol = int(todasAsColunas.indexOf("Data Expedição"));
    const int pedidoCol = int(todasAsColunas.indexOf("Pedido"));
    // Reads the raw cells instead of going through leXlsx, which keeps only the value and would
    // lose the type ("t") and the number format ("f") checked here.
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QJsonObject pesoCel = linhas[i][pesoCol].toObject();
        QCOMPARE(pesoCel.value("t").toString(), "n");
        QCOMPARE(pesoCel.value("f").toString(), "#,##0.000;-#,##0.000");
        const QJsonObject data = linhas[i][dataCol].toObject();
        QCOMPARE(data.value("t").toString(), "d");
        QCOMPARE(data.value("f").toString(), "dd/mm/yyyy");
        QCOMPARE(linhas[i][pedidoCol].toObject().value("t").toString(), "n");
    }
}

void TestR14Planilha::columnsFollowTheColumnSwitches_data()
{
    QTest::addColumn<QStringList>("ajustes");
    // The captions that must disappear from the sheet when the switches in ajustes are off.
    QTest::addColumn<QStringList>("fora");
    QTest::newRow("no weight, no chamber")
        << QStringList{"ckbPesoExpedicao=0", "ckbExibirCamara=0"} << QStringList{"Peso (kg)", "Câmara"};
    QTest::newRow("no loading time, no destinations") << QStringList{"ckbHorarioExpedicao=0", "ckbComformePara=0"}
                                                      << QStringList{"Horário da Expedição", "Conforme Para"};
}

void TestR14Planilha::columnsFollowTheColumnSwitches()
{
    QFETCH(QStringList, ajustes);
    QFETCH(QStringList, fora);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("mapa.csv"));
    const Hospedeiro h = exportaPeloHospedeiro(QStringLiteral("v6"), {QStringLiteral("--csv"), arquivo},
                                               semDatas + ajustes);
    QVERIFY2(h.codigo == 0, qPrintable(h.erro));
    // Starting from the full list and removing captions keeps the order of the others, so the
    // comparison also fails if a remaining column moves.
    QStringList esperadas = todasAsColunas;
    for (const QString &c : fora)
        esperadas.removeOne(c);
    const Planilha p = leCsv(arquivo);
    QCOMPARE(p.colunas, esperadas);
    // Checks the width of the records as well: a caption removed while its values stay would shift
    // the data under the wrong headings.
    for (const QVariantList &linha : p.linhas)
        QCOMPARE(linha.size(), esperadas.size());
}

void TestR14Planilha::batchExportRefusals_data()
{
    // Alternates option and file name. The names are relative here, and the test places them
    // inside its temporary folder.
    QTest::addColumn<QStringList>("destino");
    QTest::addColumn<QStringList>("ajustes");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("mensagem");
    // The refusals about data or the target folder end with code 1, and the contradictory command
    // line with code 2.
    QTest::newRow("empty result") << QStringList{"--xlsx", "mapa.xlsx"} << semDatas + QStringList{"EdtSIF=9999"} << 1
                                  << "Não foi encontrado dados para a impressão do relatório!";
    QTest::newRow("failed exit check") << QStringList{"--csv", "mapa.csv"} << semDatas + QStringList{"edtFamilia=999"}
                                       << 1 << "Família de Rendimento não encontrada no Sistema!";
    // The folder "falta" is never created, and the export must not create it either, as the test
    // ends by requiring an empty folder.
    QTest::newRow("missing folder") << QStringList{"--xlsx", "falta/mapa.xlsx"} << semDatas << 1 << "não existe";
    QTest::newRow("two destinations") << QStringList{"--xlsx", "mapa.xlsx", "--pdf", "mapa.pdf"} << semDatas << 2
                                      << "--pdf, --xlsx ou --csv";
}

void TestR14Planilha::batchExportRefusals()
{
    QFETCH(QStringList, destino);
    QFETCH(QStringList, ajustes);
    QFETCH(int, codigo);
    QFETCH(QString, mensagem);
    QTemporaryDir dir;
    // File names sit at the odd positions: with two destinations, entries 1 and 3 get the folder
    // in front while the options at 0 and 2 stay as they are.
    for (qsizetype i = 1; i < destino.size(); i += 2)
        destino[i] = dir.filePath(destino[i]);
    const Hospedeiro h = exportaPeloHospedeiro(QStringLiteral("v6"), destino, ajustes);
    QCOMPARE(h.codigo, codigo);
    QVERIFY2(h.erro.contains(mensagem), qPrintable(h.erro));
    // Hidden files and folders count too, so a temporary file left by a refused export fails the
    // test just as a finished one would.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

void TestR14Planilha::previewWritesTheSpreadsheet_data()
{
    QTest::addColumn<bool>("peloMenu");
    QTest::addColumn<QString>("nome");
    QTest::newRow("button, xlsx") << false << "mapa.xlsx";
    QTest::newRow("menu item, csv") << true << "mapa.csv";
}

void TestR14Planilha::previewWritesTheSpreadsheet()
{
    QFETCH(bool, peloMenu);
    QFETCH(QString, nome);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(nome);
    r14test::FalsosGlobais falsos;
    QString sugerido;
    QStringList filtrosOferecidos;
    // Takes the place of the save dialog: it records what was offered and answers with the test's
    // own path. In the menu case an .xlsx name is suggested but a .csv one comes back, so the
    // written format has to follow the chosen name.
    falsos.dialogoSalvar([&](QWidget *, const QString &, const QString &sugestao, const QStringList &filtros) {
        sugerido = sugestao;
        filtrosOferecidos = filtros;
        return arquivo;
    });
    bool visivel = false;
    // Takes the place of the preview's interactive session while B_Visualiza is being clicked: it
    // opens the report, runs the command once and closes the window again.
    falsos.previa([&](TCF_Preview7 &previa, reporting::Report &relatorio) {
        previa.Open(relatorio);
        // Only recorded here and checked after the click, because a failing QVERIFY inside the
        // lambda would return from the lambda alone and let the test carry on.
        visivel = !previa.B_Planilha->isHidden() && previa.Planilha1->isVisible();
        if (peloMenu)
            previa.Planilha1->trigger();
        else
            previa.B_Planilha->click();
        previa.close();
    });
    auto janela = r14test::novaJanela<TF_RMapeamentoExpedicaoQuatosV6>(semDatas);
    janela->B_Visualiza->click();

    QVERIFY(visivel);
    QVERIFY(sugerido.endsWith(QStringLiteral(".xlsx")));
    QCOMPARE(filtrosOferecidos.size(), 2);
    const karvo::test::MessageRecorder &recorder = falsos.mensagens;
    // Exactly one information message is expected, and the next check wants the chosen path in it,
    // so the user learns where the file went.
    QVERIFY2(recorder.count(MessageKind::Information) == 1, qPrintable(recorder.lastText()));
    QVERIFY(recorder.lastText().contains(arquivo));
    const Planilha p = nome.endsWith(QStringLiteral(".xlsx")) ? leXlsx(karvo::test::readXlsx(arquivo)) : leCsv(arquivo);
    // The window was created with both date filters off, hence the condition for the whole line.
    const r14test::Totais esperado = r14test::totaisEsperados(QStringLiteral("grupo IN (1, 2, 3)"));
    QCOMPARE(p.linhas.size(), esperado.pecas);
    double soma = 0;
    for (const QVariantList &linha : p.linhas)
        soma += peso(linha.value(p.coluna(QStringLiteral("Peso (kg)"))));
    QCOMPARE(qRound64(soma * 1000), qRound64(esperado.pesoEntrada * 1000));
}

// A preview of a report that hands over no rows offers no spreadsheet.
void TestR14Planilha::previewWithoutRowsHasNoSpreadsheetCommand()
{
    TCF_Preview7 previa;
    // The window is never shown in this test, so isVisible() would be false for the button in any
    // case; isHidden() tells whether the button itself was hidden.
    QVERIFY(previa.B_Planilha->isHidden());
    QVERIFY(!previa.Planilha1->isVisible());
    QVERIFY(!previa.Planilha1->isEnabled());
    // Handing over an export function is what brings the command up. The function is a stub, as
    // the test never runs the command.
    previa.setSpreadsheetExport([](const QString &) { return reporting::ExportResult{}; });
    QVERIFY(!previa.B_Planilha->isHidden());
    QVERIFY(previa.Planilha1->isEnabled());
}

QTEST_MAIN(TestR14Planilha)
#include "tst_r14_planilha.moc"
