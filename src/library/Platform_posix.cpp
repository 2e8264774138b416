// POSIX part of the module's start and modal runs: the system's Qt finds
// its plug-ins, and hosts are Qt programs whose windows a modal dialog
// blocks by itself.
#include "library/Platform.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace karvo::library {

QString moduleFile()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&moduleFile), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

void addPluginFolderBesideModule() {}

QString moduleFolder()
{
    const QString file = moduleFile();
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

HostWindowsDisabled::HostWindowsDisabled() = default;
HostWindowsDisabled::~HostWindowsDisabled() = default;

} // namespace karvo::library
