// Windows part of the module's start and modal runs.
#include "library/Platform.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <iterator>

#include <windows.h>

namespace karvo::library {

QString moduleFile()
{
    HMODULE self = nullptr;
    // The address of this very function picks the module that holds this code, not the host's
    // program. The reference count stays unchanged, so the handle needs no FreeLibrary and does
    // not keep the module loaded.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&moduleFile), &self))
        return QString();
    wchar_t path[32768];
    const DWORD length = GetModuleFileNameW(self, path, DWORD(std::size(path)));
    return length ? QFileInfo(QString::fromWCharArray(path, int(length))).absoluteFilePath() : QString();
}

QString moduleFolder()
{
    const QString file = moduleFile();
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

namespace {

BOOL CALLBACK disableIfActive(HWND window, LPARAM list)
{
    // A window the host had already disabled is not listed, so the destructor does not enable it
    // by mistake.
    if (IsWindowVisible(window) && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        reinterpret_cast<std::vector<void *> *>(list)->push_back(window);
    }
    return TRUE;
}

} // namespace

// Has to run before the QApplication is constructed, because its constructor already loads the
// platform plug-in.
void addPluginFolderBesideModule()
{
    const QString folder = moduleFolder();
    if (!folder.isEmpty())
        QCoreApplication::addLibraryPath(folder);
}

// The active window is read before the body disables anything, since disabling it can move the
// activation elsewhere.
HostWindowsDisabled::HostWindowsDisabled() : m_active(GetActiveWindow())
{
    EnumThreadWindows(GetCurrentThreadId(), &disableIfActive, reinterpret_cast<LPARAM>(&m_disabled));
}

HostWindowsDisabled::~HostWindowsDisabled()
{
    // A window the host destroyed meanwhile is gone; its handle is not used.
    for (void *window : m_disabled) {
        if (IsWindow(static_cast<HWND>(window)))
            EnableWindow(static_cast<HWND>(window), TRUE);
    }
    // Comes after the loop, so the window is enabled again before it is activated.
    if (m_active && IsWindow(static_cast<HWND>(m_active)))
        SetActiveWindow(static_cast<HWND>(m_active));
}

} // namespace karvo::library
