#pragma once
// What of the module's window layers must end with the module: its windows,
// the loops they run, and the report engine's fonts. LibExit uses these
// before it frees the session and the application object.

#include <functional>

class QWidget;

namespace karvo {

// Marks a window as the module's own (report windows, previews, lookup
// dialogs, message boxes); windows that such a window owns count as the
// module's too. The host's windows are never marked.
void markModuleWindow(QWidget *window);

// Closes and destroys every report window and preview of the module that
// is still there, with what each owns (its dialogs, its pending events).
// Windows of the host are not touched. Only when no frame of the module is
// on the stack (moduleFrames() == 0 outside the caller's own).
void destroyModuleWindows();

// Ends every loop a window of the module runs: each of its dialogs open
// with exec() is closed as rejected, so its exec() returns once control
// gets back to it. For LibExit called from inside the module's own wait.
void closeModuleDialogs();

// From LibExit called inside the module's own wait until the module is
// released: the frames still on the stack end without opening anything new
// (no message box, no query).
void setModuleEnding(bool ending);
bool moduleEnding();

// The report engine's fonts belong to the application object they were
// made under; they go before it does, and before the module's code.
void releaseReportFonts();

// Counts the module's frames on the stack: an entry point, an event
// handler under runGuarded. A frame of the module may be running a nested
// event loop, inside which the host may call LibExit; what LibExit must not
// free under such a frame waits for the last one to end.
class ModuleFrame {
public:
    // `entryPoint`: the frame of an entry point, else of an event handler.
    explicit ModuleFrame(bool entryPoint = false);
    ~ModuleFrame();
    ModuleFrame(const ModuleFrame &) = delete;
    ModuleFrame &operator=(const ModuleFrame &) = delete;

    // How many frames of the module are on the stack now.
    static int depth();
    // Runs `action` once, when the last frame ends; the ending frame tells
    // it whether it was an entry point (returning to the host's code) or an
    // event handler (returning to Qt's event dispatch).
    static void whenLastEnds(std::function<void(bool entryPoint)> action);

private:
    bool m_entryPoint = false;
};

} // namespace karvo
