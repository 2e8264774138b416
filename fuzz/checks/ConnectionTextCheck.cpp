// The host's connection text and the PostgreSQL target in "SERVER NAME".

#include "checks/FuzzChecks.h"

#include "session/ConnectionText.h"
#include "session/Errors.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

namespace karvo::fuzz {

namespace {

// Lines as the host writes them: CR LF, a lone CR and a lone LF each end one.
QStringList referenceLines(const QString &text)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(current);
            current.clear();
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else {
            current.append(c);
        }
    }
    lines.append(current);
    return lines;
}

QString referenceValue(const QStringList &lines, const QString &key)
{
    const QString folded = key.toCaseFolded();
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).toCaseFolded() == folded)
            return line.mid(eq + 1);
    }
    return {};
}

QString quoted(const QString &value)
{
    QString q = value;
    q.replace(u'\\', QLatin1String("\\\\"));
    q.replace(u'\'', QLatin1String("\\'"));
    return u'\'' + q + u'\'';
}

QString describe(const QMap<QString, QString> &map)
{
    QStringList parts;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        parts << it.key() + u'=' + quoted(it.value());
    return parts.join(u' ');
}

QString checkLookups(const QString &text)
{
    const QStringList expectedLines = referenceLines(text);
    if (karvo::ConnectionText::splitLines(text) != expectedLines)
        return QStringLiteral("splitLines differs from splitting at CR LF, CR and LF");

    // The four keys, and the name of every line in its own and other cases,
    // so that names with odd characters are looked up too.
    QStringList keys{QStringLiteral("SERVER NAME"), QStringLiteral("USER NAME"), QStringLiteral("PASSWORD"),
                     QStringLiteral("DEFAULT COMPANY")};
    for (const QString &line : expectedLines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && keys.size() < 64)
            keys << line.left(eq) << line.left(eq).toLower() << line.left(eq).toUpper() << line.left(eq) + u' ';
    }
    const karvo::ConnectionText connection(text);
    for (const QString &key : keys) {
        const QString got = connection.value(key);
        const QString expected = referenceValue(expectedLines, key);
        if (got != expected)
            return QStringLiteral("value(\"%1\") is \"%2\", the first line naming it gives \"%3\"")
                .arg(key, got, expected);
    }
    return {};
}

// A libpq keyword: letters, digits and underscores. Anything else is either
// refused by the server's client library or, for ';' and blanks, splits into
// further options once the driver turns the options into a libpq target.
bool isKeyword(const QString &key)
{
    static const QRegularExpression keyword(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    return keyword.match(key).hasMatch();
}

QString checkParsedTarget(const QString &serverName, const QMap<QString, QString> &target)
{
    for (auto it = target.cbegin(); it != target.cend(); ++it) {
        if (!isKeyword(it.key()))
            return QStringLiteral("\"%1\" was accepted with the keyword \"%2\"").arg(serverName, it.key());
    }
    // Writing the pairs back in quoted form reads the same pairs.
    QMap<QString, QString> again;
    try {
        again = karvo::parsePostgresTarget(describe(target));
    } catch (const karvo::Error &e) {
        return QStringLiteral("the pairs of \"%1\", written back as \"%2\", were refused: %3")
            .arg(serverName, describe(target), e.text());
    }
    if (again != target)
        return QStringLiteral("\"%1\" read as \"%2\", written back it reads \"%3\"")
            .arg(serverName, describe(target), describe(again));
    return {};
}

// Unquotes one connect option of the form keyword='value' (backslash escapes).
bool readOption(const QString &option, QString &key, QString &value)
{
    static const QRegularExpression form(QStringLiteral("^([^=]+)='((?:[^'\\\\]|\\\\.)*)'$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const auto match = form.match(option);
    if (!match.hasMatch())
        return false;
    key = match.captured(1);
    value.clear();
    const QString raw = match.captured(2);
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) == u'\\')
            ++i;
        value.append(raw.at(i));
    }
    return true;
}

QString checkServerTarget(const QString &serverName, const QMap<QString, QString> &target)
{
    karvo::ServerTarget result;
    try {
        result = karvo::serverTarget(serverName, false);
    } catch (const karvo::Error &) {
        // What parsed is refused only for the port, the user or password,
        // or a ';' in a value that would travel among the connect options.
        if (target.contains(QStringLiteral("port")) || target.contains(QStringLiteral("user"))
            || target.contains(QStringLiteral("password")))
            return {};
        for (auto it = target.cbegin(); it != target.cend(); ++it)
            if (it.key() != QLatin1String("host") && it.key() != QLatin1String("dbname") && it.value().contains(u';'))
                return {};
        return QStringLiteral("serverTarget refused \"%1\", which parsed").arg(serverName);
    }
    if (target.contains(QStringLiteral("user")) || target.contains(QStringLiteral("password")))
        return QStringLiteral("\"%1\" set the user or password in the server name").arg(serverName);

    QMap<QString, QString> expected = target;
    if (result.hostName != expected.take(QStringLiteral("host")))
        return QStringLiteral("host of \"%1\" is \"%2\"").arg(serverName, result.hostName);
    if (result.databaseName != expected.take(QStringLiteral("dbname")))
        return QStringLiteral("dbname of \"%1\" is \"%2\"").arg(serverName, result.databaseName);
    const QString port = expected.take(QStringLiteral("port"));
    if (port.isEmpty() ? result.port != -1 : (result.port < 1 || result.port > 65535))
        return QStringLiteral("port of \"%1\" is %2").arg(serverName).arg(result.port);

    // The driver splits the options at ';': each piece is exactly one of
    // the target's other pairs, plus the default timeout when none is given.
    if (!expected.contains(QStringLiteral("connect_timeout")))
        expected.insert(QStringLiteral("connect_timeout"), QString::number(karvo::defaultConnectTimeoutSeconds));
    QMap<QString, QString> options;
    for (const QString &option : result.connectOptions.split(u';')) {
        QString key, value;
        if (option == QStringLiteral("connect_timeout=%1").arg(karvo::defaultConnectTimeoutSeconds)) {
            key = QStringLiteral("connect_timeout");
            value = QString::number(karvo::defaultConnectTimeoutSeconds);
        } else if (!readOption(option, key, value)) {
            return QStringLiteral("\"%1\" gave the connect option \"%2\" among \"%3\"")
                .arg(serverName, option, result.connectOptions);
        }
        if (options.contains(key) || key.contains(u' ') || key.contains(u'\''))
            return QStringLiteral("\"%1\" gave the connect options \"%2\"").arg(serverName, result.connectOptions);
        options.insert(key, value);
    }
    if (options != expected)
        return QStringLiteral("\"%1\" gave the connect options \"%2\", expected \"%3\"")
            .arg(serverName, result.connectOptions, describe(expected));
    return {};
}

QString checkTarget(const QString &serverName)
{
    QMap<QString, QString> target;
    try {
        target = karvo::parsePostgresTarget(serverName);
    } catch (const karvo::Error &e) {
        if (e.text().isEmpty())
            return QStringLiteral("\"%1\" was refused without a message").arg(serverName);
        return {};
    }
    if (QString failure = checkParsedTarget(serverName, target); !failure.isEmpty())
        return failure;
    return checkServerTarget(serverName, target);
}

} // namespace

QString checkConnectionText(const QByteArray &data)
{
    // The host hands over 8-bit text.
    const QString text = QString::fromLatin1(data);
    try {
        if (QString failure = checkLookups(text); !failure.isEmpty())
            return failure;
        // The target of "SERVER NAME" when the text names it, else the
        // whole first line, so the parser is reached without the key too.
        const karvo::ConnectionText connection(text);
        const bool named = !referenceValue(referenceLines(text), QStringLiteral("SERVER NAME")).isEmpty();
        return checkTarget(named ? connection.value(QStringLiteral("SERVER NAME"))
                                 : karvo::ConnectionText::splitLines(text).value(0));
    } catch (const std::exception &e) {
        return QStringLiteral("unexpected exception: %1").arg(QString::fromUtf8(e.what()));
    }
}

} // namespace karvo::fuzz
