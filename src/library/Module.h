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

// LibExit: frees the module-wide objects of other layers, then
// Global_Library; the module's own application object, if it made one, is
// freed last. The host's application is left alone.
void stopModule();

bool moduleStarted();

// Runs an entry point: starts the module when needed, records the error
// text of any exception (empty after a success), never lets one out.
void runExport(const std::function<void()> &body, bool needsStart = true);

const QByteArray &lastErrorText();

} // namespace karvo::library
