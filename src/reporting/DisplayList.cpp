#include "reporting/DisplayList.h"

#include <limits>
#include <stdexcept>

namespace karvo::reporting {

void DisplayList::addText(float left, float right, float baseline, QStringView text, quint16 font, QRgb color,
                          HAlign align, quint8 flags)
{
    if (text.isEmpty())
        return;
    const auto length = std::min<qsizetype>(text.size(), std::numeric_limits<quint16>::max());
    texts.push_back(TextOp{left, right, baseline, quint32(chars.size()), quint16(length), font, color,
                           quint8(align), flags});
    chars.append(text.left(length));
}

void DisplayList::append(const DisplayList &o, float dx, float dy)
{
    const auto base = quint32(chars.size());
    chars.append(o.chars);
    for (TextOp t : o.texts) {
        t.left += dx;
        t.right += dx;
        t.baseline += dy;
        t.offset += base;
        texts.push_back(t);
    }
    for (BoxOp b : o.boxes) {
        b.x += dx;
        b.y += dy;
        boxes.push_back(b);
    }
    for (ImageOp i : o.images) {
        i.x += dx;
        i.y += dy;
        images.push_back(i);
    }
}

void DisplayList::splitAt(float cut, DisplayList &above, DisplayList &below) const
{
    above.clear();
    below.clear();
    for (const TextOp &t : texts) {
        const QStringView text = textOf(t);
        DisplayList &to = t.baseline <= cut ? above : below;
        TextOp op = t;
        op.offset = quint32(to.chars.size());
        if (&to == &below)
            op.baseline -= cut;
        to.chars.append(text);
        to.texts.push_back(op);
    }
    for (const BoxOp &b : boxes) {
        if (b.y < cut)
            above.boxes.push_back(BoxOp{b.x, b.y, b.w, std::min(b.h, cut - b.y), b.style});
        if (b.y + b.h > cut) {
            const float top = std::max(b.y, cut);
            below.boxes.push_back(BoxOp{b.x, top - cut, b.w, b.y + b.h - top, b.style});
        }
    }
    for (ImageOp i : images) {
        if (i.y < cut) {
            above.images.push_back(i);
        } else {
            i.y -= cut;
            below.images.push_back(i);
        }
    }
}

void DisplayList::clear()
{
    chars.clear();
    texts.clear();
    boxes.clear();
    images.clear();
}

void DisplayList::squeeze()
{
    // Copying a page to trim a few percent costs more than it saves.
    auto wasteful = [](std::size_t size, std::size_t capacity) { return capacity > size + size / 4; };
    if (wasteful(std::size_t(chars.size()), std::size_t(chars.capacity())))
        chars.squeeze();
    if (wasteful(texts.size(), texts.capacity()))
        texts.shrink_to_fit();
    if (wasteful(boxes.size(), boxes.capacity()))
        boxes.shrink_to_fit();
    if (wasteful(images.size(), images.capacity()))
        images.shrink_to_fit();
}

quint16 Document::fontIndex(const FontSpec &font)
{
    for (std::size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i] == font)
            return quint16(i);
    fonts.push_back(font);
    return quint16(fonts.size() - 1);
}

quint16 Document::styleIndex(const BoxStyle &style)
{
    for (std::size_t i = 0; i < boxStyles.size(); ++i)
        if (boxStyles[i] == style)
            return quint16(i);
    boxStyles.push_back(style);
    return quint16(boxStyles.size() - 1);
}

quint32 Document::imageIndex(const QImage &image)
{
    for (std::size_t i = 0; i < images.size(); ++i)
        if (images[i].cacheKey() == image.cacheKey())
            return quint32(i);
    images.push_back(image);
    return quint32(images.size() - 1);
}

QString Document::resolvedText(const DisplayList &page, const TextOp &op, int pageIndex) const
{
    const QString text = page.textOf(op).toString();
    if (!(op.flags & TextOp::PageNumberPattern))
        return text;
    QString out = text;
    out.replace(QLatin1String("%1"), QString::number(pageIndex + 1));
    out.replace(QLatin1String("%2"), QString::number(pageCount()));
    return out;
}

QStringList Document::pageTexts(int page) const
{
    if (page < 0 || page >= pageCount())
        throw std::out_of_range("Document::pageTexts: no such page");
    QStringList out;
    const DisplayList &p = pages[std::size_t(page)];
    for (const TextOp &t : p.texts)
        out << resolvedText(p, t, page);
    return out;
}

} // namespace karvo::reporting
