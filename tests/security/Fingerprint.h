/*
 * Reduces the state of the database to a map of short texts, so that two snapshots can be compared
 * key by key. The constructor opens a named connection and enables the role; take() can then run
 * repeatedly and reads everything afresh each time. The queries go through exec(), which looks the
 * connection up by its stored name and turns a failed statement into std::runtime_error. The
 * destructor closes and unregisters the connection. The name is fixed, so one instance should
 * exist at a time.
 */
#pragma once
// A fingerprint of the host database: every table of the seven schemas
// (row count and an md5 over its rows in a fixed order), the catalog of
// those schemas (tables, columns, routines and their source) and the roles
// and memberships. Taken on a connection of its own, as the login with the
// application role enabled (it reads every table but the role password's
// hash, whose table is still covered by the catalog part).

#include "support/TestDatabase.h"

#include <QFile>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <stdexcept>

namespace karvo::test {

class DatabaseFingerprint {
public:
    DatabaseFingerprint() : m_name(QStringLiteral("karvo_test_fingerprint"))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        QString options;
        const QStringList words = TestDatabase::server().split(u' ', Qt::SkipEmptyParts);
        for (const QString &word : words) {
            const QString key = word.section(u'=', 0, 0);
            // Section 1 onwards is all the text after the first equals sign, so "dbname=a=b" gives
            // "a=b". Words with other keys are ignored.
            const QString value = word.section(u'=', 1);
            if (key == QLatin1String("host"))
                db.setHostName(value);
            else if (key == QLatin1String("port"))
                db.setPort(value.toInt());
            else if (key == QLatin1String("dbname"))
                db.setDatabaseName(value);
        }
        db.setUserName(TestDatabase::user());
        db.setPassword(TestDatabase::password());
        if (!db.open())
            throw std::runtime_error("fingerprint connection: " + db.lastError().text().toStdString());
        // take() lists just the tables this session may select from, so the role is enabled before
        // the first list is built.
        exec(QStringLiteral("SELECT karvo.enable_role('%1')").arg(rolePassword()));
    }
    ~DatabaseFingerprint()
    {
        {
            // The inner scope destroys this handle before removeDatabase(), because Qt warns about
            // a connection still in use while a handle to it exists. The false keeps the lookup
            // from opening the connection again.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // A copy would share the connection name, and the first one destroyed would remove the
    // connection under the other.
    DatabaseFingerprint(const DatabaseFingerprint &) = delete;
    DatabaseFingerprint &operator=(const DatabaseFingerprint &) = delete;

    // "schema.table" → "rows md5"; plus "(catalog)", "(routines)", "(roles)".
    QMap<QString, QString> take()
    {
        QMap<QString, QString> result;
        // quote_ident makes the names fit to be put into the FROM clause below; they also become
        // the map's keys.
        QSqlQuery tables = exec(QStringLiteral(
            "SELECT quote_ident(n.nspname) || '.' || quote_ident(c.relname) "
            "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE n.nspname IN ('karvo','karvo_fis','karvo_fin','karvo_mat','karvo_pcp','karvo_pec','karvo_ven') "
            "AND c.relkind IN ('r','p') AND has_table_privilege(c.oid, 'SELECT') ORDER BY 1"));
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        for (const QString &table : names) {
            // Sorting by the row's text makes the hash independent of physical row order. An empty
            // table gives "0 " and the md5 of an empty text, where string_agg alone would give
            // NULL.
            QSqlQuery q = exec(QStringLiteral("SELECT count(*) || ' ' || md5(coalesce(string_agg(t::text, "
                                              "E'\\n' ORDER BY t::text), '')) FROM %1 t")
                                   .arg(table));
            q.next();
            result.insert(table, q.value(0).toString());
        }
        // Reaches beyond the seven schemas: a table or column added in another non-system schema
        // changes it too. The LEFT JOIN keeps relations without columns.
        result.insert(QStringLiteral("(catalog)"),
                      scalar(QStringLiteral(
                          "SELECT md5(string_agg(n.nspname || '.' || c.relname || ':' || c.relkind::text || ':' || "
                          "coalesce(a.attname, '') || ':' || coalesce(format_type(a.atttypid, a.atttypmod), ''), ',' "
                          "ORDER BY 1)) "
                          "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                          "LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                          "WHERE n.nspname NOT IN ('pg_catalog','information_schema','pg_toast') AND n.nspname NOT "
                          "LIKE 'pg_temp%' "
                          "AND n.nspname NOT LIKE 'pg_toast_temp%'")));
        result.insert(QStringLiteral("(routines)"),
                      scalar(QStringLiteral("SELECT md5(string_agg(n.nspname || '.' || p.proname || '(' || "
                                            "pg_get_function_identity_arguments(p.oid) "
                                            "|| ')' || p.prosrc || p.prosecdef::text, ',' ORDER BY 1)) "
                                            "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                            "WHERE n.nspname NOT IN ('pg_catalog','information_schema')")));
        // The coalesce keeps roles that belong to no group; a NULL there would make string_agg
        // skip them. A login in groups a and b reads "x:falsetrue:a,b".
        result.insert(QStringLiteral("(roles)"),
                      scalar(QStringLiteral(
                          "SELECT md5(string_agg(r.rolname || ':' || r.rolsuper::text || r.rolcanlogin::text || ':' || "
                          "coalesce((SELECT string_agg(g.rolname, ',' ORDER BY g.rolname) FROM pg_auth_members m "
                          "JOIN pg_roles g ON g.oid = m.roleid WHERE m.member = r.oid), ''), ';' ORDER BY r.rolname)) "
                          "FROM pg_roles r")));
        return result;
    }

private:
    QString m_name;

    static QString rolePassword()
    {
        QFile file(TestDatabase::settingsFile());
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the cluster's settings file");
        for (const QByteArray &line : file.readAll().split('\n')) {
            // The prefix is 13 characters long, hence mid(13); trimmed() also drops the carriage
            // return of a CRLF file.
            if (line.startsWith("RolePassword="))
                return QString::fromLatin1(line.mid(13).trimmed());
        }
        throw std::runtime_error("no RolePassword in the cluster's settings file");
    }

    QSqlQuery exec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.exec(sql))
            throw std::runtime_error("fingerprint query failed: " + q.lastError().text().toStdString());
        return q;
    }

    QString scalar(const QString &sql)
    {
        QSqlQuery q = exec(sql);
        q.next();
        return q.value(0).toString();
    }
};

} // namespace karvo::test
