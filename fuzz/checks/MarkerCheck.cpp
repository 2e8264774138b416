// Marker replacement in query texts.

#include "checks/FuzzChecks.h"

#include "session/Query.h"
#include "session/Routines.h"

#include <QSqlDatabase>

#include <string>

namespace karvo::fuzz {

namespace {

struct Reference {
    std::u16string text;
    qsizetype occurrences = 0;
};

// Replace-all written directly over the standard string: leftmost
// occurrence first, the search going on after the occurrence it replaced.
Reference referenceReplace(const QString &text, const QString &find, const QString &replacement)
{
    const std::u16string t = text.toStdU16String();
    const std::u16string f = find.toStdU16String();
    const std::u16string r = replacement.toStdU16String();
    Reference ref;
    if (f.empty()) {
        ref.text = t;
        return ref;
    }
    std::size_t from = 0;
    for (std::size_t p = t.find(f); p != std::u16string::npos; p = t.find(f, from)) {
        ref.text.append(t, from, p - from);
        ref.text.append(r);
        from = p + f.size();
        ++ref.occurrences;
    }
    ref.text.append(t, from, std::u16string::npos);
    return ref;
}

bool sharesCharacter(const QString &a, const QString &b)
{
    for (QChar c : a)
        if (b.contains(c))
            return true;
    return false;
}

QString checkOneText(const QString &text, const QString &find, const QString &replacement)
{
    const QString got = karvo::SubstituiTexto(text, find, replacement);
    const Reference ref = referenceReplace(text, find, replacement);
    if (got.toStdU16String() != ref.text)
        return QStringLiteral("SubstituiTexto(\"%1\", \"%2\", \"%3\") gave \"%4\", expected \"%5\"")
            .arg(text, find, replacement, got, QString::fromStdU16String(ref.text));
    const qsizetype expectedSize = text.size() + ref.occurrences * (replacement.size() - find.size());
    if (got.size() != expectedSize)
        return QStringLiteral("SubstituiTexto(\"%1\", \"%2\", \"%3\") has %4 characters, expected %5")
            .arg(text, find, replacement)
            .arg(got.size())
            .arg(expectedSize);
    // With a replacement that cannot be part of a marker, no marker
    // remains: the text between two occurrences never holds a whole one.
    // (An empty replacement joins the texts around it, which may form one.)
    if (!find.isEmpty() && !replacement.isEmpty() && !sharesCharacter(replacement, find) && got.contains(find))
        return QStringLiteral("SubstituiTexto(\"%1\", \"%2\", \"%3\") left the marker in \"%4\"")
            .arg(text, find, replacement, got);
    return {};
}

} // namespace

QString checkMarkerReplacement(const QByteArray &data)
{
    const qsizetype first = data.indexOf('\0');
    const qsizetype second = first < 0 ? -1 : data.indexOf('\0', first + 1);
    const QString marker = QString::fromUtf8(data.left(first < 0 ? data.size() : first));
    const QString replacement = first < 0
                                    ? QString()
                                    : QString::fromUtf8(data.mid(first + 1, second < 0 ? -1 : second - first - 1));
    const QString sql = second < 0 ? QString() : QString::fromUtf8(data.mid(second + 1));
    const QStringList lines = sql.split(u'\n');

    try {
        // Each line alone, and the whole text as one string.
        for (const QString &line : lines)
            if (QString failure = checkOneText(line, marker, replacement); !failure.isEmpty())
                return failure;
        if (QString failure = checkOneText(sql, marker, replacement); !failure.isEmpty())
            return failure;

        // The query's lines change one by one; a marker split over two lines
        // stays, and the number of lines never changes.
        karvo::Query query{QSqlDatabase()};
        query.setSql(lines);
        karvo::SubstituiMarcadorSQL(query, marker, replacement);
        if (query.sql().size() != lines.size())
            return QStringLiteral("SubstituiMarcadorSQL changed the number of lines from %1 to %2")
                .arg(lines.size())
                .arg(query.sql().size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString expected = QString::fromStdU16String(referenceReplace(lines.at(i), marker, replacement).text);
            if (query.sql().at(i) != expected)
                return QStringLiteral("SubstituiMarcadorSQL made line %1 \"%2\", expected \"%3\"")
                    .arg(i + 1)
                    .arg(query.sql().at(i), expected);
        }
    } catch (const std::exception &e) {
        return QStringLiteral("unexpected exception: %1").arg(QString::fromUtf8(e.what()));
    }
    return {};
}

} // namespace karvo::fuzz
