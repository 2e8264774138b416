#include "session/Global_Library.h"

#include "session/BackgroundQuery.h"

#include "session/ConnectionText.h"
#include "session/Errors.h"
#include "session/Query.h"
#include "session/SqlCatalog.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlError>

#include <cmath>

namespace karvo {

TGlobal_Library *Global_Library = nullptr;

namespace {

// Parameter names of the connections, as the host's driver layer names them.
const QString pDatabase = QStringLiteral("Database");
const QString pUserName = QStringLiteral("User_Name");
const QString pPassword = QStringLiteral("Password");
const QString pDefaultCompany = QStringLiteral("DEFAULT COMPANY");
const QString pDriverName = QStringLiteral("DriverName");

// The Oracle role statement carries this marker where the password goes.
const QString rolePasswordMarker = QStringLiteral("/*SENHA*/");

QString uniqueConnectionName(const QString &base)
{
    static QAtomicInt counter;
    return QStringLiteral("karvo_r14.%1.%2").arg(base).arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

QString connectError(const QSqlDatabase &db)
{
    const QSqlError error = db.lastError();
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    // The driver may quote the connection text it was given.
    return text.isEmpty() ? QStringLiteral("Não foi possível conectar ao banco de dados.") : maskSecrets(text);
}

QString checkedRolePassword(const QString &password)
{
    static const QRegularExpression form(QStringLiteral("^[A-Z0-9]+$"));
    if (password.isEmpty())
        throw Error(QStringLiteral("A senha do papel da aplicação não está configurada "
                                   "(Database/RolePassword no arquivo de configuração ou KARVO_ROLE_PASSWORD)."));
    if (!form.match(password).hasMatch())
        throw Error(QStringLiteral("A senha do papel da aplicação configurada é inválida: "
                                   "use só letras maiúsculas e algarismos."));
    return password;
}

QString roleStatementText(Dialect dialect, const QString &password)
{
    const QString text = SqlCatalog::text(statements::enableRole, dialect);
    if (dialect == Dialect::Postgres)
        return text;
    return QString(text).replace(rolePasswordMarker, checkedRolePassword(password));
}

TGlobal_Library::TGlobal_Library(const ModuleSettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings), m_mainName(uniqueConnectionName(QStringLiteral("DBXConnection"))),
      m_threadsName(uniqueConnectionName(QStringLiteral("SQLconectionThreads"))),
      m_trabalhadores(std::make_unique<QueryWorkers>())
{
    setObjectName(QStringLiteral("Global_Library"));
    const Dialect statements = settings.statementDialect(); // refuses an unknown driver or dialect early
    setConnectionDialect(QSqlDatabase::addDatabase(settings.driver, m_mainName), statements);
    setConnectionDialect(QSqlDatabase::addDatabase(settings.driver, m_threadsName), statements);
    // FormCreate: the second connection starts closed.
}

TGlobal_Library::~TGlobal_Library()
{
    // Their statements end and their connections close before the module
    // can be unloaded.
    m_trabalhadores.reset();
    for (const QString &name : {m_mainName, m_threadsName}) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

QSqlDatabase TGlobal_Library::DBXConnection() const { return QSqlDatabase::database(m_mainName, false); }

QSqlDatabase TGlobal_Library::SQLconectionThreads() const { return QSqlDatabase::database(m_threadsName, false); }

Dialect TGlobal_Library::dialect() const { return m_settings.statementDialect(); }

void TGlobal_Library::setConnectionParams(const QString &serverName, const QString &userName, const QString &password,
                                          const QString &defaultCompany)
{
    m_params.insert(pDatabase, serverName);
    m_params.insert(pUserName, userName);
    m_params.insert(pPassword, password);
    m_params.insert(pDefaultCompany, defaultCompany);
}

// The set-up's steps, each on its own: the session runs them in order, the
// self-check one by one to say which of them fails.

void applyConnectionParams(QSqlDatabase db, const QMap<QString, QString> &params)
{
    if (db.isOpen())
        db.close();
    db.setHostName(QString());
    db.setPort(-1);
    db.setConnectOptions(QString());
    applyServerName(db, params.value(pDatabase));
    db.setUserName(params.value(pUserName));
    db.setPassword(params.value(pPassword));
}

void enableRoleOn(const QSqlDatabase &connection, const QString &rolePassword)
{
    const QString password = checkedRolePassword(rolePassword);
    Query query(connection);
    query.setSql(roleStatementText(query.dialect(), password));
    if (query.dialect() == Dialect::Postgres)
        query.setString(QStringLiteral("password"), password);
    query.execute();
}

void setNlsParametersOn(const QSqlDatabase &connection)
{
    Query::fromCatalog(statements::nlsParameters, connection).execute();
}

void setCompanyOn(const QSqlDatabase &connection, double company)
{
    Query query = Query::fromCatalog(statements::setEmpresa, connection);
    query.setFloat(QStringLiteral("empresa"), company);
    query.execute();
}

// Role, national-language parameters and company, in that order.
void prepareSession(const QSqlDatabase &connection, const QString &rolePassword, double company)
{
    enableRoleOn(connection, rolePassword);
    setNlsParametersOn(connection);
    setCompanyOn(connection, company);
}

void TGlobal_Library::applyParams(QSqlDatabase db, const QMap<QString, QString> &params)
{
    applyConnectionParams(db, params);
}

void TGlobal_Library::openDBXConnection() { openMain(numeroEmpresa(m_params.value(pDefaultCompany))); }

// A connection found lost is opened again for the company the host set
// last (SetEmpresa), not the connection text's: a server restart must not
// change the logo or the order of the production lines under the user.
void TGlobal_Library::reopenDBXConnection() { openMain(m_empresaAtual); }

namespace {

// The longest user name a server of the plant takes (Oracle: 128 bytes;
// PostgreSQL cuts names at 63); a longer one is refused here, where the
// message can say so, instead of by a server that drops the connection.
constexpr qsizetype kMaiorNomeUsuario = 128;

void verificaNomeUsuario(const QString &usuario)
{
    if (usuario.toUtf8().size() > kMaiorNomeUsuario)
        throw Error(QStringLiteral("USER NAME longo demais: %1 bytes (o servidor aceita até %2).")
                        .arg(usuario.toUtf8().size())
                        .arg(kMaiorNomeUsuario));
}

} // namespace

void TGlobal_Library::openMain(double company)
{
    verificaNomeUsuario(m_params.value(pUserName));
    QSqlDatabase db = DBXConnection();
    applyParams(db, m_params);
    // The set-up's own statements run on this connection; they must not
    // try to reopen it or report it lost.
    m_abrindo = true;
    const auto fim = qScopeGuard([this] { m_abrindo = false; });
    if (!db.open())
        throw DatabaseError(connectError(db));
    try {
        if (!m_ePDVOFFLine)
            prepareSession(db, m_settings.rolePassword, company);
        m_empresaAtual = company;
    } catch (...) {
        db.close(); // a session without its role and company is of no use
        throw;
    }
    m_conectado = true;
    m_conexaoPerdida = false;
}

void TGlobal_Library::DBXConnectionAfterConnect(const QSqlDatabase &connection, const QString &defaultCompany)
{
    if (m_ePDVOFFLine)
        return;
    const double company = numeroEmpresa(defaultCompany);
    prepareSession(connection, m_settings.rolePassword, company);
    if (ehConexaoPrincipal(connection))
        m_empresaAtual = company;
}

namespace {

// Whole numbers up to here are exact in a double and print as themselves.
constexpr double kMaiorCodigoEmpresa = 999999999999999.0;

} // namespace

void verificaEmpresa(const QSqlDatabase &connection, double codigo)
{
    if (!(codigo >= 1 && codigo <= kMaiorCodigoEmpresa && codigo == std::floor(codigo)))
        throw Error(QStringLiteral("Código de empresa inválido: %1 (esperado: um número inteiro positivo).")
                        .arg(QString::number(codigo, 'g', 17)));
    Query query = Query::fromCatalog(statements::empresaExiste, connection);
    query.setFloat(QStringLiteral("empresa"), codigo);
    if (query.open().toInt64(0, 0) == 0)
        throw Error(QStringLiteral("A empresa %1 não está cadastrada.").arg(QString::number(codigo, 'f', 0)));
}

void TGlobal_Library::SetEmpresa(double codigo_empresa)
{
    verificaEmpresa(DBXConnection(), codigo_empresa);
    setCompanyOn(DBXConnection(), codigo_empresa);
    m_empresaAtual = codigo_empresa;
}

// A dropped connection -----------------------------------------------------

bool TGlobal_Library::ehConexaoPrincipal(const QSqlDatabase &connection) const
{
    return connection.connectionName() == m_mainName;
}

// A plain driver query, not karvo::Query: a check that fails must not
// report a failure again.
bool TGlobal_Library::responde(const QSqlDatabase &connection)
{
    if (!connection.isOpen())
        return false;
    QSqlQuery check(connection);
    return check.exec(SqlCatalog::text(statements::checkConnection, connectionDialect(connection))) && check.next();
}

void TGlobal_Library::notaFalha(const QSqlDatabase &connection)
{
    if (m_abrindo || !m_conectado || m_conexaoPerdida || !ehConexaoPrincipal(connection))
        return;
    if (respondendo(connection))
        return; // an error of the statement itself; the session is fine
    m_conexaoPerdida = true;
    DBXConnection().close();
}

void TGlobal_Library::reabreSePerdida()
{
    if (m_conexaoPerdida && !m_abrindo)
        reopenDBXConnection();
}

void TGlobal_Library::verificaConexao()
{
    if (!m_conectado)
        return; // the host has not connected yet; statements report that
    if (!m_conexaoPerdida && !respondendo(DBXConnection())) {
        m_conexaoPerdida = true;
        DBXConnection().close();
    }
    reabreSePerdida();
}

SessionSetup TGlobal_Library::preparoDeTrabalho() const
{
    return {m_settings.driver, dialect(), m_params, m_settings.rolePassword, m_empresaAtual, m_ePDVOFFLine};
}

QSqlDatabase TGlobal_Library::abreConexao(const SessionSetup &setup, const QString &name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(setup.driver, name);
    setConnectionDialect(db, setup.dialect);
    applyConnectionParams(db, setup.params);
    if (!db.open())
        throw DatabaseError(connectError(db));
    try {
        if (!setup.offline)
            prepareSession(db, setup.rolePassword, setup.company);
    } catch (...) {
        db.close();
        throw;
    }
    return db;
}

double TGlobal_Library::numeroEmpresa(const QString &text)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    return ok ? value : 0.0;
}

// Second connection ----------------------------------------------------------

void TGlobal_Library::SQLconectionThreadsBeforeConnect()
{
    if (!m_ePDVOFFLine) {
        m_threadsParams = m_params;
    } else {
        m_threadsParams.insert(pDriverName, QStringLiteral("Oracle (Core Lab)"));
        m_threadsParams.insert(QStringLiteral("ConnectionName"), QStringLiteral("Oracle (Core Lab)"));
        m_threadsParams.insert(QStringLiteral("LibraryName"), QStringLiteral("dbexpoda.dll"));
        m_threadsParams.insert(QStringLiteral("GetDriverFunc"), QStringLiteral("getSQLDriverORA"));
        m_threadsParams.insert(pDatabase, m_params.value(pDatabase));
        m_threadsParams.insert(pUserName, m_settings.pdvUser);
        m_threadsParams.insert(pPassword, m_settings.pdvPassword);
        m_threadsParams.insert(pDefaultCompany, m_params.value(pDefaultCompany));
    }
    m_threadsParams.insert(QStringLiteral("EnableBCD"), QStringLiteral("False"));
}

void TGlobal_Library::SQLconectionThreadsAfterConnect()
{
    if (m_ePDVOFFLine)
        return;
    DBXConnectionAfterConnect(SQLconectionThreads(), m_threadsParams.value(pDefaultCompany));
}

void TGlobal_Library::openSQLconectionThreads()
{
    SQLconectionThreadsBeforeConnect();
    QSqlDatabase db = SQLconectionThreads();
    applyParams(db, m_threadsParams);
    if (!db.open())
        throw DatabaseError(connectError(db));
}

// Daily log --------------------------------------------------------------------

QString TGlobal_Library::logFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/LogPDV/"); }

void TGlobal_Library::SaveLog(const QString &msg, const QString &Nome)
{
    writeDailyLog(logFolder(), QDateTime::currentDateTime(), msg, Nome);
}

void writeDailyLog(const QString &folder, const QDateTime &now, const QString &msg, const QString &Nome)
{
    if (!QDir().mkpath(folder))
        return;
    const QString day = now.toString(QStringLiteral("yyMMdd"));
    const QString fileName = (Nome.isEmpty() ? QStringLiteral("Notificacoes_") : Nome) + day + QStringLiteral(".txt");

    QString entry;
    if (msg.contains(QLatin1String("INICIO"))) {
        entry = msg + QStringLiteral("\r\n");
    } else if (msg.contains(QLatin1String("FIM"))) {
        entry = msg + QStringLiteral("\r\n\r\n");
    } else {
        // The module's date and time separators ("/" and ":", pt_BR).
        entry = now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" - ") + msg
                + QStringLiteral("\r\n");
    }

    QFile file(QDir(folder).filePath(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw Error(QStringLiteral("Erro de entrada/saída ao abrir o arquivo de log %1: %2")
                        .arg(file.fileName(), file.errorString()));
    const QByteArray bytes = entry.toLocal8Bit();
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw Error(QStringLiteral("Erro de entrada/saída ao gravar o arquivo de log %1: %2")
                        .arg(file.fileName(), file.errorString()));
    file.close();
}

} // namespace karvo
