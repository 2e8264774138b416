// A modal report window and the host's own windows: plain Win32 windows
// stand for a host that is not a Qt program. The visible, enabled ones are
// disabled while the modal run lasts and enabled again however it ends;
// hidden or already disabled ones, and windows opened meanwhile, are left
// as they are.
#include "library/Platform.h"

#include <QTest>

#include <stdexcept>

#include <windows.h>

using karvo::library::HostWindowsDisabled;

namespace {

const wchar_t kClassName[] = L"KarvoTestHostWindow";

void registerHostClass()
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    RegisterClassW(&wc);
}

// A top-level window of the calling thread, as a host program makes it.
struct HostWindow {
    HWND handle;
    explicit HostWindow(bool visible, bool enabled = true)
        : handle(CreateWindowExW(0, kClassName, L"Host", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr))
    {
        if (!handle)
            qFatal("CreateWindowExW failed: %lu", GetLastError());
        if (visible)
            ShowWindow(handle, SW_SHOWNORMAL);
        if (!enabled)
            EnableWindow(handle, FALSE);
    }
    ~HostWindow()
    {
        if (IsWindow(handle))
            DestroyWindow(handle);
    }
    bool enabled() const { return IsWindowEnabled(handle) != FALSE; }
};

} // namespace

class TestHostWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerHostClass(); }
    void disabledWhileTheModalRunLasts_data();
    void disabledWhileTheModalRunLasts();
    void windowsOpenedDuringTheRunStayEnabled();
    void windowDestroyedDuringTheRun();
    void activationGoesBackToTheHost();
};

void TestHostWindows::disabledWhileTheModalRunLasts_data()
{
    QTest::addColumn<bool>("throws");
    QTest::newRow("window closed") << false;
    QTest::newRow("error during the run") << true;
}

void TestHostWindows::disabledWhileTheModalRunLasts()
{
    QFETCH(bool, throws);
    HostWindow main(true), tools(true), hidden(false), disabled(true, false);
    bool duringMain = true, duringTools = true, duringHidden = false, duringDisabled = true;
    try {
        const HostWindowsDisabled guard;
        duringMain = main.enabled();
        duringTools = tools.enabled();
        duringHidden = hidden.enabled();
        duringDisabled = disabled.enabled();
        if (throws)
            throw std::runtime_error("falha na janela");
    } catch (const std::runtime_error &) {
    }
    QVERIFY(!duringMain);
    QVERIFY(!duringTools);
    QVERIFY(duringHidden); // not shown: not touched
    QVERIFY(!duringDisabled);
    QVERIFY(main.enabled());
    QVERIFY(tools.enabled());
    QVERIFY(hidden.enabled());
    QVERIFY(!disabled.enabled()); // the host had disabled it: it stays so
}

void TestHostWindows::windowsOpenedDuringTheRunStayEnabled()
{
    HostWindow main(true);
    const HostWindowsDisabled guard;
    HostWindow reportWindow(true);
    QVERIFY(reportWindow.enabled());
    QVERIFY(!main.enabled());
}

void TestHostWindows::windowDestroyedDuringTheRun()
{
    HostWindow main(true);
    {
        HostWindow closedByTheHost(true);
        const HostWindowsDisabled guard;
        DestroyWindow(closedByTheHost.handle);
    }
    QVERIFY(main.enabled());
}

void TestHostWindows::activationGoesBackToTheHost()
{
    HostWindow main(true);
    SetActiveWindow(main.handle);
    QCOMPARE(GetActiveWindow(), main.handle);
    {
        const HostWindowsDisabled guard;
        HostWindow reportWindow(true);
        SetActiveWindow(reportWindow.handle);
        QCOMPARE(GetActiveWindow(), reportWindow.handle);
    }
    QCOMPARE(GetActiveWindow(), main.handle);
}

QTEST_GUILESS_MAIN(TestHostWindows)
#include "tst_HostWindows.moc"
