#pragma once
// Messages the PostgreSQL server sends a session outside a statement's
// result. A server shutting down fast warns every session why before it
// closes the connection; the driver only reports the closed connection, so
// the warning is kept here for the failure's message.

#include <QStringList>

class QSqlDatabase;

namespace karvo::serverNotices {

// Starts collecting the end-of-session warnings of `db` for the statement
// about to run, forgetting earlier ones. No effect on other drivers.
void watch(const QSqlDatabase &db);

// The end-of-session warnings that arrived since watch(), taken out.
QStringList takeEndOfSession(const QSqlDatabase &db);

// libpq's connection behind a QPSQL connection (a PGconn *), or null.
void *libpqConnection(const QSqlDatabase &db);

} // namespace karvo::serverNotices
