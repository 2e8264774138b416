/*
 * Holds at most one deferred command in m_waiting: ask() overwrites it, while drop() and take()
 * both read and empty it in one step, so a request is handed out only once.
 */
#include "framework/PendingRequest.h"

#include <utility>

namespace karvo {

bool PendingRequest::ask(Kind kind, bool generating)
{
    // With nothing being generated the call stores nothing, and a request already waiting stays as
    // it was.
    if (!generating || kind == Kind::None)
        return false;
    m_waiting = kind;
    return true;
}

bool PendingRequest::drop() { return std::exchange(m_waiting, Kind::None) != Kind::None; }

PendingRequest::Kind PendingRequest::take() { return std::exchange(m_waiting, Kind::None); }

QString PendingRequest::note() const
{
    switch (m_waiting) {
    case Kind::LastPage: return QStringLiteral("Última página: aguardando o fim da geração.");
    case Kind::Print: return QStringLiteral("Impressão: aguardando o fim da geração.");
    case Kind::None: break;
    }
    return QString();
}

} // namespace karvo
