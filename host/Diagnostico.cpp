/*
 * Prints the host and module versions, or the results of the module's self-check, as plain lines
 * on stdout. Both entry functions load the module through a local ModuleApi and return the
 * process's exit code. The self-check goes from loading to password, connection text and the
 * module's own checks, and returns early when a step fails that the next one cannot do without.
 */
#include "Diagnostico.h"

#include "ModuleApi.h"
#include "karvo_version.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

void printLine(const QString &text)
{
    // Flushed line by line, so that what was printed is out even if a later call into the module
    // ends the process.
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

void printItem(bool ok, const QString &name, const QString &detail)
{
    // The three values go into one arg() call, so a %1 inside a detail is printed as it stands.
    printLine(QStringLiteral("%1 %2: %3").arg(ok ? QStringLiteral("OK   ") : QStringLiteral("FALHA"), name, detail));
}

QString hostLine() { return QStringLiteral("karvo-host %1").arg(QLatin1String(KARVO_VERSION)); }

// The folder batch exports write to: that of the file given, else none
// (the module takes the current folder).
QString exportFolder(const HostOptions &options)
{
    const QString file = options.exportFile();
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

} // namespace

int printVersions(const HostOptions &options)
{
    printLine(hostLine());
    // Having no module is not a failure here; a module path that does not load gives exit code 1.
    if (options.module.isEmpty())
        return 0;
    ModuleApi module;
    if (!module.load(options.module)) {
        printLine(module.errorText());
        return 1;
    }
    const QString version = module.version();
    printLine(QStringLiteral("módulo %1 %2")
                  .arg(QDir::toNativeSeparators(options.module),
                       version.isEmpty() ? QStringLiteral("(sem versão)") : version));
    return 0;
}

int printSelfCheck(const HostOptions &options)
{
    int failures = 0;
    int items = 0;
    auto item = [&](bool ok, const QString &name, const QString &detail) {
        ++items;
        failures += ok ? 0 : 1;
        printItem(ok, name, detail);
    };
    item(true, QStringLiteral("Programa"), hostLine());
    if (options.module.isEmpty()) {
        item(false, QStringLiteral("Módulo"), QStringLiteral("não encontrado ao lado do programa — informe --module"));
        return 1;
    }
    ModuleApi module;
    if (!module.load(options.module)) {
        item(false, QStringLiteral("Módulo"), module.errorText() + QStringLiteral(" — instale o módulo de novo"));
        return 1;
    }
    QString password;
    QString error;
    // A missing password counts as a FALHA but does not stop the check: the rest runs with an
    // empty one, and the exit code is 1 in the end.
    if (!readPassword(password, error)) {
        item(false, QStringLiteral("Senha do banco"), error);
        password.clear();
    }
    QByteArray connectionText;
    if (!options.connectionText(password, connectionText, error)) {
        item(false, QStringLiteral("Conexão"), error);
        return 1;
    }
    QStringList lines;
    const bool ran = module.selfCheck(connectionText, exportFolder(options), lines);
    connectionText.fill('\0');
    if (!ran) {
        item(false, QStringLiteral("Diagnóstico"), module.errorText());
        return 1;
    }
    for (const QString &line : lines) {
        const QStringList parts = line.split(u'\t');
        QString detail = parts.value(2);
        if (password.size() >= 4) // shorter ones would be masked inside words
            detail.replace(password, QStringLiteral("****"));
        item(parts.value(0) == QStringLiteral("OK"), parts.value(1), detail);
    }
    // The returns above that follow a successful load leave this call to ~ModuleApi.
    module.libExit();
    printLine(failures == 0 ? QStringLiteral("Diagnóstico: %1 itens, todos OK.").arg(items)
                            : QStringLiteral("Diagnóstico: %1 itens, %2 com FALHA.").arg(items).arg(failures));
    return failures == 0 ? 0 : 1;
}
