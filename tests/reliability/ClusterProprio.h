#pragma once
// A PostgreSQL cluster of the fault tests' own (scripts/db --dir), which
// they stop and start while the module runs; the shared test cluster is
// never touched. The superuser's psql marks statements that must wait (a
// row-level policy whose function sleeps while the running statement's
// text holds a chosen fragment), ends sessions and reads pg_stat_activity.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <stdexcept>
#include <unistd.h>

namespace falhas {

class ClusterProprio {
public:
    // The QODBC run has a cluster of its own, so both runs may go at once.
    explicit ClusterProprio(const QString &nome)
        : m_dir(QDir(qEnvironmentVariable("KARVO_BINARY_DIR"))
                    .filePath(QStringLiteral("reliability/") + nome + (odbc() ? QStringLiteral("_odbc") : QString())))
    {
    }

    // Starts (creating it the first time) and points the test support's
    // database values at it: QPSQL's, or QODBC's over psqlODBC when
    // KARVO_FALHAS_ODBC is set. The superuser's psql always takes libpq's.
    void inicia()
    {
        QDir().mkpath(m_dir);
        QByteArray saida = db({QStringLiteral("start"), QStringLiteral("--fixture")});
        lerServidor(saida);
        if (odbc())
            saida = db({QStringLiteral("start"), QStringLiteral("--fixture"), QStringLiteral("--odbc")});
        const QString arquivo = m_dir + QStringLiteral("/connection.env");
        QFile env(arquivo);
        if (!env.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write the cluster's connection values");
        env.write(saida);
        env.close();
        qputenv("KARVO_TEST_ENV", arquivo.toLocal8Bit());
    }

    // Whether the module runs through QODBC here.
    static bool odbc() { return qEnvironmentVariableIsSet("KARVO_FALHAS_ODBC"); }

    void para() { db({QStringLiteral("stop")}); }

    // Stops the server without waiting for its sessions (an immediate
    // shutdown, as a machine going down): every session is warned why,
    // then its connection is cut.
    void paraImediatamente() const
    {
        QString run = m_dir;
        QFile runtime(m_dir + QStringLiteral("/runtime"));
        if (runtime.open(QIODevice::ReadOnly))
            run = QString::fromLocal8Bit(runtime.readAll()).trimmed();
        QStringList args{QStringLiteral("/usr/lib/postgresql/15/bin/pg_ctl"),
                         QStringLiteral("-D"),
                         run + QStringLiteral("/data"),
                         QStringLiteral("-m"),
                         QStringLiteral("immediate"),
                         QStringLiteral("-w"),
                         QStringLiteral("stop")};
        QProcess p;
        if (::geteuid() == 0) {
            p.start(QStringLiteral("runuser"),
                    QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + args);
        } else {
            p.start(args.takeFirst(), args);
        }
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            throw std::runtime_error(("pg_ctl stop failed: " + p.readAllStandardError()).toStdString());
    }

    // Runs SQL as the cluster's superuser; the unaligned output, trimmed.
    QString sql(const QString &texto) const
    {
        QProcess p;
        QStringList args{QStringLiteral("-X"),
                         QStringLiteral("-q"),
                         QStringLiteral("-At"),
                         QStringLiteral("-v"),
                         QStringLiteral("ON_ERROR_STOP=1"),
                         QStringLiteral("-d"),
                         m_servidor,
                         QStringLiteral("-c"),
                         texto};
        if (::geteuid() == 0) {
            args.prepend(QStringLiteral("/usr/lib/postgresql/15/bin/psql"));
            args.prepend(QStringLiteral("--"));
            args.prepend(QStringLiteral("postgres"));
            args.prepend(QStringLiteral("-u"));
            p.start(QStringLiteral("runuser"), args);
        } else {
            p.start(QStringLiteral("/usr/lib/postgresql/15/bin/psql"), args);
        }
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            throw std::runtime_error(("psql failed: " + p.readAllStandardError()).toStdString());
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // The policy that makes a statement wait: every row of
    // karvo_pec.destino_abate (read by the report and the legend) asks
    // karvo_teste.espera(), which sleeps while the statement's text holds a
    // fragment of karvo_teste.pausa.
    void instalaEspera() const
    {
        derrubaSessoes(); // a session of a killed run may still sleep
        sql(QStringLiteral("CREATE SCHEMA IF NOT EXISTS karvo_teste;"
                           "CREATE TABLE IF NOT EXISTS karvo_teste.pausa (trecho text NOT NULL);"
                           "TRUNCATE karvo_teste.pausa;"
                           "CREATE OR REPLACE FUNCTION karvo_teste.espera() RETURNS boolean LANGUAGE plpgsql "
                           "SECURITY DEFINER SET search_path = pg_catalog AS $$ "
                           "DECLARE texto text := current_query(); nome text; BEGIN "
                           // The driver runs bound statements as EXECUTE of a prepared one.
                           "nome := substring(texto from '^\\s*EXECUTE\\s+(\\w+)'); "
                           "IF nome IS NOT NULL THEN "
                           "SELECT statement INTO texto FROM pg_prepared_statements WHERE name = nome; END IF; "
                           "IF EXISTS (SELECT 1 FROM karvo_teste.pausa p WHERE strpos(texto, p.trecho) > 0) THEN "
                           "PERFORM pg_sleep(60); END IF; RETURN true; END $$;"
                           "GRANT USAGE ON SCHEMA karvo_teste TO karvo_user;"
                           "GRANT EXECUTE ON FUNCTION karvo_teste.espera() TO karvo_user;"
                           "ALTER TABLE karvo_pec.destino_abate ENABLE ROW LEVEL SECURITY;"
                           "DROP POLICY IF EXISTS espera ON karvo_pec.destino_abate;"
                           "CREATE POLICY espera ON karvo_pec.destino_abate USING (karvo_teste.espera());"));
    }

    void pausa(const QString &trecho) const
    {
        sql(QStringLiteral("TRUNCATE karvo_teste.pausa; INSERT INTO karvo_teste.pausa VALUES ('%1')").arg(trecho));
    }
    void liberaPausa() const { sql(QStringLiteral("TRUNCATE karvo_teste.pausa")); }

    // Sessions of the module's login that sleep in karvo_teste.espera().
    int esperando() const
    {
        return sql(QStringLiteral("SELECT count(*) FROM pg_stat_activity "
                                  "WHERE usename = 'karvo_app' AND wait_event = 'PgSleep'"))
            .toInt();
    }

    // Ends every session of the module's login (a dropped network).
    void derrubaSessoes() const
    {
        sql(QStringLiteral(
            "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE usename = 'karvo_app'"));
    }

    int sessoes() const
    {
        return sql(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = 'karvo_app'")).toInt();
    }

private:
    void lerServidor(const QByteArray &saida)
    {
        for (const QByteArray &linha : saida.split('\n')) {
            if (linha.startsWith("KARVO_SERVER="))
                m_servidor = QString::fromUtf8(linha.mid(13));
        }
        if (m_servidor.startsWith(u'\''))
            m_servidor = m_servidor.mid(1, m_servidor.size() - 2);
    }

    QByteArray db(const QStringList &args) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(qEnvironmentVariable("KARVO_SOURCE_DIR") + QStringLiteral("/scripts/db"),
                args + QStringList{QStringLiteral("--dir"), m_dir});
        if (!p.waitForFinished(300000) || p.exitCode() != 0)
            throw std::runtime_error(("scripts/db failed: " + p.readAllStandardError()).toStdString());
        return p.readAllStandardOutput();
    }

    QString m_dir;
    QString m_servidor;
};

} // namespace falhas
