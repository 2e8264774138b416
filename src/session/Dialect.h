#pragma once
// The SQL dialect of a connection. Statements come from the catalog in the
// dialect that the connection's Qt driver speaks: a plant's Oracle server
// (QOCI, or QODBC over an Oracle ODBC driver) or PostgreSQL (QPSQL).

#include <QString>

namespace karvo {

enum class Dialect { Oracle, Postgres };

// Throws karvo::Error for a driver the module does not know.
Dialect dialectOfDriver(const QString &driverName);

// "oracle" or "postgres": the folder of the dialect's statement files.
QString dialectFolder(Dialect dialect);

} // namespace karvo
