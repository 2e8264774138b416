/*
 * Shows one page of a document as a scaled image and can run a generator that fills the document
 * chunk by chunk from the event loop. Page, zoom and size changes end in updateCanvas, which sizes
 * the canvas and schedules a repaint; the repaint then fetches the image from pageImage and the
 * marks from highlightRects. Image, marks and scroll targets all derive from scale() and the same
 * page offsets, so these must change together. While busy_ is set, the paging methods do nothing
 * and runChunk keeps requeuing itself.
 */
#include "viewer/PageViewer.h"

#include "reporting/Generator.h"
#include "reporting/PageRenderer.h"
#include "reporting/Units.h"
#include "viewer/Printing.h"
#include "ui_PageViewer.h"

#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <cmath>

namespace karvo::reporting {

namespace {
constexpr int kDeadSpace = 30; // pixels of background around the page
}

// Paints the viewer's current page, centred on the background.
class PageCanvas : public QWidget {
public:
    // With this attribute Qt does not clear the background before painting, so paintEvent has to
    // fill the whole widget itself, even when there is no page.
    explicit PageCanvas(PageViewer *viewer) : viewer_(viewer) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        const QImage image = viewer_->pageImage();
        if (image.isNull())
            return;
        // highlightRects and showArea repeat this offset; a change here alone would shift the
        // marks off their text.
        p.drawImage(QPoint((width() - image.width()) / 2, kDeadSpace), image);
        // Found text: marked in translucent colour, so the text stays readable.
        int current = -1;
        const std::vector<QRectF> marks = viewer_->highlightRects(&current);
        p.setPen(Qt::NoPen);
        for (std::size_t i = 0; i < marks.size(); ++i) {
            p.setBrush(int(i) == current ? QColor(255, 140, 0, 110) : QColor(255, 230, 0, 90));
            p.drawRect(marks[i]);
        }
    }

private:
    PageViewer *viewer_;
};

PageViewer::PageViewer(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::PageViewer>())
{
    ui_->setupUi(this);
    // The scroll area takes ownership of the canvas in setWidget, so canvas_ is never deleted
    // here.
    canvas_ = new PageCanvas(this);
    ui_->pageArea->setWidget(canvas_);
    ui_->pageArea->setBackgroundRole(QPalette::Dark);
    setStatus(QStringLiteral("..."));
}

PageViewer::~PageViewer() = default;

int PageViewer::pageCount() const { return doc_ ? doc_->pageCount() : 0; }

void PageViewer::setDocument(std::shared_ptr<Document> doc)
{
    // Dropping the generator ends a running generation: a runChunk call still queued returns at
    // its first check.
    generator_.reset();
    busy_ = false;
    doc_ = std::move(doc);
    page_ = 0;
    // The cache key holds page, scale and page count but not the document, so without this a new
    // document of equal length could show the old one's page.
    cachePage_ = -1;
    if (pageCount() > 0)
        showPage(1);
    finishStatus();
    updateCanvas();
}

void PageViewer::generate(Report &report, int rowsPerChunk)
{
    generator_ = std::make_unique<Generator>(report);
    rowsPerChunk_ = std::max(1, rowsPerChunk);
    // The viewer shares the document while it is still being filled, and keeps it after the
    // generator is gone.
    doc_ = generator_->document();
    page_ = 0;
    cachePage_ = -1;
    busy_ = true;
    generator_->setPageAddedHandler([this](int index) { onPageAdded(index); });
    setStatus(QStringLiteral("Gerando o relatório..."));
    // Chunks run from the event loop, so the window stays responsive and
    // shows the first page before the last is generated.
    QMetaObject::invokeMethod(this, &PageViewer::runChunk, Qt::QueuedConnection);
}

void PageViewer::runChunk()
{
    if (!generator_ || !busy_)
        return;
    bool done = false;
    try {
        done = generator_->step(rowsPerChunk_);
    } catch (...) {
        // The state is cleared before the handler runs, so the handler finds the viewer idle.
        // Pages made so far stay on show, and generationFinished is not emitted on this path.
        busy_ = false;
        generator_.reset();
        setStatus(QStringLiteral("O relatório não pôde ser gerado."));
        if (errorHandler_)
            errorHandler_(std::current_exception());
        return;
    }
    if (!done) {
        QMetaObject::invokeMethod(this, &PageViewer::runChunk, Qt::QueuedConnection);
        return;
    }
    busy_ = false;
    generator_.reset();
    cachePage_ = -1; // "of N" captions now know N
    finishStatus();
    updateCanvas();
    emit generationFinished();
}

void PageViewer::onPageAdded(int index)
{
    // page_ is 0 only until the first page arrives; later pages change just the status text and
    // leave the reader where they are.
    if (page_ == 0)
        showPage(1);
    // The text names the page that comes next: index 0 is page 1, just added, so it shows 2.
    setStatus(QStringLiteral("Gerando página %1...").arg(index + 2));
}

void PageViewer::finishStatus()
{
    if (pageCount() == 0)
        setStatus(QStringLiteral("Nenhuma página."));
    else
        setStatus(QStringLiteral("Página %1 de %2").arg(page_).arg(pageCount()));
}

void PageViewer::setStatus(const QString &text)
{
    if (text == status_)
        return;
    status_ = text;
    emit statusChanged(status_);
}

void PageViewer::showPage(int pageNumber)
{
    // Callers guarantee that the number is in range. The view returns to the top of the page, and
    // while generating the progress text is left in place.
    page_ = pageNumber;
    setVerticalPosition(0);
    updateCanvas();
    emit pageChanged(page_);
    if (!busy_)
        finishStatus();
}

void PageViewer::firstPage()
{
    if (!busy_ && pageCount() > 0 && page_ != 1)
        showPage(1);
}

void PageViewer::previousPage()
{
    if (!busy_ && page_ > 1)
        showPage(page_ - 1);
}

void PageViewer::nextPage()
{
    if (!busy_ && page_ < pageCount())
        showPage(page_ + 1);
}

void PageViewer::lastPage()
{
    if (!busy_ && pageCount() > 0 && page_ != pageCount())
        showPage(pageCount());
}

void PageViewer::gotoPage(int pageNumber)
{
    if (busy_ || pageNumber == page_ || pageNumber < 1 || pageNumber > pageCount())
        return;
    showPage(pageNumber);
}

void PageViewer::setZoomMode(ZoomMode mode)
{
    zoomMode_ = mode;
    updateCanvas();
}

void PageViewer::setZoomPercentage(int percent)
{
    // The lower bound keeps the scale above zero, which the image size depends on; 5000 becomes
    // 1000, ten times full size.
    zoomPercent_ = std::clamp(percent, 1, 1000);
    zoomMode_ = ZoomMode::Percentage;
    updateCanvas();
}

double PageViewer::scale() const
{
    const double pageW = doc_ ? doc_->pageWidthPt : 595.28;
    const double pageH = doc_ ? doc_->pageHeightPt : 841.89;
    // maximumViewportSize ignores whether scroll bars are showing now. Using the current viewport
    // instead could make a bar's appearance change the scale, which could hide the bar again.
    const QSize area = ui_->pageArea->maximumViewportSize();
    // Room for the vertical bar is set aside even while it is hidden. With an area 1000 pixels
    // wide and a bar of 15, the page gets 1000 - 60 - 15 = 925 pixels. The floor of 1 keeps the
    // scale positive in a tiny window.
    const double widthScale = std::max(1.0, area.width() - 2.0 * kDeadSpace
                                                - ui_->pageArea->verticalScrollBar()->sizeHint().width())
                              / pageW;
    switch (zoomMode_) {
    case ZoomMode::PageWidth: return widthScale;
    case ZoomMode::WholePage:
        // The smaller ratio wins so that both width and height fit; no bar width is reserved here.
        return std::min(std::max(1.0, area.width() - 2.0 * kDeadSpace) / pageW,
                        std::max(1.0, area.height() - 2.0 * kDeadSpace) / pageH);
    case ZoomMode::Percentage: break;
    }
    return zoomPercent_ / 100.0 * pixelsPerPoint(logicalDpiX());
}

void PageViewer::updateCanvas()
{
    const double s = scale();
    const double pageW = doc_ ? doc_->pageWidthPt : 595.28;
    const double pageH = doc_ ? doc_->pageHeightPt : 841.89;
    const QSize area = ui_->pageArea->maximumViewportSize();
    // The canvas is at least as wide as the view, which lets a narrow page be centred: a 500 pixel
    // page in a view of 985 gives max(560, 985) = 985.
    const int w = std::max(
        int(std::lround(pageW * s)) + 2 * kDeadSpace,
        area.width() - (zoomMode_ == ZoomMode::WholePage ? 0 : ui_->pageArea->verticalScrollBar()->sizeHint().width()));
    const int h = int(std::lround(pageH * s)) + 2 * kDeadSpace;
    canvas_->resize(std::max(w, 1), std::max(h, 1));
    canvas_->update();
}

QImage PageViewer::pageImage() const
{
    if (!doc_ || page_ < 1 || page_ > doc_->pageCount())
        return {};
    const double s = scale();
    // The page count belongs to the key because a page's content may depend on the total.
    // Comparing the doubles exactly works since the same inputs give the same scale.
    if (cachePage_ == page_ && cacheScale_ == s && cachePageCount_ == doc_->pageCount() && !cache_.isNull())
        return cache_;
    QImage image(int(std::lround(doc_->pageWidthPt * s)), int(std::lround(doc_->pageHeightPt * s)),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    PageRenderer(*doc_).paintScaled(p, page_ - 1, s);
    // The painter must be finished before the image is shared into cache_.
    p.end();
    cache_ = image;
    cachePage_ = page_;
    cacheScale_ = s;
    cachePageCount_ = doc_->pageCount();
    return cache_;
}

void PageViewer::setHighlights(int pageNumber, std::vector<QRectF> boxes, int current)
{
    // Boxes are stored in points and converted only in highlightRects, so they stay right when the
    // zoom changes, and they reappear when their page is shown again.
    highlightPage_ = pageNumber;
    highlights_ = std::move(boxes);
    currentHighlight_ = current;
    canvas_->update();
}

void PageViewer::clearHighlights() { setHighlights(0, {}, -1); }

std::vector<QRectF> PageViewer::highlightRects(int *current) const
{
    // Written even when no marks are returned, so the caller's variable is always set.
    if (current)
        *current = currentHighlight_;
    std::vector<QRectF> out;
    if (highlightPage_ != page_ || !doc_)
        return out;
    const double s = scale();
    const int left = (canvas_->width() - int(std::lround(doc_->pageWidthPt * s))) / 2; // as the page is painted
    // Each box grows by one pixel on every side. At scale 2 with left 100, a box at (10, 20) sized
    // 30 by 5 becomes (119, 69) sized 62 by 12.
    for (const QRectF &b : highlights_)
        out.emplace_back(left + b.x() * s - 1, kDeadSpace + b.y() * s - 1, b.width() * s + 2, b.height() * s + 2);
    return out;
}

void PageViewer::showArea(const QRectF &area)
{
    if (!doc_)
        return;
    const double s = scale();
    const int left = (canvas_->width() - int(std::lround(doc_->pageWidthPt * s))) / 2; // as the page is painted
    const QRectF r(left + area.x() * s, kDeadSpace + area.y() * s, area.width() * s, area.height() * s);
    // Margins of about a third of the view keep the area away from its edges.
    ui_->pageArea->ensureVisible(int(r.center().x()), int(r.center().y()), int(r.width() / 2) + visibleWidth() / 3,
                                 int(r.height() / 2) + visibleHeight() / 3);
}

void PageViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The fitting modes depend on the view's size, and in percentage mode the centring does.
    updateCanvas();
}

int PageViewer::verticalPosition() const { return ui_->pageArea->verticalScrollBar()->value(); }
void PageViewer::setVerticalPosition(int v) { ui_->pageArea->verticalScrollBar()->setValue(v); }
int PageViewer::horizontalPosition() const { return ui_->pageArea->horizontalScrollBar()->value(); }
void PageViewer::setHorizontalPosition(int v) { ui_->pageArea->horizontalScrollBar()->setValue(v); }
int PageViewer::verticalMaximum() const { return ui_->pageArea->verticalScrollBar()->maximum(); }
int PageViewer::horizontalMaximum() const { return ui_->pageArea->horizontalScrollBar()->maximum(); }
int PageViewer::visibleHeight() const { return ui_->pageArea->viewport()->height(); }
int PageViewer::visibleWidth() const { return ui_->pageArea->viewport()->width(); }
int PageViewer::verticalLineStep() const { return ui_->pageArea->verticalScrollBar()->singleStep(); }
void PageViewer::setVerticalLineStep(int step) { ui_->pageArea->verticalScrollBar()->setSingleStep(step); }
int PageViewer::horizontalLineStep() const { return ui_->pageArea->horizontalScrollBar()->singleStep(); }
void PageViewer::setHorizontalLineStep(int step) { ui_->pageArea->horizontalScrollBar()->setSingleStep(step); }

ExportResult PageViewer::print(QPrinter &printer) const
{
    // A missing document is refused with the same message as a running generation.
    if (busy_ || !doc_)
        return {ExportResult::PrintError, QStringLiteral("O relatório ainda está sendo gerado.")};
    return printDocument(*doc_, printer);
}

} // namespace karvo::reporting
