// The module through its entry points only, loaded the way karvo-host
// loads it, in a process that already runs a QApplication.
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>

using karvo::test::TestDatabase;

// Loads the module into the test process, resolves its entry points to function pointers and calls
// them directly. The calls return no error themselves; each case reads lastError() afterwards. The
// loaded module and its session are shared by the cases, so init() ends the session before each
// one, and a case that needs the database calls m_dbSync first. The QApplication belongs to the
// test's main function and has to survive all of this.
class TestModuleExports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void callsBeforeConnectReportAnError();
    void connectionTextVariants_data();
    void connectionTextVariants();
    void errorIsClearedBySuccess();
    void setEmpresa();
    void exportRefusesAFileNameThatIsNotUtf8();
    void libExitLeavesTheHostApplication();

private:
    QLibrary m_module;
    void (*m_dbSync)(qint32, qint32, const char *) = nullptr;
    void (*m_setEmpresa)(double) = nullptr;
    void (*m_libExit)() = nullptr;
    const char *(*m_lastError)() = nullptr;
    // fromUtf8() copies the text, so the QString stays valid whatever the module later does with
    // its buffer.
    QString lastError() const { return QString::fromUtf8(m_lastError()); }
};

void TestModuleExports::initTestCase()
{
    // Done before load(), so the settings are in place before any code of the module can run.
    TestDatabase::useClusterSettings();
    m_module.setFileName(qEnvironmentVariable("KARVO_MODULE"));
    QVERIFY2(m_module.load(), qPrintable(m_module.errorString()));
    // resolve() gives an untyped pointer and the cast takes the member's signature on trust: a
    // change to an entry point's parameters must be repeated in the member's declaration, as the
    // compiler cannot notice a difference.
    m_dbSync = reinterpret_cast<decltype(m_dbSync)>(m_module.resolve("DBSyncXE"));
    m_setEmpresa = reinterpret_cast<decltype(m_setEmpresa)>(m_module.resolve("SetEmpresa"));
    m_libExit = reinterpret_cast<decltype(m_libExit)>(m_module.resolve("LibExit"));
    m_lastError = reinterpret_cast<decltype(m_lastError)>(m_module.resolve("KarvoLastError"));
    QVERIFY(m_dbSync && m_setEmpresa && m_libExit && m_lastError);
    // This is the mangled form of karvo::TGlobal_Library::SetEmpresa(double). The plain name
    // SetEmpresa resolves above, the C++ method behind this one must not.
    QVERIFY(!m_module.resolve("_ZN5karvo14TGlobal_Library8SetEmpresaEd")); // internals stay hidden
}

// Ends the session of the last case, which no init() follows. The first init() comes before any
// m_dbSync, so LibExit must also accept a call without a session.
void TestModuleExports::cleanupTestCase() { m_libExit(); }

// Each case starts without a session: the host connects once per session.
void TestModuleExports::init() { m_libExit(); }

void TestModuleExports::callsBeforeConnectReportAnError()
{
    m_setEmpresa(1);
    QVERIFY2(!lastError().isEmpty(), "SetEmpresa without a connection reported success");
    // A null text counts as one without settings: the error names the missing server.
    m_dbSync(0, 0, nullptr);
    QVERIFY(lastError().contains(QStringLiteral("SERVER NAME")));
}

void TestModuleExports::connectionTextVariants_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error"); // empty: connects
    const QString server = TestDatabase::server();
    const QString user = TestDatabase::user();
    const QString password = TestDatabase::password();
    QTest::newRow("host's text") << TestDatabase::connectionText() << "";
    QTest::newRow("lower-case keys, LF")
        << QStringLiteral("server name=%1\nuser name=%2\npassword=%3\n").arg(server, user, password).toLocal8Bit()
        << "";
    // The key is compared with its trailing blank, so "SERVER NAME " is not the server's key and
    // the error is the one for a missing server. The lines of this row end in a bare carriage
    // return.
    QTest::newRow("blank before equals leaves the server empty")
        << QStringLiteral("SERVER NAME =%1\rUSER NAME=%2\rPASSWORD=%3\r").arg(server, user, password).toLocal8Bit()
        << "SERVER NAME";
    QTest::newRow("wrong password") << TestDatabase::connectionText().replace(password.toLocal8Bit(), "x")
                                    << "password authentication failed";
    // The server is reached and turns the connection down; FATAL is the severity PostgreSQL puts
    // in such a message.
    QTest::newRow("no user") << QStringLiteral("SERVER NAME=%1\r\n").arg(server).toLocal8Bit() << "FATAL";
}

void TestModuleExports::connectionTextVariants()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    // The first two numbers are 0 in the other cases; the expected results do not depend on them.
    m_dbSync(7, 9, text.constData());
    if (error.isEmpty())
        QVERIFY2(lastError().isEmpty(), qPrintable(lastError()));
    else
        QVERIFY2(lastError().contains(error), qPrintable(lastError()));
    QVERIFY(!lastError().contains(TestDatabase::password()));
}

void TestModuleExports::errorIsClearedBySuccess()
{
    // The value itself holds an equals sign: everything after the first one, "dbname=nao_existe",
    // is the server. Which error follows does not matter, only that the successful call below
    // leaves none behind.
    m_dbSync(0, 0, "SERVER NAME=dbname=nao_existe\r\n");
    QVERIFY(!lastError().isEmpty());
    m_dbSync(0, 0, TestDatabase::connectionText().constData());
    QCOMPARE(lastError(), QString());
}

void TestModuleExports::setEmpresa()
{
    m_dbSync(0, 0, TestDatabase::connectionText().constData());
    m_setEmpresa(2);
    QCOMPARE(lastError(), QString());
}

// The path's bytes are taken whole: "keep\xe9.pdf" is not UTF-8, and
// writing "keep\uFFFD.pdf" instead would leave the named file stale.
void TestModuleExports::exportRefusesAFileNameThatIsNotUtf8()
{
    using Export = qint32 (*)(const char *, const char *);
    const auto exportPdf = reinterpret_cast<Export>(m_module.resolve("KarvoExportPdfV6"));
    QVERIFY(exportPdf);
    m_dbSync(0, 0, TestDatabase::connectionText().constData());
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.path()) + "/keep\xe9.pdf";
    // The connection made above matters: without it the export could fail for lack of a session
    // and not because of the name. 0 is the result of a failed export.
    QCOMPARE(exportPdf("cbFiltrarDataAbate=0\ncbFiltrarDataCarregamento=0", path.constData()), 0);
    QVERIFY2(lastError().contains(QStringLiteral("UTF-8")), qPrintable(lastError()));
    // Hidden files are listed too, so a leftover dot file would also fail the case.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestModuleExports::libExitLeavesTheHostApplication()
{
    QApplication *app = qApp;
    m_dbSync(0, 0, TestDatabase::connectionText().constData());
    QCOMPARE(lastError(), QString());
    m_libExit();
    QCOMPARE(lastError(), QString());
    // Destroying a QApplication resets qApp, so an unchanged pointer shows that LibExit did not
    // end the application it found running.
    QCOMPARE(qApp, app);
    // Called again (the host may start it anew): it starts and connects.
    m_dbSync(0, 0, TestDatabase::connectionText().constData());
    QCOMPARE(lastError(), QString());
}

// QTEST_MAIN creates the QApplication that libExitLeavesTheHostApplication() compares; the guiless
// variant would provide only a QCoreApplication.
QTEST_MAIN(TestModuleExports)
#include "tst_ModuleExports.moc"
