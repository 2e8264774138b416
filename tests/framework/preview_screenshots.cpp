// Saves pictures of the preview window over a long report, for looking at
// it under a real X server (xvfb-run): while the report is generated with
// "Última página" waiting, and once the generation has shown the last page.
// Not a test: run it by hand with the folder for the pictures as argument.
#include "framework/NumEdit.h"
#include "framework/U_Preview7.h"
#include "PagedReport.h"
#include "viewer/PageViewer.h"

#include <QApplication>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

using namespace karvo;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    test::PagedReport paged(40000); // about 4,500 pages

    TCF_Preview7 window;
    QSignalSpy finished(window.ppViewer1, &reporting::PageViewer::generationFinished);
    window.Open(paged.report);
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QTest::qWait(100);
    QTest::keyClick(window.NumEdit1, Qt::Key_End, Qt::ControlModifier);
    window.grab().save(folder + QStringLiteral("/CF_Preview7-waiting.png"));
    if (finished.isEmpty())
        finished.wait(120000);
    QTest::qWait(300);
    window.grab().save(folder + QStringLiteral("/CF_Preview7-last-page.png"));
    return 0;
}
