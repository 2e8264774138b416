#pragma once
// What the shipping-map window tests share: the session on the fixture
// database, the module-wide stand-ins a test installs (clocks, search
// answers, preview, messages), a window shown and filled as a user would,
// the printed PDF's text, weight sums, and the independent list of loaded
// pieces (tests/queries/expected/pecas_expedidas.sql) narrowed by a condition.

#include "framework/PrintDialog.h"
#include "framework/SaveFileDialog.h"
#include "reports/r14/R14ExportacaoLote.h"
#include "reports/r14/U_RMapeamentoExpedicaoQuatosV6.h"
#include "reports/r14/R14Lancamento.h"
#include "reports/r14/R14Pesquisa.h"
#include "reports/r14/R14Previa.h"
#include "session/Global_Library.h"
#include "session/Query.h"
#include "session/RowSet.h"
#include "session/Settings.h"
#include "support/MessageRecorder.h"
#include "support/PdfText.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QStringList>
#include <QTest>

#include <memory>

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

// The module-wide stand-ins of one test function (clocks, search answers,
// preview, the print and save dialogs), and the recorder of its messages:
// whatever the test installs here is taken away again when the
// object ends, however the test function ends (create it in init(), reset it
// in cleanup(), or keep it on the test function's stack).
class FalsosGlobais {
public:
    FalsosGlobais() = default;
    FalsosGlobais(const FalsosGlobais &) = delete;
    FalsosGlobais &operator=(const FalsosGlobais &) = delete;
    ~FalsosGlobais()
    {
        if (m_relogios)
            karvo::r14::setRelogios({});
        if (m_pesquisa)
            karvo::r14::setPesquisaPadrao({});
        if (m_previa)
            karvo::r14::setExibePrevia({});
        if (m_dialogoImpressao)
            karvo::PrintDialog::setRunner({});
        if (m_dialogoSalvar)
            karvo::SaveFileDialog::setRunner({});
    }

    void relogios(karvo::r14::Relogios relogios)
    {
        karvo::r14::setRelogios(std::move(relogios));
        m_relogios = true;
    }
    void pesquisa(std::shared_ptr<karvo::r14::R14Pesquisa> pesquisa)
    {
        karvo::r14::setPesquisaPadrao(std::move(pesquisa));
        m_pesquisa = true;
    }
    void previa(karvo::r14::ExibePrevia exibe)
    {
        karvo::r14::setExibePrevia(std::move(exibe));
        m_previa = true;
    }
    void dialogoImpressao(karvo::PrintDialog::Runner responde)
    {
        karvo::PrintDialog::setRunner(std::move(responde));
        m_dialogoImpressao = true;
    }
    void dialogoSalvar(karvo::SaveFileDialog::Runner responde)
    {
        karvo::SaveFileDialog::setRunner(std::move(responde));
        m_dialogoSalvar = true;
    }

    karvo::test::MessageRecorder mensagens;

private:
    bool m_relogios = false;
    bool m_pesquisa = false;
    bool m_previa = false;
    bool m_dialogoImpressao = false;
    bool m_dialogoSalvar = false;
};

// A report window (version 6 or 8) shown as the host shows it, its filters
// set from `objectName=value` lines as the batch export sets them (typed,
// then the control's exit check).
template <typename Janela>
void ajusta(Janela &janela, const QStringList &ajustes)
{
    for (const QString &linha : ajustes) {
        const qsizetype igual = linha.indexOf(u'=');
        karvo::r14::aplicaAjuste(janela, linha.left(igual), linha.mid(igual + 1));
    }
}

template <typename Janela>
std::unique_ptr<Janela> novaJanela(const QStringList &ajustes = {})
{
    auto janela = std::make_unique<Janela>();
    janela->FormShow(janela.get());
    ajusta(*janela, ajustes);
    return janela;
}

// No slaughter-date nor loading-moment filter: every piece of the fixture.
inline const QStringList semDatas{QStringLiteral("cbFiltrarDataAbate=0"),
                                  QStringLiteral("cbFiltrarDataCarregamento=0")};

// The text of a printed map as pdftotext -layout reads it.
inline QString pdfTexto(const QString &arquivo)
{
    return karvo::test::pdfText(arquivo, karvo::test::PdfTextMode::Layout);
}

// The sum of the PESO column of a report's rows.
inline double somaPeso(const karvo::RowSet &rows)
{
    double soma = 0;
    const int peso = rows.fieldIndex(QStringLiteral("PESO"));
    for (int row = 0; row < rows.rowCount(); ++row)
        soma += rows.toDouble(row, peso);
    return soma;
}

// The independent list of loaded pieces of a production line (bind :linha).
inline QString pecasExpedidas()
{
    QFile file(QString::fromLocal8Bit(qgetenv("KARVO_SOURCE_DIR"))
               + QStringLiteral("/tests/queries/expected/pecas_expedidas.sql"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return QString::fromUtf8(file.readAll());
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
    karvo::Query query;
    query.setSql(QStringLiteral("SELECT count(*), coalesce(sum(peso_expedido), 0), coalesce(sum(peso_entrada), 0) "
                                "FROM (\n%1\n) pecas WHERE %2")
                     .arg(pecasExpedidas(), condicao));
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
    QTest::newRow("Tab stops on the first item once")
        << 0 << "EdtSIF" << QStringList{"Tab", "Tab"} << QStringList{"RdGOrdenacaoItem0", "CkB_ExibirLegenda"} << 0;
    QTest::newRow("Tab stops on the checked second item")
        << 1 << "EdtSIF" << QStringList{"Tab", "Tab"} << QStringList{"RdGOrdenacaoItem1", "CkB_ExibirLegenda"} << 1;
    QTest::newRow("Shift+Tab stops on the checked item once")
        << 0 << "CkB_ExibirLegenda" << QStringList{"Backtab", "Backtab"} << QStringList{"RdGOrdenacaoItem0", "EdtSIF"}
        << 0;
    QTest::newRow("arrows move the check, Tab leaves the group")
        << 0 << "EdtSIF" << QStringList{"Tab", "Right", "Tab", "Backtab", "Left", "Backtab"}
        << QStringList{"RdGOrdenacaoItem0", "RdGOrdenacaoItem1", "CkB_ExibirLegenda",
                       "RdGOrdenacaoItem1", "RdGOrdenacaoItem0", "EdtSIF"}
        << 0;
    QTest::newRow("an arrow checks the item it moves to")
        << 0 << "EdtSIF" << QStringList{"Tab", "Right"} << QStringList{"RdGOrdenacaoItem0", "RdGOrdenacaoItem1"} << 1;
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
        QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        foco << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    return foco;
}

// The test of dadosOrdenacaoUmaParada's rows on a window of type Janela.
template <typename Janela>
void verificaOrdenacaoUmaParada()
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

// The control a focused widget belongs to: the named one among it and its
// parents (the inner line edit of a date edit has a name of Qt's own).
inline QString nomeDoControle(QWidget *w)
{
    while (w && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

// A window of type Janela shown and active, its defaults set.
template <typename Janela>
std::unique_ptr<Janela> janelaAtiva()
{
    auto j = novaJanela<Janela>();
    j->show();
    QApplication::setActiveWindow(j.get());
    if (!QTest::qWaitForWindowActive(j.get()))
        qWarning("the window did not become active");
    return j;
}

// Presses `tecla` in the focused control; a digit or a named key.
inline void pressiona(const QString &tecla)
{
    static const QMap<QString, Qt::Key> nomes{
        {QStringLiteral("Tab"), Qt::Key_Tab},   {QStringLiteral("Backtab"), Qt::Key_Backtab},
        {QStringLiteral("Left"), Qt::Key_Left}, {QStringLiteral("Right"), Qt::Key_Right},
        {QStringLiteral("Home"), Qt::Key_Home}, {QStringLiteral("End"), Qt::Key_End},
        {QStringLiteral("Up"), Qt::Key_Up},     {QStringLiteral("Down"), Qt::Key_Down},
    };
    QWidget *foco = QApplication::focusWidget();
    QVERIFY2(foco, qPrintable(tecla));
    if (tecla.size() == 1 && tecla[0].isDigit())
        QTest::keyClick(foco, tecla[0].toLatin1());
    else
        QTest::keyClick(foco, nomes.value(tecla),
                        tecla == QLatin1String("Backtab") ? Qt::ShiftModifier : Qt::NoModifier);
}

// Tab and Shift+Tab between "Família" and "Habilitação": one stop for each
// control of the form (tab positions 2 to 9), a date edit being one.
inline void dadosParadasEntreFamiliaEHabilitacao()
{
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QStringList>("teclas");
    QTest::addColumn<QStringList>("foco");
    const QStringList ida{"cxDateEditDataAbate",     "cxDateEditDataAbateFinal", "cbFiltrarDataAbate",
                          "cxDtCarregamentoInicial", "cxDtCarregamentoFinal",    "cbFiltrarDataCarregamento",
                          "edtHabilitacao"};
    QStringList volta{ida.rbegin() + 1, ida.rend()};
    volta << QStringLiteral("edtFamilia");
    QTest::newRow("seven Tabs from Família") << "edtFamilia" << QStringList(7, QStringLiteral("Tab")) << ida;
    QTest::newRow("seven Shift+Tabs from Habilitação")
        << "edtHabilitacao" << QStringList(7, QStringLiteral("Backtab")) << volta;
}

template <typename Janela>
void verificaParadasEntreFamiliaEHabilitacao()
{
    QFETCH(QString, inicio);
    QFETCH(QStringList, teclas);
    QFETCH(QStringList, foco);
    auto j = janelaAtiva<Janela>();
    j->template findChild<QWidget *>(inicio)->setFocus(Qt::OtherFocusReason);
    QStringList visto;
    for (const QString &tecla : teclas) {
        pressiona(tecla);
        visto << nomeDoControle(QApplication::focusWidget());
    }
    QCOMPARE(visto, foco);
}

// Typing into the date edits as a masked edit takes it: the control, its
// value first, how the focus gets in ("click": a click at the left end of
// its text; "Tab": from the control before it), the keys, then the text
// shown and the value.
inline void dadosDigitacaoNasDatas()
{
    QTest::addColumn<QString>("controle");
    QTest::addColumn<QDateTime>("antes");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QStringList>("teclas");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDateTime>("depois");
    const QDateTime dia(QDate(2026, 3, 5), QTime(10, 45, 12));
    const auto digitos = [](const char *d) {
        QStringList teclas;
        for (const char *c = d; *c; ++c)
            teclas << QString(QLatin1Char(*c));
        return teclas;
    };
    QTest::newRow("a click, then a whole date") << "cxDateEditDataAbate" << dia << "click" << digitos("17042025")
                                                << "17/04/2025" << QDateTime(QDate(2025, 4, 17), QTime(10, 45, 12));
    QTest::newRow("Tab in, digits over the day") << "cxDateEditDataAbate" << dia << "Tab" << digitos("28")
                                                 << "28/03/2026" << QDateTime(QDate(2026, 3, 28), QTime(10, 45, 12));
    QTest::newRow("on through a date that is not one yet")
        << "cxDateEditDataAbate" << QDateTime(QDate(2026, 2, 17), QTime(10, 45, 12)) << "click" << digitos("3103")
        << "31/03/2026" << QDateTime(QDate(2026, 3, 31), QTime(10, 45, 12));
    QTest::newRow("caret moved into the year")
        << "cxDateEditDataAbateFinal" << dia << "click" << QStringList{"End", "Left", "Left", "2", "5"} << "05/03/2025"
        << QDateTime(QDate(2025, 3, 5), QTime(10, 45, 12));
    QTest::newRow("date and time") << "cxDtCarregamentoInicial" << dia << "click" << digitos("060320260815")
                                   << "06/03/2026 08:15:12" << QDateTime(QDate(2026, 3, 6), QTime(8, 15, 12));
    QTest::newRow("the date of a moment shown without its time keeps the time")
        << "cxDtCarregamentoFinal" << dia << "click" << digitos("07") << "07/03/2026"
        << QDateTime(QDate(2026, 3, 7), QTime(10, 45, 12));
    QTest::newRow("left at a day past the month's end: its last day")
        << "cxDateEditDataAbate" << QDateTime(QDate(2026, 2, 17), QTime(10, 45, 12)) << "click"
        << QStringList{"3", "Tab"} << "28/02/2026" << QDateTime(QDate(2026, 2, 28), QTime(10, 45, 12));
    QTest::newRow("Up still changes the part at the caret")
        << "cxDateEditDataAbate" << dia << "click" << QStringList{"Right", "Right", "Right", "Up"} << "05/04/2026"
        << QDateTime(QDate(2026, 4, 5), QTime(10, 45, 12));
}

template <typename Janela>
void verificaDigitacaoNasDatas()
{
    QFETCH(QString, controle);
    QFETCH(QDateTime, antes);
    QFETCH(QString, entrada);
    QFETCH(QStringList, teclas);
    auto j = janelaAtiva<Janela>();
    auto *edit = j->template findChild<QDateTimeEdit *>(controle);
    QVERIFY2(edit, qPrintable(controle));
    edit->setDateTime(antes);
    if (entrada == QLatin1String("Tab")) {
        QWidget *anterior = edit->previousInFocusChain();
        while (anterior->focusPolicy() == Qt::NoFocus || !anterior->isEnabled() || !anterior->isVisible())
            anterior = anterior->previousInFocusChain();
        anterior->setFocus(Qt::OtherFocusReason);
        pressiona(QStringLiteral("Tab"));
    } else {
        auto *texto = edit->template findChild<QLineEdit *>();
        QVERIFY(texto);
        QTest::mouseClick(texto, Qt::LeftButton, {}, QPoint(2, texto->height() / 2));
    }
    QCOMPARE(nomeDoControle(QApplication::focusWidget()), controle);
    for (const QString &tecla : teclas)
        pressiona(tecla);
    QTEST(edit->text(), "texto");
    QTEST(edit->dateTime(), "depois");
}

} // namespace r14test
