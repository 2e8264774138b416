// The session's query workers on a cluster of this test's own: a worker
// keeps its connection from one query to the next, opens a new one when
// the session's set-up changed or the server ended the kept one, is not
// held up by a failed or cancelled query, and the session's end stops
// them with a statement running and leaves no connection behind.
#include "ClusterProprio.h"

#include "session/BackgroundQuery.h"
#include "session/Errors.h"
#include "session/Global_Library.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QTest>

#include <memory>

using namespace karvo;
using karvo::test::TestDatabase;

namespace {

// Read by the pausing policy of the cluster; the comment marks the
// statement that must wait.
const QString lenta = QStringLiteral("SELECT count(*) FROM karvo_pec.destino_abate /* consulta_lenta */");
const QString trechoLento = QStringLiteral("consulta_lenta");

Query consulta(const QString &sql)
{
    Query q;
    q.setSql(sql);
    return q;
}

// Runs `sql` on a worker and waits for its first cell.
QString celula(const QString &sql)
{
    BackgroundQuery q(consulta(sql));
    q.start();
    return q.takeResult().text(0, 0);
}

QString pidDoTrabalhador() { return celula(QStringLiteral("SELECT pg_backend_pid()")); }
QString empresaDoTrabalhador() { return celula(QStringLiteral("SELECT karvo.pkg_karvo_get_empresa()")); }

QStringList conexoesDeTrabalho()
{
    return QSqlDatabase::connectionNames().filter(QStringLiteral("karvo_r14.trabalho."));
}

bool esperaAte(const std::function<bool()> &condicao, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!condicao()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(50);
    }
    return true;
}

TGlobal_Library *novaSessao()
{
    auto *sessao = new TGlobal_Library(ModuleSettings::load());
    Global_Library = sessao;
    sessao->setConnectionParams(TestDatabase::server(), TestDatabase::user(), TestDatabase::password(),
                                TestDatabase::company());
    sessao->openDBXConnection();
    return sessao;
}

} // namespace

class TestTrabalhadores : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void reusaAConexaoEntreConsultas();
    void duasConsultasLadoALado();
    void proximaConsultaDepoisDe_data();
    void proximaConsultaDepoisDe();
    void empresaTrocadaEntreConsultas();
    void fimDaSessaoComConsultaRodando();

private:
    falhas::ClusterProprio m_cluster{QStringLiteral("trabalhadores")};
    TGlobal_Library *m_sessao = nullptr;
    bool m_parado = false;
};

void TestTrabalhadores::initTestCase()
{
    m_cluster.inicia();
    m_cluster.instalaEspera();
    TestDatabase::useClusterSettings();
}

void TestTrabalhadores::cleanupTestCase() { m_cluster.para(); }

void TestTrabalhadores::init() { m_sessao = novaSessao(); }

void TestTrabalhadores::cleanup()
{
    m_cluster.liberaPausa();
    if (m_parado) {
        m_cluster.inicia();
        m_parado = false;
    }
    Global_Library = nullptr;
    delete m_sessao;
    m_sessao = nullptr;
}

// Queries one after the other run on one thread and one server session.
void TestTrabalhadores::reusaAConexaoEntreConsultas()
{
    const QString primeiro = pidDoTrabalhador();
    QVERIFY(!primeiro.isEmpty());
    for (int i = 0; i < 3; ++i)
        QCOMPARE(pidDoTrabalhador(), primeiro);
    QCOMPARE(m_sessao->trabalhadores().threadCount(), 1);
}

// A query waits on the server while another one starts: the second gets a
// worker of its own and ends first; the two workers serve the next pair.
void TestTrabalhadores::duasConsultasLadoALado()
{
    m_cluster.pausa(trechoLento);
    for (int vez = 0; vez < 2; ++vez) {
        BackgroundQuery lentaQ(consulta(lenta));
        lentaQ.start();
        QVERIFY(esperaAte([&] { return m_cluster.esperando() == 1; }));
        BackgroundQuery rapida(consulta(QStringLiteral("SELECT 1")));
        rapida.start();
        QVERIFY(esperaAte([&] { return rapida.isFinished(); }));
        QCOMPARE(rapida.takeResult().text(0, 0), QStringLiteral("1"));
        QVERIFY(!lentaQ.isFinished());
        lentaQ.cancel();
        QVERIFY_THROWS_EXCEPTION(QueryCancelled, lentaQ.takeResult());
    }
    QCOMPARE(m_sessao->trabalhadores().threadCount(), 2);
}

void TestTrabalhadores::proximaConsultaDepoisDe_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("erro do comando") << QStringLiteral("erro");
    QTest::newRow("consulta cancelada") << QStringLiteral("cancelada");
    QTest::newRow("sessão derrubada ociosa") << QStringLiteral("derrubada");
    QTest::newRow("servidor reiniciado ocioso") << QStringLiteral("reiniciado");
}

// Whatever happened to the worker's last query or to its connection, the
// next query on it gets its rows, with the session's set-up.
void TestTrabalhadores::proximaConsultaDepoisDe()
{
    QFETCH(QString, caso);
    QCOMPARE(empresaDoTrabalhador(), QStringLiteral("1"));
    if (caso == QStringLiteral("erro")) {
        QVERIFY_THROWS_EXCEPTION(DatabaseError, celula(QStringLiteral("SELECT * FROM karvo_teste.nao_existe")));
    } else if (caso == QStringLiteral("cancelada")) {
        m_cluster.pausa(trechoLento);
        BackgroundQuery q(consulta(lenta));
        q.start();
        QVERIFY(esperaAte([&] { return m_cluster.esperando() == 1; }));
        q.cancel();
        QVERIFY_THROWS_EXCEPTION(QueryCancelled, q.takeResult());
        m_cluster.liberaPausa();
    } else if (caso == QStringLiteral("derrubada")) {
        m_cluster.derrubaSessoes();
    } else {
        m_cluster.para();
        m_parado = true;
        m_cluster.inicia();
        m_parado = false;
    }
    QCOMPARE(celula(lenta).toInt() > 0, true);
    QCOMPARE(empresaDoTrabalhador(), QStringLiteral("1"));
    QCOMPARE(m_sessao->trabalhadores().threadCount(), 1);
}

// The company the session holds when the query starts, not the one the
// worker's connection was opened with.
void TestTrabalhadores::empresaTrocadaEntreConsultas()
{
    QCOMPARE(empresaDoTrabalhador(), QStringLiteral("1"));
    m_sessao->SetEmpresa(2);
    QCOMPARE(empresaDoTrabalhador(), QStringLiteral("2"));
    m_sessao->SetEmpresa(1);
    QCOMPARE(empresaDoTrabalhador(), QStringLiteral("1"));
}

// LibExit with a statement running: its query is cancelled, the session's
// end waits for the worker and closes its connection in its thread, the
// server keeps no session of the module; a new session runs queries.
void TestTrabalhadores::fimDaSessaoComConsultaRodando()
{
    QVERIFY(!pidDoTrabalhador().isEmpty());
    m_cluster.pausa(trechoLento);
    {
        BackgroundQuery q(consulta(lenta));
        q.start();
        QVERIFY(esperaAte([&] { return m_cluster.esperando() == 1; }));
        BackgroundQuery::cancelAll();
        QElapsedTimer t;
        t.start();
        Global_Library = nullptr;
        delete std::exchange(m_sessao, nullptr);
        QVERIFY(t.elapsed() < 10000);
        QVERIFY(q.isFinished());
        QVERIFY_THROWS_EXCEPTION(QueryCancelled, q.takeResult());
    }
    QCOMPARE(conexoesDeTrabalho(), QStringList());
    QVERIFY(esperaAte([&] { return m_cluster.sessoes() == 0; }));

    m_cluster.liberaPausa();
    m_sessao = novaSessao();
    QCOMPARE(empresaDoTrabalhador(), QStringLiteral("1"));
}

QTEST_MAIN(TestTrabalhadores)
#include "tst_trabalhadores.moc"
