#pragma once

#include "reporting/DisplayList.h"

class QPainter;

namespace karvo::reporting {

// Paints a document's pages on any QPainter: screen images, PDF, printers.
// Primitives are drawn in layers (fills, images, outlines and lines, text),
// each layer batched per style so that a page costs a handful of painter
// calls rather than one per cell.
class PageRenderer {
public:
    explicit PageRenderer(const Document &doc) : doc_(doc) {}

    // The painter's transform must map one unit to one point from the
    // page's top-left corner.
    void paint(QPainter &painter, int pageIndex) const;
    // Same, with `scale` device units per point.
    void paintScaled(QPainter &painter, int pageIndex, double scale) const;

private:
    void paintBoxes(QPainter &painter, const DisplayList &page) const;
    void paintTexts(QPainter &painter, const DisplayList &page, int pageIndex) const;

    const Document &doc_;
};

} // namespace karvo::reporting
