#pragma once
// Qt's own texts (the file and print dialogs, standard buttons, context
// menus of the edits) in the module's language: Qt's "qtbase" catalogue for
// the default locale, installed into the application while the module runs.

#include <QString>

namespace karvo {

// Installs the catalogue of the default QLocale, looked for first in Qt's
// translations folder (where Debian's qt6-translations-l10n puts it), then
// in `fallbackFolder` (a Windows installation carries it beside the module,
// in "translations"). False when neither holds one: Qt's texts stay English.
// A second call replaces the first catalogue.
bool installQtTranslations(const QString &fallbackFolder);

// Takes the catalogue out of the application again (the module's end; the
// host's application object outlives it).
void removeQtTranslations();

} // namespace karvo
