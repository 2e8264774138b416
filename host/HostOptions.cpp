/*
 * Turns the command line, the environment and the password source into the values the host runs
 * with. parse() fills the fields, taking an option before its variable, and checks that they form
 * one consistent request. The password stays out of the fields: readPassword() gets it separately,
 * and connectionText() joins it with server, user and company into the text for the module.
 * Functions that can fail return false and put a message for the user in error.
 */
#include "HostOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

bool HostOptions::parse(const QStringList &arguments, QString &error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Carrega o módulo de relatórios R14 e conversa com ele só pelos seus pontos de entrada.\n"
        "A senha do banco vem de KARVO_PASSWORD, do arquivo em KARVO_PASSWORD_FILE ou é pedida no terminal."));
    parser.addHelpOption();
    const QCommandLineOption moduleOption(QStringLiteral("module"),
                                          QStringLiteral("Arquivo do módulo (libkarvo_r14.so)."),
                                          QStringLiteral("PATH"));
    const QCommandLineOption serverOption(QStringLiteral("server"),
                                          QStringLiteral("SERVER NAME da conexão (padrão: KARVO_SERVER)."),
                                          QStringLiteral("S"));
    const QCommandLineOption userOption(QStringLiteral("user"),
                                        QStringLiteral("Usuário do banco (padrão: KARVO_USER)."), QStringLiteral("U"));
    const QCommandLineOption companyOption(QStringLiteral("company"),
                                           QStringLiteral("Empresa atual (padrão: KARVO_COMPANY)."),
                                           QStringLiteral("N"));
    const QCommandLineOption connectOnlyOption(QStringLiteral("connect-only"),
                                               QStringLiteral("Conecta, define a empresa, informa e sai."));
    const QCommandLineOption exportOption(QStringLiteral("export"),
                                          QStringLiteral(
                                              "Grava o relatório em PDF sem abrir janela (versão: v6 ou v8)."),
                                          QStringLiteral("VERSAO"));
    const QCommandLineOption pdfOption(QStringLiteral("pdf"), QStringLiteral("Arquivo PDF da exportação."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption xlsxOption(QStringLiteral("xlsx"),
                                        QStringLiteral("Grava as linhas do mapa numa planilha XLSX em vez do PDF."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption csvOption(QStringLiteral("csv"),
                                       QStringLiteral("Grava as linhas do mapa em CSV (UTF-8, ;) em vez do PDF."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption setOption(QStringLiteral("set"),
                                       QStringLiteral("Filtro da exportação, objectName=valor (repetível)."),
                                       QStringLiteral("objectName=valor"));
    const QCommandLineOption versionOption(QStringLiteral("versao"),
                                           QStringLiteral("Mostra a versão do programa e a do módulo e sai."));
    const QCommandLineOption selfCheckOption(
        QStringLiteral("diagnostico"),
        QStringLiteral("Confere a instalação item por item (OK ou FALHA e o que fazer) e sai; "
                       "com --pdf, --xlsx ou --csv confere também a pasta desse arquivo."));
    parser.addOptions({moduleOption, serverOption, userOption, companyOption, connectOnlyOption, exportOption,
                       pdfOption, xlsxOption, csvOption, setOption, versionOption, selfCheckOption});
    // parse() only records errors and --help, where process() would print and end the program
    // itself; here the caller gets the text and decides.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        error = parser.helpText();
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("Argumento não esperado: %1").arg(parser.positionalArguments().first());
        return false;
    }
    // An option on the command line wins even when its value is empty; the variable counts only
    // when the option is absent. So --server "" leaves server empty though KARVO_SERVER is set.
    auto valueOrEnv = [&](const QCommandLineOption &option, const char *variable) {
        return parser.isSet(option) ? parser.value(option) : qEnvironmentVariable(variable);
    };
    module = valueOrEnv(moduleOption, "KARVO_MODULE");
    server = valueOrEnv(serverOption, "KARVO_SERVER");
    user = valueOrEnv(userOption, "KARVO_USER");
    company = valueOrEnv(companyOption, "KARVO_COMPANY");
    if (module.isEmpty())
        module = moduleBesideProgram();
    connectOnly = parser.isSet(connectOnlyOption);
    showVersion = parser.isSet(versionOption);
    selfCheck = parser.isSet(selfCheckOption);
    exportVersion = parser.value(exportOption);
    pdf = parser.value(pdfOption);
    // pdf must be set by now: the test for a single destination counts it.
    if (!spreadsheetDestination(parser.value(xlsxOption), parser.value(csvOption), error))
        return false;
    settings = parser.values(setOption);
    if (showVersion)
        return true; // the module is optional: its version is shown when it loads
    if (selfCheck) {
        // A destination file is allowed here, since printSelfCheck passes its folder to the
        // module; only --export and --set are refused.
        if (!exportVersion.isEmpty() || !settings.isEmpty()) {
            error = QStringLiteral("--diagnostico não exporta: tire --export e --set.");
            return false;
        }
    } else if (!exportVersion.isEmpty() || !exportFile().isEmpty() || !settings.isEmpty()) {
        // Any one of the export options leads here, so --pdf a.pdf alone fails for its missing
        // version, and --export v6 alone fails below for its missing file.
        if (exportVersion != QStringLiteral("v6") && exportVersion != QStringLiteral("v8")) {
            error = QStringLiteral("--export aceita v6 ou v8.");
            return false;
        }
        if (exportFile().isEmpty()) {
            error = QStringLiteral("Informe o arquivo com --pdf FILE, --xlsx FILE ou --csv FILE.");
            return false;
        }
        for (const QString &setting : settings) {
            // runExport joins the settings with CR LF, so a line break inside one would turn it
            // into two. Only the presence of = is checked: a=b=c passes.
            if (!setting.contains(u'=') || setting.contains(u'\r') || setting.contains(u'\n')) {
                error = QStringLiteral("--set espera objectName=valor numa linha: %1").arg(setting);
                return false;
            }
        }
    }
    if (module.isEmpty()) {
        error = QStringLiteral("Informe o módulo com --module PATH.");
        return false;
    }
    return true;
}

QString HostOptions::moduleBesideProgram()
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("karvo_r14.dll");
#else
    const QString name = QStringLiteral("libkarvo_r14.so");
#endif
    // Uses the program's folder and not the current one, so the result does not depend on where
    // the host was started. The QCoreApplication must exist already.
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    return QFile::exists(file) ? file : QString();
}

bool HostOptions::spreadsheetDestination(const QString &xlsx, const QString &csv, QString &error)
{
    // Each non-empty name counts 1: --pdf a with --csv b gives 2 and is refused, while one alone
    // or none passes.
    if (int(!pdf.isEmpty()) + int(!xlsx.isEmpty()) + int(!csv.isEmpty()) > 1) {
        error = QStringLiteral("Escolha um só destino: --pdf, --xlsx ou --csv.");
        return false;
    }
    spreadsheet = xlsx.isEmpty() ? csv : xlsx;
    // The text becomes part of an entry point's name in exportSpreadsheet, so its capitals matter:
    // Csv with version 8 looks up KarvoExportCsvV8.
    spreadsheetFormat = !xlsx.isEmpty() ? QStringLiteral("Xlsx") : !csv.isEmpty() ? QStringLiteral("Csv") : QString();
    return true;
}

bool HostOptions::connectionText(const QString &password, QByteArray &text, QString &error) const
{
    // The lines are sent in this order. With server db1 the text starts with SERVER NAME=db1 and
    // CR LF; an empty value still gets its line.
    const QList<std::pair<QString, QString>> lines{{QStringLiteral("SERVER NAME"), server},
                                                   {QStringLiteral("USER NAME"), user},
                                                   {QStringLiteral("PASSWORD"), password},
                                                   {QStringLiteral("DEFAULT COMPANY"), company}};
    QString result;
    for (const auto &[key, value] : lines) {
        // A line break in a value would start a new line that could pass for another key. The
        // message names the key and not the value, which may be the password.
        if (value.contains(u'\r') || value.contains(u'\n')) {
            error = QStringLiteral("O valor de %1 não pode ter quebra de linha.").arg(key);
            return false;
        }
        result += key + u'=' + value + QStringLiteral("\r\n");
    }
    text = result.toLocal8Bit();
    return true;
}

namespace {

// More than any password: a file this long is not a password file.
constexpr qint64 kPasswordFileLimit = 4096;

// A regular file only: a pipe could keep the host waiting for ever and a
// device (/dev/zero) never ends.
bool readPasswordFile(const QString &path, QString &password, QString &error)
{
    const QFileInfo info(path);
    // A path that does not exist goes on to open(), whose error text says why.
    if (info.exists() && !info.isFile()) {
        error = QStringLiteral("O arquivo de senha %1 não é um arquivo comum.").arg(path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Não foi possível ler o arquivo de senha %1: %2").arg(path, file.errorString());
        return false;
    }
    // One byte over the limit is enough to recognise a file that is too long: 4096 bytes pass,
    // 4097 are refused, and no more is asked for.
    QByteArray content = file.read(kPasswordFileLimit + 1);
    if (content.size() > kPasswordFileLimit) {
        error = QStringLiteral("O arquivo de senha %1 é grande demais para uma senha (mais de %2 bytes).")
                    .arg(path)
                    .arg(kPasswordFileLimit);
        return false;
    }
    // LF first, then CR, so abc CR LF becomes abc; the other way round the CR would stay. Spaces
    // are kept as part of the password.
    if (content.endsWith('\n'))
        content.chop(1);
    if (content.endsWith('\r'))
        content.chop(1);
    password = QString::fromLocal8Bit(content);
    return true;
}

} // namespace

bool readPassword(QString &password, QString &error)
{
    // Set but empty still counts as set: the password is then empty, and neither the file nor the
    // prompt is tried.
    if (qEnvironmentVariableIsSet("KARVO_PASSWORD")) {
        password = qEnvironmentVariable("KARVO_PASSWORD");
        return true;
    }
    // A password file that cannot be read is an error and does not lead to the prompt.
    if (qEnvironmentVariableIsSet("KARVO_PASSWORD_FILE"))
        return readPasswordFile(qEnvironmentVariable("KARVO_PASSWORD_FILE"), password, error);
    if (!promptHidden(QStringLiteral("Senha do banco: "), password)) {
        error = QStringLiteral("Sem senha: defina KARVO_PASSWORD ou KARVO_PASSWORD_FILE, ou rode num terminal.");
        return false;
    }
    return true;
}

bool argumentsRepresentable(int argc, char **argv, QString &error)
{
#if defined(Q_OS_WIN)
    // Qt takes the arguments from the wide command line there.
    Q_UNUSED(argc)
    Q_UNUSED(argv)
    Q_UNUSED(error)
#else
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        // Under UTF-8 a byte such as 0xFF decodes to U+FFFD, which encodes as EF BF BD: the bytes
        // differ and the argument is refused.
        if (QFile::encodeName(QFile::decodeName(bytes)) != bytes) {
            error = QStringLiteral("karvo-host: o argumento \"%1\" não é um texto válido na codificação do sistema "
                                   "(UTF-8); renomeie o arquivo.")
                        .arg(QFile::decodeName(bytes));
            return false;
        }
    }
#endif
    return true;
}
