// karvo-host: loads the R14 report module from a file and talks to it only
// through its entry points, as the enterprise system's host program does.
//
//   karvo-host --module PATH [--server S] [--user U] [--company N] [--connect-only]
//   karvo-host --module PATH ... --export v6|v8 --pdf FILE [--set objectName=value]...
//   karvo-host --module PATH ... --export v6|v8 --xlsx FILE|--csv FILE [--set objectName=value]...
//   karvo-host [--module PATH] --versao
//   karvo-host [--module PATH] [--server S] [--user U] [--company N] --diagnostico

#include "Diagnostico.h"
#include "HostOptions.h"
#include "MainWindow.h"
#include "ModuleApi.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>

namespace {

// Text from the user (a --set value quoted in a message) may hold control
// characters; the terminal gets them as visible escapes, never to act on.
QString visible(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control && c != u'\n' && c != u'\t')
            result += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result;
}

void printLine(std::FILE *stream, const QString &text)
{
    std::fputs(visible(text).toLocal8Bit().constData(), stream);
    std::fputs("\n", stream);
    std::fflush(stream);
}

bool hasDisplay()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
           || qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
#endif
}

// Connects; with a company, sets it. Returns the module's error text.
QString connect(ModuleApi &module, const HostOptions &options, const QByteArray &connectionText)
{
    QString error = module.dbSync(connectionText);
    if (error.isEmpty() && !options.company.isEmpty()) {
        bool ok = false;
        const double company = QLocale::c().toDouble(options.company, &ok);
        if (!ok)
            return QStringLiteral("Código de empresa inválido: %1").arg(options.company);
        error = module.setEmpresa(company);
    }
    return error;
}

} // namespace

int main(int argc, char **argv)
{
    // The module's windows need an application object with a platform; a
    // connect-only run and a batch export open no window and need no screen.
    bool opensNoWindow = false;
    for (int i = 1; i < argc; ++i)
        opensNoWindow = opensNoWindow || QByteArray(argv[i]) == "--connect-only" || QByteArray(argv[i]) == "--export"
                        || QByteArray(argv[i]) == "--versao" || QByteArray(argv[i]) == "--diagnostico";
    if (opensNoWindow && !hasDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!opensNoWindow && !hasDisplay()) {
        printLine(stderr, QStringLiteral("karvo-host: não há display para a janela; use --connect-only."));
        return 2;
    }
    useSystemCodePageInConsole();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("karvo-host"));

    HostOptions options;
    QString error;
    if (!argumentsRepresentable(argc, argv, error) || !options.parse(QApplication::arguments(), error)) {
        printLine(stderr, error);
        return 2;
    }
    if (options.showVersion)
        return printVersions(options);
    if (options.selfCheck)
        return printSelfCheck(options);
    QString password;
    QByteArray connectionText;
    if (!readPassword(password, error) || !options.connectionText(password, connectionText, error)) {
        printLine(stderr, QStringLiteral("karvo-host: %1").arg(error));
        return 1;
    }

    ModuleApi module;
    if (!module.load(options.module)) {
        printLine(stderr, QStringLiteral("karvo-host: %1").arg(module.errorText()));
        return 1;
    }
    error = connect(module, options, connectionText);
    connectionText.fill('\0');
    if (!error.isEmpty()) {
        printLine(stderr, QStringLiteral("karvo-host: %1").arg(error));
        module.libExit();
        return 1;
    }
    const QString info = QStringLiteral("Conectado a \"%1\" como %2, empresa %3.")
                             .arg(options.server, options.user,
                                  options.company.isEmpty() ? QStringLiteral("(padrão)") : options.company);
    if (!options.exportVersion.isEmpty()) {
        const int version = options.exportVersion == QStringLiteral("v8") ? 8 : 6;
        error = options.spreadsheet.isEmpty() ? module.exportPdf(version, options.settings, options.pdf)
                                              : module.exportSpreadsheet(version, options.spreadsheetFormat,
                                                                         options.settings, options.spreadsheet);
        const QString exitError = module.libExit();
        if (!error.isEmpty()) {
            printLine(stderr, error);
            return 1;
        }
        if (!exitError.isEmpty())
            printLine(stderr, QStringLiteral("karvo-host: %1").arg(exitError));
        printLine(stdout, options.exportFile());
        return 0;
    }
    if (options.connectOnly) {
        printLine(stdout, info);
        error = module.libExit();
        if (!error.isEmpty()) {
            printLine(stderr, QStringLiteral("karvo-host: %1").arg(error));
            return 1;
        }
        return 0;
    }

    MainWindow window(module, info, options.company);
    window.show();
    const int result = QApplication::exec();
    module.libExit();
    return result;
}
