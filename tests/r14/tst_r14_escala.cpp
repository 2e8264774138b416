// The windows a clerk sees, on a screen scaled to 150 % (the default of most
// current Windows laptops): every caption, check box, button and date text
// fits its widget, and every widget lies inside the one that holds it.
#include "R14Fixture.h"
#include "WindowInvariants.h"
#include "framework/U_Preview7.h"
#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "reports/r14/U_RMapeamentoExpedicaoQuartosV8.h"

using namespace karvo;

class TestR14Escala : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void textsFit_data();
    void textsFit();

private:
    TGlobal_Library *m_session = nullptr;
};

void TestR14Escala::initTestCase()
{
    QCOMPARE(qApp->devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    m_session = r14test::conectaFixture();
}

void TestR14Escala::cleanupTestCase()
{
    Global_Library = nullptr;
    delete m_session;
}

void TestR14Escala::textsFit_data()
{
    QTest::addColumn<QString>("window");
    for (const char *w : {"v6", "v8", "single-choice lookup", "multi-choice lookup", "preview"})
        QTest::newRow(w) << QString::fromLatin1(w);
}

void TestR14Escala::textsFit()
{
    QFETCH(QString, window);
    r14test::FalsosGlobais falsos;
    std::unique_ptr<QWidget> shown;
    if (window == QLatin1String("v6"))
        shown = r14test::novaJanela<TF_RMapeamentoExpedicaoQuatosV6>();
    else if (window == QLatin1String("v8"))
        shown = r14test::novaJanela<TF_RMapeamentoExpedicaoQuartosV8>();
    else if (window == QLatin1String("single-choice lookup"))
        shown = std::make_unique<TF_PesquisaGlobal7>();
    else if (window == QLatin1String("multi-choice lookup"))
        shown = std::make_unique<TF_PesquisaGlobal7Report>();
    else
        shown = std::make_unique<TCF_Preview7>();
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    // KARVO_SCREENSHOTS=<folder>: the windows as pictures, to look at.
    if (qEnvironmentVariableIsSet("KARVO_SCREENSHOTS"))
        shown->grab().save(
            QStringLiteral("%1/%2-%3.png")
                .arg(qEnvironmentVariable("KARVO_SCREENSHOTS"), window, qEnvironmentVariable("QT_SCALE_FACTOR")));
    const QStringList cut = r14test::cutWidgets(shown.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
}

// The scale a 150 % Windows desktop gives, set before the application starts.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "1.5");
    QApplication app(argc, argv);
    TestR14Escala test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_r14_escala.moc"
