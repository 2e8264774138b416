#pragma once
// The SQL dialect of a connection. Statements come from the catalog in the
// connection's statement dialect: Oracle for a plant's server (QOCI, or
// QODBC over an Oracle ODBC driver) or PostgreSQL. The dialect is a setting
// of its own (Database/Dialect); unset, it follows the Qt driver, so QODBC
// can also run the PostgreSQL statements over a PostgreSQL ODBC driver.

#include <QString>

class QSqlDatabase;

namespace karvo {

enum class Dialect { Oracle, Postgres };

// The dialect a driver speaks by default: Oracle for QOCI and QODBC,
// PostgreSQL for QPSQL. Throws karvo::Error for a driver the module does
// not know.
Dialect dialectOfDriver(const QString &driverName);

// The dialect named by a setting: "oracle" or "postgres", any letter case.
// Throws karvo::Error naming the setting for any other text.
Dialect dialectNamed(const QString &name);

// "oracle" or "postgres": the folder of the dialect's statement files.
QString dialectFolder(Dialect dialect);

// The statement dialect travels with the connection (on its driver object,
// which each named connection has of its own): set once when the session
// adds the connection, read by every query on it. A connection without one
// speaks its driver's default.
void setConnectionDialect(const QSqlDatabase &connection, Dialect dialect);
Dialect connectionDialect(const QSqlDatabase &connection);

// Whether the connection goes through Qt's PostgreSQL driver (QPSQL), which
// reads "SERVER NAME" as a libpq target and gets numbered bind variables.
bool isPostgresDriver(const QSqlDatabase &connection);
bool isPostgresDriver(const QString &driverName);

} // namespace karvo
