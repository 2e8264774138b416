#pragma once
// The host's connection text: name=value lines ("SERVER NAME", "USER NAME",
// "PASSWORD", "DEFAULT COMPANY"), and what "SERVER NAME" means for each
// database driver.

#include <QMap>
#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace karvo {

class ConnectionText {
public:
    explicit ConnectionText(const QString &text);

    // Lines split at CR, LF or CR LF.
    static QStringList splitLines(const QString &text);

    // The value after the first '=' of the first line whose name (the text
    // before that '=') equals key ignoring letter case; names and values
    // are not trimmed. Empty when no line names the key.
    QString value(const QString &key) const;

private:
    QStringList m_lines;
};

// "SERVER NAME" for PostgreSQL: a libpq keyword/value target such as
// "host=/var/run/karvo port=5432 dbname=karvo connect_timeout=5". host, port
// and dbname go to the connection; other keywords become connect options.
// Values may be single-quoted as libpq allows. Throws karvo::Error for a
// text that is not of that form.
QMap<QString, QString> parsePostgresTarget(const QString &serverName);

// Where a connection goes, from "SERVER NAME": a libpq target for Qt's
// PostgreSQL driver (QPSQL); for the other drivers the text is the database
// name as it stands: the Oracle service name or connect descriptor (QOCI),
// the data source or ODBC connection string (QODBC). A SERVER NAME that
// carries a secret (see maskSecrets) is refused, without quoting it: the
// password comes from "PASSWORD" alone.
struct ServerTarget {
    QString databaseName;
    QString hostName;
    int port = -1;
    QString connectOptions; // Qt's form: key=value pairs separated by ';'
};
ServerTarget serverTarget(const QString &serverName, bool asDatabaseName);

// `text` with the value of every secret-carrying parameter (password,
// sslpassword, pwd, in any letter case, as libpq targets and ODBC
// connection strings write them) replaced by "***": for messages that
// quote a connection text or a driver's error about it.
QString maskSecrets(const QString &text);

// Sets database, host, port and connect options of a connection from
// "SERVER NAME", after the connection's driver (not its statement dialect).
void applyServerName(QSqlDatabase &db, const QString &serverName);

// Seconds a connection attempt to PostgreSQL waits for the server when the
// target does not say (connect_timeout).
constexpr int defaultConnectTimeoutSeconds = 5;

} // namespace karvo
