/*
 * Turns a locale name into Qt's process-wide default.
 */
#include "session/ModuleLocale.h"

#include <QLocale>

namespace karvo {

void applyModuleLocale(const QString &name)
{
    QLocale locale(name);
    // QLocale yields C for unknown names too, so only an explicit "C" keeps it.
    if (locale == QLocale::c() && name.compare(QLatin1String("C"), Qt::CaseInsensitive) != 0)
        locale = QLocale(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(locale);
    keepLocalTimeZoneLoaded();
}

} // namespace karvo
