#include "session/Dialect.h"

#include "session/Errors.h"

namespace karvo {

Dialect dialectOfDriver(const QString &driverName)
{
    const QString name = driverName.toUpper();
    if (name == QLatin1String("QOCI") || name == QLatin1String("QODBC"))
        return Dialect::Oracle;
    if (name == QLatin1String("QPSQL"))
        return Dialect::Postgres;
    throw Error(QStringLiteral("Driver de banco de dados não suportado: \"%1\" (use QPSQL, QOCI ou QODBC).")
                    .arg(driverName));
}

QString dialectFolder(Dialect dialect)
{
    return dialect == Dialect::Oracle ? QStringLiteral("oracle") : QStringLiteral("postgres");
}

} // namespace karvo
