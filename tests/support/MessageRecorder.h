#pragma once
// Records every message the module shows while it is alive, so tests can
// check messages without blocking on a box; the handler installed before
// comes back when it ends.

#include "framework/ScopedMessageHandler.h"

#include <QList>

namespace karvo::test {

class MessageRecorder {
public:
    MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    const QList<Message> &messages() const { return m_messages; }
    int count(MessageKind kind) const;
    QString lastText() const;
    void clear() { m_messages.clear(); }

    // Called for each message after it is recorded (e.g. to act while a
    // modal dialog would be open).
    std::function<void(const Message &)> onMessage;

private:
    QList<Message> m_messages;
    ScopedMessageHandler m_handler;
};

} // namespace karvo::test
