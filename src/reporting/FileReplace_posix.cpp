// POSIX part of finishing a file: rename(2) replaces the destination in
// one step; the destination is checked with stat(2) first, and the new
// file takes the old one's mode and owner, or the umask's mode.
#include "reporting/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace karvo::reporting {

namespace {

constexpr qsizetype kNameMax = 255;

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// Why the folder that should hold `target` cannot: the nearest missing
// folder, or the part of the path that is a file.
QString folderProblem(const QString &target)
{
    QString folder = QFileInfo(target).absolutePath();
    QString missing;
    for (;;) {
        struct stat info {};
        if (::stat(QFile::encodeName(folder).constData(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return QStringLiteral("%1 não é uma pasta").arg(native(folder));
            break;
        }
        if (errno != ENOENT && errno != ENOTDIR)
            break;
        if (errno == ENOENT)
            missing = folder;
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    return missing.isEmpty() ? QString() : QStringLiteral("a pasta %1 não existe").arg(native(missing));
}

// Write-protected as the user sees it: no write permission for this user,
// or, for root (whom the system lets write anything), no write bit at all.
bool writeProtected(const QByteArray &path, const struct stat &info)
{
    if (::geteuid() == 0)
        return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// The mode a file created now gets: what the umask leaves of rw-rw-rw-.
// Read from /proc where it shows it; umask(2) itself can only be read by
// changing it for a moment.
mode_t newFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return 0666 & ~mode_t(mask);
            }
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

QString destinationProblem(const QString &target)
{
    const QByteArray path = QFile::encodeName(target);
    if (QFile::encodeName(QFileInfo(target).fileName()).size() > kNameMax)
        return QStringLiteral("o nome do arquivo é longo demais");
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) {
        if (errno == ENAMETOOLONG)
            return QStringLiteral("o nome do arquivo é longo demais");
        if (errno == ENOENT || errno == ENOTDIR)
            return folderProblem(target);
        return {}; // said by the write itself (a folder that cannot be read)
    }
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("%1 é uma pasta").arg(native(target));
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("%1 não é um arquivo comum (é um dispositivo, um pipe ou um socket)").arg(native(target));
    if (writeProtected(path, info))
        return QStringLiteral("o arquivo está protegido contra gravação");
    return {};
}

bool takeDestinationPermissions(const QString &finished, const QString &target, QString *error)
{
    const QByteArray path = QFile::encodeName(finished);
    struct stat old {};
    mode_t mode = 0;
    if (::stat(QFile::encodeName(target).constData(), &old) == 0 && S_ISREG(old.st_mode)) {
        // Before the mode: changing the owner clears the set-id bits.
        // Another user's file keeps at least its group where the process
        // may give it; otherwise the file is the writer's, as any rewrite.
        if (::chown(path.constData(), old.st_uid, old.st_gid) != 0)
            static_cast<void>(::chown(path.constData(), uid_t(-1), old.st_gid));
        mode = old.st_mode & 07777;
    } else {
        mode = newFileMode();
    }
    if (::chmod(path.constData(), mode) != 0) {
        *error = qt_error_string(errno);
        return false;
    }
    return true;
}

bool replaceFile(const QString &finished, const QString &target, QString *error)
{
    if (std::rename(QFile::encodeName(finished).constData(), QFile::encodeName(target).constData()) != 0) {
        *error = qt_error_string(errno);
        return false;
    }
    return true;
}

} // namespace karvo::reporting
