/*
 * Checks a workstation's setup and reports each finding as a CheckItem with a pass flag, a name
 * and a detail text. checkSettingsFile fills the ModuleSettings that checkDriver can then examine;
 * neither opens a connection. checkSession takes a SessionSetup, opens a connection of its own and
 * goes through connection, role, NLS, company and server clock in that order, since a later step
 * works on the session prepared by the earlier ones. Exceptions from the steps become failure
 * items, and steps not reached are filled in at the end.
 */
#include "session/SessionCheck.h"

#include "session/Errors.h"
#include "session/Query.h"
#include "session/Routines.h"
#include "session/Dialect.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDatabase>

namespace karvo {

namespace {

// A name of its own keeps the check off the default connection and lets it be removed by name
// afterwards.
const QString kCheckConnectionName = QStringLiteral("karvo_r14.diagnostico");

CheckItem ok(const QString &name, const QString &detail) { return {true, name, detail}; }
CheckItem failure(const QString &name, const QString &detail) { return {false, name, detail}; }

QString errorText(const std::exception &e)
{
    // The cast sees the thrown type because the exception arrives by reference. Error carries its
    // text as a QString; other exceptions only offer bytes, read in the local encoding.
    if (const auto *error = dynamic_cast<const Error *>(&e))
        return error->text();
    return QString::fromLocal8Bit(e.what());
}

// Runs one step; its item says OK with `done`, else the step's error and
// `whatToDo`.
template <typename Step>
bool runStep(QList<CheckItem> &items, const QString &name, const QString &done, const QString &whatToDo, Step step)
{
    // The bool result lets callers chain steps with && and stop at the first failure.
    try {
        step();
    } catch (const std::exception &e) {
        // Both texts go into one arg call, so a "%2" inside a database message is not taken for a
        // placeholder.
        items << failure(name, QStringLiteral("%1 — %2").arg(errorText(e), whatToDo));
        return false;
    }
    items << ok(name, done);
    return true;
}

} // namespace

// `settings` is assigned only when loading succeeds; on failure it keeps what the caller passed
// in.
CheckItem checkSettingsFile(ModuleSettings &settings)
{
    const QString name = QStringLiteral("Arquivo de configuração");
    // This path serves only the existence test and its message; load() takes no path, and the
    // success text names settings.file.
    const QString file = qEnvironmentVariableIsSet("KARVO_SETTINGS") ? qEnvironmentVariable("KARVO_SETTINGS")
                                                                     : ModuleSettings::defaultFile();
    if (!QFileInfo::exists(file))
        return failure(name, QStringLiteral("%1 não existe — copie karvo_r14.ini.exemplo para esse nome e "
                                            "preencha o driver e a senha do papel")
                                 .arg(file));
    try {
        settings = ModuleSettings::load();
    } catch (const Error &e) {
        return failure(name, e.text());
    }
    const QString access = readableByOthers(settings.file)
                               ? QStringLiteral("outros usuários podem lê-lo (não guarda senha)")
                               : QStringLiteral("legível só pelo dono");
    return ok(name, QStringLiteral("%1 lido; %2").arg(settings.file, access));
}

// The dialect is resolved before the driver is looked up, so an unusable dialect is reported even
// if the driver is missing too.
CheckItem checkDriver(const ModuleSettings &settings)
{
    const QString name = QStringLiteral("Driver e dialeto");
    QString dialect;
    try {
        dialect = dialectFolder(settings.statementDialect());
    } catch (const Error &e) {
        return failure(name, e.text());
    }
    if (!QSqlDatabase::isDriverAvailable(settings.driver))
        return failure(name, QStringLiteral("o driver %1 não foi encontrado na pasta sqldrivers — instale o módulo "
                                            "de novo ou corrija Database/Driver")
                                 .arg(settings.driver));
    return ok(name, QStringLiteral("%1, instruções %2").arg(settings.driver, dialect));
}

QList<CheckItem> checkSession(const SessionSetup &setup, const std::function<QDateTime()> &localNow,
                              const std::function<bool(const QDateTime &, const QDateTime &)> &clocksApart)
{
    QList<CheckItem> items;
    // The order matters: an item's position in `items` matches its name here, and the padding loop
    // at the end relies on it.
    const QStringList steps{QStringLiteral("Conexão"), QStringLiteral("Papel da aplicação"),
                            QStringLiteral("Parâmetros de idioma (NLS)"), QStringLiteral("Empresa"),
                            QStringLiteral("Relógio do servidor")};
    {
        // The inner block destroys `db` before removeDatabase runs; Qt warns and leaves the
        // connection unusable for handles still alive at that point.
        QSqlDatabase db = QSqlDatabase::addDatabase(setup.driver, kCheckConnectionName);
        setConnectionDialect(db, setup.dialect);
        applyConnectionParams(db, setup.params);
        QElapsedTimer timer;
        // The timer spans open() alone, and the time is reported for a failed attempt as well.
        timer.start();
        const bool opened = db.open();
        const qint64 ms = timer.elapsed();
        if (!opened) {
            items << failure(steps[0], QStringLiteral("%1 (após %2 ms) — confira SERVER NAME, usuário e senha, e se "
                                                      "o servidor aceita conexões desta máquina")
                                           .arg(connectError(db))
                                           .arg(ms));
        } else {
            items << ok(steps[0], QStringLiteral("aberta em %1 ms").arg(ms));
            const QLocale c = QLocale::c();
            // Fifteen significant digits keep a long company number whole: 1234567 stays
            // "1234567", where the default six would give "1.23457e+06".
            const QString company = c.toString(setup.company, 'g', 15);
            // The && chain skips the remaining steps after a failure; its own result is dropped
            // because `items` already tells how far it got.
            runStep(items, steps[1], QStringLiteral("habilitado"),
                    QStringLiteral("confira Database/RolePassword no arquivo de configuração"),
                    [&] { enableRoleOn(db, setup.rolePassword); })
                && runStep(items, steps[2], QStringLiteral("aplicados"),
                           QStringLiteral("o usuário precisa poder alterar a sessão"), [&] { setNlsParametersOn(db); })
                && runStep(items, steps[3], QStringLiteral("empresa %1").arg(company),
                           QStringLiteral("confira a empresa passada pelo sistema (DEFAULT COMPANY)"), [&] {
                               // When the check throws, setCompanyOn is not reached and the
                               // session's company stays unset by this step.
                               verificaEmpresa(db, setup.company);
                               setCompanyOn(db, setup.company);
                           });
            // Connection, role, NLS and company make four items once the company step has run,
            // passed or failed; a failed role leaves two and failed NLS three, which skips the
            // clock.
            if (items.size() == 4) {
                try {
                    const RowSet rows = Query::fromCatalog(statements::dataHoraServidor, db).open();
                    // No row gives an invalid date, as does a null value, and validity is tested
                    // before clocksApart compares the two times.
                    const QDateTime server = rows.isEmpty() ? QDateTime() : rows.toDateTime(0, 0);
                    const QDateTime local = localNow();
                    const QString both = QStringLiteral("servidor %1, esta máquina %2")
                                             .arg(server.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                                                  local.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
                    if (!server.isValid())
                        items << failure(steps[4], QStringLiteral("o servidor não informou a data e hora"));
                    else if (clocksApart(server, local))
                        items << failure(steps[4], both
                                                       + QStringLiteral(": mais de três horas de diferença — "
                                                                        "acerte o relógio ou o fuso desta máquina"));
                    else
                        items << ok(steps[4], both);
                } catch (const std::exception &e) {
                    items << failure(steps[4], errorText(e));
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(kCheckConnectionName);
    // Pads the list to one item per step: a refused connection leaves one item, so the four from
    // index 1 to 4 are added as not checked.
    for (qsizetype i = items.size(); i < steps.size(); ++i)
        items << failure(steps[i], QStringLiteral("não verificado: o passo anterior falhou"));
    return items;
}

} // namespace karvo
