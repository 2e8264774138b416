// Entry points of the shipping-map report, with C linkage.
#include "library/karvo_r14.h"

#include "library/Module.h"
#include "reports/r14/R14ExportacaoPdf.h"
#include "reports/r14/R14Lancamento.h"
#include "reports/r14/U_RMapeamentoExpedicaoQuatosV6.h"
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

KARVO_API int32_t KarvoExportPdfV6(const char *settings, const char *pdfPath)
{
    bool gravado = false;
    library::runExport([&] {
        const r14::ResultadoExportacao resultado =
            r14::exportaPdfV6(QString::fromUtf8(settings ? settings : ""), QString::fromUtf8(pdfPath ? pdfPath : ""));
        if (!resultado.gravado)
            throw Error(resultado.mensagens.isEmpty() ? QStringLiteral("O PDF não foi gravado.") : resultado.texto());
        gravado = true;
    });
    return gravado ? 1 : 0;
}

} // extern "C"
