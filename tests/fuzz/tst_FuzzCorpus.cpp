// Every input kept in fuzz/corpus/<target>/ (seeds and inputs that once
// broke a property) goes through the same check as in its fuzz target.

#include "checks/FuzzChecks.h"

#include "reporting/LayoutLoader.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

QString fuzzDir() { return qEnvironmentVariable("KARVO_SOURCE_DIR") + QStringLiteral("/fuzz"); }

QString layoutDir() { return fuzzDir() + QStringLiteral("/layouts"); }

const QStringList kTargets{QStringLiteral("connection_text"), QStringLiteral("marker"), QStringLiteral("numedit"),
                           QStringLiteral("layout")};

QFileInfoList corpusFiles(const QString &target)
{
    return QDir(fuzzDir() + QStringLiteral("/corpus/") + target).entryInfoList(QDir::Files, QDir::Name);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

} // namespace

class TestFuzzCorpus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("KARVO_SOURCE_DIR"), "KARVO_SOURCE_DIR is not set");
        m_numEdit = std::make_unique<karvo::fuzz::NumEditChecker>();
    }
    void cleanupTestCase() { m_numEdit.reset(); }

    // Each target has a corpus to replay, so a moved folder cannot make
    // the replay pass on nothing.
    void everyTargetHasCorpus_data()
    {
        QTest::addColumn<QString>("target");
        for (const QString &target : kTargets)
            QTest::newRow(qPrintable(target)) << target;
    }
    void everyTargetHasCorpus()
    {
        QFETCH(QString, target);
        QVERIFY2(!corpusFiles(target).isEmpty(), qPrintable(target));
    }

    // The base layouts the layout corpus extends must load themselves,
    // or every input that extends them would only test the error path.
    void layoutFixturesLoad_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("base") << QStringLiteral("base.json");
        QTest::newRow("middle") << QStringLiteral("middle.json");
    }
    void layoutFixturesLoad()
    {
        QFETCH(QString, file);
        const QByteArray json = readAll(layoutDir() + u'/' + file);
        QCOMPARE(karvo::fuzz::checkLayout(json, layoutDir()), QString());
        // checkLayout accepts a LayoutError too; these must load.
        QString failure;
        try {
            karvo::reporting::LayoutLoader::loadJson(json, file, layoutDir());
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        QCOMPARE(failure, QString());
    }

    void corpus_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        for (const QString &target : kTargets)
            for (const QFileInfo &file : corpusFiles(target))
                QTest::newRow(qPrintable(target + u'/' + file.fileName())) << target << file.filePath();
    }
    void corpus()
    {
        QFETCH(QString, target);
        QFETCH(QString, path);
        const QByteArray data = readAll(path);
        QString failure;
        if (target == QLatin1String("connection_text"))
            failure = karvo::fuzz::checkConnectionText(data);
        else if (target == QLatin1String("marker"))
            failure = karvo::fuzz::checkMarkerReplacement(data);
        else if (target == QLatin1String("numedit"))
            failure = m_numEdit->check(data);
        else if (target == QLatin1String("layout"))
            failure = karvo::fuzz::checkLayout(data, layoutDir());
        else
            QFAIL(qPrintable(QStringLiteral("no check for the target %1").arg(target)));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

private:
    std::unique_ptr<karvo::fuzz::NumEditChecker> m_numEdit;
};

QTEST_MAIN(TestFuzzCorpus)
#include "tst_FuzzCorpus.moc"
