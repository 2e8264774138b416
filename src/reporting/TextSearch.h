#pragma once

#include "reporting/DisplayList.h"

#include <QElapsedTimer>
#include <QObject>
#include <QRectF>
#include <QTimer>
#include <memory>
#include <vector>

namespace karvo::reporting {

// One place where a searched text prints: on `page` (0-based), inside one
// printed text, with the box it covers in points from the page's top-left.
struct TextHit {
    int page = 0;
    QRectF box;
};

// What to look for: letter case never matters; with `wholeWords` the text
// must not continue a word on either side (letters and digits make words).
struct SearchQuery {
    QString text;
    bool wholeWords = false;
    bool operator==(const SearchQuery &) const = default;
};

// The places of `query` on one page as it prints (page numbers filled in,
// glyphs cut off by their box left out), top to bottom, left to right.
std::vector<TextHit> findOnPage(const Document &doc, int page, const SearchQuery &query);

// Searches a whole document page by page from the event loop, a few
// milliseconds at a time, so a window stays responsive over thousands of
// pages. It starts at a given page and wraps round; hits are kept per page.
class DocumentSearch : public QObject {
    Q_OBJECT
public:
    explicit DocumentSearch(QObject *parent = nullptr);

    // Starts over; a running search is dropped.
    void start(std::shared_ptr<const Document> doc, const SearchQuery &query, int fromPage);
    void cancel();
    // Stops and forgets the document and what was found in it.
    void reset();
    bool isRunning() const { return timer_.isActive(); }
    bool isComplete() const { return doc_ && searchedCount_ == pageCount(); }
    const SearchQuery &query() const { return query_; }
    const Document *document() const { return doc_.get(); }
    int pageCount() const { return int(searched_.size()); }
    int pagesSearched() const { return searchedCount_; }
    bool isSearched(int page) const { return page >= 0 && page < pageCount() && searched_[std::size_t(page)]; }
    const std::vector<TextHit> &hitsOn(int page) const;
    int hitCount() const { return hitCount_; }
    // 1-based number of a hit counted through the document; valid once
    // every page before it has been searched.
    int ordinal(int page, int index) const;

    // The hit after (or before) hit `index` of `page`, wrapping round the
    // document. index -1 stands before a page's first hit, and hitsOn(page).size()
    // after its last. Pending: a page on the way has not been searched yet.
    enum class Direction { Forward, Backward };
    struct Step {
        enum State { Found, Pending, NoHit } state = NoHit;
        int page = -1;
        int index = -1;
    };
    Step step(int page, int index, Direction direction) const;

    // Time each turn of the event loop may spend searching.
    static constexpr int kSliceMs = 12;

signals:
    // After each slice: pages searched so far, of the document's count.
    void progressed(int pagesSearched, int pageCount);
    void finished();

private:
    void runSlice();

    std::shared_ptr<const Document> doc_;
    SearchQuery query_;
    std::vector<std::vector<TextHit>> hits_;
    std::vector<bool> searched_;
    int searchedCount_ = 0;
    int hitCount_ = 0;
    int next_ = 0;
    QTimer timer_;
};

} // namespace karvo::reporting
