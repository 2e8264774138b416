/*
 * Turns a band and its current row into a Frame in two passes: measuring gives each visible item
 * its text, lines and height, then emitting turns those into text, box and image operations. The
 * passes are separate because an item that stretches with its parent needs the final height, known
 * only after the last item is measured. Items are placed in millimetres from the band's top, a
 * region's children included, and come out in points. Fonts, styles and images go into the
 * document's tables, so a frame makes sense only with that document.
 */
#include "reporting/BandLayout.h"

#include "reporting/TextMetrics.h"
#include "reporting/Units.h"
#include "reporting/ValueFormat.h"

namespace karvo::reporting {

namespace {

// Slack for sums of points, so that rounding does not drop a memo's last line when it fits
// exactly.
constexpr double kEpsilon = 1e-4; // points

// An unset colour becomes 0, whose alpha of 0 means "none" in a BoxStyle.
QRgb rgbaOrNone(const QColor &c) { return c.isValid() ? c.rgba() : 0; }

// Field names match whatever their case; layouts usually write them as the columns are named.
int fieldColumn(const Item &item, const QHash<QString, int> &fields)
{
    // The name is tried as written, then in upper case like the map's keys: "Nome" finds "NOME".
    // If both fail the result is -1, for which itemText formats an empty value.
    const int col = fields.value(item.field, -1);
    return col >= 0 ? col : fields.value(item.field.toUpper(), -1);
}

// Must name the same items that reach boundColumn in itemText. One left out would still print, but
// through a search by name on each row.
bool printsAField(const Item &item)
{
    return item.kind() == ItemKind::DataText || (item.kind() == ItemKind::Memo && !item.field.isEmpty());
}

void bindItems(const std::vector<std::unique_ptr<Item>> &items, const QHash<QString, int> &fields, ItemColumns &out)
{
    for (const auto &item : items) {
        if (printsAField(*item))
            out.insert(item.get(), fieldColumn(*item, fields));
        // Regions can nest, so the walk goes down to every level; an item without children ends it
        // at once.
        bindItems(item->children, fields, out);
    }
}

// The column bound to the item when the walk started; looked up by name
// for an item that was not bound (no walk, or an item added since).
int boundColumn(const Item &item, const BandValues &values)
{
    if (values.columns) {
        const auto it = values.columns->constFind(&item);
        // A bound -1 is returned as it is, so a field the source lacks is not searched for again
        // on each row.
        if (it != values.columns->constEnd())
            return it.value();
    }
    return fieldColumn(item, values.fields);
}

} // namespace

// The keys are the items' addresses: the result holds only while the report keeps those items and
// the source keeps its column order.
ItemColumns bindItemColumns(const Report &report, const QHash<QString, int> &fields)
{
    ItemColumns columns;
    for (const Band *band : report.allBands())
        bindItems(band->items, fields, columns);
    return columns;
}

// An item measured for one printing: its height and text, a memo's lines, a
// region's children.
struct BandLayout::Measured {
    const Item *item = nullptr;
    double heightPt = 0;
    QString text;
    // Set when the text still has page-number markers to fill in; emitItem then flags it and does
    // not fit its box.
    bool pattern = false;
    QStringList lines;
    // Visible children only, so emitItem need not test visibility again.
    std::vector<Measured> children;
};

QString BandLayout::itemText(const Item &item, const BandValues &values, bool &isPattern)
{
    isPattern = false;
    switch (item.kind()) {
    case ItemKind::Label: return item.text;
    case ItemKind::Memo:
        if (item.field.isEmpty())
            return item.text;
        [[fallthrough]]; // a memo over a field prints the row's text
    case ItemKind::DataText: {
        const int col = boundColumn(item, values);
        // Without a row or a column the value is an empty QVariant; the test also keeps -1 from
        // being used as an index.
        const QVariant v = (values.row && col >= 0) ? (*values.row)[std::size_t(col)] : QVariant();
        return formatValue(v, item.displayFormat, values.owner.locale, item.blankWhenZero);
    }
    case ItemKind::Calc: {
        // An item with no entry yet in the calculations counts as 0.
        const double v = values.calcs.value(&item);
        const QVariant value = item.calc == CalcKind::Count ? QVariant(qlonglong(v)) : QVariant(v);
        return formatValue(value, item.displayFormat, values.owner.locale, item.blankWhenZero);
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
    default: return {};
    }
}

// Fills `m` and returns the item's bottom edge, not its height, in points from the origin its top
// is measured from. An item at 10 mm that is 5 mm high returns 15 mm, about 42.5 points.
double BandLayout::measure(const Item &item, const BandValues &values, Measured &m)
{
    m.item = &item;
    m.heightPt = mmToPt(item.height());
    switch (item.kind()) {
    case ItemKind::Label:
    case ItemKind::DataText:
    case ItemKind::Calc:
    case ItemKind::SystemVariable: m.text = itemText(item, values, m.pattern); break;
    case ItemKind::Memo: {
        const MeasuredFont &font = FontCache::font(item.font);
        m.lines = font.wrap(itemText(item, values, m.pattern), mmToPt(item.width()), item.wrap);
        // A memo grows but never shrinks: with a design height of 20 points and a spacing of 12,
        // three lines make it 36 and one line leaves it at 20.
        if (item.stretch)
            m.heightPt = std::max(m.heightPt, m.lines.size() * font.lineSpacing());
        break;
    }
    case ItemKind::Region: {
        // Starting from the design bottom keeps a stretching region from ending up shorter than
        // designed.
        double bottom = mmToPt(item.top() + item.height());
        for (const auto &c : item.children) {
            if (!c->visible)
                continue;
            Measured cm;
            const double cb = measure(*c, values, cm);
            // Only children that can grow push the bottom down; a fixed child reaching below the
            // region leaves its height alone.
            if (c->stretch || c->kind() == ItemKind::Region)
                bottom = std::max(bottom, cb);
            m.children.push_back(std::move(cm));
        }
        if (item.stretch)
            m.heightPt = bottom - mmToPt(item.top());
        break;
    }
    default: break;
    }
    return mmToPt(item.top()) + m.heightPt;
}

double BandLayout::layOut(const std::vector<const Item *> &items, double designHeightMm, bool stretch,
                          const BandValues &values, double originMm, DisplayList &out)
{
    std::vector<Measured> measured;
    measured.reserve(items.size());
    double height = mmToPt(designHeightMm);
    const double origin = mmToPt(originMm);
    for (const Item *item : items) {
        if (!item->visible)
            continue;
        Measured m;
        // Item tops count from the band's top, so the origin is taken off: in a part starting at
        // 20 mm, an item at 25 mm that is 5 mm high ends at 10 mm.
        const double bottom = measure(*item, values, m) - origin;
        if (stretch && (item->stretch || item->kind() == ItemKind::Region))
            height = std::max(height, bottom);
        measured.push_back(std::move(m));
    }
    // Emitting waits for the final height. The parent's bottom is passed with the origin added
    // back, since emitItem subtracts it.
    for (const Measured &m : measured)
        emitItem(m, origin + height, origin, out);
    return height;
}

void BandLayout::emitItem(const Measured &m, double parentBottomPt, double originPt, DisplayList &out)
{
    const Item &item = *m.item;
    if (item.width() <= 0)
        return; // a column switched off prints nothing
    const double x = mmToPt(item.left());
    const double y = mmToPt(item.top()) - originPt;
    const double w = mmToPt(item.width());
    // Reaches down to the parent's bottom: with origin 0, parent bottom 100 and y 30, a measured
    // height of 20 becomes 70. The maximum keeps an item that already ends lower at its own
    // height.
    const double h = item.stretchWithParent ? std::max(m.heightPt, parentBottomPt - originPt - y) : m.heightPt;
    auto box = [&](double bx, double by, double bw, double bh, const BoxStyle &style) {
        // An empty box is skipped before styleIndex runs, so it adds no style to the document.
        if (bw > 0 && bh > 0)
            out.boxes.push_back(BoxOp{float(bx), float(by), float(bw), float(bh), doc_.styleIndex(style)});
    };

    switch (item.kind()) {
    case ItemKind::Label:
    case ItemKind::DataText:
    case ItemKind::Calc:
    case ItemKind::SystemVariable: {
        // The background goes out before the empty-text test, so a blank value still shows its
        // coloured box.
        if (item.background.isValid())
            box(x, y, w, h, BoxStyle{item.background.rgba(), 0, 0});
        if (m.text.isEmpty())
            return;
        const MeasuredFont &font = FontCache::font(item.font);
        double left = x, right = x + w;
        // A page-number caption is only known when the page count is: its
        // box is fitted to the text when it prints (AutoSize flag).
        if (item.autoSize && !m.pattern) {
            // With x 10, w 100 and a text 40 wide, the box becomes 70 to 110 aligned right, 40 to
            // 80 centred and 10 to 50 otherwise.
            const double tw = font.width(m.text);
            if (item.align == HAlign::Right)
                left = right - tw;
            else if (item.align == HAlign::Center)
                left = x + (w - tw) / 2, right = left + tw;
            else
                right = left + tw;
        }
        out.addText(float(left), float(right), float(y + font.ascent()), m.text, doc_.fontIndex(item.font),
                    item.color.rgba(), item.align,
                    quint8((m.pattern ? TextOp::PageNumberPattern : 0) | (item.autoSize ? TextOp::AutoSize : 0)));
        return;
    }
    case ItemKind::Memo: {
        if (item.background.isValid())
            box(x, y, w, h, BoxStyle{item.background.rgba(), 0, 0});
        const MeasuredFont &font = FontCache::font(item.font);
        const quint16 fi = doc_.fontIndex(item.font);
        for (qsizetype i = 0; i < m.lines.size(); ++i) {
            const double top = y + i * font.lineSpacing();
            // The limit is the final height, so a memo stretched with its parent may show more
            // lines. With h 30, spacing 12 and ascent plus descent 11, lines end at 11, 23 and 35:
            // two print.
            if (!item.stretch && top + font.ascent() + font.descent() > y + h + kEpsilon)
                break; // a fixed memo shows the lines that fit
            // An empty line adds no text but still counts in `i`, so its gap remains.
            out.addText(float(x), float(x + w), float(top + font.ascent()), m.lines[i], fi, item.color.rgba(),
                        item.align);
        }
        return;
    }
    case ItemKind::Rectangle:
        box(x, y, w, h, BoxStyle{rgbaOrNone(item.fill), rgbaOrNone(item.outline), float(item.penWidth)});
        return;
    case ItemKind::Line: {
        // A line prints as a filled box as thick as the pen, kept inside the item along one of its
        // sides.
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
        // The smaller ratio keeps the proportions: a 200 by 100 image in a 50 by 50 box scales by
        // 0.25 to 50 by 25 and is centred, 12.5 from the top.
        const double scale = std::min(w / item.image.width(), h / item.image.height());
        const double iw = item.image.width() * scale, ih = item.image.height() * scale;
        out.images.push_back(ImageOp{float(x + (w - iw) / 2), float(y + (h - ih) / 2), float(iw), float(ih),
                                     doc_.imageIndex(item.image)});
        return;
    }
    case ItemKind::Region:
        // Children get the region's final bottom, so one that stretches with its parent also
        // follows growth the region took from the band.
        for (const Measured &c : m.children)
            emitItem(c, originPt + y + h, originPt, out);
        return;
    case ItemKind::SubReport: return; // printed by the walker around the band
    }
}

std::shared_ptr<Frame> BandLayout::print(Band &band, const BandValues &values)
{
    root_.fireBeforePrint(band);
    // For a band of the main report both references are the same object, and its handlers must not
    // run twice.
    if (&values.owner != &root_)
        values.owner.fireBeforePrint(band);
    // Tested after the handlers, since they may change the band; its items and height are read
    // later for the same reason.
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
    frame->height = layOut(items, band.height, band.stretch, values, 0, frame->ops);
    frame->row = values.row;
    frame->mainRow = &values.owner == &root_;
    return frame;
}

// The band's own visibility is not tested here, though hidden items are still skipped. `heightMm`
// is a minimum when the band stretches.
std::shared_ptr<Frame> BandLayout::printPart(Band &band, const std::vector<const Item *> &items, double originMm,
                                             double heightMm, const BandValues &values)
{
    auto frame = std::make_shared<Frame>();
    frame->height = layOut(items, heightMm, band.stretch, values, originMm, frame->ops);
    frame->row = values.row;
    frame->mainRow = &values.owner == &root_;
    return frame;
}

} // namespace karvo::reporting
