/*
 * Checks an installation step by step and renders the outcome as tab-separated text. runSelfCheck
 * gathers CheckItem values in a fixed order, where the driver check depends on an accepted
 * settings file and the session steps depend on the driver. When one of these fails, the steps
 * behind it are still listed, as failures marked not checked. Fonts, printer and folders are
 * checked whatever came before. The session steps work from a set-up built by a local
 * TGlobal_Library, not by the module's shared one. selfCheckText then turns the finished list into
 * UTF-8 lines and masks the secrets.
 */
#include "library/SelfCheck.h"

#include "karvo_version.h"
#include "library/Platform.h"
#include "reports/r14/R14Fontes.h"
#include "reports/r14/R14Lancamento.h"
#include "session/ConnectionText.h"
#include "session/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QSqlDatabase>
#include <QTemporaryFile>

namespace karvo::library {

namespace {

// Shorter texts would be masked inside the items' own words ("x" in
// "conexões"); no message quotes a password, the masking is a second guard.
constexpr qsizetype kShortestMaskedSecret = 4;

CheckItem ok(const QString &name, const QString &detail) { return {true, name, detail}; }
CheckItem failure(const QString &name, const QString &detail) { return {false, name, detail}; }

// The version is reported in both outcomes, so it can be read even when the system does not name
// the file.
CheckItem checkModuleFile()
{
    const QString file = moduleFile();
    const QString name = QStringLiteral("Módulo");
    if (file.isEmpty())
        return failure(name,
                       QStringLiteral("versão %1; o sistema não informou o arquivo").arg(QLatin1String(KARVO_VERSION)));
    return ok(name, QStringLiteral("%1, versão %2").arg(QDir::toNativeSeparators(file), QLatin1String(KARVO_VERSION)));
}

CheckItem checkQt()
{
    // qVersion() is the Qt library loaded at run time and QT_VERSION_STR the one compiled against.
    // The two may differ inside a host that brings its own Qt; the item shows both and does not
    // fail on a difference.
    return ok(QStringLiteral("Qt"), QStringLiteral("%1 (o módulo foi compilado com %2)")
                                        .arg(QLatin1String(qVersion()), QLatin1String(QT_VERSION_STR)));
}

CheckItem checkPlatformPlugin()
{
    const QString name = QStringLiteral("Plug-in de plataforma");
    // The cast gives null both when there is no application object and when the host runs a plain
    // QCoreApplication, so both cases end in this failure.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return failure(name, QStringLiteral("não há aplicação gráfica — o programa hospedeiro não pôde carregar a "
                                            "pasta platforms"));
    return ok(name, QGuiApplication::platformName());
}

CheckItem checkSqlDrivers()
{
    const QStringList wanted{QStringLiteral("QODBC"), QStringLiteral("QOCI"), QStringLiteral("QPSQL")};
    const QStringList present = QSqlDatabase::drivers();
    QStringList found, missing;
    // The conditional yields a reference to one of the two lists, so the driver name is appended
    // to that list itself.
    for (const QString &driver : wanted)
        (present.contains(driver) ? found : missing) << driver;
    const QString name = QStringLiteral("Drivers SQL");
    // One driver of the three is enough to pass. With only QPSQL present the item is OK and its
    // detail ends in "ausentes: QODBC, QOCI".
    if (found.isEmpty())
        return failure(name, QStringLiteral("nenhum de %1 — falta a pasta sqldrivers ao lado do módulo")
                                 .arg(wanted.join(QStringLiteral(", "))));
    QString detail = QStringLiteral("presentes: %1").arg(found.join(QStringLiteral(", ")));
    if (!missing.isEmpty())
        detail += QStringLiteral("; ausentes: %1").arg(missing.join(QStringLiteral(", ")));
    return ok(name, detail);
}

// The layouts' face, or the metric-compatible substitute the engine takes.
CheckItem checkReportFonts()
{
    const QString name = QStringLiteral("Fontes do relatório");
    // Qt's font database needs a QGuiApplication, so the face is not asked for without one.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return failure(name, QStringLiteral("não verificado: não há aplicação gráfica"));
    const QString family = r14::faceImpressa();
    const QStringList accepted{QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")};
    // Case does not matter: "arial" passes as Arial, "Liberation Sans" passes with a note that it
    // stands in, and "DejaVu Sans" fails because its widths would change the layout.
    if (!accepted.contains(family, Qt::CaseInsensitive))
        return failure(name, QStringLiteral("Arial ausente, e no lugar dela veio %1, de outras larguras — instale "
                                            "Arial ou Liberation Sans")
                                 .arg(family.isEmpty() ? QStringLiteral("nenhuma") : family));
    return ok(name, family.compare(QStringLiteral("Arial"), Qt::CaseInsensitive) == 0
                        ? QStringLiteral("Arial")
                        : QStringLiteral("Arial ausente; %1, de mesmas larguras, no lugar dela").arg(family));
}

CheckItem checkDefaultPrinter()
{
    const QString name = QStringLiteral("Impressora padrão");
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull())
        return failure(name, QStringLiteral("nenhuma — defina uma impressora padrão para imprimir da prévia"));
    return ok(name, printer.printerName());
}

CheckItem checkWritableFolder(const QString &name, const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    // The constructor creates nothing yet; the file appears at open() and is removed when probe
    // goes out of scope. The X's become a unique name, so no existing file is touched.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("karvo-diagnostico-XXXXXX")));
    if (!QFileInfo(folder).isDir())
        return failure(name, QStringLiteral("%1 não existe").arg(shown));
    // Really creating a file is the test, because permission flags alone do not settle it, for
    // instance with access lists on Windows.
    if (!probe.open())
        return failure(name, QStringLiteral("%1: sem permissão de escrita (%2)").arg(shown, probe.errorString()));
    return ok(name, QStringLiteral("%1 aceita arquivos").arg(shown));
}

// Skipped steps are entered as failures, so a step that did not run cannot be read as passed.
QList<CheckItem> notChecked(const QStringList &names, const QString &why)
{
    QList<CheckItem> items;
    for (const QString &name : names)
        items << failure(name, QStringLiteral("não verificado: %1").arg(why));
    return items;
}

// The set-up the session would run for this connection text.
SessionSetup setupFor(const ModuleSettings &settings, const QByteArray &connectionText)
{
    const ConnectionText text(QString::fromLocal8Bit(connectionText));
    // A session object of its own, gone on return, so the check leaves Global_Library and a
    // session the host may have open as they are. openDBXConnection is not called here; the
    // function only prepares the values that checkSession receives.
    TGlobal_Library session(settings);
    session.setConnectionParams(text.value(QStringLiteral("SERVER NAME")), text.value(QStringLiteral("USER NAME")),
                                text.value(QStringLiteral("PASSWORD")), text.value(QStringLiteral("DEFAULT COMPANY")));
    SessionSetup setup = session.preparoDeTrabalho();
    setup.company = TGlobal_Library::numeroEmpresa(text.value(QStringLiteral("DEFAULT COMPANY")));
    return setup;
}

} // namespace

QList<CheckItem> runSelfCheck(const QByteArray &connectionText, const QString &exportFolder)
{
    QList<CheckItem> items{checkModuleFile(), checkQt(), checkPlatformPlugin(), checkSqlDrivers()};
    ModuleSettings settings;
    const CheckItem settingsFile = checkSettingsFile(settings);
    items << settingsFile;
    const QStringList sessionSteps{QStringLiteral("Conexão"), QStringLiteral("Papel da aplicação"),
                                   QStringLiteral("Parâmetros de idioma (NLS)"), QStringLiteral("Empresa"),
                                   QStringLiteral("Relógio do servidor")};
    // A rejected settings file adds six unchecked items, the driver and the five session steps.
    // The list then has 4 + 1 + 6 + 4 = 15 entries, as it has when only the driver fails: 4 + 1 +
    // 1 + 5 + 4.
    if (!settingsFile.ok) {
        items << notChecked(QStringList{QStringLiteral("Driver e dialeto")} + sessionSteps,
                            QStringLiteral("o arquivo de configuração não foi aceito"));
    } else {
        // Runs only with accepted settings, since the driver is chosen from them.
        const CheckItem driver = checkDriver(settings);
        items << driver;
        if (!driver.ok)
            items << notChecked(sessionSteps, QStringLiteral("sem o driver"));
        else
            items << checkSession(
                setupFor(settings, connectionText), [] { return QDateTime::currentDateTime(); },
                r14::relogiosDivergentes);
    }
    items << checkReportFonts() << checkDefaultPrinter()
          << checkWritableFolder(QStringLiteral("Pasta temporária"), QDir::tempPath())
          << checkWritableFolder(QStringLiteral("Pasta de exportação"),
                                 exportFolder.isEmpty() ? QDir::currentPath() : exportFolder);
    return items;
}

QByteArray selfCheckText(const QList<CheckItem> &items, const QStringList &secrets)
{
    QString text;
    for (const CheckItem &item : items) {
        // A copy, so masking leaves the caller's items unchanged.
        QString detail = item.detail;
        // Masking comes before the line breaks and tabs are replaced, so a secret that contains
        // one of them still matches. The length test also passes over an empty secret, whose
        // replacement would put stars between all characters.
        for (const QString &secret : secrets)
            if (secret.size() >= kShortestMaskedSecret)
                detail.replace(secret, QStringLiteral("****"));
        // Keeps each item on one line with exactly two tabs, which a reader can split on. A driver
        // message with a CR LF pair gets two spaces in its place.
        detail.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\t', u' ');
        text += (item.ok ? QStringLiteral("OK") : QStringLiteral("FALHA")) + u'\t' + item.name + u'\t' + detail + u'\n';
    }
    return text.toUtf8();
}

} // namespace karvo::library
