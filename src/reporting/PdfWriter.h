#pragma once

#include "reporting/DisplayList.h"

#include <QString>

class QIODevice;

namespace karvo::reporting {

// Writes a document as PDF straight from its display lists: each text item
// is one positioned string, the boxes of a page are one rectangle path per
// style, fonts are embedded as TrueType with a Unicode map (text can be
// searched and extracted), cut down to the glyphs printed where the build
// has HarfBuzz's subsetter. Pages are streamed to `out` as they are written.
// The document's outline becomes the PDF's bookmarks, each pointing at the
// place where its group starts.
class PdfWriter {
public:
    explicit PdfWriter(const Document &doc) : doc_(doc) {}
    // Writes only pages first..last (1-based, inclusive); page captions keep
    // the numbers of the whole document.
    void setPageRange(int first, int last)
    {
        first_ = first;
        last_ = last;
    }
    // Returns false and sets `error` when the device fails.
    bool write(QIODevice &out, QString *error);
    // True when this build embeds only the glyphs printed (HarfBuzz's
    // subsetter); false when it embeds the faces whole.
    static bool subsetsFonts();

private:
    const Document &doc_;
    int first_ = 1, last_ = -1; // -1: to the last page
};

} // namespace karvo::reporting
