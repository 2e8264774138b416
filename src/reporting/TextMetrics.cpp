/*
 * Measures, wraps and places report text from per-font glyph and advance tables that fill on first
 * use. FontCache::font() makes one MeasuredFont per FontSpec and hands out a reference; width(),
 * wrap() and placeText() add up the same table advances, so line breaks, alignment and clipping
 * agree. A look-up writes to the tables, so a thread other than the font's own may only measure
 * text that went through prepare() first.
 */
#include "reporting/TextMetrics.h"

#include <QCoreApplication>
#include <QFont>
#include <atomic>
#include <deque>
#include <limits>

namespace karvo::reporting {

namespace {

// A machine without the layouts' Windows fonts (a Linux one without
// fontconfig's aliases, a bare Windows) takes the free faces drawn to the
// same widths; with other widths the texts would no longer fit their boxes.
void substituteMetricCompatibleFaces()
{
    static const bool done = [] {
        QFont::insertSubstitutions(QStringLiteral("Arial"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
        QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                                   {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos")});
        QFont::insertSubstitutions(QStringLiteral("Courier New"),
                                   {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine")});
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

MeasuredFont::MeasuredFont(const FontSpec &spec)
{
    // The substitutions must be registered before fromFont() below resolves the family to a face.
    substituteMetricCompatibleFaces();
    QFont f(spec.family);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    // QFont takes whole pixel sizes only; this size just serves to pick the face, and the raw font
    // gets its real size below.
    f.setPixelSize(100);
    f.setHintingPreference(QFont::PreferNoHinting);
    raw_ = QRawFont::fromFont(f);
    // One unit of the painter is one point, so the pixel size is the point size.
    raw_.setPixelSize(spec.pointSize);
    ascent_ = raw_.ascent();
    descent_ = raw_.descent();
    lineSpacing_ = raw_.ascent() + raw_.descent() + raw_.leading();
    // One entry per UTF-16 code unit, so glyph() can index without a bounds check. Full size from
    // the start means a look-up never reallocates.
    glyphOfChar_.assign(0x10000, kUnknownGlyph);
    advanceOfGlyph_.assign(0x10000, kUnknownAdvance); // glyph numbers are 16-bit
}

namespace {
std::atomic<int> g_lookUpsOffItsThread{0};
} // namespace

int MeasuredFont::lookUpsOffItsThread() { return g_lookUpsOffItsThread.load(); }

void MeasuredFont::noteLookUp() const
{
    if (std::this_thread::get_id() != thread_)
        ++g_lookUpsOffItsThread;
}

quint32 MeasuredFont::lookUpGlyph(QChar c) const
{
    noteLookUp();
    const QList<quint32> found = raw_.glyphIndexesForString(QString(c));
    return glyphOfChar_[c.unicode()] = found.isEmpty() ? 0 : found.first();
}

double MeasuredFont::lookUpAdvance(quint32 glyph) const
{
    noteLookUp();
    const QList<QPointF> adv = raw_.advancesForGlyphIndexes(QList<quint32>{glyph}, QRawFont::UseDesignMetrics);
    // Narrowed to float before it is returned, so the first call gives exactly the value that
    // later calls read from the table.
    const float advance = adv.isEmpty() ? 0.0f : float(adv.first().x());
    if (glyph < advanceOfGlyph_.size())
        advanceOfGlyph_[glyph] = advance;
    return advance;
}

void MeasuredFont::prepare(QStringView text) const
{
    for (QChar c : text)
        advance(glyph(c));
}

double MeasuredFont::width(QStringView text) const
{
    double w = 0;
    for (QChar c : text)
        w += advance(glyph(c));
    return w;
}

namespace {

void wrapParagraph(const MeasuredFont &font, const QString &para, double widthPt, WrapMode mode, QStringList &out)
{
    if (para.isEmpty()) {
        out << QString();
        return;
    }
    qsizetype start = 0;
    while (start < para.size()) {
        double w = 0;
        qsizetype end = start;
        qsizetype lastSpace = -1;
        while (end < para.size()) {
            const double a = font.advance(font.glyph(para[end]));
            // The first character of a line is taken even when it is wider than the box; without
            // `end > start` such a box would loop forever. The small tolerance absorbs rounding in
            // the sum.
            if (w + a > widthPt + 1e-6 && end > start)
                break;
            if (para[end] == u' ')
                lastSpace = end;
            w += a;
            ++end;
        }
        // The space at the break is dropped. With characters 10 points wide and a 40-point box,
        // "ab cd" overflows at "d" and gives "ab" and "cd". A space at the line's very start is no
        // break, as it would yield an empty line.
        if (end < para.size() && mode == WrapMode::Words && lastSpace > start) {
            out << para.mid(start, lastSpace - start);
            start = lastSpace + 1;
            continue;
        }
        out << para.mid(start, end - start);
        start = end;
        if (mode == WrapMode::Words)
            while (start < para.size() && para[start] == u' ' && start > 0)
                ++start;
    }
}

} // namespace

QStringList MeasuredFont::wrap(const QString &text, double widthPt, WrapMode mode) const
{
    QStringList lines;
    QString normalised = text;
    // Replaced first, otherwise the next step would turn one "\r\n" into two breaks and add an
    // empty line.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(u'\r', u'\n');
    for (const QString &para : normalised.split(u'\n'))
        wrapParagraph(*this, para, widthPt, mode, lines);
    return lines;
}

TextPlacement placeText(const MeasuredFont &font, QStringView text, double left, double right, HAlign align,
                        bool autoSize)
{
    constexpr double slack = 0.01; // points: a glyph may touch its box's edge
    const double width = font.width(text);
    double x = left;
    if (align == HAlign::Right)
        x = right - width;
    else if (align == HAlign::Center)
        x = (left + right - width) / 2;
    if (autoSize || (x >= left - slack && x + width <= right + slack))
        return TextPlacement{x, 0, text.size()}; // fits: the usual case
    TextPlacement p;
    // The text's size means that no glyph has been kept yet.
    p.first = text.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const double a = font.advance(font.glyph(text[i]));
        const double middle = x + a / 2;
        // With a box from 0 to 24 and glyphs 10 points wide, the middles lie at 5, 15 and 25: two
        // glyphs are kept and the third is dropped.
        if (middle >= left - slack && middle <= right + slack) {
            if (p.first == text.size()) {
                p.first = i;
                p.x = x;
            }
            p.last = i + 1;
        } else if (p.first != text.size()) {
            break;
        }
        x += a;
    }
    if (p.first == text.size())
        p.first = p.last = 0;
    return p;
}

namespace {

// Few distinct fonts per report; a linear search beats hashing here.
std::deque<std::pair<FontSpec, MeasuredFont>> &cachedFonts()
{
    // A deque leaves its elements in place when one is added at the end, so references returned by
    // font() stay valid as the cache grows.
    static std::deque<std::pair<FontSpec, MeasuredFont>> fonts;
    return fonts;
}

void releaseCachedFonts() { cachedFonts().clear(); }

} // namespace

const MeasuredFont &FontCache::font(const FontSpec &spec)
{
    auto &fonts = cachedFonts();
    for (const auto &[s, f] : fonts)
        if (s == spec)
            return f;
    // The raw fonts hold font engines of the application object that is
    // running now; they must go with it, before another one is made.
    if (fonts.empty())
        qAddPostRoutine(releaseCachedFonts);
    fonts.emplace_back(spec, MeasuredFont(spec));
    return fonts.back().second;
}

void FontCache::clear()
{
    // The next font() call finds the cache empty and registers the routine again; removing it here
    // keeps it from being registered twice. References obtained from font() earlier are invalid
    // after this.
    qRemovePostRoutine(releaseCachedFonts);
    releaseCachedFonts();
}

} // namespace karvo::reporting
