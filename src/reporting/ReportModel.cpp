/*
 * Copies, edits and searches the tree of a report layout and runs the handlers hooked to it. A
 * report owns its bands and groups, a band its items, and an item its children and child report,
 * so copying goes down the tree and shares no nodes with the source. Look-ups hand out plain
 * pointers into that tree, valid while the owner keeps the node. Handlers are stored by band name
 * and looked up again by that name when the band is about to print.
 */
#include "reporting/ReportModel.h"

#include "reporting/RowSource.h"

namespace karvo::reporting {

// A field added to Item must be added to this list by hand; one left out compiles and takes its
// default in the copy.
Item::Item(const Item &o)
    : visible(o.visible), text(o.text), field(o.field), displayFormat(o.displayFormat), font(o.font), color(o.color),
      background(o.background), align(o.align), autoSize(o.autoSize), blankWhenZero(o.blankWhenZero),
      stretch(o.stretch), wrap(o.wrap), stretchWithParent(o.stretchWithParent), calc(o.calc), resetGroup(o.resetGroup),
      systemVariable(o.systemVariable), outline(o.outline), fill(o.fill), penWidth(o.penWidth), side(o.side),
      image(o.image), relativeTo(o.relativeTo), keepTogether(o.keepTogether), kind_(o.kind_), name_(o.name_),
      left_(o.left_), top_(o.top_), width_(o.width_), height_(o.height_)
{
    for (const auto &c : o.children)
        children.push_back(std::make_unique<Item>(*c));
    if (o.child)
        child = std::make_unique<Report>(*o.child);
}

// Children are measured from the band, so they move by the same delta, not to the same place: a
// region at 10 with a child at 15, set to 30, puts the child at 35. The call recurses, so nested
// regions follow too.
void Item::setLeft(double mm)
{
    const double delta = mm - left_;
    left_ = mm;
    for (auto &c : children)
        c->setLeft(c->left() + delta);
}

void Item::setTop(double mm)
{
    const double delta = mm - top_;
    top_ = mm;
    for (auto &c : children)
        c->setTop(c->top() + delta);
}

// Goes through the setters so that children follow the move; the new size leaves them as they are.
void Item::setGeometry(double left, double top, double width, double height)
{
    setLeft(left);
    setTop(top);
    width_ = width;
    height_ = height;
}

Item *Item::addChild(std::unique_ptr<Item> item)
{
    children.push_back(std::move(item));
    return children.back().get();
}

Band::Band(const Band &o) : height(o.height), visible(o.visible), stretch(o.stretch), kind_(o.kind_), name_(o.name_)
{
    for (const auto &i : o.items)
        items.push_back(std::make_unique<Item>(*i));
}

Item *Band::addItem(std::unique_ptr<Item> item)
{
    items.push_back(std::move(item));
    return items.back().get();
}

Group::Group(QString name, QString fieldName, QString headerName, QString footerName)
    : field(std::move(fieldName)), header(BandKind::GroupHeader, std::move(headerName)),
      footer(BandKind::GroupFooter, std::move(footerName)), name_(std::move(name))
{
}

Group::Group(const Group &o)
    : field(o.field), keepTogether(o.keepTogether), newPage(o.newPage), reprintHeader(o.reprintHeader),
      outline(o.outline), outlineEnabled(o.outlineEnabled), header(o.header), footer(o.footer), name_(o.name_)
{
}

Report::Report(QString name) : name_(std::move(name)) {}
Report::~Report() = default;

// rows_ stays null in the copy, child reports included, so a walker started on it throws until
// setRowSource is called.
Report::Report(const Report &o) : page(o.page), info(o.info), locale(o.locale), name_(o.name_)
{
    auto copyBand = [](const std::unique_ptr<Band> &b) { return b ? std::make_unique<Band>(*b) : nullptr; };
    title = copyBand(o.title);
    pageHeader = copyBand(o.pageHeader);
    detail = copyBand(o.detail);
    summary = copyBand(o.summary);
    pageFooter = copyBand(o.pageFooter);
    for (const auto &g : o.groups)
        groups.push_back(std::make_unique<Group>(*g));
}

// Headers run from the outermost group inwards and footers the other way: groups A and B give A
// header, B header, detail, B footer, A footer. Absent bands are left out, so callers need no null
// checks.
std::vector<Band *> Report::allBands() const
{
    std::vector<Band *> out;
    auto add = [&out](Band *b) {
        if (b)
            out.push_back(b);
    };
    add(title.get());
    add(pageHeader.get());
    for (const auto &g : groups)
        add(&g->header);
    add(detail.get());
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        add(&(*it)->footer);
    add(summary.get());
    add(pageFooter.get());
    return out;
}

namespace {

// Depth first: an item is tested before its children, and those before its child report, so with
// duplicate names the first in this order wins.
Item *findIn(const std::vector<std::unique_ptr<Item>> &items, const QString &name)
{
    for (const auto &i : items) {
        if (i->name() == name)
            return i.get();
        if (Item *c = findIn(i->children, name))
            return c;
        if (i->child)
            if (Item *c = i->child->findItem(name))
                return c;
    }
    return nullptr;
}

// Calls f on the child reports of r's items, nested children included, until one gives a non-null
// result. It goes one report deep itself; deeper ones are reached because f calls findBand or
// findGroup on the child.
template <typename F>
auto *forEachSubReport(const Report &r, F f)
{
    using Result = decltype(f(r));
    for (Band *b : r.allBands())
        for (const auto &i : b->items) {
            std::vector<const Item *> stack{i.get()};
            while (!stack.empty()) {
                const Item *cur = stack.back();
                stack.pop_back();
                if (cur->child)
                    if (Result found = f(*cur->child))
                        return found;
                for (const auto &c : cur->children)
                    stack.push_back(c.get());
            }
        }
    return Result(nullptr);
}

} // namespace

Item *Report::findItem(const QString &name) const
{
    for (Band *b : allBands())
        if (Item *i = findIn(b->items, name))
            return i;
    return nullptr;
}

// The report's own bands go first, so a name used here hides the same name in a sub-report.
Band *Report::findBand(const QString &name) const
{
    for (Band *b : allBands())
        if (b->name() == name)
            return b;
    return forEachSubReport(*this, [&name](const Report &r) { return r.findBand(name); });
}

Group *Report::findGroup(const QString &name) const
{
    for (const auto &g : groups)
        if (g->name() == name)
            return g.get();
    return forEachSubReport(*this, [&name](const Report &r) { return r.findGroup(name); });
}

Item &Report::item(const QString &name) const
{
    if (Item *i = findItem(name))
        return *i;
    throw LayoutError("report " + name_.toStdString() + ": no item named " + name.toStdString());
}

Band &Report::band(const QString &name) const
{
    if (Band *b = findBand(name))
        return *b;
    throw LayoutError("report " + name_.toStdString() + ": no band named " + name.toStdString());
}

Group &Report::group(const QString &name) const
{
    if (Group *g = findGroup(name))
        return *g;
    throw LayoutError("report " + name_.toStdString() + ": no group named " + name.toStdString());
}

void Report::onBeforePrint(const QString &bandName, BandHandler handler)
{
    band(bandName); // an unknown name is a programming error: say so now, not never
    // Stored in this report even when the band belongs to a sub-report; handlers of one band run
    // in the order they were added.
    beforePrint_[bandName].push_back(std::move(handler));
}

void Report::fireBeforeReport()
{
    for (auto &h : beforeReport_)
        h(*this);
}

void Report::fireBeforePrint(Band &b)
{
    auto it = beforePrint_.find(b.name());
    if (it == beforePrint_.end())
        return;
    for (auto &h : *it)
        h(b);
}

} // namespace karvo::reporting
