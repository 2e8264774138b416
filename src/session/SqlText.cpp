/*
 * Finds bind variables in one forward scan of the text. At a quote or comment the scan jumps to
 * the position the matching skip helper returns, which is the end of the text when the run is
 * never closed, so it always moves on. bindNames reduces that scan's result, while markers
 * searches the raw text with an expression of its own.
 */
#include "session/SqlText.h"

#include <QRegularExpression>

namespace karvo::sqltext {

namespace {

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

// Position just after a quoted run that opens at `start` with `quote`;
// a doubled quote inside stays inside.
qsizetype skipQuoted(const QString &sql, qsizetype start, QChar quote)
{
    qsizetype i = start + 1;
    while (i < sql.size()) {
        if (sql.at(i) == quote) {
            // A doubled quote is passed as a pair. For 'it''s' opening at 0, the quotes at 3 and 4
            // are skipped and the one at 6 closes the run, giving 7.
            if (i + 1 < sql.size() && sql.at(i + 1) == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

qsizetype skipLineComment(const QString &sql, qsizetype start)
{
    const qsizetype end = sql.indexOf(u'\n', start);
    return end < 0 ? sql.size() : end + 1;
}

qsizetype skipBlockComment(const QString &sql, qsizetype start)
{
    const qsizetype end = sql.indexOf(QLatin1String("*/"), start + 2);
    return end < 0 ? sql.size() : end + 2;
}

} // namespace

QList<Placeholder> placeholders(const QString &sql)
{
    QList<Placeholder> result;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c == u'\'' || c == u'"') {
            i = skipQuoted(sql, i, c);
        } else if (c == u'-' && next == u'-') {
            i = skipLineComment(sql, i);
        } else if (c == u'/' && next == u'*') {
            i = skipBlockComment(sql, i);
        } else if (c == u':' && next == u':') {
            // Both colons go in one step: after a single step the second colon of "x::date" would
            // pass as a bind variable named "date".
            i += 2; // PostgreSQL cast
        } else if (c == u':' && isNameChar(next) && (i == 0 || !isNameChar(sql.at(i - 1)))) {
            // In "x = :ID" this gives position 4, length 3 and name "ID". A colon right after a
            // name character, as in "a:b", does not get here.
            qsizetype end = i + 1;
            while (end < n && isNameChar(sql.at(end)))
                ++end;
            result.append({i, end - i, sql.mid(i + 1, end - i - 1)});
            i = end;
        } else {
            ++i;
        }
    }
    return result;
}

// The first spelling is kept: ":Id" followed by ":ID" gives only "Id".
QStringList bindNames(const QString &sql)
{
    QStringList names;
    for (const Placeholder &p : placeholders(sql)) {
        if (!names.contains(p.name, Qt::CaseInsensitive))
            names.append(p.name);
    }
    return names;
}

QStringList markers(const QString &sql)
{
    static const QRegularExpression marker(QStringLiteral(R"(/\*\s*[^*]*?\s*\*/)"));
    QStringList result;
    auto it = marker.globalMatch(sql);
    while (it.hasNext()) {
        const QString text = it.next().captured(0);
        if (!result.contains(text))
            result.append(text);
    }
    return result;
}

bool isPlainIdentifier(const QString &text)
{
    static const QRegularExpression identifier(
        QStringLiteral(R"(^[A-Za-z][A-Za-z0-9_$#]*(\.[A-Za-z][A-Za-z0-9_$#]*)?$)"));
    return identifier.match(text).hasMatch();
}

} // namespace karvo::sqltext
