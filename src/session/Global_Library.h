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

namespace karvo {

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

    void SetEmpresa(double codigo_empresa);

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
    static double companyNumber(const QString &text);

    // The folder the daily log goes to (with a trailing '/').
    static QString logFolder();

private:
    ModuleSettings m_settings;
    QString m_mainName;
    QString m_threadsName;
    QMap<QString, QString> m_params;
    QMap<QString, QString> m_threadsParams;
    bool m_ePDVOFFLine = false;

    void enableRole(const QSqlDatabase &connection);
    void applyParams(QSqlDatabase db, const QMap<QString, QString> &params);
};

// The daily log writer behind SaveLog: the entry for `msg` at `now`,
// appended to <folder>/<Nome or "Notificacoes_">yymmdd.txt in the system's
// 8-bit code page, lines ending in CR LF. A folder that cannot be created
// makes it return silently; other input/output errors throw karvo::Error.
void writeDailyLog(const QString &folder, const QDateTime &now, const QString &msg, const QString &Nome);

// The module-wide instance; null before the start routine and after LibExit.
extern TGlobal_Library *Global_Library;

// Statement names of the session set-up in the statement catalog.
namespace statements {
inline const QString enableRole = QStringLiteral("SESSAO_HABILITA_PAPEL");
inline const QString nlsParameters = QStringLiteral("SESSAO_PARAMETROS_NLS");
inline const QString setEmpresa = QStringLiteral("SESSAO_SET_EMPRESA");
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
