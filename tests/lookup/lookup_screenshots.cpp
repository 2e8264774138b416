// Saves a picture of each lookup dialog over fixture rows, for looking at
// the dialogs under a real X server (xvfb-run). Not a test: run it by hand
// with KARVO_TEST_ENV naming a running fixture cluster's connection file and
// the folder for the pictures as its argument.
#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "lookup/LookupGridModel.h"
#include "LookupTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

using namespace karvo;

namespace {

void grabTo(QDialog *dialog, const QString &file)
{
    QTest::qWait(300);
    dialog->grab().save(file);
}

// The whole screen, to see where the dialog opens.
void grabScreenTo(const QString &file) { QGuiApplication::primaryScreen()->grabWindow(0).save(file); }

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    test::connectModuleSession();

    TF_PesquisaGlobal7 single;
    single.findChild<QLineEdit *>(QStringLiteral("Word_Search"))->setText(QStringLiteral("2026"));
    test::whileOpen(
        &single,
        [&] {
            grabTo(&single, folder + QStringLiteral("/F_PesquisaGlobal7.png"));
            grabScreenTo(folder + QStringLiteral("/F_PesquisaGlobal7-screen.png"));
        },
        [&] {
            return single.Open(test::catalog(QStringLiteral("PesquisaRomaneio")), 1, 2, 3, pgWordSearch, QString());
        });

    TF_PesquisaGlobal7Report multi;
    multi.parametrosPesquisa.Sql = test::catalog(QStringLiteral("Q_Familia"));
    test::whileOpen(
        &multi,
        [&] {
            multi.findChild<QCheckBox *>(QStringLiteral("chkInativos"))->setChecked(true);
            multi.setCurrentRow(2);
            grabTo(&multi, folder + QStringLiteral("/F_PesquisaGlobal7Report.png"));
        },
        [&] { return multi.Open(); });

    multi.parametrosPesquisa.Sql = QStringLiteral(
        "SELECT 0 sel, p.sequencial_pedido \"Pedido\", p.data_faturamento \"Data Emissão\", "
        "p.codigo_empresa \"Código Empresa\", p.sequencial_romaneio \"Romaneio\" FROM karvo_ven.pedido p");
    multi.parametrosPesquisa.utilizaMultiplasSelecao = true;
    test::whileOpen(
        &multi,
        [&] {
            multi.gridModel()->setMark(1, 1);
            multi.gridModel()->setMark(3, 1);
            multi.gridModel()->setMark(4, 2); // neither 0 nor 1: greyed
            multi.setCurrentRow(2);
            grabTo(&multi, folder + QStringLiteral("/F_PesquisaGlobal7Report-multi.png"));
        },
        [&] { return multi.Open(); });

    test::closeModuleSession();
    return 0;
}
