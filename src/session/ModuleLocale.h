#pragma once
// The module's locale: Brazilian Portuguese by default (dd/mm/yyyy,
// decimal comma, thousands full stop), set once at start.

#include <QString>

namespace karvo {

// Short date format of every conversion between a date and text.
inline QString shortDateFormat() { return QStringLiteral("dd/MM/yyyy"); }

// Makes `name` (e.g. "pt_BR") the default QLocale of the process; an
// unknown name falls back to pt_BR.
// Also keeps the process's local time zone loaded (see
// keepLocalTimeZoneLoaded).
void applyModuleLocale(const QString &name);

// When the time-zone variable is unset, names the system's zone file in it,
// the same zone: the C library then keeps the zone it loaded instead of
// checking the file again at each local-time conversion (Qt converts a
// report's date-times through it, several times a row). Does nothing where
// the variable is set or the system keeps its zone otherwise.
void keepLocalTimeZoneLoaded();

} // namespace karvo
