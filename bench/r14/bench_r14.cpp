// The version 6 shipping map at plant scale, for scripts/bench r14.
//
//   karvo_bench_r14 export  FROM TO PDF   the batch export (exportaPdfV6) with
//                                         each step timed
//   karvo_bench_r14 explain FROM TO [--full] [--legend]
//                                         EXPLAIN (ANALYZE, BUFFERS) of
//                                         Q_Relatorio (Q_Legenda) as the run
//                                         builds it
//   karvo_bench_r14 server FROM TO        the server's own time (planning and
//                                         execution, EXPLAIN ANALYZE) of
//                                         Q_Relatorio and Q_Legenda, and the
//                                         slower of the two
//   karvo_bench_r14 preview FROM TO       the report in the preview window:
//                                         time to the first page, memory
//                                         while paging to the last
//   karvo_bench_r14 xlsx FROM TO FILE     the batch spreadsheet export
//                                         (exportaPlanilhaV6, XLSX): query,
//                                         writing, peak memory
//   karvo_bench_r14 print FROM TO PRINTER the report printed from the preview
//                                         window to a print queue: time until
//                                         the job is in the queue, memory
//   karvo_bench_r14 search FROM TO WORD   the preview's search row looking
//                                         for WORD from the first page: time
//                                         to the hit
//   karvo_bench_r14 runs FROM TO N        N runs of the report in one window
//                                         and process, each in the preview
//                                         (every page made, then closed):
//                                         resident memory after the first,
//                                         the 100th and the last run
//
// FROM and TO are slaughter dates (dd/mm/yyyy); the slaughter filter is on,
// the loading filter off, everything else as the window opens. The database
// comes from the environment scripts/db prints (KARVO_SERVER, KARVO_USER,
// KARVO_COMPANY, KARVO_PASSWORD_FILE, KARVO_SETTINGS).

#include "framework/MessageService.h"
#include "framework/PrintDialog.h"
#include "framework/SearchBar.h"
#include "framework/U_Preview7.h"
#include "viewer/PageViewer.h"
#include "ProcessFigures.h"
#include "reports/r14/R14Consultas.h"
#include "reports/r14/R14ExportacaoLote.h"
#include "reports/r14/R14Impressao.h"
#include "reports/r14/R14Previa.h"
#include "reports/r14/U_RMapeamentoExpedicaoQuatosV6.h"
#include "session/Errors.h"
#include "session/Global_Library.h"
#include "session/ModuleLocale.h"
#include "session/Query.h"
#include "session/Settings.h"
#include "session/SqlText.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace karvo;

namespace {

qint64 agoraNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double segundos(qint64 ns) { return double(ns) / 1e9; }

// A field of /proc/self/status in MB: VmRSS (now) or VmHWM (peak so far).
long memoriaMb(const char *campo)
{
    const long kb = karvo::bench::statusKb((QByteArray(campo) + ':').constData());
    return kb < 0 ? -1 : kb / 1024;
}

QString ambiente(const char *nome)
{
    const QString valor = qEnvironmentVariable(nome);
    if (valor.isEmpty())
        throw std::runtime_error(std::string(nome) + " is not set: eval the output of scripts/db start first");
    return valor;
}

// What the module's start routine and DBSyncXE do, with the values of the
// plant cluster.
std::unique_ptr<TGlobal_Library> conecta()
{
    const ModuleSettings settings = ModuleSettings::load();
    applyModuleLocale(settings.localeName);
    auto sessao = std::make_unique<TGlobal_Library>(settings);
    Global_Library = sessao.get();
    QFile senha(ambiente("KARVO_PASSWORD_FILE"));
    if (!senha.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read KARVO_PASSWORD_FILE");
    sessao->setConnectionParams(ambiente("KARVO_SERVER"), ambiente("KARVO_USER"),
                                QString::fromUtf8(senha.readAll()).trimmed(), ambiente("KARVO_COMPANY"));
    sessao->openDBXConnection();
    return sessao;
}

QStringList ajustes(const QString &de, const QString &ate)
{
    return {QStringLiteral("cbFiltrarDataCarregamento=0"), QStringLiteral("cbFiltrarDataAbate=1"),
            QStringLiteral("cxDateEditDataAbate=") + de, QStringLiteral("cxDateEditDataAbateFinal=") + ate};
}

// The version 6 window as the batch export leaves it before printing:
// hidden, shown once, its filters set as a user would.
std::unique_ptr<TF_RMapeamentoExpedicaoQuatosV6> janelaFiltrada(const QString &de, const QString &ate)
{
    auto janela = std::make_unique<TF_RMapeamentoExpedicaoQuatosV6>();
    janela->FormShow(janela.get());
    for (const QString &linha : ajustes(de, ate)) {
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        r14::aplicaAjuste(*janela, linha.left(igual), linha.mid(igual + 1));
    }
    return janela;
}

// Step durations of one run, from the report's phase meter.
struct Fases {
    qint64 inicioConsulta = 0;
    qint64 consulta = 0;
    qint64 legenda = 0;
    qint64 geracao = 0;
    qint64 fimConsulta = 0;
    qint64 fimGeracao = 0;
    qint64 fimImpressao = 0;
    std::vector<std::pair<qint64, qint64>> legendas; // each opening of the legend, start and end
};

// The legend opens inside the generation when a print repeats a run's
// pages; that time is the legend's, not the generation's.
qint64 legendaDentro(const Fases &fases, qint64 inicio, qint64 fim)
{
    qint64 total = 0;
    for (const auto &[de, ate] : fases.legendas)
        if (de >= inicio && ate <= fim)
            total += ate - de;
    return total;
}

void mede(Fases &fases)
{
    r14::setMedidorFases([&fases](r14::Fase fase, qint64 inicio, qint64 fim) {
        switch (fase) {
        case r14::Fase::Consulta:
            if (fases.inicioConsulta == 0)
                fases.inicioConsulta = inicio;
            fases.consulta += fim - inicio;
            fases.fimConsulta = fim;
            break;
        case r14::Fase::Legenda:
            fases.legenda += fim - inicio;
            fases.legendas.emplace_back(inicio, fim);
            break;
        case r14::Fase::Geracao:
            fases.geracao += fim - inicio - legendaDentro(fases, inicio, fim);
            fases.fimGeracao = fim;
            break;
        case r14::Fase::Impressao: fases.fimImpressao = fim; break;
        }
    });
}

// ------------------------------------------------------------------ export

int exporta(const QString &de, const QString &ate, const QString &pdf)
{
    Fases fases;
    mede(fases);
    const qint64 inicio = agoraNs();
    const r14::ResultadoExportacao resultado = r14::exportaPdfV6(ajustes(de, ate).join(QLatin1Char('\n')), pdf);
    const qint64 fim = agoraNs();
    r14::setMedidorFases({});
    if (!resultado.gravado) {
        std::fprintf(stderr, "karvo_bench_r14: no PDF: %s\n", qPrintable(resultado.texto()));
        return 1;
    }
    // Both queries are open before the generation starts (the legend's time
    // is its wait after the map's rows are in, when it runs beside them);
    // each page goes to the PDF as it closes, so the generation writes the
    // PDF too, and what follows it is the rest of the print command.
    // Before the query: the window made and shown, its filters set.
    std::printf("window and filters %.2f s, query %.2f s, legend query %.2f s, generation and PDF %.2f s, "
                "after it %.2f s, export %.2f s, peak %ld MB\n",
                segundos(fases.inicioConsulta - inicio), segundos(fases.consulta), segundos(fases.legenda),
                segundos(fases.geracao), segundos(fases.fimImpressao - fases.fimGeracao), segundos(fim - inicio),
                memoriaMb("VmHWM"));
    return 0;
}

// ----------------------------------------------------------------- explain

// The value the session binds for a parameter on PostgreSQL, as a literal
// the driver writes into EXECUTE (what the Qt driver does for a run).
QString literal(const QSqlDriver &driver, const Query &query, const QString &nome)
{
    const QVariant valor = query.paramValue(nome);
    QVariant ligado;
    switch (query.paramType(nome)) {
    case ParamType::Date:
        ligado = valor.isNull() ? QVariant(QMetaType(QMetaType::QString))
                                : QVariant(valor.toDate().toString(Qt::ISODate));
        break;
    case ParamType::DateTime:
        ligado = valor.isNull() ? QVariant(QMetaType(QMetaType::QString))
                                : QVariant(valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
        break;
    case ParamType::String: ligado = valor.isNull() ? QVariant(QMetaType(QMetaType::QString)) : valor; break;
    case ParamType::Integer: ligado = valor.isNull() ? QVariant(QMetaType(QMetaType::LongLong)) : valor; break;
    case ParamType::Float: ligado = valor.isNull() ? QVariant(QMetaType(QMetaType::Double)) : valor; break;
    }
    QSqlField campo(QString(), ligado.metaType());
    campo.setValue(ligado);
    return driver.formatValue(campo);
}

void executa(QSqlQuery &sql, const QString &texto)
{
    if (!sql.exec(texto))
        throw std::runtime_error(sql.lastError().text().toStdString());
}

// A plan line worth reading: the top node, every scan with its condition,
// the timings. Sort keys and output lists run to thousands of characters.
bool linhaRelevante(const QString &linha, bool primeira)
{
    static const QStringList marcas = {QStringLiteral("Scan"),          QStringLiteral("Index Cond"),
                                       QStringLiteral("Planning Time"), QStringLiteral("Execution Time"),
                                       QStringLiteral("Gather"),        QStringLiteral("Append")};
    if (primeira)
        return true;
    for (const QString &marca : marcas) {
        if (linha.contains(marca))
            return true;
    }
    return false;
}

// The lines of EXPLAIN (ANALYZE, BUFFERS) of Q_Relatorio (Q_Legenda) as the
// run builds it for a window filtered from `de` to `ate`.
QStringList planoAnalisado(const QString &de, const QString &ate, bool legenda)
{
    const auto janela = janelaFiltrada(de, ate);
    const r14::R14Filtros f = janela->filtros();
    Query consulta = Query::fromCatalog(legenda ? QStringLiteral("Q_Legenda") : QStringLiteral("Q_Relatorio"));
    if (legenda)
        r14::montaLegenda(consulta, janela->SQL_QLegenda, f, r14::grupoDaFamilia(f.familia, 0));
    else
        r14::montaRelatorio(consulta, janela->SQL_QRelatorio, f, r14::grupoDaFamilia(f.familia, 0),
                            r14::pesoFinalExpedicao());

    // Numbered parameters, one per distinct name, as the session prepares it.
    QString texto = consulta.text();
    const QList<sqltext::Placeholder> lugares = sqltext::placeholders(texto);
    QStringList nomes;
    QList<int> numeros;
    for (const sqltext::Placeholder &p : lugares) {
        qsizetype n = -1;
        for (qsizetype i = 0; i < nomes.size(); ++i) {
            if (nomes.at(i).compare(p.name, Qt::CaseInsensitive) == 0)
                n = i;
        }
        if (n < 0) {
            n = nomes.size();
            nomes << p.name;
        }
        numeros << int(n);
    }
    for (qsizetype i = lugares.size() - 1; i >= 0; --i)
        texto.replace(lugares.at(i).position, lugares.at(i).length, QStringLiteral("$%1").arg(numeros.at(i) + 1));

    const QSqlDatabase conexao = consulta.connection();
    QStringList valores;
    for (const QString &nome : nomes)
        valores << literal(*conexao.driver(), consulta, nome);

    QSqlQuery sql(conexao);
    executa(sql, QStringLiteral("PREPARE karvo_bench_plano AS ") + texto);
    executa(sql, QStringLiteral("EXPLAIN (ANALYZE, BUFFERS) EXECUTE karvo_bench_plano(%1)")
                     .arg(valores.join(QStringLiteral(", "))));
    QStringList linhas;
    while (sql.next())
        linhas << sql.value(0).toString();
    executa(sql, QStringLiteral("DEALLOCATE karvo_bench_plano"));
    return linhas;
}

int explica(const QString &de, const QString &ate, bool completo, bool legenda)
{
    static const QRegularExpression custo(QStringLiteral("\\(cost=[^)]*\\) "));
    bool primeira = true;
    for (QString linha : planoAnalisado(de, ate, legenda)) {
        if (completo || linhaRelevante(linha, primeira))
            std::printf("%s\n", qPrintable(linha.remove(custo)));
        primeira = false;
    }
    return 0;
}

// The server's own time of a plan, in seconds: its planning plus its
// execution, as EXPLAIN ANALYZE reports them (in milliseconds).
double tempoServidor(const QStringList &plano)
{
    static const QRegularExpression tempo(QStringLiteral("^\\s*(Planning|Execution) Time: ([0-9.]+) ms"));
    double ms = 0;
    int achados = 0;
    for (const QString &linha : plano) {
        const QRegularExpressionMatch m = tempo.match(linha);
        if (m.hasMatch()) {
            ms += m.captured(2).toDouble();
            ++achados;
        }
    }
    if (achados != 2)
        throw std::runtime_error("the plan gives no planning and execution times");
    return ms / 1000.0;
}

// The server's time of the main and the legend statements, and the slower
// of the two: what a run of the map cannot go below while both run at once.
int tempoDoServidor(const QString &de, const QString &ate)
{
    const double principal = tempoServidor(planoAnalisado(de, ate, false));
    const double legenda = tempoServidor(planoAnalisado(de, ate, true));
    std::printf("server main %.3f s, legend %.3f s, slower %.3f s\n", principal, legenda, std::max(principal, legenda));
    return 0;
}

// ----------------------------------------------------------------- preview

// Runs the event loop until `pronto` holds; false after `limiteMs`.
bool espera(const std::function<bool()> &pronto, int limiteMs)
{
    QElapsedTimer relogio;
    relogio.start();
    while (!pronto()) {
        if (relogio.elapsed() > limiteMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The messages the user would have seen, collected while it lives.
class Mensagens {
public:
    Mensagens() : m_anterior(MessageService::handler())
    {
        MessageService::setHandler([this](const Message &m) {
            if (m.kind != MessageKind::Beep)
                textos << m.text;
        });
    }
    ~Mensagens() { MessageService::setHandler(m_anterior); }
    Mensagens(const Mensagens &) = delete;
    Mensagens &operator=(const Mensagens &) = delete;

    QStringList textos;

private:
    MessageService::Handler m_anterior;
};

// Shows a page the way the user sees it: the viewer painted with it.
void mostra(reporting::PageViewer &viewer) { (void)viewer.grab(); }

int previsualiza(const QString &de, const QString &ate)
{
    const auto janela = janelaFiltrada(de, ate);
    Fases fases;
    mede(fases);
    int falhas = 0;
    r14::setExibePrevia([&](TCF_Preview7 &previa, reporting::Report &relatorio) {
        previa.Open(relatorio);
        reporting::PageViewer &viewer = *previa.ppViewer1;
        if (!espera([&] { return viewer.currentPage() == 1; }, 600000)) {
            std::fprintf(stderr, "karvo_bench_r14: the first page did not show within 10 minutes\n");
            ++falhas;
            return;
        }
        mostra(viewer);
        const qint64 primeira = agoraNs();
        const long picoPrimeira = memoriaMb("VmHWM");
        const long rssPrimeira = memoriaMb("VmRSS");
        espera([&] { return !viewer.isBusy(); }, 3600000);
        const qint64 todas = agoraNs();
        const int paginas = viewer.pageCount();
        viewer.gotoPage((paginas + 1) / 2);
        mostra(viewer);
        const long picoMeio = memoriaMb("VmHWM");
        const long rssMeio = memoriaMb("VmRSS");
        const qint64 antesUltima = agoraNs();
        viewer.lastPage();
        mostra(viewer);
        const qint64 ultima = agoraNs();
        const long picoUltima = memoriaMb("VmHWM");
        const long rssUltima = memoriaMb("VmRSS");
        std::printf("query %.2f s (%lld rows); first page shown %.3f s after the query, all %d pages generated "
                    "%.2f s after it, last page shown in %.3f s; peak/current memory at the first page %ld/%ld MB, "
                    "at the middle %ld/%ld MB, at the last %ld/%ld MB\n",
                    segundos(fases.consulta), static_cast<long long>(janela->impressao().cds_Relatorio.rowCount()),
                    segundos(primeira - fases.fimConsulta), paginas, segundos(todas - fases.fimConsulta),
                    segundos(ultima - antesUltima), picoPrimeira, rssPrimeira, picoMeio, rssMeio, picoUltima,
                    rssUltima);
        previa.close();
    });
    Mensagens mensagens;
    janela->B_Visualiza->click();
    r14::setExibePrevia({});
    r14::setMedidorFases({});
    if (!mensagens.textos.isEmpty()) {
        std::fprintf(stderr, "karvo_bench_r14: %s\n", qPrintable(mensagens.textos.join(QLatin1Char('\n'))));
        return 1;
    }
    return falhas == 0 ? 0 : 1;
}

// -------------------------------------------------------------------- xlsx

int exportaXlsx(const QString &de, const QString &ate, const QString &arquivo)
{
    Fases fases;
    mede(fases);
    const qint64 inicio = agoraNs();
    const r14::ResultadoExportacao resultado = r14::exportaPlanilhaV6(ajustes(de, ate).join(QLatin1Char('\n')), arquivo,
                                                                      r14::FormatoPlanilha::Xlsx);
    const qint64 fim = agoraNs();
    r14::setMedidorFases({});
    if (!resultado.gravado) {
        std::fprintf(stderr, "karvo_bench_r14: no workbook: %s\n", qPrintable(resultado.texto()));
        return 1;
    }
    // No pages: the print command writes the workbook from the query's rows.
    // The machine may be shared: the process's processor time says what the
    // export itself costs.
    std::printf("query %.2f s, XLSX writing %.2f s, export %.2f s (processor %.2f s), peak %ld MB\n",
                segundos(fases.consulta), segundos(fases.fimImpressao - fases.fimConsulta), segundos(fim - inicio),
                double(std::clock()) / CLOCKS_PER_SEC, memoriaMb("VmHWM"));
    return 0;
}

// ----------------------------------------------------------------- print

// All pages, one copy, to `impressora`, once the preview has every page: the
// seconds from the click on "Imprime" until the job is handed to the queue.
int imprimeNaFila(const QString &de, const QString &ate, const QString &impressora)
{
    const auto janela = janelaFiltrada(de, ate);
    PrintDialog::setRunner([&impressora](QPrinter &printer, QWidget *, int, int) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(impressora);
        return printer.isValid();
    });
    Mensagens mensagens;
    r14::setExibePrevia([&](TCF_Preview7 &previa, reporting::Report &relatorio) {
        previa.Open(relatorio);
        reporting::PageViewer &viewer = *previa.ppViewer1;
        espera([&] { return viewer.pageCount() > 0 && !viewer.isBusy(); }, 3600000);
        const long antes = memoriaMb("VmHWM");
        const qint64 inicio = agoraNs();
        previa.B_Imprime->click();
        const qint64 fim = agoraNs();
        std::printf("%d pages handed to the queue in %.2f s; peak memory %ld MB before printing, %ld MB after\n",
                    viewer.pageCount(), segundos(fim - inicio), antes, memoriaMb("VmHWM"));
        previa.close();
    });
    janela->B_Visualiza->click();
    r14::setExibePrevia({});
    PrintDialog::setRunner({});
    if (!mensagens.textos.isEmpty()) {
        std::fprintf(stderr, "karvo_bench_r14: %s\n", qPrintable(mensagens.textos.join(QLatin1Char('\n'))));
        return 1;
    }
    return 0;
}

// ------------------------------------------------------------------ search

// The preview's search row looking for `palavra` (whole word) from the first
// page once the whole map is generated: time to the first hit shown, time
// to the end of the search, the pages the event loop turned over meanwhile.
int pesquisa(const QString &de, const QString &ate, const QString &palavra)
{
    const auto janela = janelaFiltrada(de, ate);
    int falhas = 0;
    r14::setExibePrevia([&](TCF_Preview7 &previa, reporting::Report &relatorio) {
        previa.Open(relatorio);
        reporting::PageViewer &viewer = *previa.ppViewer1;
        if (!espera([&] { return viewer.currentPage() == 1 && !viewer.isBusy(); }, 3600000)) {
            std::fprintf(stderr, "karvo_bench_r14: the map was not generated within an hour\n");
            ++falhas;
            return;
        }
        SearchBar &barra = *previa.PainelPesquisa;
        int paginaAchada = 0;
        qint64 achou = 0;
        QObject::connect(&barra, &SearchBar::hitShown, &barra, [&](int pagina, const QRectF &) {
            if (!achou) {
                achou = agoraNs();
                paginaAchada = pagina;
            }
        });
        int voltas = 0; // turns of the event loop while searching: it never stops for long
        QTimer contador;
        contador.setInterval(0);
        QObject::connect(&contador, &QTimer::timeout, [&voltas] { ++voltas; });
        previa.Pesquisar1->trigger();
        barra.ckbPalavraInteira->setChecked(true);
        barra.edtPesquisa->setText(palavra);
        contador.start();
        const qint64 inicio = agoraNs();
        previa.ProximaOcorrencia1->trigger();
        espera([&] { return achou != 0 && !barra.search().isRunning(); }, 600000);
        const qint64 fim = agoraNs();
        contador.stop();
        if (!achou) {
            std::fprintf(stderr, "karvo_bench_r14: \"%s\" not found\n", qPrintable(palavra));
            ++falhas;
        }
        std::printf("\"%s\" first found on page %d of %d: %.3f s to the hit, whole search %.3f s, "
                    "%d hits, %d turns of the event loop meanwhile\n",
                    qPrintable(palavra), paginaAchada, viewer.pageCount(), segundos(achou - inicio),
                    segundos(fim - inicio), barra.search().hitCount(), voltas);
        previa.close();
    });
    janela->B_Visualiza->click();
    r14::setExibePrevia({});
    return falhas == 0 ? 0 : 1;
}

// ------------------------------------------------------------------- runs

// The window's runs as a user repeats them: Visualizar, the preview shows
// its pages, the preview is closed (and freed by the event loop).
int repete(const QString &de, const QString &ate, int vezes)
{
    const auto janela = janelaFiltrada(de, ate);
    int falhas = 0;
    r14::setExibePrevia([&](TCF_Preview7 &previa, reporting::Report &relatorio) {
        previa.Open(relatorio);
        reporting::PageViewer &viewer = *previa.ppViewer1;
        if (!espera([&] { return viewer.currentPage() == 1; }, 600000)
            || !espera([&] { return !viewer.isBusy(); }, 600000))
            ++falhas;
        mostra(viewer);
        previa.close();
    });
    Mensagens mensagens;
    QStringList memoria;
    qint64 primeira = 0;
    const qint64 inicio = agoraNs();
    for (int vez = 1; vez <= vezes && mensagens.textos.isEmpty() && falhas == 0; ++vez) {
        const qint64 antes = agoraNs();
        janela->B_Visualiza->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        if (vez == 1)
            primeira = agoraNs() - antes;
        if (vez == 1 || vez % 100 == 0 || vez == vezes)
            memoria << QStringLiteral("after %1 %2 MB").arg(vez).arg(memoriaMb("VmRSS"));
    }
    r14::setExibePrevia({});
    if (!mensagens.textos.isEmpty() || falhas != 0) {
        std::fprintf(stderr, "karvo_bench_r14: run stopped: %s\n",
                     qPrintable(mensagens.textos.join(QLatin1Char('\n'))));
        return 1;
    }
    const double media = vezes > 1 ? segundos(agoraNs() - inicio - primeira) / (vezes - 1) : 0.0;
    std::printf("%d runs: resident memory %s; first run %.3f s, later runs %.3f s each\n", vezes,
                qPrintable(memoria.join(QStringLiteral(", "))), segundos(primeira), media);
    return 0;
}

int uso()
{
    std::fprintf(stderr,
                 "usage: karvo_bench_r14 export FROM TO PDF | explain FROM TO [--full] [--legend] | server FROM TO"
                 " | preview FROM TO"
                 " | xlsx FROM TO FILE | print FROM TO PRINTER | search FROM TO WORD | runs FROM TO N\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    if (args.size() < 3)
        return uso();
    try {
        const auto sessao = conecta();
        int resultado = 2;
        if (args.at(0) == QStringLiteral("export") && args.size() == 4)
            resultado = exporta(args.at(1), args.at(2), args.at(3));
        else if (args.at(0) == QStringLiteral("explain"))
            resultado = explica(args.at(1), args.at(2), args.contains(QStringLiteral("--full")),
                                args.contains(QStringLiteral("--legend")));
        else if (args.at(0) == QStringLiteral("server") && args.size() == 3)
            resultado = tempoDoServidor(args.at(1), args.at(2));
        else if (args.at(0) == QStringLiteral("preview") && args.size() == 3)
            resultado = previsualiza(args.at(1), args.at(2));
        else if (args.at(0) == QStringLiteral("runs") && args.size() == 4 && args.at(3).toInt() > 0)
            resultado = repete(args.at(1), args.at(2), args.at(3).toInt());
        else if (args.at(0) == QStringLiteral("xlsx") && args.size() == 4)
            resultado = exportaXlsx(args.at(1), args.at(2), args.at(3));
        else if (args.at(0) == QStringLiteral("print") && args.size() == 4)
            resultado = imprimeNaFila(args.at(1), args.at(2), args.at(3));
        else if (args.at(0) == QStringLiteral("search") && args.size() == 4)
            resultado = pesquisa(args.at(1), args.at(2), args.at(3));
        else
            return uso();
        Global_Library = nullptr;
        return resultado;
    } catch (const Error &e) {
        std::fprintf(stderr, "karvo_bench_r14: %s\n", qPrintable(e.text()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "karvo_bench_r14: %s\n", e.what());
    }
    return 1;
}
