/*
 * Holds the drawing operations of pages, the memory they live in and the tables they index. A text
 * operation has no characters of its own, only an offset into its list's buffer, so moving one to
 * another list means copying its characters and rewriting the offset. Fonts, box styles and images
 * are stored in the document and referred to by index. Page-number patterns stay unfilled until
 * the page and the page count are given.
 */
#include "reporting/DisplayList.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <sys/mman.h>
#endif

#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>

namespace karvo::reporting {

void DisplayList::addText(float left, float right, float baseline, QStringView text, quint16 font, QRgb color,
                          HAlign align, quint8 flags)
{
    if (text.isEmpty())
        return;
    // TextOp keeps the length in 16 bits, so a text is cut at 65535 code units.
    const auto length = std::min<qsizetype>(text.size(), std::numeric_limits<quint16>::max());
    // The offset is the buffer's size before the characters are added, so this must come before
    // the append below.
    texts.push_back(
        TextOp{left, right, baseline, quint32(chars.size()), quint16(length), font, color, quint8(align), flags});
    chars.append(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(length));
}

void DisplayList::append(const DisplayList &o, float dx, float dy)
{
    // Taken before the other list's characters arrive: with 10 already here, its offset 3 becomes
    // 13.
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
        // The baseline decides, and one exactly on the cut stays above.
        DisplayList &to = t.baseline <= cut ? above : below;
        TextOp op = t;
        op.offset = quint32(to.chars.size());
        if (&to == &below)
            op.baseline -= cut;
        to.chars.append(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()));
        to.texts.push_back(op);
    }
    for (const BoxOp &b : boxes) {
        // A box from 80 to 120 cut at 100 gives 20 points above and 20 below, the lower part
        // starting at 0. One that starts on the cut goes only below.
        if (b.y < cut)
            above.boxes.push_back(BoxOp{b.x, b.y, b.w, std::min(b.h, cut - b.y), b.style});
        if (b.y + b.h > cut) {
            const float top = std::max(b.y, cut);
            below.boxes.push_back(BoxOp{b.x, top - cut, b.w, b.y + b.h - top, b.style});
        }
    }
    for (ImageOp i : images) {
        // The top edge alone decides, so an image may reach past the cut in the upper part.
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

DisplayList DisplayList::compactCopy(std::pmr::memory_resource *storage) const
{
    DisplayList out(storage);
    // Each reserve asks for the full size at once: PageStorage does not reuse freed memory, so
    // growing step by step would waste it. The characters are copied whole, which keeps the
    // offsets valid.
    out.chars.reserve(chars.size());
    out.chars.assign(chars);
    out.texts.reserve(texts.size());
    out.texts.assign(texts.begin(), texts.end());
    out.boxes.reserve(boxes.size());
    out.boxes.assign(boxes.begin(), boxes.end());
    out.images.reserve(images.size());
    out.images.assign(images.begin(), images.end());
    return out;
}

namespace {
constexpr std::size_t kHugePage = 2u << 20;
// 8 MiB, the smallest block taken from the system.
constexpr std::size_t kBlock = 4 * kHugePage;
} // namespace

// Blocks come straight from the system so that they can be backed by huge
// pages (fewer page faults while thousands of pages are stored); elsewhere
// they are plain heap blocks.
namespace {
void *mapBlock(std::size_t length)
{
#if defined(Q_OS_UNIX)
    void *mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure with MAP_FAILED, not null; do_allocate tests for null.
    return mapping == MAP_FAILED ? nullptr : mapping;
#else
    return ::operator new(length, std::nothrow);
#endif
}

void unmapBlock(void *mapping, std::size_t length)
{
#if defined(Q_OS_UNIX)
    munmap(mapping, length);
#else
    Q_UNUSED(length);
    ::operator delete(mapping);
#endif
}

void adviseHugePages([[maybe_unused]] char *start, [[maybe_unused]] std::size_t size)
{
#if defined(MADV_HUGEPAGE)
    madvise(start, size, MADV_HUGEPAGE); // a hint: without it the block still works with small pages
#endif
}
} // namespace

PageStorage::~PageStorage()
{
    // The only place where memory goes back, so lists allocated from this storage must be gone by
    // then.
    for (const Block &b : blocks_)
        unmapBlock(b.mapping, b.length);
}

void *PageStorage::do_allocate(std::size_t bytes, std::size_t alignment)
{
    auto aligned = [alignment](char *p) {
        // Rounds up to a multiple of the alignment, which must be a power of two: 13 with
        // alignment 8 gives 16.
        const auto a = std::uintptr_t(alignment);
        return reinterpret_cast<char *>((std::uintptr_t(p) + a - 1) & ~(a - 1));
    };
    // A request that does not fit leaves the rest of the current block unused, as only the newest
    // block is tried.
    if (next_ && aligned(next_) + bytes <= end_) {
        char *p = aligned(next_);
        next_ = p + bytes;
        return p;
    }
    // A new block, aligned on a huge page so the system can back it with them.
    const std::size_t size = std::max(kBlock, (bytes + alignment + kHugePage - 1) / kHugePage * kHugePage);
    // One huge page extra, so that `size` bytes remain after the start is moved up to a huge-page
    // boundary.
    const std::size_t length = size + kHugePage;
    void *mapping = mapBlock(length);
    if (!mapping)
        throw std::bad_alloc();
    blocks_.push_back(Block{mapping, length});
    char *start = reinterpret_cast<char *>((std::uintptr_t(mapping) + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1));
    adviseHugePages(start, size);
    end_ = start + size;
    char *p = aligned(start);
    next_ = p + bytes;
    return p;
}

quint16 Document::fontIndex(const FontSpec &font)
{
    // Entries are only added at the end, so indexes already stored in operations stay valid.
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

QString pageNumberText(QStringView pattern, int pageIndex, int pageCount)
{
    QString out = pattern.toString();
    // Pages are 0-based inside and print from 1: "Página %1 de %2" with index 0 of 12 gives
    // "Página 1 de 12". A pattern may leave out or repeat a marker.
    out.replace(QLatin1String("%1"), QString::number(pageIndex + 1));
    out.replace(QLatin1String("%2"), QString::number(pageCount));
    return out;
}

QString Document::resolvedText(const DisplayList &page, const TextOp &op, int pageIndex) const
{
    if (!(op.flags & TextOp::PageNumberPattern))
        return page.textOf(op).toString();
    // Counts the pages stored so far, so the total is final only once generation has ended.
    return pageNumberText(page.textOf(op), pageIndex, pageCount());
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
