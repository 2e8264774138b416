/*
 * Finds where a text prints on a page, and runs that over a whole document in timer-driven slices.
 * findOnPage() fills in page numbers, matches, and measures the kept glyphs into sorted boxes.
 * start() sizes the per-page hits and flags; each timer turn then searches on from next_, wrapping
 * round, until the searched count reaches the page count. step() and ordinal() read the same
 * arrays, so moving between hits already works among searched pages while the rest are pending.
 */
#include "reporting/TextSearch.h"

#include "reporting/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace karvo::reporting {

namespace {

bool isWordCharacter(QChar c) { return c.isLetterOrNumber(); }

// Whether the match at [at, at + length) stands alone as a word in `text`.
bool standsAlone(QStringView text, qsizetype at, qsizetype length)
{
    const bool before = at == 0 || !isWordCharacter(text[at - 1]);
    const bool after = at + length >= text.size() || !isWordCharacter(text[at + length]);
    return before && after;
}

} // namespace

std::vector<TextHit> findOnPage(const Document &doc, int page, const SearchQuery &query)
{
    std::vector<TextHit> hits;
    if (query.text.isEmpty() || page < 0 || page >= doc.pageCount())
        return hits;
    const DisplayList &list = doc.pages[std::size_t(page)];
    const QStringView needle(query.text);
    // Declared outside the loop body because `text` may be a view into it.
    QString resolved;
    for (const TextOp &t : list.texts) {
        QStringView text = list.textOf(t);
        if (t.flags & TextOp::PageNumberPattern) {
            resolved = doc.resolvedText(list, t, page);
            text = resolved;
        }
        // Matching comes before placing, so a text without a match costs no font look-up or
        // measuring.
        qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        // Only what prints counts: a text wider than its box loses glyphs.
        const MeasuredFont &font = FontCache::font(doc.fonts[t.font]);
        const TextPlacement place = placeText(font, text, t.left, t.right, HAlign(t.align), t.flags & TextOp::AutoSize);
        // Advancing by one character lets matches overlap: "aa" in "aaa" is found at 0 and at 1.
        for (; at >= 0; at = text.indexOf(needle, at + 1, Qt::CaseInsensitive)) {
            const qsizetype end = at + needle.size();
            // A match that is only partly printed is left out as a whole.
            if (at < place.first || end > place.last)
                continue;
            if (query.wholeWords && !standsAlone(text, at, needle.size()))
                continue;
            double x = place.x;
            // The sum starts at the first kept glyph, since place.x is that glyph's left edge.
            for (qsizetype i = place.first; i < at; ++i)
                x += font.advance(font.glyph(text[i]));
            double w = 0;
            for (qsizetype i = at; i < end; ++i)
                w += font.advance(font.glyph(text[i]));
            hits.push_back(TextHit{page, QRectF(x, t.baseline - font.ascent(), w, font.ascent() + font.descent())});
        }
    }
    // Reading order: lines from the top (baselines within half a point are
    // one line), then from the left.
    std::stable_sort(hits.begin(), hits.end(), [](const TextHit &a, const TextHit &b) {
        // Bottoms at 100.1 and 100.2 both round to 200 and share a line; 100.3 rounds to 201 and
        // comes after. Comparing rounded values, not differences, keeps the order consistent, as
        // sorting requires.
        const double lineA = std::round(a.box.bottom() * 2), lineB = std::round(b.box.bottom() * 2);
        return lineA != lineB ? lineA < lineB : a.box.left() < b.box.left();
    });
    return hits;
}

DocumentSearch::DocumentSearch(QObject *parent) : QObject(parent)
{
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &DocumentSearch::runSlice);
}

void DocumentSearch::start(std::shared_ptr<const Document> doc, const SearchQuery &query, int fromPage)
{
    timer_.stop();
    doc_ = std::move(doc);
    query_ = query;
    const int count = doc_ ? doc_->pageCount() : 0;
    hits_.assign(std::size_t(count), {});
    searched_.assign(std::size_t(count), false);
    searchedCount_ = 0;
    hitCount_ = 0;
    next_ = count > 0 ? std::clamp(fromPage, 0, count - 1) : 0;
    // Without pages, finished() is emitted inside this call, so listeners must be connected before
    // start().
    if (count > 0)
        timer_.start();
    else
        emit finished();
}

// Hits and flags stay, so searched pages can still be read; finished() is not emitted.
void DocumentSearch::cancel() { timer_.stop(); }

void DocumentSearch::reset()
{
    timer_.stop();
    doc_.reset();
    query_ = {};
    hits_.clear();
    searched_.clear();
    searchedCount_ = hitCount_ = next_ = 0;
}

const std::vector<TextHit> &DocumentSearch::hitsOn(int page) const
{
    static const std::vector<TextHit> none;
    return page >= 0 && page < pageCount() ? hits_[std::size_t(page)] : none;
}

int DocumentSearch::ordinal(int page, int index) const
{
    // With 3 hits on page 0 and 2 on page 1, the first hit of page 2 is number 6.
    int n = 0;
    for (int p = 0; p < page && p < pageCount(); ++p)
        n += int(hits_[std::size_t(p)].size());
    return n + index + 1;
}

void DocumentSearch::runSlice()
{
    QElapsedTimer clock;
    clock.start();
    const int count = pageCount();
    // At least one page per turn, however slow the machine.
    do {
        auto &onPage = hits_[std::size_t(next_)];
        onPage = findOnPage(*doc_, next_, query_);
        hitCount_ += int(onPage.size());
        searched_[std::size_t(next_)] = true;
        ++searchedCount_;
        next_ = (next_ + 1) % count;
    } while (searchedCount_ < count && clock.elapsed() < kSliceMs);
    // Stopped before the signals go out, so their slots already see isRunning() as false.
    if (searchedCount_ == count)
        timer_.stop();
    // A slot may call start() or reset() here. The member is therefore compared again below, and a
    // search dropped that way does not report finished().
    emit progressed(searchedCount_, count);
    if (searchedCount_ == count)
        emit finished();
}

DocumentSearch::Step DocumentSearch::step(int page, int index, Direction direction) const
{
    const int count = pageCount();
    if (count == 0)
        return {};
    page = std::clamp(page, 0, count - 1);
    const bool forward = direction == Direction::Forward;
    // The rest of the starting page, the other pages round the document,
    // then the start of the starting page again.
    for (int k = 0; k <= count; ++k) {
        // The second modulo handles C++'s negative remainders: one page back from page 0 of 5
        // gives -1, then 4.
        const int p = forward ? (page + k) % count : ((page - k) % count + count) % count;
        // Stops even if later pages have hits, because this page might hold a nearer one.
        if (!searched_[std::size_t(p)])
            return {Step::Pending, p, -1};
        const int n = int(hits_[std::size_t(p)].size());
        if (n == 0)
            continue;
        if (k == 0) {
            if (forward && index + 1 < n)
                return {Step::Found, p, std::max(0, index + 1)};
            // The bound covers an index past the last hit: with 3 hits, index 3 leads to hit 2.
            if (!forward && index > 0)
                return {Step::Found, p, std::min(n - 1, index - 1)};
        } else if (k == count) {
            // Back on the starting page: its hits on the other side of `index`.
            if (forward && index >= 0)
                return {Step::Found, p, 0};
            if (!forward && index < n)
                return {Step::Found, p, n - 1};
        } else {
            return {Step::Found, p, forward ? 0 : n - 1};
        }
    }
    return {};
}

} // namespace karvo::reporting
