#include "session/ConnectionText.h"

#include "session/Dialect.h"
#include "session/Errors.h"

#include <QRegularExpression>
#include <QSqlDatabase>

namespace karvo {

ConnectionText::ConnectionText(const QString &text) : m_lines(splitLines(text)) {}

QStringList ConnectionText::splitLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

QString ConnectionText::value(const QString &key) const
{
    for (const QString &line : m_lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        if (QStringView(line).left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

namespace {

// Only the PostgreSQL driver, the default, reads SERVER NAME this way: a
// plant that hands over its Oracle service name or connect descriptor has
// not chosen its Oracle driver yet, and the message says where to.
[[noreturn]] void badTarget(const QString &why)
{
    throw Error(QStringLiteral("SERVER NAME inválido para PostgreSQL (%1); use a forma "
                               "\"host=... port=... dbname=...\". O driver de banco de dados é o "
                               "QPSQL (PostgreSQL); para um servidor Oracle, escolha QOCI ou QODBC em "
                               "Database/Driver no arquivo de configuração do módulo ou em KARVO_SQL_DRIVER.")
                    .arg(why));
}

QString readValue(const QString &text, qsizetype &i)
{
    QString value;
    if (i < text.size() && text.at(i) == u'\'') {
        ++i;
        while (i < text.size() && text.at(i) != u'\'') {
            if (text.at(i) == u'\\' && i + 1 < text.size())
                ++i;
            value.append(text.at(i++));
        }
        if (i >= text.size())
            badTarget(QStringLiteral("aspas sem fechamento"));
        ++i;
        return value;
    }
    while (i < text.size() && !text.at(i).isSpace()) {
        if (text.at(i) == u'\\' && i + 1 < text.size())
            ++i;
        value.append(text.at(i++));
    }
    return value;
}

// A value for Qt's connect options, which are separated by ';'.
QString optionValue(const QString &key, const QString &value)
{
    if (value.contains(u';'))
        badTarget(QStringLiteral("\"%1\" com ';'").arg(key));
    QString quoted = value;
    quoted.replace(u'\\', QLatin1String("\\\\"));
    quoted.replace(u'\'', QLatin1String("\\'"));
    return key + QStringLiteral("='") + quoted + u'\'';
}

} // namespace

namespace {

// key=value of a secret in a libpq target ("password='x y'") or an ODBC
// connection string ("PWD={x;y}"), the value up to a blank, ';' or quote.
const QRegularExpression &secretParameter()
{
    static const QRegularExpression secret(
        QStringLiteral(R"((?<![A-Za-z0-9_])(ssl)?(password|pwd)(\s*=\s*)('(?:[^'\\]|\\.)*'?|\{[^}]*\}?|[^;\s'"]*))"),
        QRegularExpression::CaseInsensitiveOption);
    return secret;
}

[[noreturn]] void secretInServerName()
{
    throw Error(QStringLiteral("SERVER NAME inválido: não pode conter senhas (password, sslpassword, pwd); "
                               "a senha vem de PASSWORD."));
}

bool isConnectionKeyword(const QString &key)
{
    static const QRegularExpression keyword(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    return keyword.match(key).hasMatch();
}
} // namespace

QMap<QString, QString> parsePostgresTarget(const QString &serverName)
{
    QMap<QString, QString> result;
    qsizetype i = 0;
    const QString &t = serverName;
    auto skipBlanks = [&] {
        while (i < t.size() && t.at(i).isSpace())
            ++i;
    };
    skipBlanks();
    if (i >= t.size())
        badTarget(QStringLiteral("vazio"));
    while (i < t.size()) {
        const qsizetype start = i;
        while (i < t.size() && !t.at(i).isSpace() && t.at(i) != u'=')
            ++i;
        const QString key = t.mid(start, i - start).toLower();
        skipBlanks();
        if (key.isEmpty() || i >= t.size() || t.at(i) != u'=')
            badTarget(QStringLiteral("esperado palavra=valor"));
        // Only a plain keyword: the driver splits its connect options at
        // ';', so any other character could smuggle in an option of its own.
        if (!isConnectionKeyword(key))
            badTarget(QStringLiteral("palavra \"%1\" inválida").arg(key));
        ++i;
        skipBlanks();
        result.insert(key, readValue(t, i));
        skipBlanks();
    }
    return result;
}

QString maskSecrets(const QString &text)
{
    QString masked = text;
    masked.replace(secretParameter(), QStringLiteral("\\1\\2\\3***"));
    return masked;
}

ServerTarget serverTarget(const QString &serverName, bool asDatabaseName)
{
    // Refused before it is parsed: no message of the parser may quote it.
    if (secretParameter().match(serverName).hasMatch()) {
        if (asDatabaseName)
            secretInServerName();
        badTarget(QStringLiteral("a senha vem de PASSWORD, não do SERVER NAME"));
    }
    ServerTarget result;
    if (asDatabaseName) {
        // Whatever the driver, the host's connection text must name the
        // server; an empty name would reach the driver's own defaults.
        if (serverName.trimmed().isEmpty())
            throw Error(QStringLiteral("SERVER NAME vazio: o texto de conexão não informa o servidor."));
        result.databaseName = serverName;
        return result;
    }
    const QMap<QString, QString> target = parsePostgresTarget(serverName);
    QStringList options;
    bool hasTimeout = false;
    for (auto it = target.cbegin(); it != target.cend(); ++it) {
        const QString &key = it.key();
        if (key == QLatin1String("host")) {
            result.hostName = it.value();
        } else if (key == QLatin1String("port")) {
            bool ok = false;
            const int port = it.value().toInt(&ok);
            if (!ok || port <= 0 || port > 65535)
                badTarget(QStringLiteral("porta \"%1\"").arg(it.value()));
            result.port = port;
        } else if (key == QLatin1String("dbname")) {
            result.databaseName = it.value();
        } else if (key == QLatin1String("user")) {
            badTarget(QStringLiteral("usuário e senha vêm de USER NAME e PASSWORD"));
        } else {
            hasTimeout = hasTimeout || key == QLatin1String("connect_timeout");
            options.append(optionValue(key, it.value()));
        }
    }
    if (!hasTimeout)
        options.append(QStringLiteral("connect_timeout=%1").arg(defaultConnectTimeoutSeconds));
    result.connectOptions = options.join(u';');
    return result;
}

void applyServerName(QSqlDatabase &db, const QString &serverName)
{
    const ServerTarget target = serverTarget(serverName, !isPostgresDriver(db));
    db.setDatabaseName(target.databaseName);
    db.setHostName(target.hostName);
    db.setPort(target.port);
    db.setConnectOptions(target.connectOptions);
}

} // namespace karvo
