#pragma once
// The module's locale: Brazilian Portuguese by default (dd/mm/yyyy,
// decimal comma, thousands full stop), set once at start.

#include <QString>

namespace karvo {

// Short date format of every conversion between a date and text.
inline QString shortDateFormat() { return QStringLiteral("dd/MM/yyyy"); }

// Makes `name` (e.g. "pt_BR") the default QLocale of the process; an
// unknown name falls back to pt_BR.
void applyModuleLocale(const QString &name);

} // namespace karvo
