#pragma once
// A report query run off the user-interface thread. The statement runs on
// a thread of its own over a connection of its own, opened with the
// session's parameters and set-up (role, national language, the company
// the session holds now), so the caller's event loop keeps running: the
// window repaints and its cancel button answers. Cancelling asks the
// server to stop the statement (PostgreSQL: the protocol's cancel request,
// which needs no rights); a dialect without such a request cannot cancel,
// and the caller then simply waits.
//
// Only statements that read belong here: the connection ends with the
// query, so nothing it did outlives it.

#include "session/Errors.h"
#include "session/Global_Library.h"
#include "session/Query.h"
#include "session/RowSet.h"

#include <QObject>

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>

class QThread;

namespace karvo {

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
    void runInWorker();
    void runStatement(const QString &connectionName);
    void checkCancel() const;
    void registerCancel(const QSqlDatabase &db);
    void unregisterCancel();

    Query m_query;
    SessionSetup m_setup;
    QThread *m_thread = nullptr;
    RowSet m_rows;
    std::exception_ptr m_error;
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_cancelRequested{false};
    std::mutex m_cancelMutex;
    void *m_cancelHandle = nullptr; // the driver's cancel object while connected
};

} // namespace karvo
