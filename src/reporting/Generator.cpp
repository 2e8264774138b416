#include "reporting/Generator.h"

#include "reporting/BandLayout.h"
#include "reporting/Paginator.h"
#include "reporting/ReportWalker.h"
#include "reporting/TextMetrics.h"
#include "reporting/Units.h"

namespace karvo::reporting {

// Ties the three parts of generation together: the walker turns rows into
// band frames (through the band layout), the paginator places them, and the
// engine, as the paginator's page sink, prints the page header and footer
// bands and keeps the finished pages in the document.
class GeneratorEngine final : public PageSink {
public:
    explicit GeneratorEngine(Report &report)
        : root(report), layout(report, *doc), paginator(*this), walker(layout, paginator, report)
    {
        const PageSetup &p = report.page;
        doc->pageWidthPt = mmToPt(p.pageWidth());
        doc->pageHeightPt = mmToPt(p.pageHeight());
        doc->name = p.documentName;
        doc->title = report.info.title;
        doc->subject = report.info.subject;
    }

    Report &root;
    std::shared_ptr<Document> doc = std::make_shared<Document>();
    std::function<void(int)> pageAdded;
    std::function<void(const DisplayList &, int)> pageConsumer;
    int pagesClosed = 0;
    bool started = false;
    BandLayout layout;
    Paginator paginator;
    ReportWalker walker;

    void finish()
    {
        paginator.finish();
        doc->complete = true;
    }

    double bodyHeight() const override;
    PageBody openPage(const RowPtr &firstRow) override;
    void place(const Frame &frame, const DisplayList &ops, double y, double height, Placement kind) override;
    void closePage(const RowPtr &lastRow) override;
    std::pair<double, double> lineExtent(const TextOp &text) const override;

private:
    // Page header and footer print the main report's fields, and no calculations.
    BandValues pageBandValues(const RowPtr &row) const
    {
        return BandValues{root, row, walker.fields(), noCalcs_, &walker.columns()};
    }
    float left() const { return float(mmToPt(root.page.marginLeft)); }

    DisplayList page_;
    const QHash<const Item *, double> noCalcs_;
};

double GeneratorEngine::bodyHeight() const
{
    const PageSetup &p = root.page;
    double h = mmToPt(p.printableHeight());
    if (root.pageHeader && root.pageHeader->visible)
        h -= mmToPt(root.pageHeader->height);
    if (root.pageFooter && root.pageFooter->visible)
        h -= mmToPt(root.pageFooter->height);
    return h;
}

PageBody GeneratorEngine::openPage(const RowPtr &firstRow)
{
    const PageSetup &p = root.page;
    PageBody body{mmToPt(p.marginTop), mmToPt(p.pageHeight() - p.marginBottom)};
    if (root.pageFooter && root.pageFooter->visible)
        body.bottom -= mmToPt(root.pageFooter->height);
    if (root.pageHeader) {
        if (FramePtr header = layout.print(*root.pageHeader, pageBandValues(firstRow))) {
            page_.append(header->ops, left(), float(body.top));
            body.top += header->height;
        }
    }
    return body;
}

void GeneratorEngine::place(const Frame &frame, const DisplayList &ops, double y, double, Placement kind)
{
    page_.append(ops, left() + frame.dx, float(y));
    // The groups starting with the frame: entries where it first prints,
    // not where a header is repeated on a continuation page.
    if (kind != Placement::RepeatedHeader && !frame.outlineRecorded) {
        frame.outlineRecorded = true;
        for (const OutlineStart &start : frame.outlineStarts)
            doc->outline.push_back(OutlineEntry{start.title, pagesClosed, float(y), start.level});
    }
}

void GeneratorEngine::closePage(const RowPtr &lastRow)
{
    const PageSetup &p = root.page;
    if (root.pageFooter) {
        if (FramePtr footer = layout.print(*root.pageFooter, pageBandValues(lastRow)))
            page_.append(footer->ops, left(), float(mmToPt(p.pageHeight() - p.marginBottom - root.pageFooter->height)));
    }
    // A kept page is copied at its exact size into the document's storage;
    // either way the page being built keeps its capacity for the next one.
    const int index = pagesClosed++;
    if (pageConsumer)
        pageConsumer(page_, index);
    else
        doc->pages.push_back(page_.compactCopy(doc->storage.get()));
    page_.clear();
    if (pageAdded)
        pageAdded(index);
}

std::pair<double, double> GeneratorEngine::lineExtent(const TextOp &t) const
{
    const MeasuredFont &font = FontCache::font(doc->fonts[t.font]);
    return {t.baseline - font.ascent(), t.baseline + font.descent()};
}

// ---------------------------------------------------------------- public

Generator::Generator(Report &report) : engine_(std::make_unique<GeneratorEngine>(report)) {}

Generator::~Generator() = default;

void Generator::setPrintTime(const QDateTime &time) { engine_->layout.printTime = time; }
void Generator::setPageAddedHandler(std::function<void(int)> handler) { engine_->pageAdded = std::move(handler); }
void Generator::setPageConsumer(std::function<void(const DisplayList &, int)> consumer)
{
    engine_->pageConsumer = std::move(consumer);
}
int Generator::pagesClosed() const { return engine_->pagesClosed; }

bool Generator::step(int maxRows)
{
    if (engine_->doc->complete)
        return true;
    if (!engine_->started) {
        engine_->started = true;
        engine_->root.fireBeforeReport();
    }
    if (engine_->walker.step(maxRows)) {
        engine_->finish();
        return true;
    }
    return false;
}

void Generator::run() { step(-1); }
bool Generator::finished() const { return engine_->doc->complete; }
int Generator::rowsRead() const { return engine_->walker.rowsRead(); }
std::shared_ptr<Document> Generator::document() const { return engine_->doc; }

std::shared_ptr<Document> generate(Report &report)
{
    Generator g(report);
    g.run();
    return g.document();
}

} // namespace karvo::reporting
