#pragma once
// The session's part of the installation self-check: the settings file and
// a throw-away connection opened step by step (connect, application role,
// national language, company, server clock), each step one item that says
// what failed and what to do. Never puts a password into an item.

#include "session/Global_Library.h"

#include <QDateTime>
#include <functional>
#include <QList>
#include <QString>

namespace karvo {

struct CheckItem {
    bool ok = false;
    QString name;   // "Conexão", "Papel da aplicação", ...
    QString detail; // what was found, or why it failed and what to do
};

// The settings file as the module reads it: where it is, whether it could be
// read and whether its access list lets others than its owner read it.
// `settings` is filled when the file is accepted.
CheckItem checkSettingsFile(ModuleSettings &settings);

// The driver the settings name and the statements' dialect.
CheckItem checkDriver(const ModuleSettings &settings);

// Opens a connection of its own with `setup`, then runs the set-up's steps
// one at a time and reads the server's clock; stops at the first step that
// fails (the later ones are reported as not checked). The connection is
// removed again. `localNow` gives the local clock (tests replace it);
// `clocksApart` says whether server and local moments are too far apart.
QList<CheckItem> checkSession(const SessionSetup &setup, const std::function<QDateTime()> &localNow,
                              const std::function<bool(const QDateTime &, const QDateTime &)> &clocksApart);

} // namespace karvo
