#pragma once

#include "reporting/DisplayList.h"
#include "reporting/Frame.h"
#include "reporting/ReportModel.h"

#include <QDateTime>
#include <QHash>
#include <memory>
#include <vector>

namespace karvo::reporting {

// The row source's column of each field item (data text, memo over a field)
// of a report's bands, bound once per run; -1 when the source has no such
// column.
using ItemColumns = QHash<const Item *, int>;

// What a band's items print from: the report that owns the band (its
// locale, and whether its rows are the main report's), the current row, the
// row source's column numbers by upper-case name, the running calculations
// and, when bound, the column of each field item.
struct BandValues {
    Report &owner;
    const RowPtr &row;
    const QHash<QString, int> &fields;
    const QHash<const Item *, double> &calcs;
    const ItemColumns *columns = nullptr;
};

// Binds the field items of `report`'s bands (regions' children included) to
// the columns of `fields` (upper-case names), as itemText would find them.
ItemColumns bindItemColumns(const Report &report, const QHash<QString, int> &fields);

// Lays out one printing of a band: measures its items (memos wrap, stretching
// items and regions grow with their content) and produces the band's display
// list and final height.
class BandLayout {
public:
    // `root` is the main report (its handlers see every band), `doc` the
    // document whose font, style and image tables the display lists index.
    BandLayout(Report &root, Document &doc) : root_(root), doc_(doc) {}

    Report &root() const { return root_; }
    // The moment date/time system variables print.
    QDateTime printTime = QDateTime::currentDateTime();

    // Runs the band's before-print handlers (the main report's, then those of
    // the band's own report) and lays the band out; null when a handler hid it.
    std::shared_ptr<Frame> print(Band &band, const BandValues &values);
    // Some items of a band as a frame of their own, from `originMm` down for
    // `heightMm` (a band printed in parts around its sub-report). Runs no handlers.
    std::shared_ptr<Frame> printPart(Band &band, const std::vector<const Item *> &items, double originMm,
                                     double heightMm, const BandValues &values);

private:
    struct Measured;

    double layOut(const std::vector<const Item *> &items, double designHeightMm, bool stretch, const BandValues &values,
                  double originMm, DisplayList &out);
    double measure(const Item &item, const BandValues &values, Measured &out);
    void emitItem(const Measured &m, double parentBottomPt, double originPt, DisplayList &out);
    QString itemText(const Item &item, const BandValues &values, bool &isPattern);

    Report &root_;
    Document &doc_;
};

} // namespace karvo::reporting
