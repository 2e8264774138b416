// Saves pictures of the version 6 and version 8 shipping-map windows over the
// fixture database, for a person to look at. Not a test: run it under
// xvfb-run with KARVO_TEST_ENV naming a running fixture cluster's connection
// file and the folder for the pictures as its argument.
#include "R14Fixture.h"

#include "framework/U_Preview7.h"
#include "reporting/PageViewer.h"
#include "reports/r14/R14ExportacaoPdf.h"
#include "reports/r14/R14Previa.h"
#include "reports/r14/U_RMapeamentoExpedicaoQuartosV8.h"
#include "reports/r14/U_RMapeamentoExpedicaoQuatosV6.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

template <typename Janela>
void saveWindow(const QString &file)
{
    Janela janela;
    janela.show();
    janela.FormShow(&janela);
    QTest::qWait(300);
    janela.grab().save(file);
}

// The preview window over the whole fixture map, its tool bar with the
// spreadsheet button.
void savePreview(const QString &file)
{
    karvo::r14::setExibePrevia([&file](karvo::TCF_Preview7 &previa, karvo::reporting::Report &relatorio) {
        QSignalSpy generated(previa.ppViewer1, &karvo::reporting::PageViewer::generationFinished);
        previa.Open(relatorio);
        if (generated.isEmpty())
            generated.wait(60000);
        QTest::qWait(300);
        previa.grab().save(file);
        previa.close();
    });
    karvo::TF_RMapeamentoExpedicaoQuatosV6 janela;
    janela.FormShow(&janela);
    karvo::r14::aplicaAjuste(janela, QStringLiteral("cbFiltrarDataAbate"), QStringLiteral("0"));
    karvo::r14::aplicaAjuste(janela, QStringLiteral("cbFiltrarDataCarregamento"), QStringLiteral("0"));
    janela.B_Visualiza->click();
    karvo::r14::setExibePrevia({});
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    r14test::conectaFixture();
    saveWindow<karvo::TF_RMapeamentoExpedicaoQuatosV6>(folder + QStringLiteral("/F_RMapeamentoExpedicaoQuatosV6.png"));
    saveWindow<karvo::TF_RMapeamentoExpedicaoQuartosV8>(folder + QStringLiteral("/F_RMapeamentoExpedicaoQuartosV8.png"));
    savePreview(folder + QStringLiteral("/CF_Preview7.png"));
    return 0;
}
