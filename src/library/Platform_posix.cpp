// POSIX part of the module's start and modal runs: the system's Qt finds
// its plug-ins, and hosts are Qt programs whose windows a modal dialog
// blocks by itself.
#include "library/Platform.h"

namespace karvo::library {

void addPluginFolderBesideModule() {}

HostWindowsDisabled::HostWindowsDisabled() = default;
HostWindowsDisabled::~HostWindowsDisabled() = default;

} // namespace karvo::library
