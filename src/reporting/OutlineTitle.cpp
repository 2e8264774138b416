/*
 * Splits a title pattern once into literal and field parts, then builds each row's title by
 * walking that list. Errors in the pattern surface in the constructor, while a field missing from
 * the data surfaces only in text(); fields() gives a caller the names to check before that.
 */
#include "reporting/OutlineTitle.h"

#include "reporting/ReportModel.h"
#include "reporting/ValueFormat.h"

namespace karvo::reporting {

namespace {
[[noreturn]] void badPattern(const QString &pattern, const char *why)
{
    throw LayoutError(QStringLiteral("outline \"%1\": %2").arg(pattern, QLatin1String(why)).toStdString());
}
} // namespace

OutlineTitle::OutlineTitle(const QString &pattern)
{
    QString literal;
    // An empty literal adds no part, so an empty pattern leaves parts_ empty and isEmpty() true.
    auto flushLiteral = [&] {
        if (!literal.isEmpty())
            parts_.push_back(Part{literal, false});
        literal.clear();
    };
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // Doubled braces are tested first: "{{A}}" becomes the text "{A}", while "{A}}" reads
        // field A and then fails on the brace left over.
        const bool doubled = i + 1 < pattern.size() && pattern[i + 1] == c;
        if ((c == u'{' || c == u'}') && doubled) {
            literal += c;
            ++i;
        } else if (c == u'{') {
            const qsizetype close = pattern.indexOf(u'}', i + 1);
            if (close < 0)
                badPattern(pattern, "a field's brace is not closed");
            const QString field = pattern.mid(i + 1, close - i - 1).trimmed();
            if (field.isEmpty())
                badPattern(pattern, "empty field name in braces");
            flushLiteral();
            parts_.push_back(Part{field, true});
            // The loop's ++i then steps past the closing brace.
            i = close;
        } else if (c == u'}') {
            badPattern(pattern, "a closing brace without its opening one (write \"}}\" for a brace)");
        } else {
            literal += c;
        }
    }
    flushLiteral();
}

QStringList OutlineTitle::fields() const
{
    QStringList out;
    for (const Part &p : parts_)
        if (p.field)
            out << p.text;
    return out;
}

QString OutlineTitle::text(const std::vector<QVariant> &row, const QHash<QString, int> &columns,
                           const QLocale &locale) const
{
    QString out;
    for (const Part &p : parts_) {
        if (!p.field) {
            out += p.text;
            continue;
        }
        // The keys of columns are upper case, so a field matches however the layout spells its
        // case.
        const int col = columns.value(p.text.toUpper(), -1);
        if (col < 0 || std::size_t(col) >= row.size())
            throw LayoutError("outline: no field named " + p.text.toStdString());
        out += formatValue(row[std::size_t(col)], QString(), locale, false);
    }
    // Bookmark lines are one line: line breaks in the values become blanks.
    return out.simplified();
}

} // namespace karvo::reporting
