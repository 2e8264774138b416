// Saves pictures of the version 6 and version 8 shipping-map windows over the
// fixture database, for a person to look at. Not a test: run it under
// xvfb-run with KARVO_TEST_ENV naming a running fixture cluster's connection
// file and the folder for the pictures as its argument.
#include "R14Fixture.h"

#include "reports/r14/U_RMapeamentoExpedicaoQuartosV8.h"
#include "reports/r14/U_RMapeamentoExpedicaoQuatosV6.h"

#include <QApplication>
#include <QTest>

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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    r14test::conectaFixture();
    saveWindow<karvo::TF_RMapeamentoExpedicaoQuatosV6>(folder + QStringLiteral("/F_RMapeamentoExpedicaoQuatosV6.png"));
    saveWindow<karvo::TF_RMapeamentoExpedicaoQuartosV8>(folder + QStringLiteral("/F_RMapeamentoExpedicaoQuartosV8.png"));
    return 0;
}
