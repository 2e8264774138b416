#pragma once
// A report query run off the user-interface thread. The statement runs on
// one of the session's query workers (QueryWorkers): a lasting thread with
// a connection of its own, opened with the session's parameters and set-up
// (role, national language, the company the session holds now), so the
// caller's event loop keeps running: the window repaints and its cancel
// button answers. Cancelling asks the
// server to stop the statement (PostgreSQL: the protocol's cancel request,
// which needs no rights); a dialect without such a request cannot cancel,
// and the caller then simply waits.
//
// Only statements that read belong here: a worker keeps its connection
// for the next query, so nothing a statement changes may outlive it.

#include "session/Errors.h"
#include "session/Global_Library.h"
#include "session/Query.h"
#include "session/RowSet.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace karvo {

class BackgroundQuery;

// The user stopped a query; nothing of its result is kept.
class QueryCancelled : public Error {
public:
    QueryCancelled() : Error(QStringLiteral("Consulta cancelada pelo usuário.")) {}
};

class BackgroundQuery : public QObject {
    Q_OBJECT
public:
    // Copies the statement, its parameters and the session's set-up;
    // nothing runs before start(). Needs the session (Global_Library).
    explicit BackgroundQuery(const Query &query, QObject *parent = nullptr);
    // Cancels a statement still running and waits for its thread.
    ~BackgroundQuery() override;
    BackgroundQuery(const BackgroundQuery &) = delete;
    BackgroundQuery &operator=(const BackgroundQuery &) = delete;

    void start();
    bool isFinished() const { return m_finished.load(); }

    // Whether the dialect can ask the server to stop a statement.
    bool canCancel() const;
    // Asks the server to stop the statement; from any thread, as often as
    // wanted. A request that arrives before the statement starts keeps it
    // from starting.
    void cancel();
    bool cancelRequested() const { return m_cancelRequested.load(); }
    // Asks every query started and not yet destroyed to stop (LibExit).
    static void cancelAll();

    // After finished(): the rows, or the failure thrown again
    // (karvo::DatabaseError with the server's message, QueryCancelled).
    RowSet takeResult();

signals:
    // In the thread that created the object, once the statement is over.
    void finished();

private:
    friend class QueryWorkers;
    struct Worker;
    // In a worker's thread: runs the statement on the worker's connection.
    void runOn(Worker &worker);
    void runStatement(Worker &worker);
    // In a worker's thread, last: nothing of the worker touches the
    // object afterwards.
    void markDone();
    void fail(std::exception_ptr error);
    void waitDone();
    void checkCancel() const;
    void registerCancel(const QSqlDatabase &db);
    void unregisterCancel();

    Query m_query;
    SessionSetup m_setup;
    bool m_started = false;
    RowSet m_rows;
    std::exception_ptr m_error;
    std::atomic<bool> m_finished{false};
    std::mutex m_doneMutex;
    std::condition_variable m_doneChanged;
    bool m_done = false;
    std::atomic<bool> m_cancelRequested{false};
    std::mutex m_cancelMutex;
    void *m_cancelHandle = nullptr; // the driver's cancel object while connected
};

// The session's query workers: lasting threads, each with its connection,
// kept open from one query to the next while the session's set-up stays
// the same; so a run neither starts a thread nor logs in for each of its
// statements. A query goes to an idle worker, or to a new one when all
// are busy (a window runs the map's and the legend's statements side by
// side: two workers). The session owns them; destroying them (LibExit,
// through the session) waits for the statements running and closes the
// connections in their own threads before the module can be unloaded.
class QueryWorkers {
public:
    QueryWorkers();
    ~QueryWorkers();
    QueryWorkers(const QueryWorkers &) = delete;
    QueryWorkers &operator=(const QueryWorkers &) = delete;

    // Hands `query` to a worker; it must stay alive until it is done.
    void run(BackgroundQuery *query);
    // How many threads have been started (for tests and figures).
    int threadCount() const;

private:
    void loop(BackgroundQuery::Worker &worker);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<BackgroundQuery::Worker>> m_workers;
    bool m_stopping = false;
};

} // namespace karvo
