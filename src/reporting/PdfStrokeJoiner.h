#pragma once

#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace karvo::reporting::pdf {

// A straight piece of an outline: `at` is its fixed coordinate, [from, to]
// its extent along the other axis; all in hundredths of a point.
struct Segment {
    qint32 at, from, to;
    friend bool operator==(const Segment &, const Segment &) = default;
};

// Collects the segments of a page's outlines that run one way and joins
// those on one line that overlap or touch, so that a line shared by boxes
// is drawn once. Each segment that continues the last one on its line (the
// next cell of a row, the next row of a run) is joined on the fly, so the
// final sort sees a few dozen segments instead of every edge. Lines are
// looked up from where the last one was found: rows repeat their edges in
// the same order.
class StrokeJoiner {
public:
    void clear();
    void add(qint32 at, qint32 from, qint32 to);
    // The joined segments, ordered by line and then by start; valid until
    // the next clear().
    const std::vector<Segment> &finish();

private:
    void hit(std::size_t i, qint32 from, qint32 to);

    std::vector<Segment> open_, done_;
    std::size_t hint_ = 0, previous_ = 0;
};

} // namespace karvo::reporting::pdf
