// The shipping maps printed through Qt's ODBC driver (QODBC over psqlODBC)
// equal, page for page, the maps printed through Qt's PostgreSQL driver
// (QPSQL) from the same database: karvo-host's batch export once per
// driver, over the fixture and over a generated plant, with several filter
// combinations, for version 6 and version 8. Only the emission moment in
// the page footer may differ.
#include "support/PdfText.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using karvo::test::TestDatabase;

namespace {

// A database reached through both drivers: the values file of each.
struct Database {
    QString postgresEnv;
    QString odbcEnv;
};

struct Exported {
    bool written = false;
    QString error;
    QStringList pages;
};

// The values of one KEY=VALUE file of scripts/db (read through
// TestDatabase, which reads the file that KARVO_TEST_ENV names).
QMap<QString, QString> valuesOf(const QString &envFile)
{
    const QByteArray saved = qgetenv("KARVO_TEST_ENV");
    qputenv("KARVO_TEST_ENV", envFile.toLocal8Bit());
    QMap<QString, QString> values = TestDatabase::values();
    qputenv("KARVO_TEST_ENV", saved);
    return values;
}

// The text of each page, with the emission date and time of the footer
// (the moment of each run) taken out.
QStringList pagesOf(const QString &pdf)
{
    static const QRegularExpression moment(QStringLiteral(R"(\d\d/\d\d/\d{4} \d\d:\d\d(:\d\d)?)"));
    QStringList pages = karvo::test::pdfText(pdf).split(u'\f');
    if (!pages.isEmpty() && pages.constLast().trimmed().isEmpty())
        pages.removeLast();
    for (QString &page : pages) {
        QStringList lines = page.split(u'\n');
        for (QString &line : lines) {
            if (line.contains(QStringLiteral("Emissão")))
                line.replace(moment, QStringLiteral("<momento>"));
        }
        page = lines.join(u'\n');
    }
    return pages;
}

Exported exportMap(const QString &envFile, const QString &version, const QStringList &settings, const QString &pdf)
{
    const QMap<QString, QString> v = valuesOf(envFile);
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KARVO_PASSWORD_FILE"), v.value(QStringLiteral("KARVO_PASSWORD_FILE")));
    env.insert(QStringLiteral("KARVO_SETTINGS"), v.value(QStringLiteral("KARVO_SETTINGS")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char *name : {"KARVO_PASSWORD", "KARVO_SQL_DRIVER", "KARVO_SQL_DIALECT"})
        env.remove(QString::fromLatin1(name));
    host.setProcessEnvironment(env);
    QStringList args{QStringLiteral("--module"),  qEnvironmentVariable("KARVO_MODULE"),
                     QStringLiteral("--server"),  v.value(QStringLiteral("KARVO_SERVER")),
                     QStringLiteral("--user"),    v.value(QStringLiteral("KARVO_USER")),
                     QStringLiteral("--company"), v.value(QStringLiteral("KARVO_COMPANY")),
                     QStringLiteral("--export"),  version,
                     QStringLiteral("--pdf"),     pdf};
    for (const QString &s : settings)
        args << QStringLiteral("--set") << s;
    host.start(QStringLiteral(KARVO_HOST_PATH), args);
    Exported result;
    if (!host.waitForFinished(600000)) {
        host.kill();
        host.waitForFinished();
        result.error = QStringLiteral("karvo-host did not finish");
        return result;
    }
    result.written = host.exitStatus() == QProcess::NormalExit && host.exitCode() == 0;
    result.error = QString::fromUtf8(host.readAllStandardError()).trimmed();
    if (result.written)
        result.pages = pagesOf(pdf);
    return result;
}

} // namespace

class TestOdbcMaps : public QObject {
    Q_OBJECT
private slots:
    void sameMapThroughBothDrivers_data();
    void sameMapThroughBothDrivers();
};

void TestOdbcMaps::sameMapThroughBothDrivers_data()
{
    QTest::addColumn<QString>("postgresEnv");
    QTest::addColumn<QString>("odbcEnv");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("settings");

    const QString fixture = qEnvironmentVariable("KARVO_TEST_ENV");
    const QString fixtureOdbc = qEnvironmentVariable("KARVO_ODBC_TEST_ENV");
    const QString plant = qEnvironmentVariable("KARVO_PLANT_TEST_ENV");
    const QString plantOdbc = qEnvironmentVariable("KARVO_PLANT_ODBC_TEST_ENV");
    const QStringList noDates{QStringLiteral("cbFiltrarDataAbate=0"), QStringLiteral("cbFiltrarDataCarregamento=0")};

    // The fixture: its whole map, one quarter type, a packing list, an
    // order, an export qualification, received pieces by their SIF, the
    // loading-time order with the optional columns off, slaughter dates and
    // loading moments.
    for (const QString &version : {QStringLiteral("v6"), QStringLiteral("v8")}) {
        const QString f = QStringLiteral("fixture %1, ").arg(version);
        QTest::newRow(qPrintable(f + "whole map")) << fixture << fixtureOdbc << version << noDates;
        QTest::newRow(qPrintable(f + "family of group 2, no legend"))
            << fixture << fixtureOdbc << version << noDates + QStringList{"edtFamilia=102", "CkB_ExibirLegenda=0"};
        QTest::newRow(qPrintable(f + "packing list 15, order 1"))
            << fixture << fixtureOdbc << version << noDates + QStringList{"edRomaneio=15", "edtPedido=1"};
        QTest::newRow(qPrintable(f + "qualification 1, SIF 2222"))
            << fixture << fixtureOdbc << version << noDates + QStringList{"edtHabilitacao=1", "EdtSIF=2222"};
        QTest::newRow(qPrintable(f + "by loading time, columns off"))
            << fixture << fixtureOdbc << version
            << noDates
                   + QStringList{"RdGOrdenacao=1", "ckbExibirCamara=0", "ckbComformePara=0", "ckbPesoExpedicao=0",
                                 "ckbHorarioExpedicao=0"};
        QTest::newRow(qPrintable(f + "slaughter dates"))
            << fixture << fixtureOdbc << version
            << QStringList{"cbFiltrarDataCarregamento=0", "cbFiltrarDataAbate=1", "cxDateEditDataAbate=02/03/2026",
                           "cxDateEditDataAbateFinal=03/03/2026"};
        QTest::newRow(qPrintable(f + "loading moments"))
            << fixture << fixtureOdbc << version
            << QStringList{"cbFiltrarDataAbate=0", "cbFiltrarDataCarregamento=1",
                           "cxDtCarregamentoInicial=04/03/2026 06:05:00", "cxDtCarregamentoFinal=05/03/2026 23:00:00"};
    }
    QTest::newRow("fixture v8, not broken by order, with an observation")
        << fixture << fixtureOdbc << QStringLiteral("v8")
        << noDates + QStringList{"ckbQuebrarPorPedido=0", "edtObservacao=Carga conferida\\nDoca 2"};

    // The generated plant: the whole period, a day by its slaughter date,
    // loading moments and an export qualification.
    for (const QString &version : {QStringLiteral("v6"), QStringLiteral("v8")}) {
        const QString p = QStringLiteral("plant %1, ").arg(version);
        QTest::newRow(qPrintable(p + "whole period")) << plant << plantOdbc << version << noDates;
        QTest::newRow(qPrintable(p + "one slaughter day"))
            << plant << plantOdbc << version
            << QStringList{"cbFiltrarDataCarregamento=0", "cbFiltrarDataAbate=1", "cxDateEditDataAbate=06/01/2026",
                           "cxDateEditDataAbateFinal=06/01/2026"};
        QTest::newRow(qPrintable(p + "loading moments, by loading time"))
            << plant << plantOdbc << version
            << QStringList{"cbFiltrarDataAbate=0", "cbFiltrarDataCarregamento=1",
                           "cxDtCarregamentoInicial=05/01/2026 00:00:00", "cxDtCarregamentoFinal=07/01/2026 12:00:00",
                           "RdGOrdenacao=1"};
    }
}

void TestOdbcMaps::sameMapThroughBothDrivers()
{
    QFETCH(QString, postgresEnv);
    QFETCH(QString, odbcEnv);
    QFETCH(QString, version);
    QFETCH(QStringList, settings);
    QVERIFY2(!postgresEnv.isEmpty() && !odbcEnv.isEmpty(), "run through ctest: the cluster values are missing");
    // The second run really goes through QODBC with the PostgreSQL statements.
    const QSettings odbcSettings(valuesOf(odbcEnv).value(QStringLiteral("KARVO_SETTINGS")), QSettings::IniFormat);
    QCOMPARE(odbcSettings.value(QStringLiteral("Database/Driver")).toString(), QStringLiteral("QODBC"));
    QCOMPARE(odbcSettings.value(QStringLiteral("Database/Dialect")).toString(), QStringLiteral("postgres"));

    QTemporaryDir dir;
    const Exported postgres = exportMap(postgresEnv, version, settings, dir.filePath(QStringLiteral("qpsql.pdf")));
    const Exported odbc = exportMap(odbcEnv, version, settings, dir.filePath(QStringLiteral("qodbc.pdf")));
    // A filter set may leave no rows: then both refuse with the same words.
    QCOMPARE(odbc.written, postgres.written);
    if (!postgres.written) {
        QCOMPARE(odbc.error, postgres.error);
        QVERIFY2(postgres.error.contains(QStringLiteral("Não foi encontrado dados")), qPrintable(postgres.error));
        return;
    }
    QVERIFY(!postgres.pages.isEmpty());
    QCOMPARE(odbc.pages.size(), postgres.pages.size());
    qInfo("%lld pages", qlonglong(postgres.pages.size()));
    for (qsizetype i = 0; i < postgres.pages.size(); ++i) {
        if (odbc.pages.at(i) == postgres.pages.at(i))
            continue;
        const QStringList a = postgres.pages.at(i).split(u'\n');
        const QStringList b = odbc.pages.at(i).split(u'\n');
        qsizetype line = 0;
        while (line < a.size() && line < b.size() && a.at(line) == b.at(line))
            ++line;
        QFAIL(qPrintable(QStringLiteral("page %1, line %2 differs:\n QPSQL: %3\n QODBC: %4")
                             .arg(i + 1)
                             .arg(line + 1)
                             .arg(a.value(line), b.value(line))));
    }
}

QTEST_GUILESS_MAIN(TestOdbcMaps)
#include "tst_OdbcMaps.moc"
