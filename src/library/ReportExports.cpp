// Entry points of the shipping-map report, with C linkage.
#include "library/karvo_r14.h"

#include "library/Module.h"
#include "reports/r14/R14ExportacaoPdf.h"
#include "reports/r14/R14Lancamento.h"
#include "reports/r14/U_RMapeamentoExpedicaoQuartosV8.h"
#include "session/Errors.h"

#include <QCoreApplication>

using namespace karvo;

extern "C" {

KARVO_API void Ex_F_RMapeamentoExpedicaoQuatosV6(int32_t, bool modal)
{
    library::runExport([modal] {
        // Owned by the application: a modeless window lives until the
        // application ends; the launch routine frees a modal one.
        auto *janela = new TF_RMapeamentoExpedicaoQuatosV6(nullptr);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, janela, &QObject::deleteLater);
        F_RMapeamentoExpedicaoQuatosV6 = janela;
        r14::LancaRelatorio(janela, modal);
    });
}

KARVO_API void Ex_F_RMapeamentoExpedicaoQuartosV8(int32_t, bool modal)
{
    library::runExport([modal] {
        // Owned like the version 6 window.
        auto *janela = new TF_RMapeamentoExpedicaoQuartosV8(nullptr);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, janela, &QObject::deleteLater);
        F_RMapeamentoExpedicaoQuartosV8 = janela;
        r14::LancaRelatorio(janela, modal);
    });
}

} // extern "C"

namespace {

using Exportacao = r14::ResultadoExportacao (*)(const QString &, const QString &);

int32_t exportaArquivo(Exportacao exporta, const char *settings, const char *pdfPath,
                       const QString &naoGravado = QStringLiteral("O PDF não foi gravado."))
{
    bool gravado = false;
    library::runExport([&] {
        const r14::ResultadoExportacao resultado =
            exporta(QString::fromUtf8(settings ? settings : ""), QString::fromUtf8(pdfPath ? pdfPath : ""));
        if (!resultado.gravado)
            throw Error(resultado.mensagens.isEmpty() ? naoGravado : resultado.texto());
        gravado = true;
    });
    return gravado ? 1 : 0;
}

const QString planilhaNaoGravada = QStringLiteral("A planilha não foi gravada.");

} // namespace

extern "C" {

KARVO_API int32_t KarvoExportPdfV6(const char *settings, const char *pdfPath)
{
    return exportaArquivo(&r14::exportaPdfV6, settings, pdfPath);
}

KARVO_API int32_t KarvoExportPdfV8(const char *settings, const char *pdfPath)
{
    return exportaArquivo(&r14::exportaPdfV8, settings, pdfPath);
}

KARVO_API int32_t KarvoExportXlsxV6(const char *settings, const char *path)
{
    return exportaArquivo(
        [](const QString &a, const QString &f) { return r14::exportaPlanilhaV6(a, f, r14::FormatoPlanilha::Xlsx); },
        settings, path, planilhaNaoGravada);
}

KARVO_API int32_t KarvoExportXlsxV8(const char *settings, const char *path)
{
    return exportaArquivo(
        [](const QString &a, const QString &f) { return r14::exportaPlanilhaV8(a, f, r14::FormatoPlanilha::Xlsx); },
        settings, path, planilhaNaoGravada);
}

KARVO_API int32_t KarvoExportCsvV6(const char *settings, const char *path)
{
    return exportaArquivo(
        [](const QString &a, const QString &f) { return r14::exportaPlanilhaV6(a, f, r14::FormatoPlanilha::Csv); },
        settings, path, planilhaNaoGravada);
}

KARVO_API int32_t KarvoExportCsvV8(const char *settings, const char *path)
{
    return exportaArquivo(
        [](const QString &a, const QString &f) { return r14::exportaPlanilhaV8(a, f, r14::FormatoPlanilha::Csv); },
        settings, path, planilhaNaoGravada);
}

} // extern "C"
