#pragma once
// The query component: SQL text kept as a list of lines (callers edit lines
// by index, e.g. to replace a marker or add a lookup clause), named
// parameters with a type, and the two ways to run it: open() loads every
// row into a RowSet, execute() runs a statement that returns none.
//
// Parameters are bound by name ignoring letter case; one name written at
// several places takes the same value; only names that occur in the text
// are bound, and a name that occurs without a value is an error. Values
// always travel as bind values, never as part of the text.

#include "session/Dialect.h"
#include "session/Errors.h"
#include "session/RowSet.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlError;
class QSqlQuery;

namespace karvo {

enum class ParamType { String, Integer, Float, Date, DateTime };

class Query {
public:
    // On the module's main connection (Global_Library's DBXConnection).
    Query();
    explicit Query(const QSqlDatabase &connection);

    // A query holding the catalog statement `name` in the connection's dialect.
    static Query fromCatalog(const QString &name);
    static Query fromCatalog(const QString &name, const QSqlDatabase &connection);

    QStringList &sql() { return m_lines; }
    const QStringList &sql() const { return m_lines; }
    void setSql(const QString &text); // one entry per line of text
    void setSql(const QStringList &lines);
    void addLine(const QString &line) { m_lines.append(line); }
    void setStatement(const QString &catalogName); // replaces the text
    QString text() const;                          // the lines joined by line breaks

    QSqlDatabase connection() const { return m_connection; }
    // The same text and parameters on another connection (a worker
    // thread's own, or none while the copy travels to it).
    Query onConnection(const QSqlDatabase &connection) const;
    Dialect dialect() const;

    void setString(const QString &name, const QString &value);
    void setInteger(const QString &name, qint64 value);
    void setFloat(const QString &name, double value);
    void setDate(const QString &name, const QDate &value);
    void setDateTime(const QString &name, const QDateTime &value);
    void setNull(const QString &name, ParamType type);
    // Type taken from the variant (int/long → Integer, double → Float,
    // QDate → Date, QDateTime → DateTime, else String); a null variant gives
    // a null of that type.
    void setValue(const QString &name, const QVariant &value);
    void clearParams() { m_params.clear(); }

    bool hasParam(const QString &name) const;
    QVariant paramValue(const QString &name) const;
    ParamType paramType(const QString &name) const;

    // Distinct bind names that occur in the current text.
    QStringList paramNames() const;

    // Throws karvo::DatabaseError with the server's message on failure.
    RowSet open();
    void execute();

private:
    struct Param {
        QString name;
        ParamType type;
        QVariant value; // null variant for a null parameter
    };

    QSqlDatabase m_connection;
    QStringList m_lines;
    QList<Param> m_params;

    void set(const QString &name, ParamType type, const QVariant &value);
    const Param *find(const QString &name) const;
    void prepareAndBind(QSqlQuery &query) const;
    void run(QSqlQuery &query) const;
    bool onMainConnection() const;
    void reopenIfLost() const;
    DatabaseError failure(const QSqlError &error) const;
};

} // namespace karvo
