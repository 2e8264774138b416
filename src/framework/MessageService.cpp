/*
 * Sends each message through show(), which drops it while the module is ending, else hands it to
 * an installed handler, else beeps or opens a modal box. runGuarded() ends in the same place: what
 * it catches becomes a message, except a silent abort. The installed handler is one shared object,
 * so replacing it affects every caller.
 */
#include "framework/MessageService.h"

#include "framework/ModuleWindows.h"

#include <QApplication>
#include <QMessageBox>

namespace karvo {

namespace {
MessageService::Handler &installedHandler()
{
    static MessageService::Handler handler;
    return handler;
}

QString boxTitle(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information: return QStringLiteral("Informação");
    case MessageKind::Warning: return QStringLiteral("Aviso");
    case MessageKind::Error: return QStringLiteral("Erro");
    default: return QStringLiteral("KARVO");
    }
}

QMessageBox::Icon boxIcon(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    default: return QMessageBox::NoIcon;
    }
}
} // namespace

void MessageService::plain(const QString &text) { show(MessageKind::Plain, text); }
void MessageService::information(const QString &text) { show(MessageKind::Information, text); }
void MessageService::warning(const QString &text) { show(MessageKind::Warning, text); }
void MessageService::error(const QString &text) { show(MessageKind::Error, text); }
void MessageService::beep() { show(MessageKind::Beep, QString()); }

void MessageService::showException(const std::exception &e) { show(MessageKind::Error, QString::fromUtf8(e.what())); }

void MessageService::setHandler(Handler handler) { installedHandler() = std::move(handler); }
MessageService::Handler MessageService::handler() { return installedHandler(); }

void MessageService::show(MessageKind kind, const QString &text)
{
    // A message while the module ends would open a new window under an
    // ending loop: none is shown, to the user or to a handler.
    if (moduleEnding())
        return;
    // A handler receives beeps too, as a message with empty text.
    if (installedHandler()) {
        installedHandler()(Message{kind, text});
        return;
    }
    if (kind == MessageKind::Beep) {
        QApplication::beep();
        return;
    }
    QMessageBox box(boxIcon(kind), boxTitle(kind), text, QMessageBox::Ok, QApplication::activeWindow());
    // Marked before exec(), since that blocks in a nested event loop and closeModuleDialogs()
    // finds the open box by its mark.
    markModuleWindow(&box);
    box.exec();
}

void abortSilently() { throw SilentAbort(); }

bool runGuarded(const std::function<void()> &action)
{
    // Stands outside the try, so the frame still counts while a catch block shows its box; an
    // action waiting for the last frame runs only after that. SilentAbort is caught first because
    // it is itself a std::exception.
    const ModuleFrame frame;
    try {
        action();
        return true;
    } catch (const SilentAbort &) {
    } catch (const std::exception &e) {
        MessageService::showException(e);
    } catch (...) {
        MessageService::error(QStringLiteral("Erro inesperado."));
    }
    return false;
}

} // namespace karvo
