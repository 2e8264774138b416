/*
 * Stores each message in order of arrival before calling onMessage, so a callback already finds it
 * through count and lastText; with nothing recorded, lastText is a null string.
 */
#include "support/MessageRecorder.h"

namespace karvo::test {

MessageRecorder::MessageRecorder()
    : m_handler([this](const Message &m) {
          m_messages.append(m);
          if (onMessage)
              onMessage(m);
      })
{
}

int MessageRecorder::count(MessageKind kind) const
{
    int n = 0;
    for (const Message &m : m_messages)
        n += m.kind == kind ? 1 : 0;
    return n;
}

QString MessageRecorder::lastText() const { return m_messages.isEmpty() ? QString() : m_messages.last().text; }

} // namespace karvo::test
