#include "session/DatabaseMessage.h"

#include <QRegularExpression>
#include <QSqlError>

namespace karvo {

namespace {

// The PostgreSQL driver closes its text with the error's code in
// parentheses, empty when the connection broke before the server answered.
QString withoutEmptyCode(QString text)
{
    static const QRegularExpression emptyCode(QStringLiteral("\\s*\\(\\)\\s*$"));
    return text.remove(emptyCode).trimmed();
}

} // namespace

QString databaseMessage(const QSqlError &error, const QStringList &endOfSession)
{
    QString text = withoutEmptyCode(error.databaseText());
    QStringList lines;
    for (const QString &warning : endOfSession) {
        if (!warning.isEmpty() && !text.contains(warning) && !lines.contains(warning))
            lines << warning;
    }
    if (!text.isEmpty())
        lines << text;
    if (lines.isEmpty())
        lines << error.driverText().trimmed();
    const QString message = lines.join(u'\n').trimmed();
    return message.isEmpty() ? QStringLiteral("Erro desconhecido do banco de dados.") : message;
}

} // namespace karvo
