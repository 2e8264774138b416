// The session against the real PostgreSQL server of the test cluster: the
// set-up after connect, the company, wrong credentials, parameter binding,
// the data-type map, the database routines and the second connection.
#include "session/Errors.h"
#include "session/Global_Library.h"
#include "session/Query.h"
#include "session/Routines.h"
#include "support/TestDatabase.h"

#include <QSqlError>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

#include <limits>

using namespace karvo;
using karvo::test::TestDatabase;

// Lets typeMap_data() hold the expected field type as a column of its table.
Q_DECLARE_METATYPE(karvo::FieldType)

class TestSessionDatabase : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void setupEnablesRoleLanguageAndCompany();
    void defaultCompany_data();
    void defaultCompany();
    void setEmpresaKeepsTheDefaultCompany();
    void setEmpresaRefusesACodeOfNoCompany_data();
    void setEmpresaRefusesACodeOfNoCompany();
    void wrongRolePasswordStopsTheSetup();
    void connectionFailures_data();
    void connectionFailures();
    void offlinePointOfSaleSkipsTheSetup();
    void secondConnection();

    void bindValuesTravelIntact_data();
    void bindValuesTravelIntact();
    void bindNamesRepeatAndIgnoreCase();
    void datesAndNulls();
    void bindErrors();
    void typeMap_data();
    void typeMap();
    void cellsReadAsTheDriverGivesThem_data();
    void cellsReadAsTheDriverGivesThem();

    void buscaCampo_data();
    void buscaCampo();
    void buscaCampoFirstOfSeveralRows();
    void buscaCampoErrorsReachTheCaller_data();
    void buscaCampoErrorsReachTheCaller();
    void valorConfiguracao();
    void logotipoEmpresa_data();
    void logotipoEmpresa();
    void dataHoraServidor();
    void substituiMarcadorSQLOnARunningQuery();

private:
    // Loaded once for the run. Tests that need other values change a copy, so the shared settings
    // stay as loaded.
    ModuleSettings m_settings;
    // The company of the cluster's settings, to which init() returns the shared session.
    double m_company = 0;
    void connectMain(const QString &company);
    QVariant scalar(const QString &sql);
};

// The order matters: the cluster's settings must be in use before load() reads them, and
// Global_Library is built from the result. It is created here but not connected; init() opens it.
void TestSessionDatabase::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    TestDatabase::useClusterSettings();
    m_settings = ModuleSettings::load();
    // Stops the run at its cause: without this password the role could not be enabled and the
    // later tests would fail for a less obvious reason.
    QVERIFY2(!m_settings.rolePassword.isEmpty(), "the cluster's settings file holds no role password");
    m_company = TestDatabase::company().toDouble();
    Global_Library = new TGlobal_Library(m_settings);
}

void TestSessionDatabase::cleanupTestCase()
{
    delete Global_Library;
    // The pointer is global, so it is cleared to leave no address of a deleted object behind.
    Global_Library = nullptr;
}

// Runs before each test function and each data row. It connects again when the main connection is
// closed or a former test left another company in it, and otherwise keeps the open session to save
// time.
void TestSessionDatabase::init()
{
    Global_Library->setEPDVOFFLine(false);
    if (!Global_Library->DBXConnection().isOpen()
        || scalar(QStringLiteral("SELECT karvo.pkg_karvo_get_empresa()")).toDouble() != m_company)
        connectMain(TestDatabase::company());
}

// Also used while the connection is open: the new parameters take effect because opening again
// repeats the set-up after connect.
void TestSessionDatabase::connectMain(const QString &company)
{
    Global_Library->setConnectionParams(TestDatabase::server(), TestDatabase::user(), TestDatabase::password(),
                                        company);
    Global_Library->openDBXConnection();
}

// Runs a statement on the main connection, which a Query built without a connection uses, and
// returns the first cell. The statement must give at least one row.
QVariant TestSessionDatabase::scalar(const QString &sql)
{
    Query query;
    query.setSql(sql);
    const RowSet rows = query.open();
    return rows.value(0, 0);
}

// --- session set-up ---------------------------------------------------------

void TestSessionDatabase::setupEnablesRoleLanguageAndCompany()
{
    // Enabling a role changes current_user and leaves session_user as the login, so the two lines
    // together show that the role was switched within the user's own session.
    QCOMPARE(scalar(QStringLiteral("SELECT current_user::text")).toString(), QStringLiteral("karvo_user"));
    QCOMPARE(scalar(QStringLiteral("SELECT session_user::text")).toString(), TestDatabase::user());
    // The second argument, true, makes the server give null for a setting that does not exist, so
    // a missing set-up fails this comparison and not the statement.
    QCOMPARE(scalar(QStringLiteral("SELECT current_setting('karvo.nls', true)")).toString(), QStringLiteral("on"));
    QCOMPARE(scalar(QStringLiteral("SELECT karvo.pkg_karvo_get_empresa()")).toDouble(), m_company);
    // The role gives access to the host's tables.
    QVERIFY(scalar(QStringLiteral("SELECT count(*) FROM karvo_fis.empresa")).toInt() > 0);
}

void TestSessionDatabase::defaultCompany_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("company");
    // Text that is no number gives company 0, and the connection still opens: connectMain() would
    // throw otherwise.
    QTest::newRow("absent or empty") << "" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    // The text is read with the Brazilian locale, so the comma is the decimal separator: "12,0" is
    // 12 and "2,5" is 2.5.
    QTest::newRow("twelve with zero fraction") << "12,0" << 12.0;
    QTest::newRow("plain") << "2" << 2.0;
    QTest::newRow("point is not the decimal separator") << "2.5" << 0.0;
    QTest::newRow("fraction") << "2,5" << 2.5;
}

void TestSessionDatabase::defaultCompany()
{
    QFETCH(QString, text);
    QFETCH(double, company);
    connectMain(text);
    QCOMPARE(scalar(QStringLiteral("SELECT karvo.pkg_karvo_get_empresa()")).toDouble(), company);
    // The parameter keeps the text as it was given, even where the session took 0 from it.
    QCOMPARE(Global_Library->connectionParam(QStringLiteral("DEFAULT COMPANY")), text);
}

void TestSessionDatabase::setEmpresaKeepsTheDefaultCompany()
{
    // The change reaches the server session alone. The connection parameter still names the host's
    // company, which is why opening again brings that one back.
    Global_Library->SetEmpresa(3);
    QCOMPARE(scalar(QStringLiteral("SELECT karvo.pkg_karvo_get_empresa()")).toDouble(), 3.0);
    QCOMPARE(Global_Library->connectionParam(QStringLiteral("DEFAULT COMPANY")), TestDatabase::company());
    Global_Library->openDBXConnection(); // reopening restores the host's company
    QCOMPARE(scalar(QStringLiteral("SELECT karvo.pkg_karvo_get_empresa()")).toDouble(), m_company);
}

void TestSessionDatabase::setEmpresaRefusesACodeOfNoCompany_data()
{
    QTest::addColumn<double>("company");
    QTest::addColumn<QString>("message");
    const QString invalid = QStringLiteral("Código de empresa inválido");
    // The code is a double, so values that are no company number can arrive. NaN needs its own row
    // because its comparisons with < or > are false, and a plain range test would let it through.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << invalid;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << invalid;
    // Finite, but far beyond any integer type: it must be refused before a conversion to an
    // integer, which would be undefined for it.
    QTest::newRow("huge") << 1e308 << invalid;
    QTest::newRow("negative") << -1.0 << invalid;
    QTest::newRow("zero") << 0.0 << invalid;
    QTest::newRow("fraction") << 1.5 << invalid;
    // Well formed, so it passes the checks on the number and is refused because no such company is
    // registered; hence the other message.
    QTest::newRow("no such company") << 999.0 << QStringLiteral("A empresa 999 não está cadastrada.");
}

// The session keeps its company; the map would otherwise print another
// company's production lines and SIF.
void TestSessionDatabase::setEmpresaRefusesACodeOfNoCompany()
{
    QFETCH(double, company);
    QFETCH(QString, message);
    // Written as try and catch, and not with the macro for exceptions, because the message is
    // compared too.
    try {
        Global_Library->SetEmpresa(company);
        QFAIL("the company was accepted");
    } catch (const Error &e) {
        QVERIFY2(e.text().contains(message), qPrintable(e.text()));
    }
    // The company is held in two places, the server session and the object. Both must be unchanged
    // after a refusal, or the statements and the program would disagree.
    QCOMPARE(scalar(QStringLiteral("SELECT karvo.pkg_karvo_get_empresa()")).toDouble(), m_company);
    QCOMPARE(Global_Library->empresaAtual(), m_company);
}

void TestSessionDatabase::wrongRolePasswordStopsTheSetup()
{
    ModuleSettings wrong = m_settings;
    wrong.rolePassword = QStringLiteral("WRONG1234567890");
    // An object of its own, so the failed set-up does not touch the shared session other tests
    // use.
    TGlobal_Library session(wrong);
    session.setConnectionParams(TestDatabase::server(), TestDatabase::user(), TestDatabase::password(),
                                QStringLiteral("1"));
    try {
        session.openDBXConnection();
        QFAIL("a wrong role password was accepted");
    } catch (const DatabaseError &e) {
        QVERIFY2(e.text().contains(QStringLiteral("Senha inválida")), qPrintable(e.text()));
        // The user sees this text, so the password that was tried must not be in it.
        QVERIFY(!e.text().contains(wrong.rolePassword));
    }
    // A failed set-up must not leave the connection open: later statements would run without the
    // role and without a company.
    QVERIFY(!session.DBXConnection().isOpen());

    // On a connection left open the set-up stops at the role: neither the
    // language set-up nor the company ran after it.
    QSqlDatabase raw = session.DBXConnection();
    // Opened through Qt directly, which logs in without the set-up. DBXConnectionAfterConnect() is
    // then called by hand, so the connection is still open after the exception and can be asked
    // how far the steps went.
    QVERIFY2(raw.open(), qPrintable(raw.lastError().text()));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, session.DBXConnectionAfterConnect(raw, QStringLiteral("1")));
    Query probe(raw);
    // nullif() turns an empty company setting into null, so a setting never made and one left
    // empty both count as no company.
    probe.setSql(QStringLiteral("SELECT current_setting('karvo.nls', true) AS nls, "
                                "nullif(current_setting('karvo.empresa', true), '') AS e, current_user::text AS u"));
    const RowSet rows = probe.open();
    QCOMPARE(rows.text(0, 0), QString());
    QVERIFY(rows.isNull(0, 1));
    // Still the login and not the role, so the failed attempt changed no rights.
    QCOMPARE(rows.text(0, 2), TestDatabase::user());
    raw.close();
}

void TestSessionDatabase::connectionFailures_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected");
    const QString server = TestDatabase::server();
    const QString password = TestDatabase::password();
    // The server and user are right here, so the failure can come from the password alone. The
    // expected text is the server's own and has to reach the caller.
    QTest::newRow("wrong login password") << server << "not-the-password"
                                          << "password authentication failed";
    // The same faults in the form of the driver the cluster's settings
    // name: a libpq target (QPSQL) or an ODBC connection string (QODBC).
    if (server.startsWith(QLatin1String("DRIVER="), Qt::CaseInsensitive)) {
        // Matches the SERVER part up to the next semicolon, so that the rest of the connection
        // string stays as the cluster gives it.
        static const QRegularExpression socket(QStringLiteral("SERVER=[^;]*"));
        QTest::newRow("no server name") << "" << password << "SERVER NAME";
        QTest::newRow("unknown socket folder")
            << QString(server).replace(socket, QStringLiteral("SERVER=/nonexistent/karvo")) << password
            << "nonexistent";
        // If the cluster's text did not hold this part, replace() would leave it as it was and the
        // test would end in "connected", so a changed setting does not go unnoticed.
        QTest::newRow("unknown database")
            << QString(server).replace("DATABASE=karvo", "DATABASE=nao_existe") << password << "nao_existe";
        // The rows after this use the libpq form, which an ODBC driver would not understand.
        return;
    }
    // With an empty server the message names the missing parameter.
    QTest::newRow("no server name") << "" << password << "SERVER NAME";
    QTest::newRow("unknown socket folder")
        << "host=/nonexistent/karvo port=5432 dbname=karvo" << password << "nonexistent";
    QTest::newRow("unknown database") << QString(server).replace("dbname=karvo", "dbname=nao_existe") << password
                                      << "nao_existe";
}

void TestSessionDatabase::connectionFailures()
{
    QFETCH(QString, server);
    QFETCH(QString, password);
    QFETCH(QString, expected);
    TGlobal_Library session(m_settings);
    session.setConnectionParams(server, TestDatabase::user(), password, QString());
    try {
        session.openDBXConnection();
        QFAIL("connected");
    } catch (const Error &e) {
        QVERIFY2(e.text().contains(expected), qPrintable(e.text()));
        QVERIFY(!e.text().contains(TestDatabase::password()));
    }
    // Besides the exception, the object must not report an open connection after a failed attempt.
    QVERIFY(!session.DBXConnection().isOpen());
}

void TestSessionDatabase::offlinePointOfSaleSkipsTheSetup()
{
    TGlobal_Library session(m_settings);
    // Set before opening, since the set-up runs as part of the opening. The probe then finds the
    // login as current user and no language setting, which reads as empty text.
    session.setEPDVOFFLine(true);
    session.setConnectionParams(TestDatabase::server(), TestDatabase::user(), TestDatabase::password(),
                                QStringLiteral("1"));
    session.openDBXConnection();
    Query probe(session.DBXConnection());
    probe.setSql(QStringLiteral("SELECT current_user::text, current_setting('karvo.nls', true)"));
    const RowSet rows = probe.open();
    QCOMPARE(rows.text(0, 0), TestDatabase::user());
    QCOMPARE(rows.text(0, 1), QString());
}

void TestSessionDatabase::secondConnection()
{
    // Opening the main connection must not open the second one. The check relies on no earlier
    // test leaving it open, which is why this test closes it when done.
    QVERIFY(!Global_Library->SQLconectionThreads().isOpen());
    Global_Library->openSQLconectionThreads();
    QVERIFY(Global_Library->SQLconectionThreads().isOpen());
    // The company parameter comes from the main connection: the test gives the second one no
    // parameters of its own.
    QCOMPARE(Global_Library->threadsParam(QStringLiteral("DEFAULT COMPANY")), TestDatabase::company());
    QCOMPARE(Global_Library->threadsParam(QStringLiteral("EnableBCD")), QStringLiteral("False"));
    Global_Library->SQLconectionThreadsAfterConnect();
    // The connection is passed explicitly; without it the probe would ask the main connection and
    // prove nothing about this one.
    Query probe(Global_Library->SQLconectionThreads());
    probe.setSql(QStringLiteral("SELECT current_user::text, karvo.pkg_karvo_get_empresa()"));
    const RowSet rows = probe.open();
    QCOMPARE(rows.text(0, 0), QStringLiteral("karvo_user"));
    QCOMPARE(rows.toDouble(0, 1), m_company);
    Global_Library->SQLconectionThreads().close();

    ModuleSettings pdv = m_settings;
    pdv.pdvUser = QStringLiteral("PDV_USER");
    pdv.pdvPassword = QStringLiteral("pdv-secret");
    TGlobal_Library offline(pdv);
    // This target need not exist: just the step before connecting is called below, so no server is
    // contacted and the parameters can be compared as text.
    offline.setConnectionParams(QStringLiteral("host=/x dbname=y"), QStringLiteral("U"), QStringLiteral("P"),
                                QStringLiteral("7"));
    offline.setEPDVOFFLine(true);
    offline.SQLconectionThreadsBeforeConnect();
    // In offline mode the user and password come from the settings and replace the "U" and "P"
    // given above. The database and the company are still taken over from the main connection.
    QCOMPARE(offline.threadsParam(QStringLiteral("User_Name")), QStringLiteral("PDV_USER"));
    QCOMPARE(offline.threadsParam(QStringLiteral("Password")), QStringLiteral("pdv-secret"));
    QCOMPARE(offline.threadsParam(QStringLiteral("Database")), QStringLiteral("host=/x dbname=y"));
    QCOMPARE(offline.threadsParam(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("7"));
    QCOMPARE(offline.threadsParam(QStringLiteral("DriverName")), QStringLiteral("Oracle (Core Lab)"));
    QCOMPARE(offline.threadsParam(QStringLiteral("EnableBCD")), QStringLiteral("False"));
}

// --- queries ------------------------------------------------------------------

void TestSessionDatabase::bindValuesTravelIntact_data()
{
    QTest::addColumn<QString>("value");
    // The value holds a quote, a closing parenthesis and a second statement. Pasted into the SQL
    // text it would end the literal; bound as a value it comes back unchanged.
    QTest::newRow("quotes") << "O'Brien''s \"x\" '); DROP TABLE karvo.config_karvo; --";
    // The characters sent are C:\temp\'\, with a backslash before a quote and one at the end,
    // where an escaping rule that treats backslashes as special would alter the text.
    QTest::newRow("backslashes") << "C:\\temp\\'\\";
    // The value contains what looks like a parameter, a marker, both kinds of placeholder and a
    // cast; the parameter search must look at the statement and not at the values.
    QTest::newRow("colons and markers") << ":X /*M*/ $1 ? ::text";
    QTest::newRow("accents") << "Exibir Comforme Para — Sequêncial ç";
    QTest::newRow("empty") << "";
}

void TestSessionDatabase::bindValuesTravelIntact()
{
    QFETCH(QString, value);
    Query query;
    // The parameter appears twice in different case and is set once. The colon inside the quoted
    // 'a:b' is not a parameter, or open() would ask for a value for b.
    query.setSql(QStringLiteral("SELECT CAST(:v AS text) AS v, length(CAST(:V AS text)) AS n, 'a:b' AS lit"));
    query.setString(QStringLiteral("v"), value);
    const RowSet rows = query.open();
    QCOMPARE(rows.text(0, 0), value);
    QVERIFY(!rows.isNull(0, 0)); // an empty text is not null here
    // length() counts characters, as does size() for the characters used here; a wrong encoding
    // would make the accented row longer.
    QCOMPARE(rows.toInt64(0, 1), value.size());
    QCOMPARE(rows.text(0, 2), QStringLiteral("a:b"));
    // Read after each value, to show that the table named in the first row is still there with its
    // one row.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM karvo.config_karvo")).toInt(), 1);
}

void TestSessionDatabase::bindNamesRepeatAndIgnoreCase()
{
    Query query;
    // The double colon is a PostgreSQL cast and must not be taken for a parameter called integer.
    query.setSql(QStringLiteral("SELECT :Num::integer + :NUM::integer AS soma,\n"
                                "       CASE WHEN :num::integer = 0 THEN 'zero' ELSE 'outro' END AS t"));
    query.setInteger(QStringLiteral("num"), 21);
    // Setting a name the statement does not contain is no error, so callers may set values for
    // parts of the SQL that were left out.
    query.setString(QStringLiteral("not_in_text"), QStringLiteral("ignored"));
    // Three spellings make one parameter, listed under the first spelling in the text.
    QCOMPARE(query.paramNames(), QStringList{QStringLiteral("Num")});
    // 21 is set once and serves both places: 21 + 21 = 42, and since it is not 0 the second column
    // is 'outro'.
    RowSet rows = query.open();
    QCOMPARE(rows.toInt64(0, 0), 42);
    QCOMPARE(rows.text(0, 1), QStringLiteral("outro"));
    // Lines edited by index; parameter values stay.
    query.sql()[1] = QStringLiteral("       :NUM::integer * 2 AS t");
    // The second line was replaced, and the value 21 set before is used again: 21 * 2 = 42. The
    // first line keeps its trailing comma, so the two lines still form one statement.
    rows = query.open();
    QCOMPARE(rows.toInt64(0, 1), 42);
}

void TestSessionDatabase::datesAndNulls()
{
    Query query;
    // The casts give the server a type for each parameter, which it could not work out from a bare
    // null.
    query.setSql(
        QStringLiteral("SELECT CAST(:d AS date) AS d, CAST(:dt AS timestamp) AS dt, CAST(:f AS numeric) AS f,\n"
                       "       CAST(:n AS timestamp) IS NULL AS n_null, CAST(:s AS text) IS NULL AS s_null,\n"
                       "       CAST(:dt AS timestamp) BETWEEN CAST(:d AS date) AND CAST(:d AS date) + 1 AS inside"));
    query.setDate(QStringLiteral("d"), QDate(2026, 3, 5));
    query.setDateTime(QStringLiteral("dt"), QDateTime(QDate(2026, 3, 5), QTime(23, 59, 58)));
    query.setFloat(QStringLiteral("f"), 1234.5);
    // A null is set with a type, as there is no value from which one could be taken.
    query.setNull(QStringLiteral("n"), ParamType::DateTime);
    query.setNull(QStringLiteral("s"), ParamType::String);
    const RowSet rows = query.open();
    QCOMPARE(rows.toDateTime(0, 0), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    // The seconds must survive, and the moment must not shift by a time zone on the way to the
    // server and back.
    QCOMPARE(rows.toDateTime(0, 1), QDateTime(QDate(2026, 3, 5), QTime(23, 59, 58)));
    QCOMPARE(rows.toDouble(0, 2), 1234.5);
    QCOMPARE(rows.value(0, 3).toBool(), true);
    QCOMPARE(rows.value(0, 4).toBool(), true);
    // 23:59:58 lies between midnight of the 5th and midnight of the 6th, so the date and the
    // timestamp were compared as the same day.
    QCOMPARE(rows.value(0, 5).toBool(), true);
}

void TestSessionDatabase::bindErrors()
{
    Query unbound;
    unbound.setSql(QStringLiteral("SELECT CAST(:faltando AS text)"));
    // The handler for DatabaseError stands first because the one for Error would catch it too. The
    // order tells a statement stopped before it was sent, as wanted here, from one the server
    // refused.
    try {
        unbound.open();
        QFAIL("ran with a parameter without value");
    } catch (const DatabaseError &) {
        QFAIL("reached the server");
    } catch (const Error &e) {
        QVERIFY(e.text().contains(QStringLiteral("faltando")));
    }
    Query bad;
    bad.setSql(QStringLiteral("SELECT nao_existe FROM karvo.config_karvo WHERE id_config = :id"));
    bad.setInteger(QStringLiteral("id"), 1);
    try {
        bad.open();
        QFAIL("a wrong column was accepted");
    } catch (const DatabaseError &e) {
        // The message must name the column the server did not know, as that is what lets the user
        // or a maintainer find the mistake.
        QVERIFY2(e.text().contains(QStringLiteral("nao_existe")), qPrintable(e.text()));
    }
}

void TestSessionDatabase::typeMap_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<QVariant>("value");
    // The same rules as in the map's own test, now with what a live server reports, and with the
    // value checked as well as the type.
    QTest::newRow("numeric(2,0)") << "CAST(-12 AS numeric(2,0))" << FieldType::Int8 << QVariant(-12);
    QTest::newRow("numeric(4,0)") << "CAST(9999 AS numeric(4,0))" << FieldType::Int16 << QVariant(9999);
    QTest::newRow("numeric(8,0)") << "CAST(12345678 AS numeric(8,0))" << FieldType::Int32 << QVariant(12345678);
    QTest::newRow("numeric(15,0)") << "CAST(123456789012345 AS numeric(15,0))" << FieldType::Int64
                                   << QVariant(qlonglong(123456789012345));
    QTest::newRow("numeric(12,3)") << "CAST(1234.567 AS numeric(12,3))" << FieldType::Double << QVariant(1234.567);
    QTest::newRow("date") << "DATE '2026-03-05'" << FieldType::DateTime
                          << QVariant(QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    QTest::newRow("timestamp") << "TIMESTAMP '2026-03-05 10:11:12'" << FieldType::DateTime
                               << QVariant(QDateTime(QDate(2026, 3, 5), QTime(10, 11, 12)));
    QTest::newRow("varchar") << "CAST('abc' AS varchar(10))" << FieldType::Text << QVariant(QStringLiteral("abc"));
    // The length is given because the first byte is zero; as a plain C string the array would be
    // empty.
    QTest::newRow("bytea") << "decode('00ff', 'hex')" << FieldType::Blob << QVariant(QByteArray("\x00\xff", 2));
    // PostgreSQL's count() is a bigint, so it arrives as an Int64 even for a single row.
    QTest::newRow("count") << "(SELECT count(*) FROM karvo.config_karvo)" << FieldType::Int64 << QVariant(qlonglong(1));
    // A column read through a subselect keeps its declared numeric(4), so the width rule applies
    // to real tables and not just to casts.
    QTest::newRow("schema column numeric(4)")
        << "(SELECT dias_validade_senha FROM karvo.config_karvo)" << FieldType::Int16 << QVariant(90);
}

void TestSessionDatabase::typeMap()
{
    QFETCH(QString, expression);
    QFETCH(FieldType, type);
    QFETCH(QVariant, value);
    Query query;
    query.setSql(QStringLiteral("SELECT %1 AS v").arg(expression));
    const RowSet rows = query.open();
    QCOMPARE(rows.fieldDef(0).type, type);
    QCOMPARE(rows.value(0, 0), value);
}

// The row set reads most PostgreSQL cells from libpq's text itself; each
// must come out as the driver's own value would, stored the same way:
// several rows per column (a text repeated, changed, then back), NULLs
// between them, forms it leaves to the driver (fractions of seconds, time
// zones, NaN) and a zone that is not UTC, where a moment read as UTC
// would move.
void TestSessionDatabase::cellsReadAsTheDriverGivesThem_data()
{
    QTest::addColumn<QString>("values"); // the rows of one column, as a VALUES list
    // The order of the rows matters: a text again after itself, after a null and after others, and
    // 'ab' after the longer 'abc', so a value kept from a former row would show.
    QTest::newRow("texts repeated and changed")
        << "('CARCAÇA'), ('CARCAÇA'), ('abc'), ('abc'), (NULL), ('abc'), (''), ('ab'), ('CARCAÇA')";
    // char(3) pads 'a' to three characters, and the blanks are part of the value the driver gives.
    QTest::newRow("bpchar keeps its blanks") << "(CAST('a' AS char(3))), (CAST('abc' AS char(3))), (NULL)";
    QTest::newRow("varchar") << "(CAST('x1' AS varchar(5))), (CAST('x1' AS varchar(5))), (CAST('ç' AS varchar(5)))";
    QTest::newRow("int2") << "(CAST(-32768 AS int2)), (CAST(0 AS int2)), (NULL), (CAST(32767 AS int2))";
    // The ends of the type's range, with 0 and a null between them; the int4 and int8 rows do the
    // same for their types.
    QTest::newRow("int4") << "(-2147483648), (2147483647), (NULL)";
    QTest::newRow("int8") << "(CAST(-9223372036854775808 AS int8)), (CAST(9223372036854775807 AS int8))";
    QTest::newRow("numeric(2,0)") << "(CAST(-12 AS numeric(2,0))), (CAST(7 AS numeric(2,0))), (NULL)";
    QTest::newRow("numeric(15,0)") << "(CAST(123456789012345 AS numeric(15,0))), (CAST(-1 AS numeric(15,0)))";
    QTest::newRow("numeric(12,3)")
        << "(CAST(1234.567 AS numeric(12,3))), (CAST(-0.001 AS numeric(12,3))), (CAST(10 AS numeric(12,3))), (NULL)";
    // NaN is a valid numeric in PostgreSQL and has no digits, so it cannot be read like the other
    // two values.
    QTest::newRow("numeric unconstrained")
        << "(CAST(0.1 AS numeric)), (CAST(123456789.123456789 AS numeric)), (CAST('NaN' AS numeric))";
    QTest::newRow("float8") << "(CAST(1.5e300 AS float8)), (CAST(-2.25e-10 AS float8)), (CAST(0.1 AS float8)), (NULL)";
    QTest::newRow("float4") << "(CAST(0.1 AS float4)), (CAST(3.4e38 AS float4))";
    // Dates at the edges: day 0 of the day count, a null, and a year before Christ, which the
    // server writes with a suffix.
    QTest::newRow("date") << "(DATE '2026-03-05'), (DATE '1899-12-30'), (NULL), (DATE '0001-01-01 BC')";
    QTest::newRow("timestamp") << "(TIMESTAMP '2026-03-05 10:11:12'), (TIMESTAMP '2026-10-18 00:30:00'), "
                                  "(TIMESTAMP '2026-03-05 23:59:59.999'), (TIMESTAMP '2026-03-05 00:00:00'), (NULL)";
    QTest::newRow("timestamptz") << "(TIMESTAMPTZ '2026-03-05 10:11:12+00'), (TIMESTAMPTZ '2026-03-05 10:11:12-03')";
    QTest::newRow("boolean") << "(true), (false), (NULL)";
    QTest::newRow("bytea") << "(decode('00ff', 'hex')), (decode('', 'hex'))";
    QTest::newRow("time") << "(TIME '10:11:12'), (TIME '10:11:12.5')";
}

void TestSessionDatabase::cellsReadAsTheDriverGivesThem()
{
    QFETCH(QString, values);
    const QString sql = QStringLiteral("SELECT v FROM (VALUES %1) AS t(v)").arg(values);
    // Null when the variable was unset, which the guard below needs in order to restore that state
    // and not an empty value.
    const QByteArray zonaAntes = qgetenv("TZ");
    // A failed QVERIFY2 or QCOMPARE returns from the function at once; the guard restores the zone
    // on that way out too, so later tests do not run in a foreign zone.
    const auto repoeZona = qScopeGuard([&zonaAntes] {
        if (zonaAntes.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zonaAntes);
    });
    // UTC, a zone behind it and one ahead by five and a half hours: a moment shifted by mistake
    // would move in either direction, and not always by whole hours.
    for (const char *zona : {"UTC", "America/Sao_Paulo", "Asia/Kolkata"}) {
        qputenv("TZ", zona);
        Query query;
        query.setSql(sql);
        const RowSet rows = query.open();

        // What the driver hands over, stored cell by cell as given.
        QSqlQuery driver(Global_Library->DBXConnection());
        // The rows are read once from first to last, so the driver need not keep them for moving
        // back.
        driver.setForwardOnly(true);
        // Numerics then come as text, so their digits are not rounded to a double before the row
        // set converts them.
        driver.setNumericalPrecisionPolicy(QSql::HighPrecision);
        QVERIFY2(driver.exec(sql), qPrintable(driver.lastError().text()));
        // Built with the field definition of the result under test, so both sides convert to the
        // same type. Whether that type is right is the matter of typeMap().
        RowSet esperado(QList<FieldDef>{rows.fieldDef(0)});
        while (driver.next())
            esperado.appendRow({driver.value(0)});

        // Compared first, since the loop below runs to the first count and reads the same row from
        // both sets.
        QCOMPARE(rows.rowCount(), esperado.rowCount());
        for (int row = 0; row < rows.rowCount(); ++row) {
            // Names the zone and the row in the failure message, as one data row covers many
            // comparisons.
            const QByteArray onde = QByteArray(zona) + " row " + QByteArray::number(row);
            QVERIFY2(rows.isNull(row, 0) == esperado.isNull(row, 0), onde.constData());
            // NaN is unequal to itself, so two NaN cells would fail a plain comparison. The second
            // part accepts the pair when both sides differ from themselves.
            QVERIFY2(rows.value(row, 0) == esperado.value(row, 0)
                         || (rows.toDouble(row, 0) != rows.toDouble(row, 0)
                             && esperado.toDouble(row, 0) != esperado.toDouble(row, 0)),
                     (onde + ": " + rows.text(row, 0).toUtf8() + " / " + esperado.text(row, 0).toUtf8()).constData());
            QVERIFY2(rows.text(row, 0) == esperado.text(row, 0), onde.constData());
        }
    }
}

// --- routines -----------------------------------------------------------------

void TestSessionDatabase::buscaCampo_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QVariant>("keyValue");
    QTest::addColumn<QVariant>("result");
    // The column is numeric, yet the value comes back as text: buscaCampo() expects a QString for
    // any row that is found.
    QTest::newRow("numeric field as text") << "KARVO_FIS.EMPRESA"
                                           << "SIF"
                                           << "CODIGO_EMPRESA"
                                           << "" << QVariant(1) << QVariant(QStringLiteral("1234"));
    // The key is a double, as company codes are kept in this program, and must match the whole
    // number 2.
    QTest::newRow("text field, float key") << "KARVO_FIS.EMPRESA"
                                           << "UF"
                                           << "CODIGO_EMPRESA"
                                           << "" << QVariant(2.0) << QVariant(QStringLiteral("GO"));
    QTest::newRow("text key") << "KARVO_FIS.EMPRESA"
                              << "CODIGO_EMPRESA"
                              << "UF"
                              << "" << QVariant(QStringLiteral("MT")) << QVariant(QStringLiteral("3"));
    // A found row with a null column gives empty text, which is not a null QVariant. The next row,
    // where no record matches, gives a null one, so callers can tell the two apart.
    QTest::newRow("null column gives empty text") << "KARVO_FIS.EMPRESA"
                                                  << "LOGOTIPO"
                                                  << "CODIGO_EMPRESA"
                                                  << "" << QVariant(2) << QVariant(QString());
    QTest::newRow("missing key") << "KARVO_FIS.EMPRESA"
                                 << "SIF"
                                 << "CODIGO_EMPRESA"
                                 << "" << QVariant(99) << QVariant();
    QTest::newRow("with condition") << "KARVO_PCP.LINHA_PRODUCAO"
                                    << "ID_LINHA_PRODUCAO"
                                    << "CODIGO_EMPRESA"
                                    << "ATIVA = 0" << QVariant(1) << QVariant(QStringLiteral("12"));
    // The company has lines, but none fits the condition, so the result is the same null as for a
    // missing key.
    QTest::newRow("condition rules the row out") << "KARVO_PCP.LINHA_PRODUCAO"
                                                 << "ID_LINHA_PRODUCAO"
                                                 << "CODIGO_EMPRESA"
                                                 << "ATIVA = 0" << QVariant(2) << QVariant();
}

void TestSessionDatabase::buscaCampo()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, key);
    QFETCH(QString, condition);
    QFETCH(QVariant, keyValue);
    QFETCH(QVariant, result);
    const QVariant value = BuscaCampo(table, field, key, condition, keyValue);
    // Compared first: toString() would give empty text for both a null result and a null column
    // and hide the difference.
    QCOMPARE(value.isNull(), result.isNull());
    if (!result.isNull()) {
        QCOMPARE(value.metaType(), QMetaType(QMetaType::QString));
        QCOMPARE(value.toString(), result.toString());
    }
}

void TestSessionDatabase::buscaCampoFirstOfSeveralRows()
{
    const QString id = BuscaCampo(QStringLiteral("KARVO_PCP.LINHA_PRODUCAO"), QStringLiteral("ID_LINHA_PRODUCAO"),
                                  QStringLiteral("CODIGO_EMPRESA"), QString(), 1)
                           .toString();
    // No order is asked for, so the server may give any of the three lines first; a test for one
    // fixed id could fail without a fault.
    QVERIFY2((QStringList{"10", "11", "12"}).contains(id), qPrintable(id));
}

void TestSessionDatabase::buscaCampoErrorsReachTheCaller_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("keyValue");
    QTest::newRow("unknown column") << "NAO_EXISTE" << QVariant(1);
    // Text against a numeric key makes the server refuse the statement. That must come out as an
    // error and not as the null of a missing record.
    QTest::newRow("key the column does not accept") << "SIF" << QVariant(QStringLiteral("abc"));
}

void TestSessionDatabase::buscaCampoErrorsReachTheCaller()
{
    QFETCH(QString, field);
    QFETCH(QVariant, keyValue);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, BuscaCampo(QStringLiteral("KARVO_FIS.EMPRESA"), field,
                                                       QStringLiteral("CODIGO_EMPRESA"), QString(), keyValue));
}

void TestSessionDatabase::valorConfiguracao()
{
    // Unlike BuscaCampo(), this keeps the type of the column: text here, an int for the number of
    // days and a date for the start date.
    const QVariant text = ValorConfiguracao(QStringLiteral("GERAR_ESTOQUE_ABATE"));
    QCOMPARE(text.metaType(), QMetaType(QMetaType::QString));
    QCOMPARE(text.toString(), QStringLiteral("N"));
    // Written in lower case where the others are in upper case: the case of the name does not
    // matter.
    const QVariant number = ValorConfiguracao(QStringLiteral("dias_validade_senha"));
    QCOMPARE(number.metaType(), QMetaType(QMetaType::Int));
    QCOMPARE(number.toInt(), 90);
    QCOMPARE(ValorConfiguracao(QStringLiteral("DATA_IMPLANTACAO")).toDateTime(),
             QDateTime(QDate(2019, 7, 1), QTime(0, 0)));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, ValorConfiguracao(QStringLiteral("NAO_EXISTE")));
}

void TestSessionDatabase::logotipoEmpresa_data()
{
    QTest::addColumn<double>("company");
    QTest::addColumn<QSize>("size");
    // A valid size means a picture is expected. QSize() is invalid and stands for a null image,
    // the result for a missing logo, a missing company and also a logo stored as PNG.
    QTest::newRow("bitmap logo") << 1.0 << QSize(48, 24);
    QTest::newRow("no logo") << 2.0 << QSize();
    QTest::newRow("PNG logo") << 3.0 << QSize();
    QTest::newRow("no such company") << 99.0 << QSize();
}

void TestSessionDatabase::logotipoEmpresa()
{
    QFETCH(double, company);
    QFETCH(QSize, size);
    // The host's company as the connection text gives it: SetEmpresa
    // refuses a company that does not exist.
    connectMain(QString::number(company));
    const QImage logo = LogotipoEmpresa();
    QCOMPARE(logo.isNull(), !size.isValid());
    if (size.isValid()) {
        QCOMPARE(logo.size(), size);
        // A point in the middle row of the 48 by 24 picture. The size alone could be right while
        // the pixels were decoded wrongly.
        QCOMPARE(logo.pixelColor(20, 12), QColor(Qt::white)); // the white band of the picture
    }
}

void TestSessionDatabase::dataHoraServidor()
{
    const QDateTime server = DataHoraServidor();
    QVERIFY(server.isValid());
    // The server's time is given in whole seconds, without the fraction the database clock has.
    QCOMPARE(server.time().msec(), 0);
    // The difference is taken without its sign, since either clock may be ahead. A minute allows
    // for that and for the query's time, while a wrong zone would be off by far more.
    QVERIFY2(qAbs(server.secsTo(QDateTime::currentDateTime())) < 60, qPrintable(server.toString(Qt::ISODate)));
}

void TestSessionDatabase::substituiMarcadorSQLOnARunningQuery()
{
    Query query;
    query.setSql(QStringLiteral("SELECT count(*) AS n FROM karvo_pcp.linha_producao L\n"
                                " WHERE 1 = 1 /*FILTRO*/ /*FILTRO*/\n"
                                "   AND 2 = 2 /*FILTRO*/"));
    // The condition brings a parameter of its own into the text, so it must be in place before the
    // value is set and the query is opened.
    SubstituiMarcadorSQL(query, QStringLiteral("/*FILTRO*/"), QStringLiteral(" AND L.codigo_empresa = :empresa"));
    // Both markers on the line are replaced, not just the first. The blank that stood between them
    // and the one that opens the condition account for the double spaces.
    QCOMPARE(query.sql().at(1),
             QStringLiteral(" WHERE 1 = 1  AND L.codigo_empresa = :empresa  AND L.codigo_empresa = :empresa"));
    // One value serves each copy of the condition, and its name matches :empresa regardless of
    // case.
    query.setInteger(QStringLiteral("EMPRESA"), 1);
    QCOMPARE(query.open().toInt64(0, 0), 3);
}

// No window system is needed, but an application object is: Qt loads its database drivers as
// plugins and requires one for that.
QTEST_GUILESS_MAIN(TestSessionDatabase)
#include "tst_SessionDatabase.moc"
