#pragma once

#include "reporting/DisplayList.h"

#include <QString>

#include <memory>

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

// Writes a document as PdfWriter does while it is being generated: each
// page goes to `out` when it is added, and nothing of it is kept but its
// object and the glyphs it printed. A text that prints the page count
// draws from a form of its own, filled in with the count by finish(); the
// images, fonts, bookmarks and page tree follow the last page. `doc`
// supplies the tables and outline and must outlive the writer.
class PdfStreamWriter {
public:
    PdfStreamWriter(const Document &doc, QIODevice &out);
    ~PdfStreamWriter();
    PdfStreamWriter(const PdfStreamWriter &) = delete;
    PdfStreamWriter &operator=(const PdfStreamWriter &) = delete;

    // The next page (index pageCount()); nothing is written once the device has failed.
    void addPage(const DisplayList &page);
    int pageCount() const;
    bool failed() const;
    // Writes the end of the file; false with `error` set when the device failed.
    bool finish(QString *error);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace karvo::reporting
