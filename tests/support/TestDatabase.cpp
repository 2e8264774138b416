/*
 * Gives tests the connection details of the private PostgreSQL cluster, in the forms they need:
 * single values, a connection text, and the environment and arguments for a host process. All of
 * it rests on values(), which reads the file named by KARVO_TEST_ENV anew on each call. That
 * variable must be set first; without it, or without a KARVO_SERVER line in the file, a
 * std::runtime_error is thrown.
 */
#include "support/TestDatabase.h"

#include <QFile>
#include <QTextStream>
#include <stdexcept>

namespace karvo::test {

namespace {
// The values are shell words: text in single quotes is literal, \' outside
// quotes is a quote.
QString shellUnquote(const QString &word)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word.at(i);
        // The quotes only switch the state and are not copied. 'it'\''s' gives it's: the first
        // pair yields it, the escaped quote is taken literally, and the second pair yields s.
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u'\\' && i + 1 < word.size())
            out += word.at(++i);
        else
            out += c;
    }
    return out;
}
} // namespace

QMap<QString, QString> TestDatabase::values()
{
    const QByteArray path = qgetenv("KARVO_TEST_ENV");
    if (path.isEmpty())
        throw std::runtime_error("KARVO_TEST_ENV is not set: run database tests through ctest, "
                                 "which starts the private PostgreSQL cluster first");
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read the test database values from " + path.toStdString());
    QMap<QString, QString> result;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype eq = line.indexOf(u'=');
        // Splits at the first equals sign, so a value may contain more of them. Lines without one,
        // or with nothing before it, are skipped; a repeated name keeps its last value.
        if (eq > 0)
            result.insert(line.left(eq), shellUnquote(line.mid(eq + 1)));
    }
    if (!result.contains(QStringLiteral("KARVO_SERVER")))
        throw std::runtime_error("the test database values in " + path.toStdString()
                                 + " have no KARVO_SERVER line: did scripts/db start fail?");
    return result;
}

QString TestDatabase::server() { return values().value(QStringLiteral("KARVO_SERVER")); }
QString TestDatabase::user() { return values().value(QStringLiteral("KARVO_USER")); }
QString TestDatabase::company() { return values().value(QStringLiteral("KARVO_COMPANY")); }
QString TestDatabase::settingsFile() { return values().value(QStringLiteral("KARVO_SETTINGS")); }

QString TestDatabase::password()
{
    QFile file(values().value(QStringLiteral("KARVO_PASSWORD_FILE")));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the test database password file");
    // Trimming drops the file's final line break, and with it any spaces around the password.
    return QString::fromUtf8(file.readAll()).trimmed();
}

QByteArray TestDatabase::connectionText(const QString &companyCode)
{
    // Only a null code means the cluster's company; an empty but non-null one is passed on as it
    // is.
    const QString code = companyCode.isNull() ? company() : companyCode;
    // One arg() call fills all four places in a single pass, so a password containing %4 is not
    // taken for a placeholder.
    const QString text = QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\nDEFAULT COMPANY=%4\r\n")
                             .arg(server(), user(), password(), code);
    return text.toLocal8Bit();
}

// Changes the environment of the test process itself, and so of children started later that
// inherit it.
void TestDatabase::useClusterSettings() { qputenv("KARVO_SETTINGS", settingsFile().toLocal8Bit()); }

QProcessEnvironment TestDatabase::hostEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KARVO_SERVER"), server());
    env.insert(QStringLiteral("KARVO_USER"), user());
    env.insert(QStringLiteral("KARVO_COMPANY"), company());
    env.insert(QStringLiteral("KARVO_PASSWORD_FILE"), values().value(QStringLiteral("KARVO_PASSWORD_FILE")));
    env.insert(QStringLiteral("KARVO_SETTINGS"), settingsFile());
    // Drops a password inherited from the caller's environment, so the host is given only the
    // password file.
    env.remove(QStringLiteral("KARVO_PASSWORD"));
    return env;
}

QStringList TestDatabase::hostExportArguments(const QString &version, const QString &pdf, const QStringList &settings)
{
    // The company is always 1 here, whatever company() says, and the module path comes from
    // KARVO_MODULE.
    QStringList args{QStringLiteral("--module"),  qEnvironmentVariable("KARVO_MODULE"),
                     QStringLiteral("--server"),  server(),
                     QStringLiteral("--user"),    user(),
                     QStringLiteral("--company"), QStringLiteral("1"),
                     QStringLiteral("--export"),  version,
                     QStringLiteral("--pdf"),     pdf};
    for (const QString &setting : settings)
        args << QStringLiteral("--set") << setting;
    return args;
}

QProcessEnvironment TestDatabase::hostExportEnvironment()
{
    QProcessEnvironment env = hostEnvironment();
    // The offscreen platform lets the host run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

} // namespace karvo::test
