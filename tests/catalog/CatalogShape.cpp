/*
 * Reads a statement's text just far enough to tell the names of the columns it returns, without
 * parsing the SQL. Comments are removed first, then a scanner finds the SELECT and its FROM
 * outside quotes, parentheses and CASE blocks, cuts the select list at its own commas, and reads a
 * name from the end of each item. A lone star sends the same reading into the subquery after FROM.
 * The scanner only refers to the text, which must outlive it, and an unreadable item leaves the
 * whole statement without an answer.
 */
#include "catalog/CatalogShape.h"

#include <QRegularExpression>

namespace karvo::test {

namespace {

// Top-level (depth 0) view of the text: characters inside parentheses and
// quotes are kept but skipped when looking for keywords and commas.
struct Scanner {
    const QString &s;

    // Expects `i` on the opening quote and returns the position after the closing one. A doubled
    // quote is an escaped quote and does not close: for 'it''s' the result is 7, the length of the
    // whole literal. An unclosed literal runs to the end of the text.
    qsizetype skipQuoted(qsizetype i) const
    {
        const QChar q = s.at(i);
        for (++i; i < s.size(); ++i) {
            if (s.at(i) == q) {
                if (i + 1 < s.size() && s.at(i + 1) == q) {
                    ++i;
                    continue;
                }
                return i + 1;
            }
        }
        return s.size();
    }

    bool wordAt(qsizetype i, QLatin1String word) const
    {
        // A dot before the word also rules it out, so a column written `t.from` is not taken for a
        // keyword.
        if (i > 0 && (s.at(i - 1).isLetterOrNumber() || s.at(i - 1) == u'_' || s.at(i - 1) == u'.'))
            return false;
        if (QStringView(s).mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype end = i + word.size();
        return end >= s.size() || !(s.at(end).isLetterOrNumber() || s.at(end) == u'_');
    }

    // Position of `word` at depth 0 (CASE ... END counts as a level) from `from`, or -1.
    qsizetype find(QLatin1String word, qsizetype from) const
    {
        int depth = 0;
        for (qsizetype i = from; i < s.size();) {
            const QChar c = s.at(i);
            if (c == u'\'' || c == u'"') {
                i = skipQuoted(i);
                continue;
            }
            // Only one character is stepped over after CASE; the rest, `ASE`, cannot match again
            // because a letter stands before it.
            if (c == u'(' || wordAt(i, QLatin1String("CASE")))
                ++depth;
            else if (c == u')' || wordAt(i, QLatin1String("END")))
                --depth;
            else if (depth == 0 && wordAt(i, word))
                return i;
            ++i;
        }
        return -1;
    }

    // Gives at least one item, an empty one when the range is blank; columnName then finds no name
    // in it.
    QStringList splitTopLevel(qsizetype from, qsizetype to) const
    {
        QStringList items;
        int depth = 0;
        qsizetype start = from;
        for (qsizetype i = from; i < to;) {
            const QChar c = s.at(i);
            if (c == u'\'' || c == u'"') {
                i = skipQuoted(i);
                continue;
            }
            if (c == u'(' || wordAt(i, QLatin1String("CASE")))
                ++depth;
            else if (c == u')' || wordAt(i, QLatin1String("END")))
                --depth;
            else if (c == u',' && depth == 0) {
                items.append(s.mid(start, i - start).trimmed());
                start = i + 1;
            }
            ++i;
        }
        items.append(s.mid(start, to - start).trimmed());
        return items;
    }

    // The text inside the parentheses that open at `open`.
    QString parenthesized(qsizetype open) const
    {
        // `open` must be on the parenthesis itself, so the depth is 1 after the first step and
        // comes back to 0 at its partner. Unbalanced text gives an empty string, which
        // selectColumns refuses.
        int depth = 0;
        for (qsizetype i = open; i < s.size();) {
            const QChar c = s.at(i);
            if (c == u'\'' || c == u'"') {
                i = skipQuoted(i);
                continue;
            }
            if (c == u'(')
                ++depth;
            else if (c == u')' && --depth == 0)
                return s.mid(open + 1, i - open - 1);
            ++i;
        }
        return {};
    }
};

// The name is always at the end of the item: `1 "Código"` gives Código, `a.x` gives X, `c AS w`
// gives W. `count(*)` matches none of the patterns.
std::optional<QString> columnName(const QString &item)
{
    static const QRegularExpression quotedAlias(QStringLiteral(R"re("([^"]+)"\s*$)re"));
    static const QRegularExpression plainAlias(QStringLiteral(R"(^(.*\S)\s+(?:AS\s+)?([A-Za-z_][A-Za-z0-9_$#]*)\s*$)"),
                                               QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression dotted(
        QStringLiteral(R"(^(?:[A-Za-z_][A-Za-z0-9_$#]*\.)*([A-Za-z_][A-Za-z0-9_$#]*)$)"));
    const auto q = quotedAlias.match(item);
    if (q.hasMatch())
        return q.captured(1);
    const auto d = dotted.match(item);
    if (d.hasMatch())
        return d.captured(1).toUpper();
    const auto p = plainAlias.match(item);
    if (p.hasMatch())
        return p.captured(2).toUpper();
    return std::nullopt;
}

} // namespace

QString withoutComments(const QString &sql)
{
    QString out;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        if (c == u'\'' || c == u'"') {
            const qsizetype end = Scanner{sql}.skipQuoted(i);
            out += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == u'-' && next == u'-') {
            // The line break itself stays and still separates the words around the comment.
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? sql.size() : end;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 2;
            out += u' ';
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::optional<QStringList> selectColumns(const QString &sql)
{
    const QString text = withoutComments(sql).trimmed();
    const Scanner scan{text};
    // A text that begins with WITH has its SELECT further on, so it is refused here like a block.
    const qsizetype select = scan.find(QLatin1String("SELECT"), 0);
    if (select != 0)
        return std::nullopt;
    qsizetype from = scan.find(QLatin1String("FROM"), select);
    // Without a FROM the list runs to the end: `SELECT 1 AS um` gives UM.
    const qsizetype end = from < 0 ? text.size() : from;
    qsizetype listStart = select + 6;
    const QString distinct = text.mid(listStart).trimmed().left(9).toUpper();
    if (distinct.startsWith(QLatin1String("DISTINCT")))
        listStart = text.indexOf(QLatin1String("DISTINCT"), listStart, Qt::CaseInsensitive) + 8;
    const QStringList items = scan.splitTopLevel(listStart, end);
    if (items.size() == 1 && items.first() == QLatin1String("*")) {
        if (from < 0)
            return std::nullopt;
        const qsizetype open = text.indexOf(u'(', from);
        // Only a parenthesis directly after FROM is a subquery. In `FROM t WHERE x IN (1)` the
        // text before the parenthesis is not blank, and the star stays unreadable.
        if (open < 0 || !text.mid(from + 4, open - from - 4).trimmed().isEmpty())
            return std::nullopt;
        return selectColumns(scan.parenthesized(open));
    }
    QStringList columns;
    for (const QString &item : items) {
        const auto name = columnName(item);
        if (!name)
            return std::nullopt;
        columns.append(*name);
    }
    return columns;
}

} // namespace karvo::test
