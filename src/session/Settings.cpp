/*
 * Builds the module's settings in layers: the struct's defaults, then the INI file if it exists,
 * then environment variables, each replacing what came before. Driver and dialect stay plain text
 * while loading, so a wrong name surfaces only when statementDialect is called.
 */
#include "session/Settings.h"

#include "session/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace karvo {

namespace {

QString environment(const char *name) { return qEnvironmentVariable(name); }

// Asks whether the variable is set, not whether it holds text: one that is set but empty still
// replaces the file's value with an empty string.
void overrideFromEnvironment(QString &item, const char *variable)
{
    if (qEnvironmentVariableIsSet(variable))
        item = environment(variable);
}

} // namespace

QString ModuleSettings::defaultFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("karvo/karvo_r14.ini"));
}

ModuleSettings ModuleSettings::load()
{
    ModuleSettings s;
    s.file = qEnvironmentVariableIsSet("KARVO_SETTINGS") ? environment("KARVO_SETTINGS") : defaultFile();
    if (QFileInfo::exists(s.file)) {
        // QSettings does not throw. Without the status test, a file it cannot read or parse would
        // look like one with every item missing.
        QSettings ini(s.file, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError)
            throw Error(QStringLiteral("O arquivo de configuração %1 não pôde ser lido.").arg(s.file));
        s.driver = ini.value(QStringLiteral("Database/Driver"), s.driver).toString();
        s.dialect = ini.value(QStringLiteral("Database/Dialect")).toString();
        s.rolePassword = ini.value(QStringLiteral("Database/RolePassword")).toString();
        s.pdvUser = ini.value(QStringLiteral("PointOfSale/User")).toString();
        s.pdvPassword = ini.value(QStringLiteral("PointOfSale/Password")).toString();
        s.localeName = ini.value(QStringLiteral("Locale/Name"), s.localeName).toString();
        // Judged on the file's own values, before the environment is applied: a password that
        // comes only from a variable does not cause the refusal, and overriding the file's
        // password does not lift it.
        const bool holdsSecret = !s.rolePassword.isEmpty() || !s.pdvPassword.isEmpty();
        if (holdsSecret && readableByOthers(s.file))
            throw Error(QStringLiteral("O arquivo de configuração %1 guarda senhas e pode ser lido por outros "
                                       "usuários; deixe-o legível só pelo dono (chmod 600).")
                            .arg(s.file));
    }
    overrideFromEnvironment(s.driver, "KARVO_SQL_DRIVER");
    overrideFromEnvironment(s.dialect, "KARVO_SQL_DIALECT");
    overrideFromEnvironment(s.rolePassword, "KARVO_ROLE_PASSWORD");
    overrideFromEnvironment(s.pdvUser, "KARVO_PDV_USER");
    overrideFromEnvironment(s.pdvPassword, "KARVO_PDV_PASSWORD");
    overrideFromEnvironment(s.localeName, "KARVO_LOCALE");
    return s;
}

Dialect ModuleSettings::statementDialect() const
{
    const Dialect ofDriver = dialectOfDriver(driver); // refuses an unknown driver too
    return dialect.isEmpty() ? ofDriver : dialectNamed(dialect);
}

} // namespace karvo
