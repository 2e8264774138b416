#pragma once
// The installation self-check behind KarvoSelfCheck: one item per thing a
// plant's installation needs, in the order a person installing it would fix
// them (module, Qt and its plug-ins, settings, driver, the database session
// step by step, fonts, printer, folders).

#include "session/SessionCheck.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace karvo::library {

// Runs every check for the host's connection text; `exportFolder` is the
// folder batch exports will write to (empty: the current folder).
QList<CheckItem> runSelfCheck(const QByteArray &connectionText, const QString &exportFolder);

// The items as the export hands them over: one line each,
// "OK|FALHA<TAB>name<TAB>detail", UTF-8, with every occurrence of the given
// secrets (of four characters or more) replaced by "****".
QByteArray selfCheckText(const QList<CheckItem> &items, const QStringList &secrets);

} // namespace karvo::library
