#pragma once
// "Última página" and printing asked for while the report is still being
// generated cannot run yet (the last page and the page count are not known):
// the request waits for the generation's end, and the status line says so
// meanwhile. One request waits at a time, the last one asked for; another
// paging command drops it, and so does closing the window.

#include <QString>

namespace karvo {

class PendingRequest {
public:
    enum class Kind { None, LastPage, Print };

    // A request made now. While the report is being generated it waits
    // (true), in place of any other; otherwise it is for the caller to run
    // at once (false).
    bool ask(Kind kind, bool generating);

    // Drops the waiting request; true when one waited.
    bool drop();

    // At the generation's end: the request that waited, which is now the
    // caller's to run; none waits afterwards.
    Kind take();

    Kind waiting() const { return m_waiting; }

    // What the status line adds while a request waits; empty when none.
    QString note() const;

private:
    Kind m_waiting = Kind::None;
};

} // namespace karvo
