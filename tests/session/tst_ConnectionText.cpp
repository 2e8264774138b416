// The host's connection text and what "SERVER NAME" gives each driver.
#include "session/ConnectionText.h"
#include "session/Errors.h"

#include <QSqlDatabase>
#include <QTest>

using namespace karvo;

// Checks how the connection text is split into keys and values, how a SERVER NAME becomes a
// connection target, and how secrets are kept out of error texts. The PostgreSQL cases go through
// parsePostgresTarget and applyServerName, which fills a QSqlDatabase; the Oracle and ODBC cases
// use serverTarget with its flag set, which takes the text whole as the database name. A bad
// target or one with a secret must throw Error. No case opens a connection, so no server is
// needed.
class TestConnectionText : public QObject {
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void postgresTarget();
    void postgresTargetErrors_data();
    void postgresTargetErrors();
    void oracleTakesTheWholeText();
    void secretInServerNameIsRefusedUnquoted_data();
    void secretInServerNameIsRefusedUnquoted();
    void secretsAreMaskedInMessages_data();
    void secretsAreMaskedInMessages();
};

void TestConnectionText::values_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // One text serves two rows: it has a value with an "=" inside and one with a comma, and both
    // must come back whole.
    const QString crlf = QStringLiteral("SERVER NAME=srv\r\nUSER NAME=u\r\nPASSWORD=p=q\r\nDEFAULT COMPANY=12,0\r\n");
    QTest::newRow("CR LF") << crlf << "DEFAULT COMPANY"
                           << "12,0";
    // The line is cut at its first "=", so "PASSWORD=p=q" gives "p=q"; a password may contain the
    // sign.
    QTest::newRow("value keeps later equals") << crlf << "PASSWORD"
                                              << "p=q";
    QTest::newRow("LF only") << "SERVER NAME=a\nUSER NAME=b"
                             << "USER NAME"
                             << "b";
    QTest::newRow("CR only") << "SERVER NAME=a\rUSER NAME=b\r"
                             << "USER NAME"
                             << "b";
    // Several breaks in a row, of different kinds, must not hide the line that follows them.
    QTest::newRow("mixed breaks, no empty lines in between") << "A=1\r\n\rB=2\n\nC=3"
                                                             << "C"
                                                             << "3";
    // Keys are compared without regard to case.
    QTest::newRow("lower-case key") << "server name=x\r\n"
                                    << "SERVER NAME"
                                    << "x";
    // The blank belongs to the key: "USER NAME " is not "USER NAME". Neither keys nor values are
    // trimmed, as the next rows show too.
    QTest::newRow("blank before equals does not match") << "USER NAME =u\r\n"
                                                        << "USER NAME"
                                                        << "";
    QTest::newRow("blank before name does not match") << " USER NAME=u\r\n"
                                                      << "USER NAME"
                                                      << "";
    QTest::newRow("value not trimmed") << "USER NAME= u \r\n"
                                       << "USER NAME"
                                       << " u ";
    // A missing key and an empty value both give an empty string, so a caller of value() cannot
    // tell them apart.
    QTest::newRow("missing key") << "USER NAME=u"
                                 << "DEFAULT COMPANY"
                                 << "";
    QTest::newRow("empty value") << "DEFAULT COMPANY="
                                 << "DEFAULT COMPANY"
                                 << "";
    // With a duplicate key the later line is ignored.
    QTest::newRow("first line wins") << "USER NAME=a\nUSER NAME=b"
                                     << "USER NAME"
                                     << "a";
    QTest::newRow("prefix is not the key") << "USER NAMES=a"
                                           << "USER NAME"
                                           << "";
    // The bare "USER NAME" does not count as a first match with an empty value; the search goes on
    // to the next line.
    QTest::newRow("line without equals ignored") << "USER NAME\nUSER NAME=z"
                                                 << "USER NAME"
                                                 << "z";
}

void TestConnectionText::values()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(ConnectionText(text).value(key), value);
}

void TestConnectionText::postgresTarget()
{
    // Several blanks between pairs, blanks around "=" and a quoted value with a blank inside are
    // all accepted, and the quotes are taken off.
    const auto target = parsePostgresTarget(
        QStringLiteral("host=/tmp/sock  port = 5433 dbname='my db' sslmode=disable"));
    QCOMPARE(target.value("host"), QStringLiteral("/tmp/sock"));
    QCOMPARE(target.value("port"), QStringLiteral("5433"));
    QCOMPARE(target.value("dbname"), QStringLiteral("my db"));

    // A connection name of its own keeps the default connection of the process untouched.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("target"));
    applyServerName(db, QStringLiteral("host=/tmp/sock port=5433 dbname=karvo sslmode=disable"));
    QCOMPARE(db.hostName(), QStringLiteral("/tmp/sock"));
    QCOMPARE(db.port(), 5433);
    QCOMPARE(db.databaseName(), QStringLiteral("karvo"));
    // What has no setter of its own in QSqlDatabase goes into the options, in quotes. A timeout of
    // 5 seconds is added because the text gives none.
    QCOMPARE(db.connectOptions(), QStringLiteral("sslmode='disable';connect_timeout=5"));
    // Applied to the same object again: the options are replaced, not added to, so sslmode is
    // gone, and the text's own timeout of 2 takes the place of the 5.
    applyServerName(db, QStringLiteral("dbname=karvo connect_timeout=2"));
    QCOMPARE(db.connectOptions(), QStringLiteral("connect_timeout='2'"));
    // The handle has to be let go first; removeDatabase warns about a connection that is still in
    // use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("target"));
}

void TestConnectionText::postgresTargetErrors_data()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("empty") << "";
    QTest::newRow("no keyword") << "karvo";
    QTest::newRow("unclosed quote") << "dbname='karvo";
    QTest::newRow("bad port") << "port=abc";
    QTest::newRow("password in target") << "dbname=k password=x";
    // QSqlDatabase separates its connect options with semicolons, so one inside a value could
    // start another option.
    QTest::newRow("semicolon in option") << "dbname=k application_name=a;b";
    // Here the semicolon sits in front of the keyword, which is read as ";user" and must be
    // refused.
    QTest::newRow("option smuggled in a keyword") << "host=db ;user=postgres";
    QTest::newRow("oracle descriptor") << "(DESCRIPTION=(ADDRESS=(HOST=db)))";
    // To the PostgreSQL reading this is a word without "=", the same case as "karvo" above.
    QTest::newRow("oracle service name") << "KARVO";
}

void TestConnectionText::postgresTargetErrors()
{
    QFETCH(QString, server);
    // Added and removed again for each row, so that the next row can use the same name.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bad"));
    try {
        applyServerName(db, server);
        QFAIL("the target was accepted");
    } catch (const Error &e) {
        // Whatever is wrong, the text says which setting selects an Oracle driver.
        QVERIFY2(e.text().contains(QStringLiteral("Database/Driver"))
                     && e.text().contains(QStringLiteral("KARVO_SQL_DRIVER"))
                     && e.text().contains(QStringLiteral("QOCI")),
                 qPrintable(e.text()));
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bad"));
}

void TestConnectionText::oracleTakesTheWholeText()
{
    // An empty name is refused for every driver, not left to its defaults.
    QVERIFY_THROWS_EXCEPTION(Error, serverTarget(QStringLiteral(" "), true));
    const QString descriptor = QStringLiteral("(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=h)(PORT=1521))"
                                              "(CONNECT_DATA=(SERVICE_NAME=KARVO)))");
    // The descriptor is full of "=" and parentheses, which the PostgreSQL reading refuses. With
    // the flag set it is not taken apart: host and options stay empty, and the port stays -1, Qt's
    // value for a port that is not set.
    const ServerTarget target = serverTarget(descriptor, true);
    QCOMPARE(target.databaseName, descriptor);
    QCOMPARE(target.hostName, QString());
    QCOMPARE(target.port, -1);
    QCOMPARE(target.connectOptions, QString());
}

void TestConnectionText::secretInServerNameIsRefusedUnquoted_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("asDatabaseName"); // Oracle and ODBC take the text whole
    QTest::addColumn<QString>("secret");
    QTest::newRow("libpq sslpassword") << "host=db dbname=karvo sslpassword=Leak3dSSL" << false << "Leak3dSSL";
    QTest::newRow("libpq password, quoted") << "dbname=karvo password='Top Secret1'" << false << "Top Secret1";
    // There is no blank before PASSWORD, so to libpq it would be part of the dbname value; the
    // check has to find it inside a value.
    QTest::newRow("glued to the database name") << "dbname=karvo;PASSWORD=TopSecret1" << false << "TopSecret1";
    QTest::newRow("ODBC PWD") << "DSN=karvo;UID=u;PWD=TopSecret1" << true << "TopSecret1";
    // The braces allow a semicolon within the password, so the secret does not end at "Top".
    QTest::newRow("ODBC PASSWORD in braces") << "DRIVER={PostgreSQL};PASSWORD={Top;Secret1}" << true << "Top;Secret1";
    QTest::newRow("after an Oracle service name") << "KARVO;PASSWORD=TopSecret1" << true << "TopSecret1";
}

void TestConnectionText::secretInServerNameIsRefusedUnquoted()
{
    QFETCH(QString, server);
    QFETCH(bool, asDatabaseName);
    QFETCH(QString, secret);
    try {
        serverTarget(server, asDatabaseName);
        QFAIL("a SERVER NAME with a secret was accepted");
    } catch (const Error &e) {
        // The refusal must not repeat the secret, yet it has to tell the user what is wrong: the
        // word PASSWORD is expected even for the row that only wrote PWD.
        QVERIFY2(!e.text().contains(secret), qPrintable(e.text()));
        QVERIFY2(e.text().contains(QStringLiteral("PASSWORD")), qPrintable(e.text()));
    }
}

void TestConnectionText::secretsAreMaskedInMessages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    // The mask ends before the closing quote of the driver's message, so the rest of the sentence
    // stays readable.
    QTest::newRow("driver quoting a database name") << R"(database "karvo;PASSWORD=TopSecret1" does not exist)"
                                                    << R"(database "karvo;PASSWORD=***" does not exist)";
    // The quotes and the blank between them belong to the value; stopping at the blank would leave
    // "b'" in the message.
    QTest::newRow("quoted libpq value") << "host=db sslpassword='a b' port=5"
                                        << "host=db sslpassword=*** port=5";
    // The same for braces: the semicolon inside is part of the value, the one after them ends it.
    QTest::newRow("ODBC braces") << "PWD={x;y};UID=u"
                                 << "PWD=***;UID=u";
    // The blanks are kept as written; just the value is replaced.
    QTest::newRow("blanks around =") << "Password = abc"
                                     << "Password = ***";
    // "password" in the middle of a longer key is no secret key, while sslpassword above is one.
    QTest::newRow("no secret") << "host=db user_password_hint=abc"
                               << "host=db user_password_hint=abc";
}

void TestConnectionText::secretsAreMaskedInMessages()
{
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(maskSecrets(text), masked);
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestConnectionText)
#include "tst_ConnectionText.moc"
