// Windows part of finishing a file: rename() refuses an existing
// destination there; MoveFileExW with MOVEFILE_REPLACE_EXISTING replaces it
// in one step on the same volume, and MOVEFILE_WRITE_THROUGH returns only
// when the move is on disk.
#include "reporting/FileReplace.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace karvo::reporting {

QString destinationProblem(const QString &target)
{
    const QFileInfo info(target);
    if (info.fileName().size() > 255)
        return QStringLiteral("o nome do arquivo é longo demais");
    if (info.isDir())
        return QStringLiteral("%1 é uma pasta").arg(QDir::toNativeSeparators(target));
    if (info.exists() && !info.isFile())
        return QStringLiteral("%1 não é um arquivo comum").arg(QDir::toNativeSeparators(target));
    if (info.exists() && !info.isWritable())
        return QStringLiteral("o arquivo está protegido contra gravação");
    const QFileInfo folder(info.absolutePath());
    if (folder.exists() && !folder.isDir())
        return QStringLiteral("%1 não é uma pasta").arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    if (!folder.exists())
        return QStringLiteral("a pasta %1 não existe").arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    return {};
}

// A new file takes the folder's access list, as any file made there.
bool takeDestinationPermissions(const QString &, const QString &, QString *) { return true; }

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
