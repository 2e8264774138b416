/*
 * Turns row values into the text a report item prints. formatValue is the entry point: it sends
 * numbers to formatNumber, dates to formatDateTime or defaultDateTimeText, and leaves other values
 * to Qt's own text conversion. A number format is cut at its semicolons, each section is parsed
 * into digit counts, a prefix and a suffix, and the result is kept in a per-thread cache that
 * formatNumber consults on each call. Date formats are rewritten into Qt's notation on each use
 * and are not cached.
 */
#include "reporting/ValueFormat.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace karvo::reporting {

namespace {

struct NumberSection {
    QString prefix, suffix;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
};

// Splits at ';' outside quoted literals.
QStringList splitSections(const QString &format)
{
    // Starts with one empty section, so even an empty format yields one and formatNumber can rely
    // on sections[0].
    QStringList out{QString()};
    QChar quote;
    for (QChar c : format) {
        // Inside quotes only the same quote character ends the literal. The quotes themselves are
        // dropped, so "0' ; 'kg" stays one section and becomes "0 ; kg".
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out.last() += c;
            continue;
        }
        if (c == u'"' || c == u'\'')
            quote = c;
        else if (c == u';')
            out << QString();
        else
            out.last() += c;
    }
    return out;
}

// Whatever lies before the first placeholder is the prefix and whatever follows the last one is
// the suffix. For "R$ #,0.0## kg" the core is "#,0.0##": one required integer digit, thousands on,
// at least one decimal (one '0') and at most three (plus two '#').
NumberSection parseSection(const QString &s)
{
    NumberSection n;
    static const QString placeholders = QStringLiteral("#0.,");
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (placeholders.contains(s[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    // A section without placeholders is all prefix and keeps zero digit counts. As a zero section,
    // "-" therefore prints just "-", because applySection drops the lone 0.
    if (first < 0) {
        n.prefix = s;
        return n;
    }
    n.prefix = s.left(first);
    n.suffix = s.mid(last + 1);
    const QString core = s.mid(first, last - first + 1);
    const qsizetype dot = core.indexOf(u'.');
    const QString intPart = dot < 0 ? core : core.left(dot);
    const QString fracPart = dot < 0 ? QString() : core.mid(dot + 1);
    n.minIntegerDigits = int(intPart.count(u'0'));
    n.thousands = intPart.contains(u',');
    n.minDecimals = int(fracPart.count(u'0'));
    n.maxDecimals = n.minDecimals + int(fracPart.count(u'#'));
    return n;
}

// Expects a magnitude without its sign: a '-' would be counted as a digit when padding and
// grouping, so formatNumber negates first. With "#,0.0##", 1234.5 becomes "1234.500", its decimals
// shrink to "5", and a locale with '.' and ',' as group and decimal separators prints "1.234,5".
QString applySection(double magnitude, const NumberSection &n, const QLocale &locale)
{
    QString digits = QString::number(magnitude, 'f', n.maxDecimals);
    QString intDigits = digits, fracDigits;
    if (const qsizetype dot = digits.indexOf(u'.'); dot >= 0) {
        intDigits = digits.left(dot);
        fracDigits = digits.mid(dot + 1);
    }
    // Rounding has already been done to maxDecimals, so only zeros in the optional '#' places are
    // removed here; the required decimals stay.
    while (fracDigits.size() > n.minDecimals && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);
    // With no '0' before the point the integer part may vanish: 0.5 under "#.00" prints as the
    // decimal separator followed by 50.
    if (intDigits == QLatin1String("0") && n.minIntegerDigits == 0)
        intDigits.clear();
    while (intDigits.size() < n.minIntegerDigits)
        intDigits.prepend(u'0');
    if (n.thousands && intDigits.size() > 3) {
        const QString sep = locale.groupSeparator();
        // Works from right to left, so an insertion never shifts the positions still to come:
        // 1234567 is split at 4, then at 1.
        for (qsizetype i = intDigits.size() - 3; i > 0; i -= 3)
            intDigits.insert(i, sep);
    }
    QString out = n.prefix + intDigits;
    if (!fracDigits.isEmpty())
        out += locale.decimalPoint() + fracDigits;
    return out + n.suffix;
}

// "dd/mm/yyyy hh:mm" becomes "dd'/'MM'/'yyyy' 'hh':'mm". Letters other than d, m, y, h, n and s
// are quoted as literals, so no AM/PM marker reaches Qt and hours print from 0 to 23.
QString toQtDateFormat(const QString &f)
{
    // Delphi-style letters to Qt's: months are upper case in Qt; 'm' right
    // after an hour means minutes; 'nn' means minutes.
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i].toLower();
        qsizetype run = 1;
        while (i + run < f.size() && f[i + run].toLower() == c)
            ++run;
        const QString token = f.mid(i, run);
        if (c == u'm') {
            out += afterHour ? QString(run, u'm') : QString(run, u'M');
            afterHour = false;
        } else if (c == u'n') {
            out += QString(run, u'm');
        } else if (c == u'h') {
            out += QString(run, u'h');
            afterHour = true;
        } else if (c == u'd' || c == u'y' || c == u's') {
            out += QString(run, c);
            afterHour = false;
        } else {
            // Literals leave afterHour as it is; otherwise the ':' in "hh:mm" would turn the
            // minutes into a month.
            out += u'\'' + token + u'\'';
        }
        i += run;
    }
    return out;
}

bool isInteger(const QVariant &v)
{
    return isNumeric(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

// A number format split into its sections (positive; negative; zero).
struct ParsedFormat {
    std::vector<NumberSection> sections;
    bool ownNegative = false; // the negative section is given and not empty
};

// Formats are parsed once: a report prints thousands of numbers through a
// handful of formats. Generation runs on one thread; each keeps its own.
const ParsedFormat &parsedFormat(const QString &format)
{
    // Formats are found by a linear scan, and a full cache is emptied whole. The returned
    // reference holds only until a call with a format not yet cached, which may clear or
    // reallocate the vector; copy what must live longer.
    constexpr std::size_t kMaxFormats = 64;
    thread_local std::vector<std::pair<QString, ParsedFormat>> cache;
    for (const auto &[text, parsed] : cache)
        if (text == format)
            return parsed;
    if (cache.size() >= kMaxFormats)
        cache.clear();
    ParsedFormat parsed;
    const QStringList sections = splitSections(format);
    for (const QString &section : sections)
        parsed.sections.push_back(parseSection(section));
    parsed.ownNegative = sections.size() >= 2 && !sections[1].isEmpty();
    cache.emplace_back(format, std::move(parsed));
    return cache.back().second;
}

} // namespace

// Booleans and text made of digits are not numbers here, so formatValue prints them through
// toString and ignores any format.
bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
    }
}

// The sign is printed here only when the format has no negative section of its own. -1.5 under
// "0.00" gives "-" plus "1.50", while under "0.00;(0.00)" the second section supplies the
// parentheses and no minus is added.
QString formatNumber(double value, const QString &format, const QLocale &locale)
{
    const ParsedFormat &parsed = parsedFormat(format);
    const auto &sections = parsed.sections;
    if (value == 0 && sections.size() >= 3)
        return applySection(0, sections[2], locale);
    if (value < 0) {
        const bool ownSection = parsed.ownNegative;
        const NumberSection &n = sections[ownSection ? 1 : 0];
        // Rounds with the section's own decimals: -0.0004 with three gives "0.000", holds no digit
        // from 1 to 9, and is formatted again as 0, so a zero section applies if there is one. The
        // format is already cached, so this inner call leaves the references above valid.
        const QString digits = QString::number(-value, 'f', n.maxDecimals);
        // A negative that rounds to zero prints as zero, without a sign.
        if (std::none_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
            return formatNumber(0.0, format, locale);
        const QString magnitude = applySection(-value, n, locale);
        return ownSection ? magnitude : u'-' + magnitude;
    }
    return applySection(value, sections[0], locale);
}

QString formatDateTime(const QDateTime &value, const QString &format) { return value.toString(toQtDateFormat(format)); }

QString defaultDateTimeText(const QDateTime &value)
{
    if (value.time() == QTime(0, 0))
        return value.toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

QString formatValue(const QVariant &value, const QString &format, const QLocale &locale, bool blankWhenZero)
{
    if (value.isNull())
        return {};
    if (isNumeric(value)) {
        const double d = value.toDouble();
        // Tests the value before rounding: 0.0004 is not blank even if its format shows 0.000.
        if (blankWhenZero && d == 0)
            return {};
        if (!format.isEmpty())
            return formatNumber(d, format, locale);
        if (isInteger(value))
            return QString::number(value.toLongLong());
        // Without a format, 15 significant digits hide binary noise (0.1 + 0.2 prints as 0.3). The
        // separator option is changed on a copy, as the caller's locale must keep grouping for
        // formatted numbers.
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return plain.toString(d, 'g', 15);
    }
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
        // A plain QDate becomes a moment at midnight, so without a format it prints no time.
        const QDateTime dt = value.toDateTime();
        return format.isEmpty() ? defaultDateTimeText(dt) : formatDateTime(dt, format);
    }
    return value.toString();
}

} // namespace karvo::reporting
