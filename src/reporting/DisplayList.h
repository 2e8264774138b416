#pragma once

#include "reporting/ReportModel.h"

#include <QImage>
#include <QRgb>
#include <QString>
#include <vector>

namespace karvo::reporting {

// What a page prints, as compact primitives in points from the page's
// top-left corner. Texts keep their characters in one buffer per list.
struct TextOp {
    enum Flag : quint8 {
        PageNumberPattern = 1, // "%1" page, "%2" page count, filled at paint time
        AutoSize = 2,          // the box follows the text as it prints (alignment says which way it grows)
    };
    float left, right;   // the box across; alignment places the text in it and glyphs outside are dropped
    float baseline;
    quint32 offset;      // into DisplayList::chars
    quint16 length;
    quint16 font;        // index into Document::fonts
    QRgb color;
    quint8 align;        // HAlign
    quint8 flags;
};

struct BoxOp {
    float x, y, w, h;
    quint16 style;       // index into Document::boxStyles
};

struct ImageOp {
    float x, y, w, h;
    quint32 image;       // index into Document::images
};

struct BoxStyle {
    QRgb fill = 0;       // alpha 0: none
    QRgb outline = 0;    // alpha 0: none
    float penWidth = 0;  // points
    bool operator==(const BoxStyle &) const = default;
};

class DisplayList {
public:
    QString chars;
    std::vector<TextOp> texts;
    std::vector<BoxOp> boxes;
    std::vector<ImageOp> images;

    void addText(float left, float right, float baseline, QStringView text, quint16 font, QRgb color,
                 HAlign align, quint8 flags = 0);
    void append(const DisplayList &other, float dx, float dy);
    // Parts above and below the height `cut`, the lower one moved up by
    // `cut`: texts and images go whole with their top, boxes crossing the
    // cut are divided in two.
    void splitAt(float cut, DisplayList &above, DisplayList &below) const;
    void clear();
    void squeeze();
    bool isEmpty() const { return texts.empty() && boxes.empty() && images.empty(); }
    QStringView textOf(const TextOp &op) const { return QStringView(chars).mid(op.offset, op.length); }
};

// The generated pages of one report and the tables their primitives index.
class Document {
public:
    double pageWidthPt = 0, pageHeightPt = 0;
    QString name;
    std::vector<DisplayList> pages;
    std::vector<FontSpec> fonts;
    std::vector<BoxStyle> boxStyles;
    std::vector<QImage> images;
    bool complete = false;   // false while generation still adds pages

    int pageCount() const { return int(pages.size()); }
    quint16 fontIndex(const FontSpec &font);
    quint16 styleIndex(const BoxStyle &style);
    quint32 imageIndex(const QImage &image);
    // The page's words as they print (page-number patterns filled in), for tools and tests.
    QStringList pageTexts(int page) const;
    QString resolvedText(const DisplayList &page, const TextOp &op, int pageIndex) const;
};

} // namespace karvo::reporting
