// Saves pictures of the version 6 and version 8 shipping-map windows over the
// fixture database, and of the version 6 map in the preview window with its
// search row and outline panel open, for a person to look at. Not a test: run it under
// xvfb-run with KARVO_TEST_ENV naming a running fixture cluster's connection
// file and the folder for the pictures as its argument. Also the date edits
// while a date is typed, and the preview's save and print dialogs in
// Portuguese.
#include "R14Fixture.h"

#include "framework/MaskedDateEdit.h"
#include "framework/OutlinePanel.h"
#include "framework/QtTranslations.h"
#include "framework/SearchBar.h"
#include "framework/U_Preview7.h"
#include "viewer/PageViewer.h"
#include "reports/r14/R14ExportacaoLote.h"
#include "reports/r14/R14Previa.h"
#include "reports/r14/U_RMapeamentoExpedicaoQuartosV8.h"
#include "reports/r14/U_RMapeamentoExpedicaoQuatosV6.h"
#include "session/ModuleLocale.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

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

// The whole fixture map previewed: one picture with the outline panel and
// the search row after a search, one of the outline panel opened further.
void savePreview(const QString &folder, const QString &word)
{
    karvo::TF_RMapeamentoExpedicaoQuatosV6 janela;
    janela.show();
    janela.FormShow(&janela);
    for (const char *ajuste : {"cbFiltrarDataAbate=0", "cbFiltrarDataCarregamento=0"}) {
        const QString a = QString::fromLatin1(ajuste);
        karvo::r14::aplicaAjuste(janela, a.section(u'=', 0, 0), a.section(u'=', 1));
    }
    karvo::r14::setExibePrevia([&](karvo::TCF_Preview7 &previa, karvo::reporting::Report &relatorio) {
        previa.Open(relatorio);
        previa.resize(1280, 800);
        QTRY_VERIFY_WITH_TIMEOUT(!previa.ppViewer1->isBusy() && previa.ppViewer1->pageCount() > 0, 60000);
        previa.B_Indice->click();
        QTreeWidget *tree = previa.PainelIndice->tvIndice;
        if (tree->topLevelItemCount() > 0 && tree->topLevelItem(0)->childCount() > 0)
            tree->topLevelItem(0)->child(0)->setExpanded(true);
        previa.Pesquisar1->trigger();
        previa.PainelPesquisa->edtPesquisa->setText(word);
        previa.ProximaOcorrencia1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!previa.PainelPesquisa->search().isRunning(), 60000);
        previa.ProximaOcorrencia1->trigger();
        QTest::qWait(300);
        previa.grab().save(folder + QStringLiteral("/CF_Preview7-pesquisa-indice.png"));
        previa.close();
    });
    janela.B_Visualiza->click();
    karvo::r14::setExibePrevia({});
}

// The date edits while a date is typed over: a click before the day of the
// second loading date, then "0", "6" and "0": the caret stands before the
// last digit of the month.
void saveDateEdits(const QString &file)
{
    karvo::TF_RMapeamentoExpedicaoQuatosV6 janela;
    janela.show();
    janela.FormShow(&janela);
    QApplication::setActiveWindow(&janela);
    if (!QTest::qWaitForWindowActive(&janela))
        qWarning("the window did not become active");
    QLineEdit *texto = janela.cxDtCarregamentoFinal->editor();
    QTest::mouseClick(texto, Qt::LeftButton, {}, QPoint(2, texto->height() / 2));
    for (char digito : {'0', '6', '0'})
        QTest::keyClick(QApplication::focusWidget(), digito);
    QTest::qWait(300);
    janela.grab().save(file);
}

// Grabs the first visible dialog of class `className` that `open` shows,
// then cancels it.
void saveDialog(const char *className, const QString &file, const std::function<void()> &open)
{
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->inherits(className) && w->isVisible()) {
                poll.stop();
                QTest::qWait(300);
                w->grab().save(file);
                static_cast<QDialog *>(w)->reject();
                return;
            }
        }
    });
    poll.start(100);
    open();
}

// The preview's spreadsheet and print dialogs with Qt's Portuguese texts.
void saveDialogs(const QString &folder)
{
    karvo::applyModuleLocale(QStringLiteral("pt_BR")); // as the module's start does
    karvo::installQtTranslations(QString());
    karvo::TF_RMapeamentoExpedicaoQuatosV6 janela;
    janela.show();
    janela.FormShow(&janela);
    for (const char *ajuste : {"cbFiltrarDataAbate=0", "cbFiltrarDataCarregamento=0", "CkB_ExibirLegenda=0"}) {
        const QString a = QString::fromLatin1(ajuste);
        karvo::r14::aplicaAjuste(janela, a.section(u'=', 0, 0), a.section(u'=', 1));
    }
    karvo::r14::setExibePrevia([&](karvo::TCF_Preview7 &previa, karvo::reporting::Report &relatorio) {
        previa.Open(relatorio);
        QTRY_VERIFY_WITH_TIMEOUT(!previa.ppViewer1->isBusy() && previa.ppViewer1->pageCount() > 0, 60000);
        saveDialog("QFileDialog", folder + QStringLiteral("/dialogo-planilha.png"),
                   [&] { QTest::keyClick(&previa, Qt::Key_E, Qt::ControlModifier); });
        previa.activateWindow(); // the file dialog had it
        if (!QTest::qWaitForWindowActive(&previa))
            qWarning("the preview did not become active");
        saveDialog("QPrintDialog", folder + QStringLiteral("/dialogo-impressao.png"),
                   [&] { QTest::keyClick(&previa, Qt::Key_P, Qt::ControlModifier); });
        previa.close();
    });
    janela.B_Visualiza->click();
    karvo::r14::setExibePrevia({});
    karvo::removeQtTranslations();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    r14test::conectaFixture();
    saveWindow<karvo::TF_RMapeamentoExpedicaoQuatosV6>(folder + QStringLiteral("/F_RMapeamentoExpedicaoQuatosV6.png"));
    saveWindow<karvo::TF_RMapeamentoExpedicaoQuartosV8>(folder
                                                        + QStringLiteral("/F_RMapeamentoExpedicaoQuartosV8.png"));
    savePreview(folder, argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("CHINA"));
    saveDateEdits(folder + QStringLiteral("/datas-digitadas.png"));
    saveDialogs(folder);
    return 0;
}
