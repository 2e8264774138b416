#include "session/BackgroundQuery.h"

#include "session/Dialect.h"
#include "session/ServerNotices.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QThread>
#include <QVariant>

#include <optional>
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

// One lasting thread and its connection. `job` and `busy` belong to the
// pool's mutex; the connection and `setup` to the worker's thread alone.
struct BackgroundQuery::Worker {
    QThread *thread = nullptr;
    BackgroundQuery *job = nullptr;
    bool busy = false;
    const QString connectionName = workerConnectionName();
    // The set-up the open connection was made with; none while closed.
    std::optional<SessionSetup> setup;

    // The open connection for `wanted`: the one kept when it was made with
    // the same set-up and still answers (the server may have ended it
    // while the worker was idle), else a new one.
    QSqlDatabase connection(const SessionSetup &wanted)
    {
        if (setup && *setup == wanted) {
            QSqlDatabase db = QSqlDatabase::database(connectionName, false);
            if (TGlobal_Library::responde(db))
                return db;
        }
        drop();
        QSqlDatabase db = TGlobal_Library::abreConexao(wanted, connectionName);
        setup = wanted;
        return db;
    }

    // No copy of the connection may be alive here.
    void drop()
    {
        setup.reset();
        if (!QSqlDatabase::contains(connectionName))
            return;
        QSqlDatabase::database(connectionName, false).close();
        QSqlDatabase::removeDatabase(connectionName);
    }
};

BackgroundQuery::BackgroundQuery(const Query &query, QObject *parent)
    : QObject(parent), m_query(query.onConnection(QSqlDatabase())), m_setup(sessionSetup())
{
}

BackgroundQuery::~BackgroundQuery()
{
    std::erase(startedQueries(), this);
    if (m_started) {
        cancel();
        waitDone();
    }
}

void BackgroundQuery::start()
{
    if (m_started)
        return;
    m_started = true;
    startedQueries().push_back(this);
    if (!Global_Library) {
        fail(std::make_exception_ptr(Error(QStringLiteral("A sessão do módulo não foi iniciada."))));
        return;
    }
    Global_Library->trabalhadores().run(this);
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

void BackgroundQuery::runOn(Worker &worker)
{
    bool keep = false;
    try {
        runStatement(worker);
        // A cancel request that reached the server as the statement ended
        // could still stop the next statement on this connection.
        keep = !m_cancelRequested;
    } catch (const DatabaseError &) {
        // The server's answer to a cancel request is an error too.
        m_error = m_cancelRequested ? std::make_exception_ptr(QueryCancelled()) : std::current_exception();
    } catch (...) {
        m_error = std::current_exception();
    }
    // After a failure the connection's state is not known: the next query
    // opens a new one.
    if (!keep)
        worker.drop();
}

void BackgroundQuery::runStatement(Worker &worker)
{
    checkCancel();
    QSqlDatabase db = worker.connection(m_setup);
    registerCancel(db);
    try {
        checkCancel();
        m_rows = m_query.onConnection(db).open();
    } catch (...) {
        unregisterCancel();
        throw;
    }
    unregisterCancel();
}

void BackgroundQuery::fail(std::exception_ptr error)
{
    m_error = std::move(error);
    markDone();
}

void BackgroundQuery::markDone()
{
    // The event first: once done, the object may be destroyed at once, and
    // its destruction discards the event still pending. The event sets the
    // flag too, so that a wait that starts after it was handled elsewhere
    // does not wait for it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_finished = true;
            emit finished();
        },
        Qt::QueuedConnection);
    m_finished = true;
    const std::lock_guard<std::mutex> lock(m_doneMutex);
    m_done = true;
    // Under the lock: the waiter cannot destroy the object before it is out.
    m_doneChanged.notify_all();
}

void BackgroundQuery::waitDone()
{
    std::unique_lock<std::mutex> lock(m_doneMutex);
    m_doneChanged.wait(lock, [this] { return m_done; });
}

RowSet BackgroundQuery::takeResult()
{
    if (m_started)
        waitDone();
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
    return std::move(m_rows);
}

// ------------------------------------------------------------ the workers

QueryWorkers::QueryWorkers() = default;

QueryWorkers::~QueryWorkers()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_changed.notify_all();
    }
    for (const auto &worker : m_workers) {
        worker->thread->wait();
        delete worker->thread;
    }
}

void QueryWorkers::run(BackgroundQuery *query)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    BackgroundQuery::Worker *idle = nullptr;
    for (const auto &worker : m_workers) {
        if (!worker->busy) {
            idle = worker.get();
            break;
        }
    }
    if (!idle) {
        auto worker = std::make_unique<BackgroundQuery::Worker>();
        idle = worker.get();
        worker->thread = QThread::create([this, idle] { loop(*idle); });
        worker->thread->setObjectName(worker->connectionName);
        m_workers.push_back(std::move(worker));
        idle->thread->start();
    }
    idle->busy = true;
    idle->job = query;
    m_changed.notify_all();
}

int QueryWorkers::threadCount() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_workers.size());
}

void QueryWorkers::loop(BackgroundQuery::Worker &worker)
{
    for (;;) {
        BackgroundQuery *job = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [&] { return worker.job || m_stopping; });
            if (!worker.job)
                break;
            job = std::exchange(worker.job, nullptr);
        }
        job->runOn(worker);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            worker.busy = false;
        }
        job->markDone();
    }
    worker.drop();
}

} // namespace karvo
