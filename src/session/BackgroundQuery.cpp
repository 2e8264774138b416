#include "session/BackgroundQuery.h"

#include "session/Dialect.h"
#include "session/ServerNotices.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QThread>
#include <QVariant>

#include <vector>

#ifdef KARVO_HAVE_LIBPQ
#include <libpq-fe.h>
#endif

namespace karvo {

namespace {

QString workerConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("karvo_r14.trabalho.%1").arg(counter.fetchAndAddRelaxed(1));
}

// The queries started on this (the user-interface) thread and not yet
// destroyed, for LibExit to stop.
std::vector<BackgroundQuery *> &startedQueries()
{
    static std::vector<BackgroundQuery *> queries;
    return queries;
}

SessionSetup sessionSetup()
{
    if (!Global_Library)
        throw Error(QStringLiteral("A sessão do módulo não foi iniciada."));
    return Global_Library->preparoDeTrabalho();
}

} // namespace

BackgroundQuery::BackgroundQuery(const Query &query, QObject *parent)
    : QObject(parent), m_query(query.onConnection(QSqlDatabase())), m_setup(sessionSetup())
{
}

BackgroundQuery::~BackgroundQuery()
{
    std::erase(startedQueries(), this);
    if (m_thread) {
        cancel();
        m_thread->wait();
        delete m_thread;
    }
}

void BackgroundQuery::start()
{
    if (m_thread)
        return;
    startedQueries().push_back(this);
    m_thread = QThread::create([this] { runInWorker(); });
    connect(m_thread, &QThread::finished, this, &BackgroundQuery::finished);
    m_thread->start();
}

bool BackgroundQuery::canCancel() const
{
#ifdef KARVO_HAVE_LIBPQ
    return isPostgresDriver(m_setup.driver);
#else
    return false;
#endif
}

void BackgroundQuery::cancel()
{
    m_cancelRequested = true;
#ifdef KARVO_HAVE_LIBPQ
    const std::lock_guard<std::mutex> lock(m_cancelMutex);
    if (m_cancelHandle) {
        char error[256];
        PQcancel(static_cast<PGcancel *>(m_cancelHandle), error, int(sizeof error));
    }
#endif
}

void BackgroundQuery::cancelAll()
{
    for (BackgroundQuery *query : startedQueries())
        query->cancel();
}

void BackgroundQuery::checkCancel() const
{
    if (m_cancelRequested)
        throw QueryCancelled();
}

void BackgroundQuery::registerCancel([[maybe_unused]] const QSqlDatabase &db)
{
#ifdef KARVO_HAVE_LIBPQ
    auto *connection = static_cast<PGconn *>(serverNotices::libpqConnection(db));
    if (!connection)
        return;
    const std::lock_guard<std::mutex> lock(m_cancelMutex);
    m_cancelHandle = PQgetCancel(connection);
#endif
}

void BackgroundQuery::unregisterCancel()
{
#ifdef KARVO_HAVE_LIBPQ
    const std::lock_guard<std::mutex> lock(m_cancelMutex);
    if (m_cancelHandle)
        PQfreeCancel(static_cast<PGcancel *>(m_cancelHandle));
#endif
    m_cancelHandle = nullptr;
}

void BackgroundQuery::runInWorker()
{
    const QString name = workerConnectionName();
    try {
        runStatement(name);
    } catch (const DatabaseError &) {
        // The server's answer to a cancel request is an error too.
        m_error = m_cancelRequested ? std::make_exception_ptr(QueryCancelled()) : std::current_exception();
    } catch (...) {
        m_error = std::current_exception();
    }
    QSqlDatabase::removeDatabase(name);
    m_finished = true;
}

void BackgroundQuery::runStatement(const QString &connectionName)
{
    checkCancel();
    QSqlDatabase db = TGlobal_Library::abreConexao(m_setup, connectionName);
    registerCancel(db);
    try {
        checkCancel();
        m_rows = m_query.onConnection(db).open();
    } catch (...) {
        unregisterCancel();
        db.close();
        throw;
    }
    unregisterCancel();
    db.close();
}

RowSet BackgroundQuery::takeResult()
{
    if (m_thread)
        m_thread->wait();
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
    return std::move(m_rows);
}

} // namespace karvo
