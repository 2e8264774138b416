#pragma once

#include "reporting/DisplayList.h"
#include "reporting/Frame.h"

#include <deque>
#include <utility>
#include <vector>

namespace karvo::reporting {

// Where the walker hands its frames, in print order, with the marks that
// steer pagination: a block kept together on one page, a page break.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual void add(const FramePtr &frame) = 0;
    // Frames between keepStart and its keepEnd move to the next page together
    // when they do not fit in the rest of this one. Blocks may nest.
    virtual void keepStart() = 0;
    virtual void keepEnd() = 0;
    // The next frame starts a new page (nothing happens at the top of a page).
    virtual void pageBreak() = 0;
};

// The part of a page its body lies in, in points from the page's top.
struct PageBody {
    double top = 0;
    double bottom = 0;
};

// What the paginator prints on.
class PageSink {
public:
    enum class Placement {
        Whole,          // a frame as it is
        Piece,          // one page's part of a frame that runs on over pages
        RepeatedHeader, // a group header printed again at the top of a page
    };

    virtual ~PageSink() = default;
    // The body of a page as designed: a frame or a kept-together block taller
    // than this fits on no page.
    virtual double bodyHeight() const = 0;
    // Starts a page and prints its page header with the values of the page's
    // first row; returns where the body lies below that header.
    virtual PageBody openPage(const RowPtr &firstRow) = 0;
    // Prints `ops` (`frame`'s own or a piece of them) with their top `y`
    // points from the page's top; they take `height` points.
    virtual void place(const Frame &frame, const DisplayList &ops, double y, double height, Placement kind) = 0;
    // Prints the page footer with the values of the page's last main-report
    // row and completes the page.
    virtual void closePage(const RowPtr &lastRow) = 0;
    // Top and bottom of a printed text line, from its baseline and font.
    virtual std::pair<double, double> lineExtent(const TextOp &text) const = 0;
};

// Places frames on pages: a frame that does not fit in the rest of a page
// moves whole to the next, one taller than a page is cut between its lines
// of text and runs on, kept-together blocks move as one, group headers
// repeat at the top of a continuation page and a group footer never stands
// first on a page without its header. Knows nothing of bands, items or
// fonts: page headers and footers, text lines and the output are the sink's.
class Paginator final : public FrameSink {
public:
    explicit Paginator(PageSink &pages) : pages_(pages) {}

    void add(const FramePtr &frame) override;
    void keepStart() override;
    void keepEnd() override;
    void pageBreak() override;
    // Places whatever is held back and completes the last page.
    void finish();

private:
    struct Entry {
        enum Kind { Place, Keep, Break } kind;
        FramePtr frame;
        double keepHeight = -1;
    };
    enum class CutMoves { Up, Down };

    void flush();
    void placeEntry(const Entry &e);
    void placeFrame(const FramePtr &frame);
    void placeOps(const Frame &frame, const DisplayList &ops, double height, PageSink::Placement kind);
    void placeAcrossPages(const Frame &frame);
    double cutClearOfText(const DisplayList &ops, double limit, CutMoves moves) const;
    void openPage(const Frame &next);
    void reprintHeader(const FramePtr &header);
    void closePage();
    double remaining() const { return bodyBottom_ - y_; }

    PageSink &pages_;

    // Frames held back while a kept-together block is open.
    std::deque<Entry> buffer_;
    std::vector<std::size_t> openKeeps_;
    double bufferedHeight_ = 0;

    bool pageOpen_ = false;
    bool atTop_ = true;
    bool pendingBreak_ = false;
    double y_ = 0, bodyBottom_ = 0;
    RowPtr lastRow_;
};

} // namespace karvo::reporting
