#include "reporting/FileReplace.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace karvo::reporting {

namespace {

// The most bytes of a name in a folder on the file systems a plant uses
// (ext4, XFS, NTFS in UTF-16 units; 255 either way).
constexpr qsizetype kNameMax = 255;

// `name` cut in the middle until its file-system bytes fit in `room`.
QString shortened(QString name, qsizetype room)
{
    while (!name.isEmpty() && QFile::encodeName(name).size() > room)
        name.remove(name.size() / 2, 1);
    return name;
}

} // namespace

QString stagingPattern(const QString &target)
{
    const QFileInfo info(target);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // "." + name + ".XXXXXX" + suffix; ".done" is added when finished.
    const qsizetype room = kNameMax - 1 - 7 - QFile::encodeName(suffix).size() - 5;
    return info.absolutePath() + QStringLiteral("/.%1.XXXXXX").arg(shortened(info.fileName(), room)) + suffix;
}

bool replaceWithStaged(QTemporaryFile &staged, const QString &target, QString *error)
{
    // Renaming through the QTemporaryFile closes its handle; the new name
    // is as private as the first.
    if (!staged.rename(staged.fileName() + QStringLiteral(".done"))) {
        *error = staged.errorString();
        return false;
    }
    if (!takeDestinationPermissions(staged.fileName(), target, error) || !replaceFile(staged.fileName(), target, error))
        return false;
    staged.setAutoRemove(false);
    return true;
}

} // namespace karvo::reporting
