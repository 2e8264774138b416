#pragma once
// Every control of the module reaches its handler through one kind of
// connection: the handler runs under runGuarded, the event boundary, so an
// error is shown in the standard error box and a silent abort ends it
// quietly, and nothing escapes into Qt's event dispatch.

#include "framework/MessageService.h"

#include <QObject>

#include <functional>
#include <type_traits>
#include <utility>

namespace karvo {

namespace detail {

template <typename Handler, typename Receiver, typename Sender, typename... Args>
void callHandler(Handler &handler, Receiver *receiver, Sender *sender, Args &&...args)
{
    if constexpr (std::is_member_function_pointer_v<Handler>)
        (receiver->*handler)(sender);
    else if constexpr (std::is_invocable_v<Handler &, Args...>)
        std::invoke(handler, std::forward<Args>(args)...);
    else
        std::invoke(handler);
}

} // namespace detail

// Connects `signal` of `sender` to `handler` in the context of `receiver`.
// The handler is one of:
//  * a handler of the receiver's in the host's form, taking the object that
//    raised the event (`&Form::B_SairClick`): it is given `sender`;
//  * a callable taking the signal's arguments;
//  * a callable taking none (the signal's arguments are dropped).
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection connectGuarded(Sender *sender, Signal signal, Receiver *receiver, Handler handler,
                                       Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(
        sender, signal, receiver,
        [sender, receiver, handler = std::move(handler)](auto &&...args) mutable -> void {
            runGuarded([&] { detail::callHandler(handler, receiver, sender, args...); });
        },
        type);
}

} // namespace karvo
