// The batch export's start-up, step by step, the way karvo-host runs it:
//
//   karvo_bench_startup MODULE PDF FROM TO
//
// loads the module file, connects through DBSyncXE and exports the version 6
// map of the slaughter dates FROM..TO (dd/mm/yyyy) to PDF. Each step is
// timed on its own, in wall and processor seconds: the application object,
// loading the module, connecting with the session set-up (login, role,
// national language, company), the fonts (looked up and read on the first
// text the report measures; here before the export so that they count apart),
// the export itself and the module's exit. Connection values come from the
// environment scripts/db prints (KARVO_SERVER, KARVO_USER, KARVO_COMPANY,
// KARVO_PASSWORD_FILE, KARVO_SETTINGS).

#include "ModuleApi.h"
#include "ProcessFigures.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QRawFont>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace {

double paredeAgora()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Passo {
    const char *nome;
    double parede = 0;
    double processador = 0;
};

// Times `corpo`; false stops the run.
bool mede(Passo &passo, const std::function<bool()> &corpo)
{
    const double parede = paredeAgora();
    const double processador = karvo::bench::cpuSeconds();
    const bool ok = corpo();
    passo.parede = paredeAgora() - parede;
    passo.processador = karvo::bench::cpuSeconds() - processador;
    return ok;
}

QByteArray textoConexao()
{
    QFile senha(qEnvironmentVariable("KARVO_PASSWORD_FILE"));
    if (!senha.open(QIODevice::ReadOnly))
        return {};
    return "SERVER NAME=" + qgetenv("KARVO_SERVER") + "\r\nUSER NAME=" + qgetenv("KARVO_USER")
           + "\r\nPASSWORD=" + senha.readAll().trimmed() + "\r\nDEFAULT COMPANY=" + qgetenv("KARVO_COMPANY") + "\r\n";
}

// The map's text is Arial, regular and bold: the system's font lookup and
// the font files, as the report's first measured text reads them.
bool fontesDoMapa()
{
    for (const bool negrito : {false, true}) {
        QFont fonte(QStringLiteral("Arial"));
        fonte.setBold(negrito);
        if (!QRawFont::fromFont(fonte).isValid())
            return false;
    }
    return true;
}

bool falha(const QString &texto)
{
    if (texto.isEmpty())
        return true;
    std::fprintf(stderr, "karvo_bench_startup: %s\n", qPrintable(texto));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: karvo_bench_startup MODULE PDF FROM TO\n");
        return 2;
    }
    Passo aplicacao{"application"}, carga{"module load"}, conexao{"connect and set-up"}, fontes{"fonts"},
        exportacao{"export"}, saida{"exit"};
    std::unique_ptr<QApplication> app;
    mede(aplicacao, [&] {
        app = std::make_unique<QApplication>(argc, argv);
        return true;
    });
    ModuleApi modulo;
    const QString arquivoModulo = QString::fromLocal8Bit(argv[1]);
    const QString pdf = QString::fromLocal8Bit(argv[2]);
    const QStringList ajustes = {QStringLiteral("cbFiltrarDataCarregamento=0"), QStringLiteral("cbFiltrarDataAbate=1"),
                                 QStringLiteral("cxDateEditDataAbate=") + QString::fromLocal8Bit(argv[3]),
                                 QStringLiteral("cxDateEditDataAbateFinal=") + QString::fromLocal8Bit(argv[4])};
    const bool ok = mede(carga, [&] { return modulo.load(arquivoModulo) || falha(modulo.errorText()); })
                    && mede(conexao, [&] { return falha(modulo.dbSync(textoConexao())); })
                    && mede(fontes, [] { return fontesDoMapa(); })
                    && mede(exportacao, [&] { return falha(modulo.exportPdf(6, ajustes, pdf)); })
                    && mede(saida, [&] { return falha(modulo.libExit()); });
    if (!ok)
        return 1;
    double parede = 0, processador = 0;
    QStringList partes;
    for (const Passo *p : {&aplicacao, &carga, &conexao, &fontes, &exportacao, &saida}) {
        partes << QStringLiteral("%1 %2 s (cpu %3 s)")
                      .arg(QLatin1String(p->nome))
                      .arg(p->parede, 0, 'f', 3)
                      .arg(p->processador, 0, 'f', 3);
        parede += p->parede;
        processador += p->processador;
    }
    std::printf("%s; total %.3f s (cpu %.3f s)\n", qPrintable(partes.join(QStringLiteral(", "))), parede, processador);
    return 0;
}
