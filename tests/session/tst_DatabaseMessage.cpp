// The text a failed statement shows the user, from what the PostgreSQL
// driver reported (texts as the driver writes them after a server stop, a
// session ended by the administrator and an ordinary error).
#include "session/DatabaseMessage.h"

#include <QSqlError>
#include <QTest>

using namespace karvo;

namespace {

// The client library's own three lines, with no severity word and no code. The rows below join it
// to a server line with a newline and append the code in parentheses, which is the shape the
// database text has on arrival.
const QString closedUnexpectedly = QStringLiteral("server closed the connection unexpectedly\n"
                                                  "\tThis probably means the server terminated abnormally\n"
                                                  "\tbefore or while processing the request.");
const QString immediateShutdown = QStringLiteral("WARNING:  terminating connection due to immediate shutdown command");
const QString administratorCommand = QStringLiteral("FATAL:  terminating connection due to administrator command");

} // namespace

class TestDatabaseMessage : public QObject {
    Q_OBJECT
private slots:
    void message_data();
    void message();
};

void TestDatabaseMessage::message_data()
{
    QTest::addColumn<QString>("databaseText");
    QTest::addColumn<QString>("driverText");
    QTest::addColumn<QStringList>("endOfSession");
    QTest::addColumn<QString>("expected");
    const QString driver = QStringLiteral("QPSQL: Unable to create query");
    // The trailing "()" line is an error code left empty because no server reply carried one. The
    // expected text drops that line and puts the warning from the session's list on a line of its
    // own in front.
    QTest::newRow("server stopped at once: its warning first, no empty code")
        << closedUnexpectedly + QStringLiteral("\n()") << driver << QStringList{immediateShutdown}
        << immediateShutdown + u'\n' + closedUnexpectedly;
    QTest::newRow("connection broken without a warning")
        << closedUnexpectedly + QStringLiteral("\n()") << driver << QStringList() << closedUnexpectedly;
    // A filled code such as (57P01) stays at the end; it is the empty pair of parentheses that
    // goes.
    QTest::newRow("session ended by the administrator: as the server wrote it")
        << administratorCommand + u'\n' + closedUnexpectedly + QStringLiteral("\n(57P01)") << driver << QStringList()
        << administratorCommand + u'\n' + closedUnexpectedly + QStringLiteral("\n(57P01)");
    // The list holds the line twice and the error text begins with it as well, yet it must appear
    // once: repeats are dropped within the list and against the error text.
    QTest::newRow("a warning the error repeats shows once")
        << administratorCommand + u'\n' + closedUnexpectedly + QStringLiteral("\n(57P01)") << driver
        << QStringList{administratorCommand, administratorCommand}
        << administratorCommand + u'\n' + closedUnexpectedly + QStringLiteral("\n(57P01)");
    QTest::newRow("ordinary error unchanged")
        << QStringLiteral(
               "ERROR:  relation \"x\" does not exist\nLINE 1: SELECT * FROM x\n                      ^\n(42P01)")
        << driver << QStringList()
        << QStringLiteral(
               "ERROR:  relation \"x\" does not exist\nLINE 1: SELECT * FROM x\n                      ^\n(42P01)");
    // Once the empty code is taken away no text is left, so the message falls back to the driver's
    // text.
    QTest::newRow("nothing from the server: the driver's text")
        << QStringLiteral("()") << driver << QStringList() << driver;
    // Last fallback: with both texts null a fixed Portuguese sentence is shown, so the user does
    // not get an empty message.
    QTest::newRow("nothing at all") << QString() << QString() << QStringList()
                                    << QStringLiteral("Erro desconhecido do banco de dados.");
}

void TestDatabaseMessage::message()
{
    QFETCH(QString, databaseText);
    QFETCH(QString, driverText);
    QFETCH(QStringList, endOfSession);
    QFETCH(QString, expected);
    // QSqlError takes the driver's text first and the database's second, the reverse of the column
    // order above.
    const QSqlError error(driverText, databaseText, QSqlError::StatementError);
    QCOMPARE(databaseMessage(error, endOfSession), expected);
}

QTEST_APPLESS_MAIN(TestDatabaseMessage)
#include "tst_DatabaseMessage.moc"
