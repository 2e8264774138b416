/*
 * Turns a list of SQL lines and a set of typed parameters into a statement run on one Qt
 * connection. open() and execute() first have a lost main connection reopened, then hand a fresh
 * QSqlQuery to run(), which sends the text as it stands or has prepareAndBind() rewrite the bind
 * names and attach the values. Errors from running or fetching pass through failure(), which also
 * informs the session when its main connection was used. The text is parsed again at each run, so
 * lines and parameters may change between runs.
 */
#include "session/Query.h"

#include "session/DatabaseMessage.h"
#include "session/Errors.h"
#include "session/Global_Library.h"
#include "session/ServerNotices.h"
#include "session/SqlCatalog.h"
#include "session/SqlText.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace karvo {

namespace {

QSqlDatabase mainConnection()
{
    if (!Global_Library)
        throw Error(QStringLiteral("A sessão do módulo não foi iniciada."));
    return Global_Library->DBXConnection();
}

// How a value travels to the server. PostgreSQL receives dates and
// date-times as ISO text, which the statement's parameter type (inferred
// or cast) reads without any time zone shift.
QVariant boundValue(ParamType type, const QVariant &value, Dialect dialect)
{
    // The null is rebuilt from the declared type, because the stored one may be an untyped
    // QVariant(), as setNull() leaves it, and would tell the driver nothing about the parameter.
    if (value.isNull()) {
        switch (type) {
        case ParamType::String: return QVariant(QMetaType(QMetaType::QString));
        case ParamType::Integer: return QVariant(QMetaType(QMetaType::LongLong));
        case ParamType::Float: return QVariant(QMetaType(QMetaType::Double));
        case ParamType::Date:
        case ParamType::DateTime:
            // A null moment goes to PostgreSQL as a null text, since its non-null moments go there
            // as text too.
            return dialect == Dialect::Postgres ? QVariant(QMetaType(QMetaType::QString))
                                                : QVariant(QMetaType(QMetaType::QDateTime));
        }
    }
    if (dialect == Dialect::Postgres) {
        if (type == ParamType::Date)
            return value.toDate().toString(Qt::ISODate);
        if (type == ParamType::DateTime)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    }
    // Other databases get a date as a QDateTime at the start of that day, the same variant type as
    // the null built above.
    if (type == ParamType::Date)
        return value.toDate().startOfDay();
    return value;
}

} // namespace

Query::Query() : m_connection(mainConnection()) {}

Query::Query(const QSqlDatabase &connection) : m_connection(connection) {}

Query Query::fromCatalog(const QString &name)
{
    Query query;
    query.setStatement(name);
    return query;
}

Query Query::fromCatalog(const QString &name, const QSqlDatabase &connection)
{
    Query query(connection);
    query.setStatement(name);
    return query;
}

// The lines are copied as they stand. A catalog statement was picked for this query's dialect and
// is not looked up again for the new connection.
Query Query::onConnection(const QSqlDatabase &connection) const
{
    Query copy(connection);
    copy.m_lines = m_lines;
    copy.m_params = m_params;
    return copy;
}

void Query::setSql(const QString &text)
{
    QString normalized = text;
    // Only the pair \r\n is folded: "A\r\nB" gives the two lines A and B, without a carriage
    // return left at the end of A.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_lines = normalized.split(u'\n');
}

void Query::setSql(const QStringList &lines) { m_lines = lines; }

void Query::setStatement(const QString &catalogName) { setSql(SqlCatalog::text(catalogName, dialect())); }

QString Query::text() const { return m_lines.join(u'\n'); }

Dialect Query::dialect() const { return connectionDialect(m_connection); }

void Query::set(const QString &name, ParamType type, const QVariant &value)
{
    // A name set twice keeps one entry: type and value are replaced, the first spelling stays.
    // prepareAndBind() relies on one entry for a name in whatever case.
    for (Param &p : m_params) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.type = type;
            p.value = value;
            return;
        }
    }
    m_params.append({name, type, value});
}

void Query::setString(const QString &name, const QString &value)
{
    // A null QString is an empty text here, not a null parameter.
    set(name, ParamType::String, value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value));
}
void Query::setInteger(const QString &name, qint64 value) { set(name, ParamType::Integer, QVariant(qlonglong(value))); }
void Query::setFloat(const QString &name, double value) { set(name, ParamType::Float, QVariant(value)); }
void Query::setDate(const QString &name, const QDate &value)
{
    set(name, ParamType::Date, value.isValid() ? QVariant(value) : QVariant());
}
void Query::setDateTime(const QString &name, const QDateTime &value)
{
    set(name, ParamType::DateTime, value.isValid() ? QVariant(value) : QVariant());
}
void Query::setNull(const QString &name, ParamType type) { set(name, type, QVariant()); }

void Query::setValue(const QString &name, const QVariant &value)
{
    // Types without a case below stay String, so a bool travels as the text true or false.
    ParamType type = ParamType::String;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: type = ParamType::Integer; break;
    case QMetaType::Double:
    case QMetaType::Float: type = ParamType::Float; break;
    case QMetaType::QDate: type = ParamType::Date; break;
    case QMetaType::QDateTime: type = ParamType::DateTime; break;
    default: break;
    }
    // Tested after the type is known, so a null double still becomes a Float null.
    if (value.isNull()) {
        set(name, type, QVariant());
        return;
    }
    switch (type) {
    case ParamType::Integer: set(name, type, QVariant(value.toLongLong())); break;
    case ParamType::Float: set(name, type, QVariant(value.toDouble())); break;
    case ParamType::Date: set(name, type, QVariant(value.toDate())); break;
    case ParamType::DateTime: set(name, type, QVariant(value.toDateTime())); break;
    case ParamType::String: set(name, type, QVariant(value.toString())); break;
    }
}

const Query::Param *Query::find(const QString &name) const
{
    for (const Param &p : m_params) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

bool Query::hasParam(const QString &name) const { return find(name) != nullptr; }

QVariant Query::paramValue(const QString &name) const
{
    const Param *p = find(name);
    // A missing parameter and a null one look alike here; hasParam() tells them apart.
    return p ? p->value : QVariant();
}

ParamType Query::paramType(const QString &name) const
{
    const Param *p = find(name);
    if (!p)
        throw Error(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
    return p->type;
}

QStringList Query::paramNames() const { return sqltext::bindNames(text()); }

namespace {

// How bind variables are written for the connection's Qt driver. QPSQL
// gets numbered parameters ($1, $2..., the same number wherever a name
// repeats, so the server sees one parameter with one type); QOCI binds by
// name natively; any other driver (QODBC) gets one '?' per occurrence,
// which ODBC binds by position.
enum class BindForm { Numbered, Named, Positional };

BindForm bindFormOf(const QSqlDatabase &connection)
{
    if (isPostgresDriver(connection))
        return BindForm::Numbered;
    if (connection.driverName().compare(QLatin1String("QOCI"), Qt::CaseInsensitive) == 0)
        return BindForm::Named;
    return BindForm::Positional;
}

} // namespace

// Rewrites the bind variables of the text for the driver and binds their
// values: one per distinct name (numbered, named) or one per occurrence
// (positional).
void Query::prepareAndBind(QSqlQuery &query) const
{
    const Dialect d = dialect();
    const BindForm form = bindFormOf(m_connection);
    QString sql = text();
    const QList<sqltext::Placeholder> places = sqltext::placeholders(sql);
    QStringList names;
    QList<int> numbers;
    // Gives each occurrence the index of its name. For ":a + :b + :A" names becomes a, b and
    // numbers becomes 0, 1, 0. A name without a parameter stops the run before anything reaches
    // the server.
    for (const auto &p : places) {
        int index = -1;
        for (int i = 0; i < names.size(); ++i) {
            if (names.at(i).compare(p.name, Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
        }
        if (index < 0) {
            if (!find(p.name))
                throw Error(QStringLiteral("O parâmetro '%1' não tem valor.").arg(p.name));
            index = int(names.size());
            names.append(p.name);
        }
        numbers.append(index);
    }
    // Goes from the last occurrence to the first, because a replacement may differ in length and
    // would shift the positions after it. The example becomes "$1 + $2 + $1".
    for (qsizetype i = places.size() - 1; i >= 0; --i) {
        const auto &p = places.at(i);
        QString replacement;
        switch (form) {
        case BindForm::Numbered: replacement = QStringLiteral("$%1").arg(numbers.at(i) + 1); break;
        // Writes the first spelling everywhere, so the text matches the names bound below.
        case BindForm::Named: replacement = QStringLiteral(":") + names.at(numbers.at(i)); break;
        case BindForm::Positional: replacement = QStringLiteral("?"); break;
        }
        sql.replace(p.position, p.length, replacement);
    }
    if (!query.prepare(sql))
        throw DatabaseError(databaseMessage(query.lastError()));
    auto valueOf = [&](const QString &name) {
        const Param *p = find(name);
        return boundValue(p->type, p->value, d);
    };
    // The order of binding must follow the text: $1, $2 take a, b once each, while three '?' take
    // a, b, a.
    switch (form) {
    case BindForm::Numbered:
        for (const QString &name : names)
            query.addBindValue(valueOf(name));
        break;
    case BindForm::Named:
        for (const QString &name : names)
            query.bindValue(QStringLiteral(":") + name, valueOf(name));
        break;
    case BindForm::Positional:
        for (const int number : numbers)
            query.addBindValue(valueOf(names.at(number)));
        break;
    }
}

// On the session's main connection, a connection found lost before is
// opened again first, and a failure tells the session, which checks
// whether the connection still answers.
bool Query::onMainConnection() const { return Global_Library && Global_Library->ehConexaoPrincipal(m_connection); }

void Query::reopenIfLost() const
{
    if (onMainConnection())
        Global_Library->reabreSePerdida();
}

DatabaseError Query::failure(const QSqlError &error) const
{
    // The message is complete before the session is told of the failure. The error is returned and
    // the caller throws it.
    const QString message = databaseMessage(error, serverNotices::takeEndOfSession(m_connection));
    if (onMainConnection())
        Global_Library->notaFalha(m_connection);
    return DatabaseError(message);
}

void Query::run(QSqlQuery &query) const
{
    if (!m_connection.isOpen())
        throw DatabaseError(QStringLiteral("A conexão com o banco de dados não está aberta."));
    const bool hasBinds = !sqltext::placeholders(text()).isEmpty();
    serverNotices::watch(m_connection);
    bool ok = false;
    if (hasBinds) {
        prepareAndBind(query);
        ok = query.exec();
    } else {
        ok = query.exec(text());
    }
    if (!ok)
        throw failure(query.lastError());
}

RowSet Query::open()
{
    // Comes before the QSqlQuery is made, which takes its result object from the connection's
    // driver at that moment.
    reopenIfLost();
    QSqlQuery query(m_connection);
    // Both settings must be in place before the statement runs. Forward-only lets rows be read one
    // by one, and high precision keeps the driver from rounding numerics to double.
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    run(query);
    if (!query.isSelect())
        throw DatabaseError(QStringLiteral("A instrução não retornou um conjunto de dados."));
    RowSet rows = RowSet::load(query, columnTypesOfDriver(m_connection.driverName()));
    // Fetching stops the same way at the last row and on an error, so a set cut short is told
    // apart only by this check.
    if (query.lastError().isValid())
        throw failure(query.lastError());
    return rows;
}

void Query::execute()
{
    reopenIfLost();
    QSqlQuery query(m_connection);
    query.setForwardOnly(true);
    // Only success matters here: a statement that returns rows is accepted and its rows are
    // dropped.
    run(query);
}

} // namespace karvo
