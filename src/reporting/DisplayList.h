#pragma once

#include "reporting/ReportModel.h"

#include <QImage>
#include <QRgb>
#include <QString>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

namespace karvo::reporting {

// What a page prints, as compact primitives in points from the page's
// top-left corner. Texts keep their characters in one buffer per list.
struct TextOp {
    enum Flag : quint8 {
        PageNumberPattern = 1, // "%1" page, "%2" page count, filled at paint time
        AutoSize = 2,          // the box follows the text as it prints (alignment says which way it grows)
    };
    float left, right; // the box across; alignment places the text in it and glyphs outside are dropped
    float baseline;
    quint32 offset; // into DisplayList::chars
    quint16 length;
    quint16 font; // index into Document::fonts
    QRgb color;
    quint8 align; // HAlign
    quint8 flags;
};

struct BoxOp {
    float x, y, w, h;
    quint16 style; // index into Document::boxStyles
};

struct ImageOp {
    float x, y, w, h;
    quint32 image; // index into Document::images
};

struct BoxStyle {
    QRgb fill = 0;      // alpha 0: none
    QRgb outline = 0;   // alpha 0: none
    float penWidth = 0; // points
    bool operator==(const BoxStyle &) const = default;
};

class DisplayList {
public:
    DisplayList() = default;
    explicit DisplayList(std::pmr::memory_resource *storage)
        : chars(storage), texts(storage), boxes(storage), images(storage)
    {
    }

    std::pmr::u16string chars;
    std::pmr::vector<TextOp> texts;
    std::pmr::vector<BoxOp> boxes;
    std::pmr::vector<ImageOp> images;

    void addText(float left, float right, float baseline, QStringView text, quint16 font, QRgb color, HAlign align,
                 quint8 flags = 0);
    void append(const DisplayList &other, float dx, float dy);
    // Parts above and below the height `cut`, the lower one moved up by
    // `cut`: texts and images go whole with their top, boxes crossing the
    // cut are divided in two.
    void splitAt(float cut, DisplayList &above, DisplayList &below) const;
    void clear();
    // A copy holding exactly what this list holds, allocated from `storage`.
    DisplayList compactCopy(std::pmr::memory_resource *storage) const;
    bool isEmpty() const { return texts.empty() && boxes.empty() && images.empty(); }
    QStringView textOf(const TextOp &op) const { return QStringView(chars.data() + op.offset, op.length); }
};

// Where the pages of a document live: large blocks handed out in order and
// released with the document, which the system may back with huge pages.
// A long report fills tens of megabytes once; with small pages every first
// touch is a page fault, which on virtual machines costs a good part of
// generation.
class PageStorage : public std::pmr::memory_resource {
public:
    PageStorage() = default;
    PageStorage(const PageStorage &) = delete;
    PageStorage &operator=(const PageStorage &) = delete;
    ~PageStorage() override;

private:
    void *do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void *, std::size_t, std::size_t) override {} // released with the storage
    bool do_is_equal(const std::pmr::memory_resource &other) const noexcept override { return this == &other; }

    struct Block {
        void *mapping;
        std::size_t length;
    };
    std::vector<Block> blocks_;
    char *next_ = nullptr, *end_ = nullptr;
};

// One entry of a document's outline: a group of the report that starts on
// `page` (0-based), `top` points below the page's top edge. `level` 0 is
// the outermost; an entry belongs to the nearest entry before it with a
// smaller level.
struct OutlineEntry {
    QString title;
    int page = 0;
    float top = 0;
    int level = 0;
};

// A page-number pattern as it prints on page `pageIndex` (0-based) of
// `pageCount` pages: "%1" the page, "%2" the count.
QString pageNumberText(QStringView pattern, int pageIndex, int pageCount);

// The generated pages of one report and the tables their primitives index.
// A PDF written while the report generates takes each page as it closes,
// and the document then keeps none (pages stays empty).
class Document {
public:
    double pageWidthPt = 0, pageHeightPt = 0;
    QString name;           // the print job's name
    QString title, subject; // the PDF's (the name when there is no title)
    // Declared before the pages: they are destroyed first.
    std::unique_ptr<PageStorage> storage = std::make_unique<PageStorage>();
    std::vector<DisplayList> pages;
    std::vector<FontSpec> fonts;
    std::vector<BoxStyle> boxStyles;
    std::vector<QImage> images;
    std::vector<OutlineEntry> outline; // in page order
    bool complete = false;             // false while generation still adds pages

    int pageCount() const { return int(pages.size()); }
    quint16 fontIndex(const FontSpec &font);
    quint16 styleIndex(const BoxStyle &style);
    quint32 imageIndex(const QImage &image);
    // The page's words as they print (page-number patterns filled in), for tools and tests.
    QStringList pageTexts(int page) const;
    QString resolvedText(const DisplayList &page, const TextOp &op, int pageIndex) const;
};

} // namespace karvo::reporting
