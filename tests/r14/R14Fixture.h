#pragma once
// The fixture database for the shipping-map window tests: the session on
// the test cluster, and the independent list of loaded pieces
// (tests/queries/expected/pecas_expedidas.sql) narrowed by a condition.

#include "session/Global_Library.h"
#include "session/Query.h"
#include "session/Settings.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace r14test {

inline karvo::TGlobal_Library *conectaFixture()
{
    karvo::test::TestDatabase::useClusterSettings();
    auto *session = new karvo::TGlobal_Library(karvo::ModuleSettings::load());
    karvo::Global_Library = session;
    session->setConnectionParams(karvo::test::TestDatabase::server(), karvo::test::TestDatabase::user(),
                                 karvo::test::TestDatabase::password(), karvo::test::TestDatabase::company());
    session->openDBXConnection();
    return session;
}

// Count and weight sum of the fixture's loaded pieces of production line
// 10 that satisfy `condicao` (SQL over the columns of the piece list).
struct Totais {
    qint64 pecas = 0;
    double pesoExpedido = 0;
    double pesoEntrada = 0;
};

inline Totais totaisEsperados(const QString &condicao)
{
    QFile file(QString::fromLocal8Bit(qgetenv("KARVO_SOURCE_DIR"))
               + QStringLiteral("/tests/queries/expected/pecas_expedidas.sql"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    karvo::Query query;
    query.setSql(QStringLiteral("SELECT count(*), coalesce(sum(peso_expedido), 0), coalesce(sum(peso_entrada), 0) "
                                "FROM (\n%1\n) pecas WHERE %2")
                     .arg(QString::fromUtf8(file.readAll()), condicao));
    query.setFloat(QStringLiteral("linha"), 10);
    const karvo::RowSet rows = query.open();
    return {rows.toInt64(0, 0), rows.toDouble(0, 1), rows.toDouble(0, 2)};
}

// The ordering radio group as one control of the window: Tab and Shift+Tab
// stop on its checked item only, the arrows move the check and the focus.
// Columns: the item checked first, the control focused first, the keys
// pressed (Tab, Backtab, Left, Right) and where the focus is after each.
inline void dadosOrdenacaoUmaParada()
{
    QTest::addColumn<int>("ordem");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QStringList>("teclas");
    QTest::addColumn<QStringList>("foco");
    QTest::addColumn<int>("ordemFinal");
    QTest::newRow("Tab stops on the first item once") << 0 << "EdtSIF" << QStringList{"Tab", "Tab"}
                                                        << QStringList{"RdGOrdenacaoItem0", "CkB_ExibirLegenda"} << 0;
    QTest::newRow("Tab stops on the checked second item") << 1 << "EdtSIF" << QStringList{"Tab", "Tab"}
                                                            << QStringList{"RdGOrdenacaoItem1", "CkB_ExibirLegenda"} << 1;
    QTest::newRow("Shift+Tab stops on the checked item once") << 0 << "CkB_ExibirLegenda" << QStringList{"Backtab", "Backtab"}
                                                               << QStringList{"RdGOrdenacaoItem0", "EdtSIF"} << 0;
    QTest::newRow("arrows move the check, Tab leaves the group")
        << 0 << "EdtSIF" << QStringList{"Tab", "Right", "Tab", "Backtab", "Left", "Backtab"}
        << QStringList{"RdGOrdenacaoItem0", "RdGOrdenacaoItem1", "CkB_ExibirLegenda", "RdGOrdenacaoItem1",
                       "RdGOrdenacaoItem0", "EdtSIF"}
        << 0;
    QTest::newRow("an arrow checks the item it moves to") << 0 << "EdtSIF" << QStringList{"Tab", "Right"}
                                                            << QStringList{"RdGOrdenacaoItem0", "RdGOrdenacaoItem1"} << 1;
}

// Presses `teclas` from `inicio` in the shown, active window; the names of
// the focused controls after each key.
inline QStringList focoAposTeclas(QWidget *janela, const QString &inicio, const QStringList &teclas)
{
    janela->findChild<QWidget *>(inicio)->setFocus(Qt::OtherFocusReason);
    QStringList foco;
    for (const QString &tecla : teclas) {
        const Qt::Key key = tecla == QLatin1String("Tab")       ? Qt::Key_Tab
                            : tecla == QLatin1String("Backtab") ? Qt::Key_Backtab
                            : tecla == QLatin1String("Left")    ? Qt::Key_Left
                                                                : Qt::Key_Right;
        QTest::keyClick(QApplication::focusWidget(), key,
                        key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        foco << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    return foco;
}

// The test of dadosOrdenacaoUmaParada's rows on a window of type Janela.
template <typename Janela> void verificaOrdenacaoUmaParada()
{
    QFETCH(int, ordem);
    QFETCH(QString, inicio);
    QFETCH(QStringList, teclas);
    QFETCH(QStringList, foco);
    QFETCH(int, ordemFinal);
    Janela j;
    j.setOrdenacao(ordem);
    j.show();
    QApplication::setActiveWindow(&j);
    QVERIFY(QTest::qWaitForWindowActive(&j));
    QCOMPARE(focoAposTeclas(&j, inicio, teclas), foco);
    QCOMPARE(j.ordenacao(), ordemFinal);
}

} // namespace r14test
