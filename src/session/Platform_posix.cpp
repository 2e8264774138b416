// POSIX part of the session layer: file permission checks.
#include "session/Settings.h"

#include <QFile>
#include <sys/stat.h>

namespace karvo {

bool readableByOthers(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return (info.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

} // namespace karvo
