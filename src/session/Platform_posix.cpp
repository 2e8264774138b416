// POSIX part of the session layer: file permission checks, the local time
// zone.
#include "session/ModuleLocale.h"
#include "session/Settings.h"

#include <QFile>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

namespace karvo {

bool readableByOthers(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return (info.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

// With TZ unset, glibc's tzset() (which Qt calls before every local-time
// conversion) looks at /etc/localtime again each time; with TZ naming that
// same file it keeps the zone it has. Qt takes ":/etc/localtime" for the
// system's own zone as well.
void keepLocalTimeZoneLoaded()
{
    static const char kSystemZone[] = "/etc/localtime";
    if (std::getenv("TZ") != nullptr || !QFile::exists(QLatin1String(kSystemZone)))
        return;
    ::setenv("TZ", ":/etc/localtime", 0);
    ::tzset();
}

} // namespace karvo
