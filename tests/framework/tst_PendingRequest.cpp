// The rules of a request that waits for the report's generation: which one
// waits, what drops it, what the status line adds and what runs at the end.
#include "framework/PendingRequest.h"

#include <QTest>

using namespace karvo;
using Kind = PendingRequest::Kind;

Q_DECLARE_METATYPE(PendingRequest::Kind)

class TestPendingRequest : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
};

void TestPendingRequest::rules_data()
{
    // Steps: "last" / "print" asked while the report is generated, "last
    // done" / "print done" asked once it is, "drop" (another paging command,
    // the window closing).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("answers"); // per step: w(aits), r(uns at once), d(ropped one), n(othing to drop)
    QTest::addColumn<Kind>("due");        // what runs at the generation's end
    QTest::newRow("last page waits") << QStringList{"last"} << "w" << Kind::LastPage;
    QTest::newRow("printing waits") << QStringList{"print"} << "w" << Kind::Print;
    QTest::newRow("the last request asked counts") << QStringList{"print", "last"} << "ww" << Kind::LastPage;
    QTest::newRow("and the other way round") << QStringList{"last", "print"} << "ww" << Kind::Print;
    QTest::newRow("a generated report runs it at once") << QStringList{"last done", "print done"} << "rr" << Kind::None;
    QTest::newRow("dropped") << QStringList{"print", "drop"} << "wd" << Kind::None;
    QTest::newRow("dropping with none waiting") << QStringList{"drop"} << "n" << Kind::None;
    QTest::newRow("asked again after a drop") << QStringList{"last", "drop", "print"} << "wdw" << Kind::Print;
    QTest::newRow("dropped twice") << QStringList{"last", "drop", "drop"} << "wdn" << Kind::None;
}

void TestPendingRequest::rules()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, answers);
    QFETCH(Kind, due);
    PendingRequest request;
    QString seen;
    for (const QString &step : steps) {
        if (step == QLatin1String("drop")) {
            seen += request.drop() ? u'd' : u'n';
        } else {
            const Kind kind = step.startsWith(QLatin1String("last")) ? Kind::LastPage : Kind::Print;
            seen += request.ask(kind, !step.endsWith(QLatin1String(" done"))) ? u'w' : u'r';
        }
    }
    QCOMPARE(seen, answers);
    QCOMPARE(request.waiting(), due);
    const QString note = due == Kind::LastPage ? QStringLiteral("Última página: aguardando o fim da geração.")
                         : due == Kind::Print  ? QStringLiteral("Impressão: aguardando o fim da geração.")
                                               : QString();
    QCOMPARE(request.note(), note);
    QCOMPARE(request.take(), due);
    // Taken once: nothing waits and nothing is left to run or to show.
    QCOMPARE(request.take(), Kind::None);
    QCOMPARE(request.note(), QString());
    QVERIFY(!request.drop());
}

QTEST_GUILESS_MAIN(TestPendingRequest)
#include "tst_PendingRequest.moc"
