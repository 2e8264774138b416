// The windows a clerk sees, on a screen scaled to 150 % (the default of most
// current Windows laptops): every caption, check box, button and date text
// fits its widget, and every widget lies inside the one that holds it.
#include "R14Fixture.h"
#include "framework/U_Preview7.h"
#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "reports/r14/U_RMapeamentoExpedicaoQuartosV8.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

using namespace karvo;

namespace {

QString shownText(QString text) { return text.remove(u'&'); }

// The width a widget's text needs, or -1 for a widget without a single-line
// text of its own.
int neededWidth(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return -1;
        const int margins = 2 * label->margin() + qMax(label->indent(), 0);
        return label->fontMetrics().horizontalAdvance(shownText(label->text())) + margins;
    }
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
        return static_cast<const QAbstractButton *>(w)->text().isEmpty() ? -1 : w->sizeHint().width();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        const QString text = shownText(button->text());
        if (text.isEmpty())
            return -1;
        const auto *tool = qobject_cast<const QToolButton *>(w);
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return -1;
        const int margin = w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
        const int textWidth = button->fontMetrics().horizontalAdvance(text);
        const int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width();
        // A tool button's caption under its icon needs the wider of the two.
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
            return qMax(textWidth, iconWidth) + 2 * margin;
        return textWidth + (iconWidth ? iconWidth + 4 : 0) + 2 * margin;
    }
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return spin->sizeHint().width();
    return -1;
}

// One line per widget of `window` whose text is cut or that its parent cuts.
QStringList cutWidgets(QWidget *window)
{
    QStringList cut;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!w->isVisibleTo(window) || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const int needed = neededWidth(w);
        if (needed < 0)
            continue;
        const QString name = QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()), w->objectName());
        if (needed > w->width())
            cut << QStringLiteral("%1: needs %2 px, has %3").arg(name).arg(needed).arg(w->width());
        const QWidget *parent = w->parentWidget();
        if (parent && !parent->rect().contains(w->geometry()))
            cut << QStringLiteral("%1: outside its parent %2").arg(name, parent->objectName());
    }
    return cut;
}

} // namespace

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
        shown->grab().save(QStringLiteral("%1/%2-%3.png")
                               .arg(qEnvironmentVariable("KARVO_SCREENSHOTS"), window,
                                    qEnvironmentVariable("QT_SCALE_FACTOR")));
    const QStringList cut = cutWidgets(shown.get());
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
