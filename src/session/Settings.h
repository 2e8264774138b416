#pragma once
// The module's own settings: the Qt database driver, the dialect of the
// statements, the application role's password, the point-of-sale database account and the locale.
//
// Read from an INI file named by the environment variable KARVO_SETTINGS,
// else <user config folder>/karvo/karvo_r14.ini (e.g. ~/.config/karvo/
// karvo_r14.ini); a missing file leaves every item at its default.
// Environment variables override the file:
//
//   key                    variable              default
//   Database/Driver        KARVO_SQL_DRIVER      QPSQL
//   Database/Dialect       KARVO_SQL_DIALECT     (the driver's: oracle for
//                                                QOCI/QODBC, postgres for QPSQL)
//   Database/RolePassword  KARVO_ROLE_PASSWORD   (none)
//   PointOfSale/User       KARVO_PDV_USER        (none)
//   PointOfSale/Password   KARVO_PDV_PASSWORD    (none)
//   Locale/Name            KARVO_LOCALE          pt_BR
//
// A file that holds a password and that others than its owner may read is
// refused. Passwords are never printed, logged or put into an error text.

#include "session/Dialect.h"

#include <QString>

namespace karvo {

struct ModuleSettings {
    QString driver = QStringLiteral("QPSQL");
    QString dialect; // "oracle", "postgres", or empty: the driver's own
    QString rolePassword;
    QString pdvUser;
    QString pdvPassword;
    QString localeName = QStringLiteral("pt_BR");
    QString file; // the settings file read (may not exist)

    // Reads file and environment; throws karvo::Error for a refused file.
    static ModuleSettings load();

    // The dialect of the statements: the one set, else the driver's default.
    // Throws karvo::Error for an unknown driver or dialect name.
    Dialect statementDialect() const;
    static QString defaultFile();
};

// Platform part: true when users other than the file's owner may read it.
bool readableByOthers(const QString &path);

} // namespace karvo
