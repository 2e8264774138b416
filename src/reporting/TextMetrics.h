#pragma once

#include "reporting/ReportModel.h"

#include <QRawFont>
#include <QStringList>
#include <QStringView>
#include <thread>
#include <vector>

namespace karvo::reporting {

// A report font at its point size, with the glyph and advance tables that
// both measuring (generation) and drawing (rendering) read, so text is
// measured exactly as it is printed. Advances are in points, unhinted.
class MeasuredFont {
public:
    explicit MeasuredFont(const FontSpec &spec);

    const QRawFont &raw() const { return raw_; }
    double ascent() const { return ascent_; }
    double descent() const { return descent_; }
    double lineSpacing() const { return lineSpacing_; }

    // Table look-ups, inline: they run for every printed character.
    quint32 glyph(QChar c) const
    {
        const quint32 g = glyphOfChar_[c.unicode()];
        return g != kUnknownGlyph ? g : lookUpGlyph(c);
    }
    double advance(quint32 glyph) const
    {
        return glyph < advanceOfGlyph_.size() && advanceOfGlyph_[glyph] != kUnknownAdvance ? advanceOfGlyph_[glyph]
                                                                                           : lookUpAdvance(glyph);
    }
    double width(QStringView text) const;
    // Looks up the glyph and advance of each character of `text` now. After
    // that, and a hand-over that orders memory (a mutex), another thread
    // may measure `text` through glyph(), advance() and placeText() while
    // this one goes on: entries once known are never written again, and
    // the tables never move.
    void prepare(QStringView text) const;
    // How many look-ups any font made on a thread other than the one that
    // made it: none should, as the PDF's writing thread measures only what
    // was prepared for it (for tests).
    static int lookUpsOffItsThread();

    // Lines of a memo box: existing line breaks are kept (empty lines
    // included); Words breaks between words (a word wider than the box at
    // any character), Anywhere at any character.
    QStringList wrap(const QString &text, double widthPt, WrapMode mode) const;

private:
    static constexpr quint32 kUnknownGlyph = 0xFFFFFFFF;
    static constexpr float kUnknownAdvance = -1.0f;
    quint32 lookUpGlyph(QChar c) const;
    double lookUpAdvance(quint32 glyph) const;

    void noteLookUp() const;

    QRawFont raw_;
    std::thread::id thread_ = std::this_thread::get_id();
    double ascent_ = 0, descent_ = 0, lineSpacing_ = 0;
    mutable std::vector<quint32> glyphOfChar_;
    mutable std::vector<float> advanceOfGlyph_;
};

// Where a text prints in its box: alignment places it, and a text wider
// than its box loses the glyphs whose middle falls outside the box. Every
// renderer places text through this, so screen, printer and PDF agree.
struct TextPlacement {
    double x = 0;        // left edge of the first kept glyph, in points
    qsizetype first = 0; // kept characters: [first, last)
    qsizetype last = 0;
};
// With `autoSize` the box follows the text: it keeps its anchor edge (the
// right edge for right-aligned text, the middle for centred) and nothing is
// dropped.
TextPlacement placeText(const MeasuredFont &font, QStringView text, double left, double right, HAlign align,
                        bool autoSize = false);

// Fonts by family, size and style, created once per application object
// (UI thread only): the application's end empties the cache.
class FontCache {
public:
    static const MeasuredFont &font(const FontSpec &spec);
    // Empties the cache now; a code that may be unloaded before the
    // application ends calls this first.
    static void clear();
};

} // namespace karvo::reporting
