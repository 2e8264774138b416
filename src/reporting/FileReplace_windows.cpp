// Windows part of finishing a file: rename() refuses an existing
// destination there; MoveFileExW with MOVEFILE_REPLACE_EXISTING replaces it
// in one step on the same volume, and MOVEFILE_WRITE_THROUGH returns only
// when the move is on disk.
#include "reporting/FileReplace.h"

#include <QDir>

#include <windows.h>

namespace karvo::reporting {

bool replaceFile(const QString &finished, const QString &target, QString *error)
{
    const std::wstring from = QDir::toNativeSeparators(finished).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(target).toStdWString();
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        *error = qt_error_string(int(GetLastError()));
        return false;
    }
    return true;
}

} // namespace karvo::reporting
