/*
 * Turns the rows of a report's source into a stream of printed frames, in print order, for
 * frames_. Each row is compared with the one before to find the outermost group that changed; the
 * groups from there inwards are closed on the old row and opened on the new one, then the detail
 * prints. After the last row the remaining footers and the summary follow, and a sub-report in the
 * summary runs through a nested walker that feeds the same frames_. prev_ and cur_ hold the two
 * rows, and calcs_ the running totals.
 */
#include "reporting/ReportWalker.h"

#include "reporting/RowSource.h"
#include "reporting/Units.h"

#include <algorithm>

namespace karvo::reporting {

// Handles up to maxRows rows, or all of them when it is negative, and returns true once the report
// is finished. The end is noticed on the pass after the last row: with 5 rows, step(5) returns
// false and the next step(1) finishes.
bool ReportWalker::step(int maxRows)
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
        ++rowsRead_;
        const bool first = !prev_;
        const int level = first ? 0 : breakLevel();
        // The order matters: footers must print before their totals are zeroed, and both must
        // happen before the new row is accumulated.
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

void ReportWalker::start()
{
    rows_ = report_.rowSource();
    if (!rows_)
        throw LayoutError("report " + report_.name().toStdString() + " has no row source");
    const QStringList cols = rows_->columns();
    // Names are stored in upper case, so fields are found whatever case the layout uses.
    for (int i = 0; i < cols.size(); ++i)
        fields_.insert(cols[i].toUpper(), i);
    columns_ = bindItemColumns(report_, fields_);
    for (const auto &g : report_.groups) {
        const int col = fields_.value(g->field.toUpper(), -1);
        if (col < 0)
            throw LayoutError("group " + g->name().toStdString() + ": no field named " + g->field.toStdString());
        groupColumns_.push_back(col);
    }
    // One slot per group, null while the group has no printed header.
    openHeaders_.assign(report_.groups.size(), nullptr);
    prepareOutline();
    for (Band *b : report_.allBands())
        collectCalcs(b->items);
    hasRow_ = rows_->first();
    state_ = State::Rows;
    // The title prints with the first row's values, so a source without rows prints none. cur_ is
    // dropped afterwards because step() reads that same row again as its first.
    if (hasRow_ && report_.title) {
        readRow();
        emitBand(report_.title.get(), cur_);
        cur_.reset();
    }
}

// The groups of the main report that make outline levels, each nested in
// the nearest outer one that makes a level too.
void ReportWalker::prepareOutline()
{
    outlineTitles_.assign(report_.groups.size(), OutlineTitle());
    outlineLevels_.assign(report_.groups.size(), 0);
    // A sub-report's groups keep their empty titles and so add no outline entries.
    if (&report_ != &layout_.root())
        return;
    int level = 0;
    for (std::size_t g = 0; g < report_.groups.size(); ++g) {
        const Group &group = *report_.groups[g];
        if (group.outline.isEmpty() || !group.outlineEnabled)
            continue;
        OutlineTitle title(group.outline);
        for (const QString &field : title.fields())
            if (!fields_.contains(field.toUpper()))
                throw LayoutError("group " + group.name().toStdString() + ": outline: no field named "
                                  + field.toStdString());
        outlineTitles_[g] = std::move(title);
        // Skipped groups use up no level: if the middle one of three has no outline, the outer
        // gets 0 and the inner 1.
        outlineLevels_[g] = level++;
    }
}

void ReportWalker::collectCalcs(const std::vector<std::unique_ptr<Item>> &items)
{
    for (const auto &i : items) {
        if (i->kind() == ItemKind::Calc) {
            // -1 lies below every break level, so such a total runs through the whole report.
            int reset = -1;
            if (!i->resetGroup.isEmpty()) {
                for (std::size_t g = 0; g < report_.groups.size(); ++g)
                    if (report_.groups[g]->name() == i->resetGroup)
                        reset = int(g);
                if (reset < 0)
                    throw LayoutError("item " + i->name().toStdString() + ": no group named "
                                      + i->resetGroup.toStdString() + " to reset at");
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

// Fills a new row object each time, because prev_ still points at the last one and footers print
// from it after the source has moved on.
void ReportWalker::readRow()
{
    const int n = int(fields_.size());
    auto row = std::make_shared<RowValues>();
    row->reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        row->push_back(rows_->value(i));
    cur_ = std::move(row);
}

// Gives the index of the outermost group whose field changed, or the group count when none did. An
// outer change wins even if inner values match: going from customer A, order 1 to customer B,
// order 1 gives 0, so both groups restart. Needs cur_ and prev_ set.
int ReportWalker::breakLevel() const
{
    for (std::size_t g = 0; g < groupColumns_.size(); ++g) {
        const std::size_t c = std::size_t(groupColumns_[g]);
        if ((*cur_)[c] != (*prev_)[c])
            return int(g);
    }
    return int(groupColumns_.size());
}

// Collects the open headers of groups 0 to level with their reprint flags, index for index; level
// -1 gives an empty context. A header that did not print is a null entry.
ContextPtr ReportWalker::contextUpTo(int level) const
{
    auto ctx = std::make_shared<GroupContext>();
    for (int g = 0; g <= level && g < int(openHeaders_.size()); ++g) {
        ctx->headers.push_back(openHeaders_[std::size_t(g)]);
        ctx->reprint.push_back(report_.groups[std::size_t(g)]->reprintHeader);
    }
    return ctx;
}

// Ends the groups from the innermost down to `level`, on the row before the break.
void ReportWalker::closeGroups(int level)
{
    for (int g = int(report_.groups.size()) - 1; g >= level; --g)
        endGroup(g);
}

// Group g ends: its footer prints with the group's last row and its
// kept-together block closes.
void ReportWalker::endGroup(int g)
{
    Group &group = *report_.groups[std::size_t(g)];
    // The context is taken before the slot is cleared below, so it still includes this group's own
    // header. The block closes after the footer, which keeps the footer inside it.
    emitBand(&group.footer, prev_, Frame::Footer, g, contextUpTo(g));
    if (group.keepTogether)
        frames_.keepEnd();
    openHeaders_[std::size_t(g)] = nullptr;
}

// Starts the groups from `level` inwards on the current row.
void ReportWalker::openGroups(int level)
{
    const int n = int(report_.groups.size());
    // At most one break however many groups ask, and it comes before all the headers: if only
    // group 1 asks while group 0 also starts, group 0's header moves to the new page too.
    for (int g = level; g < n; ++g)
        if (report_.groups[std::size_t(g)]->newPage) {
            // The page breaks before the outermost header that breaks with it.
            frames_.pageBreak();
            break;
        }
    for (int g = level; g < n; ++g)
        startGroup(g);
    context_ = contextUpTo(n - 1);
}

// Group g starts: its kept-together block opens and its header prints with
// the group's first row; the header is kept for reprinting on continuation pages.
void ReportWalker::startGroup(int g)
{
    Group &group = *report_.groups[std::size_t(g)];
    if (group.keepTogether)
        frames_.keepStart();
    // Queued rather than attached here, because the header may print nothing; sendFrame then gives
    // the entry to the next frame that exists.
    const OutlineTitle &title = outlineTitles_[std::size_t(g)];
    if (!title.isEmpty())
        pendingOutline_.push_back(
            OutlineStart{outlineLevels_[std::size_t(g)], title.text(*cur_, fields_, report_.locale)});
    std::shared_ptr<Frame> header = layout_.print(group.header, values(cur_));
    if (header) {
        header->role = Frame::Header;
        header->group = g;
        // Enclosing groups only, so the header does not count itself among the headers above it.
        header->context = contextUpTo(g - 1);
    }
    openHeaders_[std::size_t(g)] = header;
    sendFrame(header);
}

// Nulls are skipped for counts as well as sums: 2, null, 5 gives a count of 2 and a sum of 7.
void ReportWalker::accumulate()
{
    for (const CalcSlot &s : calcSlots_) {
        const QVariant &v = (*cur_)[std::size_t(s.column)];
        if (v.isNull())
            continue;
        calcs_[s.item] += s.item->calc == CalcKind::Count ? 1.0 : v.toDouble();
    }
}

// A break at level 1 zeroes totals that reset at group 1 or further in, and keeps those of group 0
// and those never reset.
void ReportWalker::resetCalcs(int level)
{
    for (const CalcSlot &s : calcSlots_)
        if (s.resetLevel >= level)
            calcs_[s.item] = 0.0;
}

void ReportWalker::emitBand(Band *band, const RowPtr &row, Frame::Role role, int group, ContextPtr context)
{
    if (!band)
        return;
    std::shared_ptr<Frame> f = layout_.print(*band, values(row));
    if (f) {
        f->role = role;
        f->group = group;
        f->context = std::move(context);
    }
    sendFrame(f);
}

void ReportWalker::sendFrame(const std::shared_ptr<Frame> &frame)
{
    if (frame) {
        frame->dx = dx_;
        // Groups started since the last frame begin where this one prints.
        frame->outlineStarts = std::move(pendingOutline_);
        pendingOutline_.clear();
    }
    frames_.add(frame);
}

// prev_ is null when no row was read, and then neither footers nor summary print. Totals are not
// reset after the last footers, so the summary still sees the last group's values.
void ReportWalker::finishReport()
{
    if (prev_)
        closeGroups(0);
    if (prev_)
        emitSummary();
    state_ = State::Done;
}

void ReportWalker::emitSummary()
{
    Band *band = report_.summary.get();
    if (!band)
        return;
    // Handlers for a sub-report's band may be hooked on the root, so both reports are asked; the
    // test keeps the root's from running twice. Visibility is checked afterwards because a handler
    // may change it.
    layout_.root().fireBeforePrint(*band);
    if (&report_ != &layout_.root())
        report_.fireBeforePrint(*band);
    if (!band->visible)
        return;
    const Item *sub = nullptr;
    for (const auto &i : band->items)
        if (i->kind() == ItemKind::SubReport && i->child) {
            sub = i.get();
            break;
        }
    if (!sub) {
        std::vector<const Item *> items;
        for (const auto &i : band->items)
            items.push_back(i.get());
        sendFrame(layout_.printPart(*band, items, 0, band->height, values(prev_)));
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
    sendFrame(layout_.printPart(*band, above, 0, sub->top(), values(prev_)));
    // A hidden sub-report or one without a row source is passed over, while the parts around it
    // still print.
    if (sub->visible && sub->child->rowSource()) {
        if (sub->keepTogether)
            frames_.keepStart();
        // Runs to its end within this one step, whatever maxRows was. Offsets add up through
        // nested sub-reports, in points: a left of 10 mm adds about 28.35.
        ReportWalker child(layout_, frames_, *sub->child, dx_ + float(mmToPt(sub->left())));
        child.step(-1);
        rowsRead_ += child.rowsRead();
        if (sub->keepTogether)
            frames_.keepEnd();
    }
    // With a sub-report at 20 and 10 high in a band of 40, the last part starts at 30 and is 10
    // high. It is sent even without items, and its height never goes below zero.
    const double subBottom = sub->top() + sub->height();
    if (!below.empty() || band->height > subBottom)
        sendFrame(layout_.printPart(*band, below, subBottom, std::max(0.0, band->height - subBottom), values(prev_)));
}

} // namespace karvo::reporting
