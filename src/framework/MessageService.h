#pragma once
// One way out for every user message of the module: warning, error,
// information and plain boxes, the system beep, and the standard error box
// that reports an error nobody handled. Production shows QMessageBox; tests
// install a handler that records the messages and never blocks.

#include <QString>
#include <exception>
#include <functional>

namespace karvo {

enum class MessageKind { Plain, Information, Warning, Error, Beep };

struct Message {
    MessageKind kind;
    QString text;
};

class MessageService {
public:
    using Handler = std::function<void(const Message &)>;

    static void plain(const QString &text);
    static void information(const QString &text);
    static void warning(const QString &text);
    static void error(const QString &text);
    static void beep();

    // The standard error box: what the user sees for an error that no
    // handler caught (database errors, conversion errors).
    static void showException(const std::exception &e);

    // Replaces the boxes (tests, the batch export); an empty handler
    // restores them. handler() gives the one installed now, so a caller that
    // installs its own can put the previous one back.
    static void setHandler(Handler handler);
    static Handler handler();

private:
    static void show(MessageKind kind, const QString &text);
};

// Ends the current action without any message; the event boundary
// (runGuarded) swallows it.
class SilentAbort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] void abortSilently();

// Event boundary: runs the action; a silent abort ends it quietly, any other
// exception is shown in the standard error box. Nothing escapes. Returns
// true when the action ran to its end.
bool runGuarded(const std::function<void()> &action);

} // namespace karvo
