#pragma once

#include "reporting/DisplayList.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace karvo::reporting {

// One row of a row source, as read once and shared by every frame printed from it.
using RowValues = std::vector<QVariant>;
using RowPtr = std::shared_ptr<const RowValues>;

struct Frame;
using FramePtr = std::shared_ptr<const Frame>;

// The group headers open where a frame prints, outermost first, for
// reprinting them at the top of a continuation page.
struct GroupContext {
    std::vector<FramePtr> headers;
    std::vector<bool> reprint;
};
using ContextPtr = std::shared_ptr<const GroupContext>;

// A group that starts with a frame and makes a level of the document's
// outline: its entry points where the frame first prints.
struct OutlineStart {
    int level = 0;
    QString title;
};

// One printing of a band: its primitives relative to the band's top-left
// corner and its final height. The walker makes frames, the paginator
// places them on pages.
struct Frame {
    enum Role { Other, Header, Footer };
    DisplayList ops;
    double height = 0; // points
    float dx = 0;      // sub-report frames print shifted right
    Role role = Other;
    int group = -1;
    ContextPtr context;
    RowPtr row;
    bool mainRow = true; // false when `row` belongs to a sub-report's row source
    std::vector<OutlineStart> outlineStarts;
    mutable bool outlineRecorded = false; // set by the page sink once their entries are made
};

} // namespace karvo::reporting
