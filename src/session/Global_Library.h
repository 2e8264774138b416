#pragma once
// The session object of the module: owns the main database connection
// DBXConnection on which every query of the module runs, prepares the
// session after each connect (application role, national-language
// parameters, current company, in that order), keeps the second connection
// SQLconectionThreads and writes the daily log.
//
// One instance, Global_Library, created by the module's start routine and
// freed by LibExit. Make queries on the main connection with karvo::Query
// (its default constructor uses DBXConnection).

#include "session/Dialect.h"
#include "session/Settings.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace karvo {

// What opening a connection of the session needs: driver, the host's
// parameters, the role password and the company to set. A worker thread
// gets a copy, so it never reads the session object while the user
// interface changes it.
struct SessionSetup {
    QString driver;
    Dialect dialect = Dialect::Postgres;
    QMap<QString, QString> params;
    QString rolePassword;
    double company = 0;
    bool offline = false; // ePDVOFFLine: no set-up at all

    friend bool operator==(const SessionSetup &, const SessionSetup &) = default;
};

class QueryWorkers;

class TGlobal_Library : public QObject {
    Q_OBJECT
public:
    explicit TGlobal_Library(const ModuleSettings &settings, QObject *parent = nullptr);
    ~TGlobal_Library() override;

    QSqlDatabase DBXConnection() const;
    QSqlDatabase SQLconectionThreads() const;
    Dialect dialect() const;
    const ModuleSettings &settings() const { return m_settings; }

    // The main connection's parameters as the host gave them (Database,
    // User_Name, Password, "DEFAULT COMPANY"); opening reads them.
    void setConnectionParams(const QString &serverName, const QString &userName, const QString &password,
                             const QString &defaultCompany);
    QString connectionParam(const QString &name) const { return m_params.value(name); }

    // Opens (or reopens) DBXConnection and runs the session set-up. On any
    // failure the connection is closed again and karvo::DatabaseError (the
    // server's message) or karvo::Error is thrown.
    void openDBXConnection();

    // The set-up after connect, on the given connection: role, national
    // language, company from defaultCompany (0 when empty or not a number).
    void DBXConnectionAfterConnect(const QSqlDatabase &connection, const QString &defaultCompany);

    // Makes `codigo_empresa` the session's company. A code that is not a
    // positive whole number, or of no company in KARVO_FIS.EMPRESA, is
    // refused (karvo::Error) and the session keeps its company: the map
    // would print another company's lines and SIF.
    void SetEmpresa(double codigo_empresa);

    // The company the session has set last: "DEFAULT COMPANY" after the
    // host's connect, then each SetEmpresa (kept over a reconnect).
    double empresaAtual() const { return m_empresaAtual; }

    // A dropped connection ------------------------------------------------
    //
    // The server may restart or end the session's backend at any time. A
    // statement on DBXConnection that fails tells the session (notaFalha);
    // when a cheap check no longer gets an answer, the connection is closed
    // and the next statement on it opens it again first, with the whole
    // set-up (role, national language, and the session's current company:
    // the last SetEmpresa, else "DEFAULT COMPANY"). The failed statement
    // itself is not run again: its error reaches the user.

    // True once openDBXConnection has succeeded (the host connected).
    bool conectado() const { return m_conectado; }
    // True when DBXConnection was found dead and waits to be reopened.
    bool conexaoPerdida() const { return m_conexaoPerdida; }
    // Before a run: when DBXConnection no longer answers, opens it again.
    // Throws karvo::DatabaseError with the server's message when it cannot.
    void verificaConexao();
    // Before a statement on DBXConnection: reopens it when it was lost.
    void reabreSePerdida();
    // After a statement on `connection` failed: when it is DBXConnection
    // and it no longer answers, marks it lost and closes it.
    void notaFalha(const QSqlDatabase &connection);
    // Whether `connection` is DBXConnection (the same named connection).
    bool ehConexaoPrincipal(const QSqlDatabase &connection) const;

    // What a worker connection needs to open like DBXConnection, with the
    // company the session holds now.
    SessionSetup preparoDeTrabalho() const;
    // Opens a connection named `name` in the calling thread and runs the
    // set-up on it. Throws karvo::DatabaseError (the server's message) or
    // karvo::Error; the connection is closed again then.
    static QSqlDatabase abreConexao(const SessionSetup &setup, const QString &name);
    // Whether `connection` is open and answers a cheap statement.
    static bool responde(const QSqlDatabase &connection);
    // The threads the session's background queries run on; stopped with
    // the session.
    QueryWorkers &trabalhadores() { return *m_trabalhadores; }

    // Appends one entry to the daily log file <host program folder>/LogPDV/
    // <Nome or "Notificacoes_">yymmdd.txt.
    void SaveLog(const QString &msg, const QString &Nome);

    bool ePDVOFFLine() const { return m_ePDVOFFLine; }
    void setEPDVOFFLine(bool value) { m_ePDVOFFLine = value; }

    // The second connection: its parameters are set before it connects
    // (copied from the main connection, or the point-of-sale account when
    // offline); nothing opens it by itself.
    void SQLconectionThreadsBeforeConnect();
    void SQLconectionThreadsAfterConnect();
    void openSQLconectionThreads();
    QString threadsParam(const QString &name) const { return m_threadsParams.value(name); }

    // The company text of the host as a number: the locale's decimal
    // separator, no group separators; empty or not a number gives 0.
    static double numeroEmpresa(const QString &text);

    // The folder the daily log goes to (with a trailing '/').
    static QString logFolder();

private:
    ModuleSettings m_settings;
    QString m_mainName;
    QString m_threadsName;
    QMap<QString, QString> m_params;
    QMap<QString, QString> m_threadsParams;
    bool m_ePDVOFFLine = false;
    bool m_conectado = false;
    bool m_conexaoPerdida = false;
    bool m_abrindo = false;
    double m_empresaAtual = 0;
    std::unique_ptr<QueryWorkers> m_trabalhadores;

    bool respondendo(const QSqlDatabase &connection) const { return responde(connection); }
    void reopenDBXConnection();
    void openMain(double company);
    void applyParams(QSqlDatabase db, const QMap<QString, QString> &params);
};

// The daily log writer behind SaveLog: the entry for `msg` at `now`,
// appended to <folder>/<Nome or "Notificacoes_">yymmdd.txt in the system's
// 8-bit code page, lines ending in CR LF. A folder that cannot be created
// makes it return silently; other input/output errors throw karvo::Error.
void writeDailyLog(const QString &folder, const QDateTime &now, const QString &msg, const QString &Nome);

// Why `db` did not open: the server's message, else the driver's.
QString connectError(const QSqlDatabase &db);

// The steps of the session set-up, in the order a connect runs them; each
// throws karvo::DatabaseError (the server's message) or karvo::Error.
// Sets the host's parameters (SERVER NAME as the driver reads it, user,
// password) on a closed connection.
void applyConnectionParams(QSqlDatabase db, const QMap<QString, QString> &params);
// Enables the application role with its password (from the settings).
void enableRoleOn(const QSqlDatabase &connection, const QString &rolePassword);
// The national-language parameters the module's texts and numbers need.
void setNlsParametersOn(const QSqlDatabase &connection);
// Refuses a company code that is not a positive whole number of a company
// of the database (karvo::Error saying which).
void verificaEmpresa(const QSqlDatabase &connection, double codigo);
// Makes `company` the session's current company.
void setCompanyOn(const QSqlDatabase &connection, double company);
// All three, in that order.
void prepareSession(const QSqlDatabase &connection, const QString &rolePassword, double company);

// The module-wide instance; null before the start routine and after LibExit.
extern TGlobal_Library *Global_Library;

// Statement names of the session set-up in the statement catalog.
namespace statements {
inline const QString checkConnection = QStringLiteral("SESSAO_VERIFICA_CONEXAO");
inline const QString enableRole = QStringLiteral("SESSAO_HABILITA_PAPEL");
inline const QString nlsParameters = QStringLiteral("SESSAO_PARAMETROS_NLS");
inline const QString setEmpresa = QStringLiteral("SESSAO_SET_EMPRESA");
inline const QString empresaExiste = QStringLiteral("SESSAO_EMPRESA_EXISTE");
} // namespace statements

// The Oracle role statement cannot bind the password; it is built into the
// text after this check: capital letters and digits only, as the role
// password is issued. Throws karvo::Error (never quoting the password).
QString checkedRolePassword(const QString &password);

// The role statement of the dialect ready to run: for Oracle with the
// checked password built in; for PostgreSQL the password stays the bind
// variable :password.
QString roleStatementText(Dialect dialect, const QString &password);

} // namespace karvo
