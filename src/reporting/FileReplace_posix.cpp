// POSIX part of finishing a file: rename(2) replaces the destination in
// one step.
#include "reporting/FileReplace.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

namespace karvo::reporting {

bool replaceFile(const QString &finished, const QString &target, QString *error)
{
    if (std::rename(QFile::encodeName(finished).constData(), QFile::encodeName(target).constData()) != 0) {
        *error = qt_error_string(errno);
        return false;
    }
    return true;
}

} // namespace karvo::reporting
