#pragma once

#include "reporting/BandLayout.h"
#include "reporting/Frame.h"
#include "reporting/OutlineTitle.h"
#include "reporting/Paginator.h"
#include "reporting/ReportModel.h"

#include <QHash>
#include <vector>

namespace karvo::reporting {

class RowSource;

// Walks the rows of one report (the main one or a sub-report's child) once:
// finds group breaks, keeps the calculations, and hands the frames of its
// bands to a frame sink in print order (title, group headers, details, group
// footers, summary), with the keep-together marks and page breaks its groups
// ask for.
class ReportWalker {
public:
    // `dx` shifts every frame right (a sub-report prints at its item's left).
    ReportWalker(BandLayout &layout, FrameSink &frames, Report &report, float dx = 0)
        : layout_(layout), frames_(frames), report_(report), dx_(dx)
    {
    }

    // Processes up to maxRows rows (all when negative); returns true when
    // the report is complete.
    bool step(int maxRows);
    bool done() const { return state_ == State::Done; }
    // Rows read so far, a sub-report's rows included.
    int rowsRead() const { return rowsRead_; }
    // Column numbers of the row source by upper-case name.
    const QHash<QString, int> &fields() const { return fields_; }
    // The column of each field item of the report's bands, bound when the walk starts.
    const ItemColumns &columns() const { return columns_; }

private:
    enum class State { NotStarted, Rows, Done };

    void start();
    void prepareOutline();
    void collectCalcs(const std::vector<std::unique_ptr<Item>> &items);
    void readRow();
    int breakLevel() const;
    void closeGroups(int level);
    void endGroup(int g);
    void openGroups(int level);
    void startGroup(int g);
    void accumulate();
    void resetCalcs(int level);
    void finishReport();
    void emitSummary();
    void emitBand(Band *band, const RowPtr &row, Frame::Role role = Frame::Other, int group = -1,
                  ContextPtr context = {});
    void sendFrame(const std::shared_ptr<Frame> &frame);
    BandValues values(const RowPtr &row) const { return BandValues{report_, row, fields_, calcs_, &columns_}; }
    ContextPtr contextUpTo(int level) const;

    BandLayout &layout_;
    FrameSink &frames_;
    Report &report_;
    float dx_;
    State state_ = State::NotStarted;
    int rowsRead_ = 0;
    RowSource *rows_ = nullptr;
    bool hasRow_ = false;
    RowPtr prev_, cur_;
    QHash<QString, int> fields_;
    ItemColumns columns_;
    std::vector<int> groupColumns_;
    std::vector<FramePtr> openHeaders_;
    ContextPtr context_;
    struct CalcSlot {
        const Item *item;
        int column;
        int resetLevel;
    };
    std::vector<CalcSlot> calcSlots_;
    QHash<const Item *, double> calcs_;
    // Per group: its outline title (empty: no level) and level.
    std::vector<OutlineTitle> outlineTitles_;
    std::vector<int> outlineLevels_;
    // Entries of groups whose header does not print: they go with the next frame.
    std::vector<OutlineStart> pendingOutline_;
};

} // namespace karvo::reporting
