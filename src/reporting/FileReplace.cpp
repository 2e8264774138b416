#include "reporting/FileReplace.h"

#include <QFileInfo>

namespace karvo::reporting {

QString stagingPattern(const QString &target)
{
    const QFileInfo info(target);
    const QString suffix = info.suffix();
    return info.absolutePath() + QStringLiteral("/.%1.XXXXXX").arg(info.fileName())
           + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

} // namespace karvo::reporting
