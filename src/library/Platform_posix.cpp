// POSIX part of the module's start and modal runs: the system's Qt finds
// its plug-ins, and hosts are Qt programs whose windows a modal dialog
// blocks by itself.
#include "library/Platform.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace karvo::library {

void addPluginFolderBesideModule() {}

QString moduleFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&moduleFolder), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

HostWindowsDisabled::HostWindowsDisabled() = default;
HostWindowsDisabled::~HostWindowsDisabled() = default;

} // namespace karvo::library
