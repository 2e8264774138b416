#include "session/ServerNotices.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <mutex>

#ifdef KARVO_HAVE_LIBPQ
#include <libpq-fe.h>
#endif

namespace karvo::serverNotices {

void *libpqConnection([[maybe_unused]] const QSqlDatabase &db)
{
#ifdef KARVO_HAVE_LIBPQ
    if (!db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver names libpq's connection type after its struct.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
#else
    return nullptr;
#endif
}

#ifdef KARVO_HAVE_LIBPQ

namespace {

// Warnings per connection; statements run on the user-interface thread and
// on report workers, each on its own connection.
std::mutex noticesMutex;
QHash<const void *, QStringList> noticesByConnection;

// Class 57, operator intervention: the server ends the session (shutdown,
// crash of another server process, administrator command).
bool endsTheSession(const char *sqlState) { return sqlState && qstrncmp(sqlState, "57", 2) == 0; }

void receiveNotice(void *connection, const PGresult *notice)
{
    if (!endsTheSession(PQresultErrorField(notice, PG_DIAG_SQLSTATE)))
        return;
    const QString text = QString::fromUtf8(PQresultErrorMessage(notice)).trimmed();
    const std::lock_guard<std::mutex> lock(noticesMutex);
    noticesByConnection[connection].append(text);
}

} // namespace

void watch(const QSqlDatabase &db)
{
    auto *connection = static_cast<PGconn *>(libpqConnection(db));
    if (!connection)
        return;
    PQsetNoticeReceiver(connection, receiveNotice, connection);
    const std::lock_guard<std::mutex> lock(noticesMutex);
    noticesByConnection.remove(connection);
}

QStringList takeEndOfSession(const QSqlDatabase &db)
{
    const void *connection = libpqConnection(db);
    if (!connection)
        return {};
    const std::lock_guard<std::mutex> lock(noticesMutex);
    return noticesByConnection.take(connection);
}

#else

void watch(const QSqlDatabase &) {}
QStringList takeEndOfSession(const QSqlDatabase &) { return {}; }

#endif

} // namespace karvo::serverNotices
