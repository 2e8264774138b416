#pragma once
// Platform part of the module's start and of its modal report windows
// (Platform_posix.cpp, Platform_windows.cpp).

#include <QString>

#include <vector>

namespace karvo::library {

// The module's own file (its DLL or shared object), absolute; empty when the
// system does not say.
QString moduleFile();

// A host that is not a Qt program runs from its own folder; the Qt
// plug-ins the module needs (platform, SQL driver, styles) are installed
// beside the module. On Windows adds the module's folder to Qt's plug-in
// folders; elsewhere the system's Qt finds its own plug-ins.
void addPluginFolderBesideModule();

// The folder the module's own library file is in (empty when the system
// cannot tell).
QString moduleFolder();

// A modal report window must keep the whole host out of reach while it is
// open, not only the host's Qt windows: a host that is not a Qt program
// would otherwise let the user start the same report again or end the
// module under the open window.
//
// While it lives, the host's top-level windows of the calling thread that
// were visible and enabled are disabled; its end enables exactly those
// again (on every path, exceptions included) and gives the activation back
// to the window that had it. Windows opened meanwhile (the report window,
// its dialogs) are not touched. On Windows only: elsewhere hosts are Qt
// programs, whose windows QDialog::exec blocks by itself.
class HostWindowsDisabled {
public:
    HostWindowsDisabled();
    ~HostWindowsDisabled();
    HostWindowsDisabled(const HostWindowsDisabled &) = delete;
    HostWindowsDisabled &operator=(const HostWindowsDisabled &) = delete;

private:
    std::vector<void *> m_disabled; // window handles
    void *m_active = nullptr;
};

} // namespace karvo::library
