// The module's life inside a Qt host, through its entry points only: the
// module uses the host's application object, and LibExit must take every
// window of its own with it and leave the host's alone.
#include "reliability/ClusterProprio.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLibrary>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <thread>

using karvo::test::TestDatabase;

class TestModuleLifecycle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void callsFromAnotherThreadAreRefused();
    void libExitDestroysOpenReportWindows_data();
    void libExitDestroysOpenReportWindows();
    void libExitFromInsideTheModulesWait_data();
    void libExitFromInsideTheModulesWait();

private:
    // A cluster of the test's own: its report statement can be made to wait.
    falhas::ClusterProprio m_cluster{QStringLiteral("module_lifecycle")};
    QLibrary m_module;
    void (*m_dbSync)(qint32, qint32, const char *) = nullptr;
    void (*m_setEmpresa)(double) = nullptr;
    void (*m_libExit)() = nullptr;
    const char *(*m_lastError)() = nullptr;
    void (*m_reportV6)(qint32, bool) = nullptr;
    void (*m_reportV8)(qint32, bool) = nullptr;
    QString lastError() const { return QString::fromUtf8(m_lastError()); }
    void connectModule();
    static QStringList moduleWindows();
};

void TestModuleLifecycle::initTestCase()
{
    m_cluster.inicia();
    m_cluster.instalaEspera();
    TestDatabase::useClusterSettings();
    m_module.setFileName(qEnvironmentVariable("KARVO_MODULE"));
    QVERIFY2(m_module.load(), qPrintable(m_module.errorString()));
    m_dbSync = reinterpret_cast<decltype(m_dbSync)>(m_module.resolve("DBSyncXE"));
    m_setEmpresa = reinterpret_cast<decltype(m_setEmpresa)>(m_module.resolve("SetEmpresa"));
    m_libExit = reinterpret_cast<decltype(m_libExit)>(m_module.resolve("LibExit"));
    m_lastError = reinterpret_cast<decltype(m_lastError)>(m_module.resolve("KarvoLastError"));
    m_reportV6 = reinterpret_cast<decltype(m_reportV6)>(m_module.resolve("Ex_F_RMapeamentoExpedicaoQuatosV6"));
    m_reportV8 = reinterpret_cast<decltype(m_reportV8)>(m_module.resolve("Ex_F_RMapeamentoExpedicaoQuartosV8"));
    QVERIFY(m_dbSync && m_setEmpresa && m_libExit && m_lastError && m_reportV6 && m_reportV8);
}

void TestModuleLifecycle::init() { m_libExit(); }

void TestModuleLifecycle::cleanupTestCase()
{
    m_libExit();
    m_cluster.liberaPausa();
    m_cluster.para();
}

void TestModuleLifecycle::connectModule()
{
    m_dbSync(0, 0, TestDatabase::connectionText().constData());
    QVERIFY2(lastError().isEmpty(), qPrintable(lastError()));
}

// The class names of the top-level widgets that are not the test's own.
QStringList TestModuleLifecycle::moduleWindows()
{
    QStringList names;
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() != QLatin1String("hostWindow"))
            names << QString::fromLatin1(w->metaObject()->className());
    return names;
}

void TestModuleLifecycle::callsFromAnotherThreadAreRefused()
{
    QString setEmpresaError, dbSyncError;
    std::thread worker([&] {
        m_setEmpresa(1);
        setEmpresaError = lastError();
        m_dbSync(0, 0, TestDatabase::connectionText().constData());
        dbSyncError = lastError();
    });
    worker.join();
    for (const QString &error : {setEmpresaError, dbSyncError})
        QVERIFY2(error.contains(QStringLiteral("thread da interface do usuário")), qPrintable(error));
    // Nothing happened: the user-interface thread still has no session.
    m_setEmpresa(1);
    QVERIFY2(lastError().contains(QStringLiteral("antes de DBSyncXE")), qPrintable(lastError()));
}

void TestModuleLifecycle::libExitDestroysOpenReportWindows_data()
{
    QTest::addColumn<QList<int>>("versions");
    QTest::newRow("version 6") << QList<int>{6};
    QTest::newRow("versions 6 and 8") << QList<int>{6, 8};
    QTest::newRow("two of version 6") << QList<int>{6, 6};
}

void TestModuleLifecycle::libExitDestroysOpenReportWindows()
{
    QFETCH(QList<int>, versions);
    QWidget host;
    host.setObjectName(QStringLiteral("hostWindow"));
    host.show();
    connectModule();
    for (int version : versions) {
        (version == 6 ? m_reportV6 : m_reportV8)(0, false);
        QVERIFY2(lastError().isEmpty(), qPrintable(lastError()));
    }
    QCOMPARE(moduleWindows().filter(QStringLiteral("TF_RMapeamento")).size(), versions.size());

    m_libExit();
    QVERIFY2(lastError().isEmpty(), qPrintable(lastError()));
    QCOMPARE(moduleWindows(), QStringList());
    // Nothing of the module is left to run in the host's loop.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(host.isVisible());
    QVERIFY(host.isEnabled());
    QCOMPARE(qApp->activeModalWidget(), nullptr);
}

namespace {

QWidget *visibleTopLevel(const char *className, const QString &objectName = QString())
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->inherits(className) && (objectName.isEmpty() || w->objectName() == objectName))
            return w;
        if (!objectName.isEmpty())
            if (auto *child = w->findChild<QWidget *>(objectName); child && child->isVisible())
                return child;
    }
    return nullptr;
}

} // namespace

void TestModuleLifecycle::libExitFromInsideTheModulesWait_data()
{
    // What the module waits on when the host's code runs: a window's class
    // and object name (any object name when empty), and the button of the
    // report window that opens it.
    QTest::addColumn<QString>("waitClass");
    QTest::addColumn<QString>("waitName");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("slowQuery");
    QTest::newRow("preview open over a map") << "karvo::TCF_Preview7"
                                             << ""
                                             << "B_Visualiza" << false;
    QTest::newRow("lookup dialog open over a window") << "karvo::TF_PesquisaGlobal7Report"
                                                      << "" << QString::fromUtf8("btnFamília") << false;
    QTest::newRow("query running") << "QProgressDialog"
                                   << "ProgressoConsulta"
                                   << "B_Visualiza" << true;
}

// The host's code runs from a nested loop of the module (its own window's
// timer here) and calls LibExit there: every window of the module closes,
// the query is cancelled, the module's frames end without a message, no
// window of the module is left and a new session works.
void TestModuleLifecycle::libExitFromInsideTheModulesWait()
{
    QFETCH(QString, waitClass);
    QFETCH(QString, waitName);
    QFETCH(QString, button);
    QFETCH(bool, slowQuery);
    QWidget host;
    host.setObjectName(QStringLiteral("hostWindow"));
    host.show();
    connectModule();
    m_reportV6(0, false);
    QVERIFY2(lastError().isEmpty(), qPrintable(lastError()));
    QWidget *report = visibleTopLevel("karvo::TF_RMapeamentoExpedicaoQuatosV6");
    QVERIFY(report);
    for (const char *date : {"cbFiltrarDataAbate", "cbFiltrarDataCarregamento"})
        report->findChild<QCheckBox *>(QString::fromLatin1(date))->setChecked(false);
    auto *open = report->findChild<QAbstractButton *>(button);
    QVERIFY(open);
    if (slowQuery)
        m_cluster.pausa(QStringLiteral("pkg_destino_abate_concatena_destino"));

    QString exitError = QStringLiteral("LibExit was not called");
    bool waited = false;
    QTimer hostTimer;
    QObject::connect(&hostTimer, &QTimer::timeout, &host, [&] {
        if (!visibleTopLevel(qPrintable(waitClass), waitName))
            return;
        hostTimer.stop();
        waited = true;
        m_libExit();
        exitError = lastError();
    });
    hostTimer.start(50);
    // A query that was not cancelled sleeps a minute on the server: the
    // click would not return before this fires.
    bool gaveUp = false;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
        gaveUp = true;
        qApp->closeAllWindows();
    });
    giveUp.start(45000);
    open->click(); // returns when the module's frames have ended
    giveUp.stop();
    m_cluster.liberaPausa();
    QVERIFY(waited);
    QVERIFY(!gaveUp);
    QVERIFY2(exitError.isEmpty(), qPrintable(exitError));

    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(moduleWindows(), QStringList());
    QVERIFY(host.isVisible());
    QVERIFY(host.isEnabled());
    QCOMPARE(qApp->activeModalWidget(), nullptr);
    // A whole new session: the window opens and LibExit closes it.
    connectModule();
    m_reportV8(0, false);
    QVERIFY2(lastError().isEmpty(), qPrintable(lastError()));
    m_libExit();
    QCOMPARE(moduleWindows(), QStringList());
}

QTEST_MAIN(TestModuleLifecycle)
#include "tst_module_lifecycle.moc"
