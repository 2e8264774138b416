#include "reporting/Generator.h"

#include "reporting/RowSource.h"
#include "reporting/TextMetrics.h"
#include "reporting/Units.h"
#include "reporting/ValueFormat.h"

#include <QHash>
#include <deque>
#include <limits>

namespace karvo::reporting {

namespace {

using RowValues = std::vector<QVariant>;
using RowPtr = std::shared_ptr<const RowValues>;
constexpr double kInfinite = std::numeric_limits<double>::infinity();
constexpr double kEpsilon = 1e-4; // points

struct Frame;
using FramePtr = std::shared_ptr<const Frame>;

// The group headers open where a frame prints, outermost first, for
// reprinting them at the top of a continuation page.
struct GroupContext {
    std::vector<FramePtr> headers;
    std::vector<bool> reprint;
};
using ContextPtr = std::shared_ptr<const GroupContext>;

// One printing of a band: its primitives relative to the band's top-left
// corner and its final height.
struct Frame {
    enum Role { Other, Header, Footer };
    DisplayList ops;
    double height = 0;   // points
    float dx = 0;        // sub-report frames print shifted right
    Role role = Other;
    int group = -1;
    ContextPtr context;
    RowPtr row;
    bool mainRow = true; // false when `row` belongs to a sub-report's row source
};

QRgb rgbaOrNone(const QColor &c) { return c.isValid() ? c.rgba() : 0; }

} // namespace

// Shared by the walkers of the main report and its sub-reports.
class GeneratorEngine {
public:
    explicit GeneratorEngine(Report &report);

    Report &root;
    std::shared_ptr<Document> doc = std::make_shared<Document>();
    QDateTime printTime = QDateTime::currentDateTime();
    std::function<void(int)> pageAdded;
    int rowsRead = 0;
    bool started = false;

    std::shared_ptr<Frame> buildFrame(Report &owner, Band &band, const RowPtr &row,
                                      const QHash<QString, int> &fields, const QHash<const Item *, double> &calcs,
                                      Frame::Role role = Frame::Other, int group = -1, ContextPtr context = {});
    // Items of a band that print in a frame of their own (split around a sub-report).
    std::shared_ptr<Frame> buildPartial(Report &owner, Band &band, const std::vector<const Item *> &items, double originMm,
                          double heightMm, const RowPtr &row, const QHash<QString, int> &fields,
                          const QHash<const Item *, double> &calcs);

    // Pagination.
    void add(const FramePtr &frame);
    void keepStart();
    void keepEnd();
    void pageBreak();
    void finish();

    std::unique_ptr<class Walker> main;

private:
    struct Measured;
    struct Entry {
        enum Kind { Place, Keep, Break } kind;
        FramePtr frame;
        double keepHeight = -1;
    };

    double measure(Report &owner, const Item &item, const RowValues *row, const QHash<QString, int> &fields,
                   const QHash<const Item *, double> &calcs, Measured &out);
    double layoutItems(Report &owner, const std::vector<const Item *> &items, double designHeightMm, bool stretch,
                       const RowValues *row, const QHash<QString, int> &fields,
                       const QHash<const Item *, double> &calcs, double originMm, DisplayList &out);
    void emitItem(const Measured &m, double parentBottomPt, double originPt, DisplayList &out);
    QString itemText(Report &owner, const Item &item, const RowValues *row, const QHash<QString, int> &fields,
                     const QHash<const Item *, double> &calcs, bool &isPattern);

    void flush();
    void placeEntry(const Entry &e);
    void placeFrame(const FramePtr &frame);
    void placeOps(const Frame &frame, const DisplayList &ops, double height);
    void placeAcrossPages(const Frame &frame);
    enum class CutMoves { Up, Down };
    double cutClearOfText(const DisplayList &ops, double limit, CutMoves moves) const;
    std::pair<double, double> lineExtent(const TextOp &t) const;
    void openPage(const Frame &next);
    void closePage();
    double remaining() const { return bodyBottom_ - y_; }
    double bodyHeight() const;

    std::deque<Entry> buffer_;
    std::vector<std::size_t> openKeeps_;
    double bufferedHeight_ = 0;

    bool pageOpen_ = false;
    bool atTop_ = true;
    bool pendingBreak_ = false;
    DisplayList page_;
    double y_ = 0, bodyBottom_ = 0;
    RowPtr lastRow_;
};

struct GeneratorEngine::Measured {
    const Item *item = nullptr;
    double heightPt = 0;
    QString text;
    bool pattern = false;
    QStringList lines;
    std::vector<Measured> children;
};

// Walks the rows of one report (the main one or a sub-report's child).
class Walker {
public:
    Walker(GeneratorEngine &engine, Report &report, float dx) : engine_(engine), report_(report), dx_(dx) {}

    bool step(int maxRows);
    bool done() const { return state_ == State::Done; }
    const QHash<QString, int> &fields() const { return fields_; }

private:
    enum class State { NotStarted, Rows, Done };

    void start();
    void readRow();
    int breakLevel() const;
    void closeGroups(int level);
    void openGroups(int level);
    void accumulate();
    void resetCalcs(int level);
    void finishReport();
    void emitBand(Band *band, const RowPtr &row, Frame::Role role = Frame::Other, int group = -1,
                  ContextPtr context = {});
    void emitSummary();
    void collectCalcs(const std::vector<std::unique_ptr<Item>> &items);
    ContextPtr contextUpTo(int level) const;

    GeneratorEngine &engine_;
    Report &report_;
    float dx_;
    State state_ = State::NotStarted;
    RowSource *rows_ = nullptr;
    bool hasRow_ = false;
    RowPtr prev_, cur_;
    QHash<QString, int> fields_;
    std::vector<int> groupColumns_;
    std::vector<FramePtr> openHeaders_;
    ContextPtr context_;
    struct CalcSlot { const Item *item; int column; int resetLevel; };
    std::vector<CalcSlot> calcSlots_;
    QHash<const Item *, double> calcs_;
};

GeneratorEngine::GeneratorEngine(Report &report) : root(report)
{
    const PageSetup &p = report.page;
    doc->pageWidthPt = mmToPt(p.pageWidth());
    doc->pageHeightPt = mmToPt(p.pageHeight());
    doc->name = p.documentName;
}

// ---------------------------------------------------------------- items

QString GeneratorEngine::itemText(Report &owner, const Item &item, const RowValues *row,
                                  const QHash<QString, int> &fields, const QHash<const Item *, double> &calcs,
                                  bool &isPattern)
{
    isPattern = false;
    switch (item.kind()) {
    case ItemKind::Label:
        return item.text;
    case ItemKind::Memo:
        if (item.field.isEmpty())
            return item.text;
        [[fallthrough]]; // a memo over a field prints the row's text
    case ItemKind::DataText: {
        // Field names match whatever their case; layouts usually write them as the columns are named.
        int col = fields.value(item.field, -1);
        if (col < 0)
            col = fields.value(item.field.toUpper(), -1);
        const QVariant v = (row && col >= 0) ? (*row)[std::size_t(col)] : QVariant();
        return formatValue(v, item.displayFormat, owner.locale, item.blankWhenZero);
    }
    case ItemKind::Calc: {
        const double v = calcs.value(&item);
        const QVariant value = item.calc == CalcKind::Count ? QVariant(qlonglong(v)) : QVariant(v);
        return formatValue(value, item.displayFormat, owner.locale, item.blankWhenZero);
    }
    case ItemKind::SystemVariable:
        if (item.systemVariable == SystemVariableKind::DateTime)
            return formatDateTime(printTime, item.displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:mm")
                                                                          : item.displayFormat);
        isPattern = true;
        if (!item.text.isEmpty())
            return item.text;
        return item.systemVariable == SystemVariableKind::PageNumber ? QStringLiteral("Página %1")
                                                                      : QStringLiteral("Página %1 de %2");
    default:
        return {};
    }
}

double GeneratorEngine::measure(Report &owner, const Item &item, const RowValues *row,
                                const QHash<QString, int> &fields, const QHash<const Item *, double> &calcs,
                                Measured &m)
{
    m.item = &item;
    m.heightPt = mmToPt(item.height());
    switch (item.kind()) {
    case ItemKind::Label: case ItemKind::DataText: case ItemKind::Calc: case ItemKind::SystemVariable:
        m.text = itemText(owner, item, row, fields, calcs, m.pattern);
        break;
    case ItemKind::Memo: {
        const MeasuredFont &font = FontCache::font(item.font);
        m.lines = font.wrap(itemText(owner, item, row, fields, calcs, m.pattern), mmToPt(item.width()), item.wrap);
        if (item.stretch)
            m.heightPt = std::max(m.heightPt, m.lines.size() * font.lineSpacing());
        break;
    }
    case ItemKind::Region: {
        double bottom = mmToPt(item.top() + item.height());
        for (const auto &c : item.children) {
            if (!c->visible)
                continue;
            Measured cm;
            const double cb = measure(owner, *c, row, fields, calcs, cm);
            if (c->stretch || c->kind() == ItemKind::Region)
                bottom = std::max(bottom, cb);
            m.children.push_back(std::move(cm));
        }
        if (item.stretch)
            m.heightPt = bottom - mmToPt(item.top());
        break;
    }
    default:
        break;
    }
    return mmToPt(item.top()) + m.heightPt;
}

double GeneratorEngine::layoutItems(Report &owner, const std::vector<const Item *> &items, double designHeightMm,
                                    bool stretch, const RowValues *row, const QHash<QString, int> &fields,
                                    const QHash<const Item *, double> &calcs, double originMm, DisplayList &out)
{
    std::vector<Measured> measured;
    measured.reserve(items.size());
    double height = mmToPt(designHeightMm);
    const double origin = mmToPt(originMm);
    for (const Item *item : items) {
        if (!item->visible)
            continue;
        Measured m;
        const double bottom = measure(owner, *item, row, fields, calcs, m) - origin;
        if (stretch && (item->stretch || item->kind() == ItemKind::Region))
            height = std::max(height, bottom);
        measured.push_back(std::move(m));
    }
    for (const Measured &m : measured)
        emitItem(m, origin + height, origin, out);
    return height;
}

void GeneratorEngine::emitItem(const Measured &m, double parentBottomPt, double originPt, DisplayList &out)
{
    const Item &item = *m.item;
    if (item.width() <= 0)
        return; // a column switched off prints nothing
    const double x = mmToPt(item.left());
    const double y = mmToPt(item.top()) - originPt;
    const double w = mmToPt(item.width());
    const double h = item.stretchWithParent ? std::max(m.heightPt, parentBottomPt - originPt - y) : m.heightPt;
    auto box = [&](double bx, double by, double bw, double bh, const BoxStyle &style) {
        if (bw > 0 && bh > 0)
            out.boxes.push_back(BoxOp{float(bx), float(by), float(bw), float(bh), doc->styleIndex(style)});
    };

    switch (item.kind()) {
    case ItemKind::Label: case ItemKind::DataText: case ItemKind::Calc: case ItemKind::SystemVariable: {
        if (item.background.isValid())
            box(x, y, w, h, BoxStyle{item.background.rgba(), 0, 0});
        if (m.text.isEmpty())
            return;
        const MeasuredFont &font = FontCache::font(item.font);
        double left = x, right = x + w;
        // A page-number caption is only known when the page count is: its
        // box is fitted to the text when it prints (AutoSize flag).
        if (item.autoSize && !m.pattern) {
            const double tw = font.width(m.text);
            if (item.align == HAlign::Right)
                left = right - tw;
            else if (item.align == HAlign::Center)
                left = x + (w - tw) / 2, right = left + tw;
            else
                right = left + tw;
        }
        out.addText(float(left), float(right), float(y + font.ascent()), m.text, doc->fontIndex(item.font),
                    item.color.rgba(), item.align,
                    quint8((m.pattern ? TextOp::PageNumberPattern : 0) | (item.autoSize ? TextOp::AutoSize : 0)));
        return;
    }
    case ItemKind::Memo: {
        if (item.background.isValid())
            box(x, y, w, h, BoxStyle{item.background.rgba(), 0, 0});
        const MeasuredFont &font = FontCache::font(item.font);
        const quint16 fi = doc->fontIndex(item.font);
        for (qsizetype i = 0; i < m.lines.size(); ++i) {
            const double top = y + i * font.lineSpacing();
            if (!item.stretch && top + font.ascent() + font.descent() > y + h + kEpsilon)
                break; // a fixed memo shows the lines that fit
            out.addText(float(x), float(x + w), float(top + font.ascent()), m.lines[i], fi, item.color.rgba(),
                        item.align);
        }
        return;
    }
    case ItemKind::Rectangle:
        box(x, y, w, h, BoxStyle{rgbaOrNone(item.fill), rgbaOrNone(item.outline), float(item.penWidth)});
        return;
    case ItemKind::Line: {
        const double t = item.penWidth;
        const BoxStyle style{rgbaOrNone(item.outline.isValid() ? item.outline : QColor(Qt::black)), 0, 0};
        switch (item.side) {
        case LineSide::Top: box(x, y, w, t, style); break;
        case LineSide::Bottom: box(x, y + h - t, w, t, style); break;
        case LineSide::Left: box(x, y, t, h, style); break;
        case LineSide::Right: box(x + w - t, y, t, h, style); break;
        }
        return;
    }
    case ItemKind::Image: {
        if (item.image.isNull() || h <= 0)
            return;
        const double scale = std::min(w / item.image.width(), h / item.image.height());
        const double iw = item.image.width() * scale, ih = item.image.height() * scale;
        out.images.push_back(ImageOp{float(x + (w - iw) / 2), float(y + (h - ih) / 2), float(iw), float(ih),
                                     doc->imageIndex(item.image)});
        return;
    }
    case ItemKind::Region:
        for (const Measured &c : m.children)
            emitItem(c, originPt + y + h, originPt, out);
        return;
    case ItemKind::SubReport:
        return; // printed by the walker around the band
    }
}

std::shared_ptr<Frame> GeneratorEngine::buildFrame(Report &owner, Band &band, const RowPtr &row,
                                                   const QHash<QString, int> &fields,
                                                   const QHash<const Item *, double> &calcs, Frame::Role role,
                                                   int group, ContextPtr context)
{
    root.fireBeforePrint(band);
    if (&owner != &root)
        owner.fireBeforePrint(band);
    if (!band.visible)
        return nullptr;
    auto frame = std::make_shared<Frame>();
    frame->ops.texts.reserve(band.items.size());
    frame->ops.boxes.reserve(band.items.size());
    frame->ops.chars.reserve(band.items.size() * 16);
    std::vector<const Item *> items;
    items.reserve(band.items.size());
    for (const auto &i : band.items)
        items.push_back(i.get());
    frame->height = layoutItems(owner, items, band.height, band.stretch, row.get(), fields, calcs, 0, frame->ops);
    frame->role = role;
    frame->group = group;
    frame->context = std::move(context);
    frame->row = row;
    frame->mainRow = &owner == &root;
    return frame;
}

std::shared_ptr<Frame> GeneratorEngine::buildPartial(Report &owner, Band &band, const std::vector<const Item *> &items,
                                       double originMm, double heightMm, const RowPtr &row,
                                       const QHash<QString, int> &fields, const QHash<const Item *, double> &calcs)
{
    auto frame = std::make_shared<Frame>();
    frame->height = layoutItems(owner, items, heightMm, band.stretch, row.get(), fields, calcs, originMm, frame->ops);
    frame->row = row;
    frame->mainRow = &owner == &root;
    return frame;
}

// ---------------------------------------------------------------- pages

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

void GeneratorEngine::add(const FramePtr &frame)
{
    if (!frame)
        return;
    if (openKeeps_.empty()) {
        placeFrame(frame);
        return;
    }
    buffer_.push_back(Entry{Entry::Place, frame});
    bufferedHeight_ += frame->height;
    if (bufferedHeight_ > bodyHeight()) {
        // The kept-together block is taller than a page: it runs on from
        // wherever it starts; stop holding it back.
        for (std::size_t idx : openKeeps_)
            buffer_[idx].keepHeight = kInfinite;
        openKeeps_.clear();
        flush();
    }
}

void GeneratorEngine::keepStart()
{
    if (openKeeps_.empty())
        bufferedHeight_ = 0;
    buffer_.push_back(Entry{Entry::Keep, nullptr});
    openKeeps_.push_back(buffer_.size() - 1);
}

void GeneratorEngine::keepEnd()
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

void GeneratorEngine::pageBreak()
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

void GeneratorEngine::flush()
{
    while (!buffer_.empty()) {
        placeEntry(buffer_.front());
        buffer_.pop_front();
    }
    bufferedHeight_ = 0;
}

void GeneratorEngine::placeEntry(const Entry &e)
{
    switch (e.kind) {
    case Entry::Place:
        placeFrame(e.frame);
        break;
    case Entry::Break:
        pendingBreak_ = pendingBreak_ || !atTop_;
        break;
    case Entry::Keep:
        // Keep together acts only away from the top of a page.
        if (!atTop_ && pageOpen_ && e.keepHeight > remaining() + kEpsilon)
            pendingBreak_ = true;
        break;
    }
}

void GeneratorEngine::placeFrame(const FramePtr &frame)
{
    // A band taller than a whole page starts where it is and runs on; one
    // that fits on a page moves whole to the next when it does not fit here.
    const bool runsOn = frame->height > bodyHeight() + kEpsilon;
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
        placeOps(*frame, frame->ops, frame->height);
}

void GeneratorEngine::placeOps(const Frame &frame, const DisplayList &ops, double height)
{
    page_.append(ops, float(mmToPt(root.page.marginLeft)) + frame.dx, float(y_));
    y_ += height;
    atTop_ = false;
    // The page footer prints main-report fields: a sub-report's row has other columns.
    if (frame.mainRow)
        lastRow_ = frame.row;
}

// The cut nearest to `limit` (points from the band's top), moving up or down
// from it, that passes through no line of text: each text line lies wholly
// above or below it.
double GeneratorEngine::cutClearOfText(const DisplayList &ops, double limit, CutMoves moves) const
{
    double cut = limit;
    for (bool moved = true; moved;) {
        moved = false;
        for (const TextOp &t : ops.texts) {
            const auto [top, bottom] = lineExtent(t);
            if (top < cut - kEpsilon && bottom > cut + kEpsilon) {
                cut = moves == CutMoves::Up ? top : bottom;
                moved = true;
            }
        }
    }
    return cut;
}

// Top and bottom of a text line, from its baseline and its font.
std::pair<double, double> GeneratorEngine::lineExtent(const TextOp &t) const
{
    const MeasuredFont &font = FontCache::font(doc->fonts[t.font]);
    return {t.baseline - font.ascent(), t.baseline + font.descent()};
}

// Prints a band that does not fit in the rest of the page in pieces, one
// per page, each cut between lines of text; boxes crossing a cut are
// closed on both sides of it, images print with the piece their top is in.
void GeneratorEngine::placeAcrossPages(const Frame &frame)
{
    DisplayList rest = frame.ops, head, tail;
    double restHeight = frame.height;
    while (restHeight > remaining() + kEpsilon) {
        const double room = remaining();
        if (atTop_ && room <= kEpsilon)
            break; // headers fill the page: nothing more can be placed on any page
        double cut = cutClearOfText(rest, room, CutMoves::Up);
        if (cut <= kEpsilon) {
            if (!atTop_) {
                closePage();
                openPage(frame);
                continue;
            }
            // A line taller than the page: it prints whole, past the
            // page's bottom, rather than moving on without end.
            cut = cutClearOfText(rest, room, CutMoves::Down);
        }
        rest.splitAt(float(cut), head, tail);
        placeOps(frame, head, cut);
        restHeight -= cut;
        std::swap(rest, tail);
        closePage();
        if (rest.isEmpty())
            return; // only blank band is left: it takes no page of its own
        openPage(frame);
    }
    placeOps(frame, rest, restHeight);
}

void GeneratorEngine::openPage(const Frame &next)
{
    const PageSetup &p = root.page;
    pageOpen_ = true;
    const float left = float(mmToPt(p.marginLeft));
    y_ = mmToPt(p.marginTop);
    bodyBottom_ = mmToPt(p.pageHeight() - p.marginBottom);
    if (root.pageFooter && root.pageFooter->visible)
        bodyBottom_ -= mmToPt(root.pageFooter->height);
    if (root.pageHeader && main) {
        static const QHash<const Item *, double> noCalcs;
        // Data texts of the page header print the values of the page's first row.
        const RowPtr &firstRow = next.mainRow ? next.row : lastRow_;
        if (FramePtr header = buildFrame(root, *root.pageHeader, firstRow, main->fields(), noCalcs)) {
            page_.append(header->ops, left, float(y_));
            y_ += header->height;
        }
    }
    auto reprint = [&](const FramePtr &h) {
        page_.append(h->ops, left + h->dx, float(y_));
        y_ += h->height;
    };
    bool ownHeaderShown = false;
    if (next.context) {
        const auto &ctx = *next.context;
        for (std::size_t g = 0; g < ctx.headers.size(); ++g)
            if (ctx.headers[g] && ctx.reprint[g]) {
                reprint(ctx.headers[g]);
                ownHeaderShown = ownHeaderShown || int(g) == next.group;
            }
        // A group footer never stands first on a page without its header.
        if (next.role == Frame::Footer && !ownHeaderShown && next.group >= 0 &&
            std::size_t(next.group) < ctx.headers.size() && ctx.headers[std::size_t(next.group)])
            reprint(ctx.headers[std::size_t(next.group)]);
    }
    atTop_ = true;
}

void GeneratorEngine::closePage()
{
    if (!pageOpen_)
        return;
    const PageSetup &p = root.page;
    if (root.pageFooter && main) {
        static const QHash<const Item *, double> noCalcs;
        if (FramePtr footer = buildFrame(root, *root.pageFooter, lastRow_, main->fields(), noCalcs))
            page_.append(footer->ops, float(mmToPt(p.marginLeft)),
                         float(mmToPt(p.pageHeight() - p.marginBottom - root.pageFooter->height)));
    }
    // Pages are kept for the whole document: each is copied at its exact
    // size into the document's storage, and the page being built keeps its
    // capacity for the next one.
    doc->pages.push_back(page_.compactCopy(doc->storage.get()));
    page_.clear();
    pageOpen_ = false;
    if (pageAdded)
        pageAdded(doc->pageCount() - 1);
}

void GeneratorEngine::finish()
{
    openKeeps_.clear();
    flush();
    closePage();
    doc->complete = true;
}

// ---------------------------------------------------------------- walker

bool Walker::step(int maxRows)
{
    if (state_ == State::Done)
        return true;
    if (state_ == State::NotStarted)
        start();
    for (int n = 0; n < maxRows || maxRows < 0; ++n) {
        if (!hasRow_) {
            finishReport();
            return true;
        }
        readRow();
        ++engine_.rowsRead;
        const bool first = !prev_;
        const int level = first ? 0 : breakLevel();
        if (!first && level < int(report_.groups.size())) {
            closeGroups(level);
            resetCalcs(level);
        }
        if (first || level < int(report_.groups.size()))
            openGroups(level);
        accumulate();
        if (report_.detail)
            emitBand(report_.detail.get(), cur_, Frame::Other, -1, context_);
        prev_ = cur_;
        hasRow_ = rows_->next();
    }
    return false;
}

void Walker::start()
{
    rows_ = report_.rowSource();
    if (!rows_)
        throw LayoutError("report " + report_.name().toStdString() + " has no row source");
    const QStringList cols = rows_->columns();
    for (int i = 0; i < cols.size(); ++i)
        fields_.insert(cols[i].toUpper(), i);
    for (const auto &g : report_.groups) {
        const int col = fields_.value(g->field.toUpper(), -1);
        if (col < 0)
            throw LayoutError("group " + g->name().toStdString() + ": no field named " + g->field.toStdString());
        groupColumns_.push_back(col);
    }
    openHeaders_.assign(report_.groups.size(), nullptr);
    for (Band *b : report_.allBands())
        collectCalcs(b->items);
    hasRow_ = rows_->first();
    state_ = State::Rows;
    if (hasRow_ && report_.title) {
        readRow();
        emitBand(report_.title.get(), cur_);
        cur_.reset();
    }
}

void Walker::collectCalcs(const std::vector<std::unique_ptr<Item>> &items)
{
    for (const auto &i : items) {
        if (i->kind() == ItemKind::Calc) {
            int reset = -1;
            if (!i->resetGroup.isEmpty()) {
                for (std::size_t g = 0; g < report_.groups.size(); ++g)
                    if (report_.groups[g]->name() == i->resetGroup)
                        reset = int(g);
                if (reset < 0)
                    throw LayoutError("item " + i->name().toStdString() + ": no group named " +
                                      i->resetGroup.toStdString() + " to reset at");
            }
            const int col = fields_.value(i->field.toUpper(), -1);
            if (col < 0)
                throw LayoutError("item " + i->name().toStdString() + ": no field named " + i->field.toStdString());
            calcSlots_.push_back(CalcSlot{i.get(), col, reset});
            calcs_.insert(i.get(), 0.0);
        }
        collectCalcs(i->children);
    }
}

void Walker::readRow()
{
    const int n = int(fields_.size());
    auto row = std::make_shared<RowValues>();
    row->reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        row->push_back(rows_->value(i));
    cur_ = std::move(row);
}

int Walker::breakLevel() const
{
    for (std::size_t g = 0; g < groupColumns_.size(); ++g) {
        const std::size_t c = std::size_t(groupColumns_[g]);
        if ((*cur_)[c] != (*prev_)[c])
            return int(g);
    }
    return int(groupColumns_.size());
}

ContextPtr Walker::contextUpTo(int level) const
{
    auto ctx = std::make_shared<GroupContext>();
    for (int g = 0; g <= level && g < int(openHeaders_.size()); ++g) {
        ctx->headers.push_back(openHeaders_[std::size_t(g)]);
        ctx->reprint.push_back(report_.groups[std::size_t(g)]->reprintHeader);
    }
    return ctx;
}

void Walker::closeGroups(int level)
{
    for (int g = int(report_.groups.size()) - 1; g >= level; --g) {
        Group &group = *report_.groups[std::size_t(g)];
        emitBand(&group.footer, prev_, Frame::Footer, g, contextUpTo(g));
        if (group.keepTogether)
            engine_.keepEnd();
        openHeaders_[std::size_t(g)] = nullptr;
    }
}

void Walker::openGroups(int level)
{
    const int n = int(report_.groups.size());
    for (int g = level; g < n; ++g)
        if (report_.groups[std::size_t(g)]->newPage) {
            // The page breaks before the outermost header that breaks with it.
            engine_.pageBreak();
            break;
        }
    for (int g = level; g < n; ++g) {
        Group &group = *report_.groups[std::size_t(g)];
        if (group.keepTogether)
            engine_.keepStart();
        std::shared_ptr<Frame> header = engine_.buildFrame(report_, group.header, cur_, fields_, calcs_,
                                                           Frame::Header, g, contextUpTo(g - 1));
        if (header)
            header->dx = dx_;
        openHeaders_[std::size_t(g)] = header;
        engine_.add(header);
    }
    context_ = contextUpTo(n - 1);
}

void Walker::accumulate()
{
    for (const CalcSlot &s : calcSlots_) {
        const QVariant &v = (*cur_)[std::size_t(s.column)];
        if (v.isNull())
            continue;
        calcs_[s.item] += s.item->calc == CalcKind::Count ? 1.0 : v.toDouble();
    }
}

void Walker::resetCalcs(int level)
{
    for (const CalcSlot &s : calcSlots_)
        if (s.resetLevel >= level)
            calcs_[s.item] = 0.0;
}

void Walker::emitBand(Band *band, const RowPtr &row, Frame::Role role, int group, ContextPtr context)
{
    if (!band)
        return;
    std::shared_ptr<Frame> f = engine_.buildFrame(report_, *band, row, fields_, calcs_, role, group,
                                                  std::move(context));
    if (f)
        f->dx = dx_;
    engine_.add(f);
}

void Walker::finishReport()
{
    if (prev_)
        closeGroups(0);
    if (prev_)
        emitSummary();
    state_ = State::Done;
}

void Walker::emitSummary()
{
    Band *band = report_.summary.get();
    if (!band)
        return;
    engine_.root.fireBeforePrint(*band);
    if (&report_ != &engine_.root)
        report_.fireBeforePrint(*band);
    if (!band->visible)
        return;
    const Item *sub = nullptr;
    for (const auto &i : band->items)
        if (i->kind() == ItemKind::SubReport && i->child) {
            sub = i.get();
            break;
        }
    auto place = [this](std::shared_ptr<Frame> f) {
        f->dx = dx_;
        engine_.add(f);
    };
    if (!sub) {
        std::vector<const Item *> items;
        for (const auto &i : band->items)
            items.push_back(i.get());
        place(engine_.buildPartial(report_, *band, items, 0, band->height, prev_, fields_, calcs_));
        return;
    }
    // The band prints in three parts: what lies above the sub-report, the
    // sub-report's own bands, and the regions placed below it.
    std::vector<const Item *> above, below;
    for (const auto &i : band->items) {
        if (i.get() == sub)
            continue;
        (i->relativeTo == sub->name() ? below : above).push_back(i.get());
    }
    place(engine_.buildPartial(report_, *band, above, 0, sub->top(), prev_, fields_, calcs_));
    if (sub->visible && sub->child->rowSource()) {
        if (sub->keepTogether)
            engine_.keepStart();
        Walker child(engine_, *sub->child, dx_ + float(mmToPt(sub->left())));
        child.step(-1);
        if (sub->keepTogether)
            engine_.keepEnd();
    }
    const double subBottom = sub->top() + sub->height();
    if (!below.empty() || band->height > subBottom)
        place(engine_.buildPartial(report_, *band, below, subBottom, std::max(0.0, band->height - subBottom), prev_,
                                   fields_, calcs_));
}

// ---------------------------------------------------------------- public

Generator::Generator(Report &report) : engine_(std::make_unique<GeneratorEngine>(report))
{
    engine_->main = std::make_unique<Walker>(*engine_, report, 0.0f);
}

Generator::~Generator() = default;

void Generator::setPrintTime(const QDateTime &time) { engine_->printTime = time; }
void Generator::setPageAddedHandler(std::function<void(int)> handler) { engine_->pageAdded = std::move(handler); }

bool Generator::step(int maxRows)
{
    if (engine_->doc->complete)
        return true;
    if (!engine_->started) {
        engine_->started = true;
        engine_->root.fireBeforeReport();
    }
    if (engine_->main->step(maxRows)) {
        engine_->finish();
        return true;
    }
    return false;
}

void Generator::run() { step(-1); }
bool Generator::finished() const { return engine_->doc->complete; }
int Generator::rowsRead() const { return engine_->rowsRead; }
std::shared_ptr<Document> Generator::document() const { return engine_->doc; }

std::shared_ptr<Document> generate(Report &report)
{
    Generator g(report);
    g.run();
    return g.document();
}

} // namespace karvo::reporting
