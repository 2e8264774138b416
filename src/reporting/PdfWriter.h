#pragma once

#include "reporting/DisplayList.h"

#include <QString>

#include <memory>

class QIODevice;

namespace karvo::reporting {

// Where the pages are compressed and written: on a thread of their own
// beside the work that makes them, or on the caller's thread. The file's
// bytes are the same either way; beside costs some processor time in
// handing the pages over and pays where the pages are being generated.
enum class PageWriting { Beside, Inline };
// Beside with more than one processor, else inline.
PageWriting defaultPageWriting();

// Writes a document as PDF straight from its display lists: each text item
// is one positioned string, the boxes of a page are one rectangle path per
// style, fonts are embedded as TrueType with a Unicode map (text can be
// searched and extracted), cut down to the glyphs printed where the build
// has HarfBuzz's subsetter. Pages are streamed to `out` as they are written.
// The document's outline becomes the PDF's bookmarks, each pointing at the
// place where its group starts.
class PdfWriter {
public:
    explicit PdfWriter(const Document &doc, PageWriting writing = PageWriting::Inline) : doc_(doc), writing_(writing) {}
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
    PageWriting writing_;
    int first_ = 1, last_ = -1; // -1: to the last page
};

// Writes a document as PdfWriter does while it is being generated: each
// page goes to `out` when it is added, and nothing of it is kept but its
// object and the glyphs it printed. A text that prints the page count
// draws from a form of its own, filled in with the count by finish(); the
// images, fonts, bookmarks and page tree follow the last page. `doc`
// supplies the tables and outline and must outlive the writer. Written
// beside, the pages are encoded, compressed and written on a thread of the
// writer's while the next pages generate: `out` is that thread's until
// finish() returns or the writer is destroyed.
class PdfStreamWriter {
public:
    PdfStreamWriter(const Document &doc, QIODevice &out, PageWriting writing = defaultPageWriting());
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
