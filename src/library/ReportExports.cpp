// Entry points of the shipping-map report, with C linkage.
#include "library/karvo_r14.h"

#include "library/Module.h"
#include "library/Platform.h"
#include "reports/r14/R14ExportacaoLote.h"
#include "reports/r14/R14Lancamento.h"
#include "reports/r14/U_RMapeamentoExpedicaoQuartosV8.h"
#include "session/Errors.h"

#include <QCoreApplication>

#include <functional>

using namespace karvo;

namespace {

// A modal window keeps every window of the host disabled while it is open.
void lancaJanela(QDialog *janela, bool modal)
{
    if (!modal) {
        r14::LancaRelatorio(janela, false);
        return;
    }
    const library::HostWindowsDisabled hostDesabilitado;
    r14::LancaRelatorio(janela, true);
}

} // namespace

extern "C" {

KARVO_API void Ex_F_RMapeamentoExpedicaoQuatosV6(int32_t, bool modal)
{
    library::runExport("Ex_F_RMapeamentoExpedicaoQuatosV6", library::Requires::Connection, [modal] {
        // No parent owns the window. A modeless one is deleted when the
        // application quits (aboutToQuit) or by LibExit, which destroys the
        // module's windows; the launch routine deletes a modal one when it
        // closes.
        auto *janela = new TF_RMapeamentoExpedicaoQuatosV6(nullptr);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, janela, &QObject::deleteLater);
        F_RMapeamentoExpedicaoQuatosV6 = janela;
        lancaJanela(janela, modal);
    });
}

KARVO_API void Ex_F_RMapeamentoExpedicaoQuartosV8(int32_t, bool modal)
{
    library::runExport("Ex_F_RMapeamentoExpedicaoQuartosV8", library::Requires::Connection, [modal] {
        // Freed as the version 6 window is.
        auto *janela = new TF_RMapeamentoExpedicaoQuartosV8(nullptr);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, janela, &QObject::deleteLater);
        F_RMapeamentoExpedicaoQuartosV8 = janela;
        lancaJanela(janela, modal);
    });
}

} // extern "C"

namespace {

using Exportacao = r14::ResultadoExportacao (*)(const QString &, const QString &);
using ExportacaoPlanilha = r14::ResultadoExportacao (*)(const QString &, const QString &, r14::FormatoPlanilha);

// The file name as the host gives it, UTF-8 bytes taken whole: a name that
// is not valid UTF-8 would be written under another name (its faulty bytes
// replaced) while the file the host named stayed as it was.
QString nomeDeArquivo(const char *path)
{
    const QByteArray bytes(path ? path : "");
    const QString nome = QString::fromUtf8(bytes);
    if (nome.toUtf8() != bytes)
        throw Error(QStringLiteral("O nome do arquivo %1 não é um texto UTF-8 válido.").arg(nome));
    return nome;
}

// Runs a batch export with the entry point's UTF-8 texts; 1 when the file
// was written, else 0 with the messages (or `naoGravado`) as the error.
int32_t grava(const char *nome,
              const std::function<r14::ResultadoExportacao(const QString &, const QString &)> &exporta,
              const char *settings, const char *path, const QString &naoGravado)
{
    bool gravado = false;
    library::runExport(nome, library::Requires::Connection, [&] {
        const r14::ResultadoExportacao resultado = exporta(QString::fromUtf8(settings ? settings : ""),
                                                           nomeDeArquivo(path));
        if (!resultado.gravado)
            throw Error(resultado.mensagens.isEmpty() ? naoGravado : resultado.texto());
        gravado = true;
    });
    return gravado ? 1 : 0;
}

int32_t exportaPdf(const char *nome, Exportacao exporta, const char *settings, const char *pdfPath)
{
    return grava(nome, exporta, settings, pdfPath, QStringLiteral("O PDF não foi gravado."));
}

int32_t exportaPlanilha(const char *nome, ExportacaoPlanilha exporta, r14::FormatoPlanilha formato,
                        const char *settings, const char *path)
{
    return grava(
        nome, [&](const QString &ajustes, const QString &arquivo) { return exporta(ajustes, arquivo, formato); },
        settings, path, QStringLiteral("A planilha não foi gravada."));
}

} // namespace

extern "C" {

KARVO_API int32_t KarvoExportPdfV6(const char *settings, const char *pdfPath)
{
    return exportaPdf("KarvoExportPdfV6", &r14::exportaPdfV6, settings, pdfPath);
}

KARVO_API int32_t KarvoExportPdfV8(const char *settings, const char *pdfPath)
{
    return exportaPdf("KarvoExportPdfV8", &r14::exportaPdfV8, settings, pdfPath);
}

KARVO_API int32_t KarvoExportXlsxV6(const char *settings, const char *path)
{
    return exportaPlanilha("KarvoExportXlsxV6", &r14::exportaPlanilhaV6, r14::FormatoPlanilha::Xlsx, settings, path);
}

KARVO_API int32_t KarvoExportXlsxV8(const char *settings, const char *path)
{
    return exportaPlanilha("KarvoExportXlsxV8", &r14::exportaPlanilhaV8, r14::FormatoPlanilha::Xlsx, settings, path);
}

KARVO_API int32_t KarvoExportCsvV6(const char *settings, const char *path)
{
    return exportaPlanilha("KarvoExportCsvV6", &r14::exportaPlanilhaV6, r14::FormatoPlanilha::Csv, settings, path);
}

KARVO_API int32_t KarvoExportCsvV8(const char *settings, const char *path)
{
    return exportaPlanilha("KarvoExportCsvV8", &r14::exportaPlanilhaV8, r14::FormatoPlanilha::Csv, settings, path);
}

} // extern "C"
