// A guarded connection: each kind of handler gets what it asks for (the
// sender, the signal's arguments or nothing), and whatever the handler
// throws stops at the event boundary: an error is shown in the error box, a
// silent abort shows nothing, and nothing reaches the code that emitted.
#include "framework/GuardedConnection.h"
#include "session/Errors.h"
#include "support/MessageRecorder.h"

#include <QTest>

using namespace karvo;

namespace {

class Source : public QObject {
    Q_OBJECT
signals:
    void fired(int value);
};

// A form in the host's manner: its handler takes the object that raised the event.
class Form : public QObject {
public:
    QList<QObject *> senders;
    QList<int> values;
    int calls = 0;
    QString ending; // "", "error" or "abort"

    void SourceFired(QObject *Sender)
    {
        senders << Sender;
        run();
    }
    void run()
    {
        ++calls;
        if (ending == QLatin1String("error"))
            throw Error(QStringLiteral("falhou no tratamento"));
        if (ending == QLatin1String("abort"))
            abortSilently();
    }
};

} // namespace

class TestGuardedConnection : public QObject {
    Q_OBJECT
private slots:
    void handlerKinds_data();
    void handlerKinds();
};

void TestGuardedConnection::handlerKinds_data()
{
    QTest::addColumn<QString>("kind");   // "form", "arguments", "none"
    QTest::addColumn<QString>("ending"); // how the handler ends
    for (const char *kind : {"form", "arguments", "none"})
        for (const char *ending : {"", "error", "abort"})
            QTest::addRow("%s handler, %s", kind, *ending ? ending : "returns") << kind << ending;
}

void TestGuardedConnection::handlerKinds()
{
    QFETCH(QString, kind);
    QFETCH(QString, ending);
    test::MessageRecorder messages;
    Source source;
    Form form;
    form.ending = ending;
    if (kind == QLatin1String("form"))
        connectGuarded(&source, &Source::fired, &form, &Form::SourceFired);
    else if (kind == QLatin1String("arguments"))
        connectGuarded(&source, &Source::fired, &form, [&form](int value) {
            form.values << value;
            form.run();
        });
    else
        connectGuarded(&source, &Source::fired, &form, [&form] { form.run(); });

    emit source.fired(7); // an exception out of the handler would fail the test here
    emit source.fired(8);

    QCOMPARE(form.calls, 2); // a failed handler leaves the connection working
    const QList<QObject *> senders = kind == QLatin1String("form") ? QList<QObject *>{&source, &source}
                                                                   : QList<QObject *>();
    const QList<int> values = kind == QLatin1String("arguments") ? QList<int>{7, 8} : QList<int>();
    QCOMPARE(form.senders, senders);
    QCOMPARE(form.values, values);
    if (ending == QLatin1String("error")) {
        QCOMPARE(messages.count(MessageKind::Error), 2);
        QVERIFY2(messages.lastText().contains(QStringLiteral("falhou no tratamento")), qPrintable(messages.lastText()));
    } else {
        QVERIFY(messages.messages().isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestGuardedConnection)
#include "tst_GuardedConnection.moc"
