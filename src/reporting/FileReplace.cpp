#include "reporting/FileReplace.h"

#include <QFileInfo>
#include <QTemporaryFile>

namespace karvo::reporting {

QString stagingPattern(const QString &target)
{
    const QFileInfo info(target);
    const QString suffix = info.suffix();
    return info.absolutePath() + QStringLiteral("/.%1.XXXXXX").arg(info.fileName())
           + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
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
