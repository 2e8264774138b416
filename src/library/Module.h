#pragma once
// Start and stop of the module and the guard around every entry point.

#include <QString>

#include <functional>

namespace karvo::library {

// The start routine: the application object (the host's QApplication when
// it runs one, else the module's own), the settings, the locale and short
// date format, Global_Library and the module-wide objects of other layers.
// Runs once; later calls do nothing while the module is started.
void startModule();

// LibExit: closes and destroys every window of the module, frees the
// module-wide objects of other layers, then Global_Library and the report
// engine's fonts; the module's own application object, if it made one, is
// freed last. The host's application is left alone. Afterwards nothing of
// the module runs until an entry point is called again.
void stopModule();

bool moduleStarted();

// What an entry point needs before its body runs; a call out of order
// fails with an error text that says so and does nothing else.
enum class Requires {
    Start,      // the start routine (DBSyncXE: a new session, not a second one)
    Connection, // an open session: DBSyncXE done, LibExit not yet
    Release,    // a started module to release (LibExit)
    Anything,   // runs in every state and starts nothing itself (the self-check, the version)
};

// Runs an entry point named `name` on the host's user-interface thread:
// checks what it requires, records the error text of any exception (empty
// after a success), never lets one out.
void runExport(const char *name, Requires requires_, const std::function<void()> &body);

// DBSyncXE's body ended well: the session is open.
void markConnected();

// The error text of the calling thread's last entry point call.
const char *lastErrorText();

} // namespace karvo::library
