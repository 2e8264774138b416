#pragma once
// The hourglass while a lookup dialog queries the database; the default
// cursor returns when the scope ends, also when the query throws.

#include <QGuiApplication>

namespace karvo::lookup {

class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace karvo::lookup
