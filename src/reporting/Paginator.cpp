#include "reporting/Paginator.h"

#include <limits>

namespace karvo::reporting {

namespace {

constexpr double kInfinite = std::numeric_limits<double>::infinity();
constexpr double kEpsilon = 1e-4; // points

} // namespace

void Paginator::add(const FramePtr &frame)
{
    if (!frame)
        return;
    if (openKeeps_.empty()) {
        placeFrame(frame);
        return;
    }
    buffer_.push_back(Entry{Entry::Place, frame});
    bufferedHeight_ += frame->height;
    if (bufferedHeight_ > pages_.bodyHeight()) {
        // The kept-together block is taller than a page and cannot be kept on
        // one: stop holding it back. It still starts on a new page (unless
        // the page is still empty) and runs on over the pages after it.
        for (std::size_t idx : openKeeps_)
            buffer_[idx].keepHeight = kInfinite;
        openKeeps_.clear();
        flush();
    }
}

void Paginator::keepStart()
{
    if (openKeeps_.empty())
        bufferedHeight_ = 0;
    buffer_.push_back(Entry{Entry::Keep, nullptr});
    openKeeps_.push_back(buffer_.size() - 1);
}

void Paginator::keepEnd()
{
    if (openKeeps_.empty())
        return; // its block already overflowed and was flushed
    const std::size_t idx = openKeeps_.back();
    openKeeps_.pop_back();
    double h = 0;
    for (std::size_t i = idx + 1; i < buffer_.size(); ++i)
        if (buffer_[i].kind == Entry::Place)
            h += buffer_[i].frame->height;
    buffer_[idx].keepHeight = h;
    if (openKeeps_.empty())
        flush();
}

void Paginator::pageBreak()
{
    if (openKeeps_.empty()) {
        placeEntry(Entry{Entry::Break, nullptr});
        return;
    }
    buffer_.push_back(Entry{Entry::Break, nullptr});
    for (std::size_t idx : openKeeps_)
        buffer_[idx].keepHeight = kInfinite;
    openKeeps_.clear();
    flush();
}

void Paginator::finish()
{
    openKeeps_.clear();
    flush();
    closePage();
}

void Paginator::flush()
{
    while (!buffer_.empty()) {
        placeEntry(buffer_.front());
        buffer_.pop_front();
    }
    bufferedHeight_ = 0;
}

void Paginator::placeEntry(const Entry &e)
{
    switch (e.kind) {
    case Entry::Place: placeFrame(e.frame); break;
    case Entry::Break: pendingBreak_ = pendingBreak_ || !atTop_; break;
    case Entry::Keep:
        // Keep together acts only away from the top of a page.
        if (!atTop_ && pageOpen_ && e.keepHeight > remaining() + kEpsilon)
            pendingBreak_ = true;
        break;
    }
}

void Paginator::placeFrame(const FramePtr &frame)
{
    // A band taller than a whole page starts where it is and runs on; one
    // that fits on a page moves whole to the next when it does not fit here.
    const bool runsOn = frame->height > pages_.bodyHeight() + kEpsilon;
    if (!pageOpen_) {
        openPage(*frame);
    } else if (pendingBreak_ || (!atTop_ && !runsOn && frame->height > remaining() + kEpsilon)) {
        closePage();
        openPage(*frame);
    }
    pendingBreak_ = false;
    if (frame->height > remaining() + kEpsilon)
        placeAcrossPages(*frame);
    else
        placeOps(*frame, frame->ops, frame->height, PageSink::Placement::Whole);
}

void Paginator::placeOps(const Frame &frame, const DisplayList &ops, double height, PageSink::Placement kind)
{
    pages_.place(frame, ops, y_, height, kind);
    y_ += height;
    atTop_ = false;
    // The page footer prints main-report fields: a sub-report's row has other columns.
    if (frame.mainRow)
        lastRow_ = frame.row;
}

// The cut nearest to `limit` (points from the band's top), moving up or down
// from it, that passes through no line of text: each text line lies wholly
// above or below it.
double Paginator::cutClearOfText(const DisplayList &ops, double limit, CutMoves moves) const
{
    double cut = limit;
    for (bool moved = true; moved;) {
        moved = false;
        for (const TextOp &t : ops.texts) {
            const auto [top, bottom] = pages_.lineExtent(t);
            if (top < cut - kEpsilon && bottom > cut + kEpsilon) {
                cut = moves == CutMoves::Up ? top : bottom;
                moved = true;
            }
        }
    }
    return cut;
}

// Prints a band that does not fit in the rest of the page in pieces, one
// per page, each cut between lines of text; boxes crossing a cut are
// closed on both sides of it, images print with the piece their top is in.
void Paginator::placeAcrossPages(const Frame &frame)
{
    DisplayList rest = frame.ops, head, tail;
    double restHeight = frame.height;
    bool cut = false;
    while (restHeight > remaining() + kEpsilon) {
        const double room = remaining();
        if (atTop_ && room <= kEpsilon)
            break; // headers fill the page: nothing more can be placed on any page
        double at = cutClearOfText(rest, room, CutMoves::Up);
        if (at <= kEpsilon) {
            if (!atTop_) {
                closePage();
                openPage(frame);
                continue;
            }
            // A line taller than the page: it prints whole, past the
            // page's bottom, rather than moving on without end.
            at = cutClearOfText(rest, room, CutMoves::Down);
        }
        rest.splitAt(float(at), head, tail);
        placeOps(frame, head, at, PageSink::Placement::Piece);
        restHeight -= at;
        cut = true;
        std::swap(rest, tail);
        closePage();
        if (rest.isEmpty())
            return; // only blank band is left: it takes no page of its own
        openPage(frame);
    }
    placeOps(frame, rest, restHeight, cut ? PageSink::Placement::Piece : PageSink::Placement::Whole);
}

void Paginator::openPage(const Frame &next)
{
    pageOpen_ = true;
    // Data texts of the page header print the values of the page's first row.
    const PageBody body = pages_.openPage(next.mainRow ? next.row : lastRow_);
    y_ = body.top;
    bodyBottom_ = body.bottom;
    bool ownHeaderShown = false;
    if (next.context) {
        const auto &ctx = *next.context;
        for (std::size_t g = 0; g < ctx.headers.size(); ++g)
            if (ctx.headers[g] && ctx.reprint[g]) {
                reprintHeader(ctx.headers[g]);
                ownHeaderShown = ownHeaderShown || int(g) == next.group;
            }
        // A group footer never stands first on a page without its header.
        if (next.role == Frame::Footer && !ownHeaderShown && next.group >= 0
            && std::size_t(next.group) < ctx.headers.size() && ctx.headers[std::size_t(next.group)])
            reprintHeader(ctx.headers[std::size_t(next.group)]);
    }
    atTop_ = true;
}

void Paginator::reprintHeader(const FramePtr &header)
{
    pages_.place(*header, header->ops, y_, header->height, PageSink::Placement::RepeatedHeader);
    y_ += header->height;
}

void Paginator::closePage()
{
    if (!pageOpen_)
        return;
    pages_.closePage(lastRow_);
    pageOpen_ = false;
}

} // namespace karvo::reporting
