#pragma once
// Installs a message handler for its lifetime and puts back the one that was
// installed before, however the scope ends: the batch export's collector,
// the tests' recorder and the fuzz checks' beep counter.

#include "framework/MessageService.h"

#include <utility>

namespace karvo {

class ScopedMessageHandler {
public:
    explicit ScopedMessageHandler(MessageService::Handler handler) : m_previous(MessageService::handler())
    {
        MessageService::setHandler(std::move(handler));
    }
    ~ScopedMessageHandler() { MessageService::setHandler(std::move(m_previous)); }
    ScopedMessageHandler(const ScopedMessageHandler &) = delete;
    ScopedMessageHandler &operator=(const ScopedMessageHandler &) = delete;

private:
    MessageService::Handler m_previous;
};

} // namespace karvo
