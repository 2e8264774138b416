/*
 * Draws one page of a finished document by sorting its operations into batches and handing each
 * batch to the painter. Boxes and images go first and text last, so text is never covered by a
 * fill. The document is held by reference and must outlive the renderer; styles, images and fonts
 * are looked up in it by the indexes stored in the page's operations.
 */
#include "reporting/PageRenderer.h"

#include "reporting/TextMetrics.h"

#include <QGlyphRun>
#include <QPainter>
#include <algorithm>
#include <map>

namespace karvo::reporting {

void PageRenderer::paintScaled(QPainter &painter, int pageIndex, double scale) const
{
    // At scale 2, a box 100 points wide covers 200 device units; restoring keeps the scale from
    // adding up over calls.
    painter.save();
    painter.scale(scale, scale);
    paint(painter, pageIndex);
    painter.restore();
}

void PageRenderer::paint(QPainter &painter, int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= doc_.pageCount())
        return;
    const DisplayList &page = doc_.pages[std::size_t(pageIndex)];
    // Each layer sets its own pen and brush, so the state is restored between them and the
    // caller's painter comes back unchanged.
    painter.save();
    paintBoxes(painter, page);
    painter.restore();
    painter.save();
    paintTexts(painter, page, pageIndex);
    painter.restore();
}

void PageRenderer::paintBoxes(QPainter &painter, const DisplayList &page) const
{
    // Indexed by style, so every b.style must be below boxStyles.size(). Boxes are drawn in style
    // order, not in the page's order, which decides which of two overlapping fills is on top.
    std::vector<std::vector<QRectF>> byStyle(doc_.boxStyles.size());
    for (const BoxOp &b : page.boxes)
        byStyle[b.style].emplace_back(b.x, b.y, b.w, b.h);

    painter.setPen(Qt::NoPen);
    for (std::size_t s = 0; s < byStyle.size(); ++s) {
        const BoxStyle &style = doc_.boxStyles[s];
        if (byStyle[s].empty() || qAlpha(style.fill) == 0)
            continue;
        painter.setBrush(QColor::fromRgba(style.fill));
        painter.drawRects(byStyle[s].data(), int(byStyle[s].size()));
    }
    for (const ImageOp &i : page.images)
        painter.drawImage(QRectF(i.x, i.y, i.w, i.h), doc_.images[i.image]);
    painter.setBrush(Qt::NoBrush);
    for (std::size_t s = 0; s < byStyle.size(); ++s) {
        const BoxStyle &style = doc_.boxStyles[s];
        // Qt draws a pen of width 0 as a one-pixel line, so such styles must be skipped to stay
        // without an outline.
        if (byStyle[s].empty() || qAlpha(style.outline) == 0 || style.penWidth <= 0)
            continue;
        QPen pen(QColor::fromRgba(style.outline), style.penWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawRects(byStyle[s].data(), int(byStyle[s].size()));
    }
}

void PageRenderer::paintTexts(QPainter &painter, const DisplayList &page, int pageIndex) const
{
    struct Run {
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    // One glyph run per font and colour for the whole page.
    std::map<std::pair<quint16, QRgb>, Run> runs;
    // Declared outside the loop because text is only a view and needs the string alive while its
    // glyphs are read.
    QString resolved;
    for (const TextOp &t : page.texts) {
        QStringView text = page.textOf(t);
        if (t.flags & TextOp::PageNumberPattern) {
            resolved = doc_.resolvedText(page, t, pageIndex);
            text = resolved;
        }
        const MeasuredFont &font = FontCache::font(doc_.fonts[t.font]);
        const TextPlacement place = placeText(font, text, t.left, t.right, HAlign(t.align), t.flags & TextOp::AutoSize);
        Run &run = runs[{t.font, t.color}];
        double x = place.x;
        for (qsizetype i = place.first; i < place.last; ++i) {
            const quint32 g = font.glyph(text[i]);
            // A space adds no glyph but still advances x, so the next word keeps its place.
            if (text[i] != u' ') {
                run.glyphs.push_back(g);
                run.positions.push_back(QPointF(x, t.baseline));
            }
            x += font.advance(g);
        }
    }
    for (auto &[key, run] : runs) {
        if (run.glyphs.isEmpty())
            continue;
        QGlyphRun glyphRun;
        glyphRun.setRawFont(FontCache::font(doc_.fonts[key.first]).raw());
        glyphRun.setGlyphIndexes(run.glyphs);
        glyphRun.setPositions(run.positions);
        painter.setPen(QColor::fromRgba(key.second));
        // The positions are already page coordinates, hence the zero origin.
        painter.drawGlyphRun(QPointF(0, 0), glyphRun);
    }
}

} // namespace karvo::reporting
