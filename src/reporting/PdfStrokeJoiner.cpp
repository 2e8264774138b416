#include "reporting/PdfStrokeJoiner.h"

#include <algorithm>

namespace karvo::reporting::pdf {

namespace {

// Joins the segments that lie on one line and overlap or touch.
void mergeSegments(std::vector<Segment> &segments)
{
    std::sort(segments.begin(), segments.end(),
              [](const Segment &a, const Segment &b) { return a.at != b.at ? a.at < b.at : a.from < b.from; });
    std::size_t out = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (out > 0 && segments[out - 1].at == segments[i].at && segments[i].from <= segments[out - 1].to)
            segments[out - 1].to = std::max(segments[out - 1].to, segments[i].to);
        else
            segments[out++] = segments[i];
    }
    segments.resize(out);
}

} // namespace

void StrokeJoiner::clear()
{
    open_.clear();
    done_.clear();
    hint_ = previous_ = 0;
}

void StrokeJoiner::add(qint32 at, qint32 from, qint32 to)
{
    const std::size_t n = open_.size();
    // Edges across alternate between a row's top and bottom lines: the
    // line before the last is tried first.
    if (previous_ < n && open_[previous_].at == at) {
        hit(previous_, from, to);
        return;
    }
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (hint_ + k) % n;
        if (open_[i].at == at) {
            hit(i, from, to);
            return;
        }
    }
    open_.push_back(Segment{at, from, to});
}

const std::vector<Segment> &StrokeJoiner::finish()
{
    done_.insert(done_.end(), open_.begin(), open_.end());
    mergeSegments(done_);
    return done_;
}

// The segment extends the line's open one, or closes it and takes its place.
void StrokeJoiner::hit(std::size_t i, qint32 from, qint32 to)
{
    previous_ = hint_ > 0 ? hint_ - 1 : 0;
    hint_ = i + 1;
    Segment &o = open_[i];
    if (from <= o.to && to >= o.from) {
        o.from = std::min(o.from, from);
        o.to = std::max(o.to, to);
    } else {
        done_.push_back(o);
        o = Segment{o.at, from, to};
    }
}

} // namespace karvo::reporting::pdf
