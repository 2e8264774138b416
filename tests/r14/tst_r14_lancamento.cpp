// The launch routine: the server clock against the local one, modal and
// modeless showing, freeing of a modal window.
#include "reports/r14/R14Lancamento.h"
#include "support/MessageRecorder.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>

using namespace karvo;
using karvo::test::MessageRecorder;

class TestR14Lancamento : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and after each data row, so the clocks and the
    // modal hook set by one case can't leak into the next.
    void cleanup()
    {
        r14::setRelogios({});
        r14::setExibeModal({});
    }

    void modalComparesTheClocks_data();
    void modalComparesTheClocks();
    void modelessNeverCompares();
    void serverClockErrorLeavesTheWindowUnshown();
};

namespace {
// A fixed instant stands in for the local clock; the tests derive their server times from it, so
// the time of the run doesn't matter.
const QDateTime local(QDate(2026, 3, 5), QTime(10, 17, 33, 250));

// The counter is captured as a pointer, so it must outlive the launches that read the server
// clock. Null means the reads aren't counted.
void relogios(const QDateTime &servidor, int *leiturasServidor = nullptr)
{
    r14::setRelogios({[] { return local; },
                      [servidor, leiturasServidor] {
                          if (leiturasServidor)
                              ++*leiturasServidor;
                          return servidor;
                      }});
}
} // namespace

void TestR14Lancamento::modalComparesTheClocks_data()
{
    QTest::addColumn<qint64>("diferencaMs"); // server minus local
    QTest::addColumn<bool>("abre");
    // 3 * 3600 * 1000 = 10,800,000 ms. The limit is inclusive both ways: exactly that much opens
    // the window, while 10,801,000 ms ahead or behind is refused.
    const qint64 tresHoras = 3 * 3600 * 1000;
    QTest::newRow("equal") << qint64(0) << true;
    QTest::newRow("exactly three hours ahead") << tresHoras << true;
    QTest::newRow("exactly three hours behind") << -tresHoras << true;
    QTest::newRow("one second more ahead") << tresHoras + 1000 << false;
    QTest::newRow("one second more behind") << -tresHoras - 1000 << false;
    QTest::newRow("days ahead") << qint64(4) * 86400000 << false;
}

void TestR14Lancamento::modalComparesTheClocks()
{
    QFETCH(qint64, diferencaMs);
    QFETCH(bool, abre);
    MessageRecorder mensagens;
    int leituras = 0;
    relogios(local.addMSecs(diferencaMs), &leituras);
    int exibida = 0;
    // Replaces the blocking modal wait with a counter, so the launch returns at once and the test
    // can tell whether the window would have been shown.
    r14::setExibeModal([&](QDialog &janela) {
        ++exibida;
        QVERIFY(!janela.isVisible() || janela.isModal());
    });
    // The dialog is on the heap because a modal launch frees it; the QPointer turns null at that
    // moment, which is what the check below relies on.
    QPointer<QDialog> janela = new QDialog;
    r14::LancaRelatorio(janela, true);

    QCOMPARE(leituras, 1);
    QCOMPARE(exibida, abre ? 1 : 0);
    QVERIFY(janela.isNull()); // freed in both cases
    if (abre) {
        QCOMPARE(mensagens.messages().size(), 0);
    } else {
        QCOMPARE(mensagens.messages().size(), 1);
        QCOMPARE(mensagens.messages().first().kind, MessageKind::Warning);
        QCOMPARE(mensagens.lastText(), QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    }
}

void TestR14Lancamento::modelessNeverCompares()
{
    MessageRecorder mensagens;
    int leituras = 0;
    // Nine days behind is far beyond the three hours a modal launch tolerates, so a comparison
    // made here would show up as a warning.
    relogios(local.addDays(-9), &leituras);
    r14::setExibeModal([](QDialog &) { QFAIL("a modeless launch must not wait"); });
    // These windows live on the stack, so a modeless launch must not delete them.
    QDialog primeira, segunda;
    r14::LancaRelatorio(&primeira, false);
    r14::LancaRelatorio(&segunda, false);
    QCOMPARE(leituras, 2); // the server is read in both modes
    QVERIFY(primeira.isVisible());
    QVERIFY(segunda.isVisible());
    QVERIFY(!primeira.isModal());
    QCOMPARE(mensagens.messages().size(), 0);
}

void TestR14Lancamento::serverClockErrorLeavesTheWindowUnshown()
{
    r14::setRelogios({[] { return local; }, []() -> QDateTime { throw std::runtime_error("servidor fora"); }});
    for (bool modal : {true, false}) {
        QDialog janela;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, r14::LancaRelatorio(&janela, modal));
        QVERIFY(!janela.isVisible()); // and still alive: owned by its creator
    }
}

QTEST_MAIN(TestR14Lancamento)
#include "tst_r14_lancamento.moc"
