/*
 * Loads the report module as a shared library and wraps its entry points in Qt types. load() must
 * succeed before any wrapper is used, because lastError() and the required entry points are called
 * without a null test. A wrapper that needs the module's error text reads it straight after its
 * own call, before another call is made. Optional entry points are tested for null, whether they
 * were resolved in load() or at the time of the call.
 */
#include "ModuleApi.h"

ModuleApi::~ModuleApi()
{
    // m_libExit is null unless load() succeeded, and libExit() sets m_exited, so an explicit
    // earlier call is not repeated here.
    if (m_libExit && !m_exited)
        libExit();
    // The library stays mapped until the process ends: windows and objects
    // of Qt that the module made may still refer to its code.
}

bool ModuleApi::load(const QString &path)
{
    m_library.setFileName(path);
    // Binds all symbols at load time, so an unresolved one shows up as a load error and not in the
    // middle of a later call. The hint has to be set before load().
    m_library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!m_library.load()) {
        m_error = QStringLiteral("Não foi possível carregar o módulo %1: %2").arg(path, m_library.errorString());
        return false;
    }
    m_dbSync = reinterpret_cast<DBSyncXEFn>(m_library.resolve("DBSyncXE"));
    m_setEmpresa = reinterpret_cast<SetEmpresaFn>(m_library.resolve("SetEmpresa"));
    m_libExit = reinterpret_cast<LibExitFn>(m_library.resolve("LibExit"));
    m_lastError = reinterpret_cast<LastErrorFn>(m_library.resolve("KarvoLastError"));
    // The report and PDF entry points are optional: they stay null when absent and are left out of
    // the test below. resolve() needs the exact spelling, and the two report names differ in more
    // than the number.
    m_reportV6 = reinterpret_cast<ReportFn>(m_library.resolve("Ex_F_RMapeamentoExpedicaoQuatosV6"));
    m_reportV8 = reinterpret_cast<ReportFn>(m_library.resolve("Ex_F_RMapeamentoExpedicaoQuartosV8"));
    m_exportPdfV6 = reinterpret_cast<ExportPdfFn>(m_library.resolve("KarvoExportPdfV6"));
    m_exportPdfV8 = reinterpret_cast<ExportPdfFn>(m_library.resolve("KarvoExportPdfV8"));
    if (!m_dbSync || !m_setEmpresa || !m_libExit || !m_lastError) {
        m_error = QStringLiteral("O arquivo %1 não é o módulo R14: faltam pontos de entrada.").arg(path);
        forgetLibrary();
        return false;
    }
    return true;
}

// A library that is not the module is unloaded at once: none of its code
// ran, and no entry point of it may be called later.
void ModuleApi::forgetLibrary()
{
    m_dbSync = nullptr;
    m_setEmpresa = nullptr;
    // ~ModuleApi tests this pointer; left set, it would lead to a call into unloaded code.
    m_libExit = nullptr;
    m_lastError = nullptr;
    m_reportV6 = m_reportV8 = nullptr;
    m_exportPdfV6 = m_exportPdfV8 = nullptr;
    m_library.unload();
}

QString ModuleApi::lastError() const { return QString::fromUtf8(m_lastError()); }

QString ModuleApi::dbSync(const QByteArray &connectionText)
{
    m_dbSync(0, 0, connectionText.constData());
    return lastError();
}

QString ModuleApi::setEmpresa(double company)
{
    m_setEmpresa(company);
    return lastError();
}

QString ModuleApi::libExit()
{
    m_exited = true;
    m_libExit();
    return lastError();
}

// Any version but 6 counts as 8, here and in openReport and exportPdf, so callers must pass 6 or
// 8.
bool ModuleApi::hasReport(int version) const { return (version == 6 ? m_reportV6 : m_reportV8) != nullptr; }

QString ModuleApi::openReport(int version, bool modal)
{
    const ReportFn fn = version == 6 ? m_reportV6 : m_reportV8;
    if (!fn)
        return QStringLiteral("O módulo carregado não oferece o relatório versão %1.").arg(version);
    fn(0, modal);
    return lastError();
}

QString ModuleApi::exportPdf(int version, const QStringList &settings, const QString &pdf)
{
    const ExportPdfFn exportPdfFn = version == 6 ? m_exportPdfV6 : m_exportPdfV8;
    if (!exportPdfFn)
        return QStringLiteral("O módulo carregado não oferece a exportação em PDF da versão %1.").arg(version);
    return runExport(exportPdfFn, settings, pdf, QStringLiteral("O PDF não foi gravado."));
}

QString ModuleApi::exportSpreadsheet(int version, const QString &format, const QStringList &settings,
                                     const QString &path)
{
    // KarvoExportXlsxV6, KarvoExportCsvV8, ...: same arguments as the PDF's.
    const QByteArray name = QStringLiteral("KarvoExport%1V%2").arg(format).arg(version).toLatin1();
    const auto fn = reinterpret_cast<ExportPdfFn>(m_library.resolve(name.constData()));
    if (!fn)
        return QStringLiteral("O módulo carregado não oferece a exportação %1 da versão %2.")
            .arg(format.toUpper())
            .arg(version);
    return runExport(fn, settings, path, QStringLiteral("A planilha não foi gravada."));
}

QString ModuleApi::runExport(ExportPdfFn fn, const QStringList &settings, const QString &path,
                             const QString &notWritten)
{
    // Settings a=1 and b=2 become a=1, CR LF, b=2, with no line break at the end.
    const QByteArray text = settings.join(QStringLiteral("\r\n")).toUtf8();
    const QByteArray file = path.toUtf8();
    if (fn(text.constData(), file.constData()) == 1)
        return QString();
    // An empty result would read as success, so a failure without an error text gets the caller's
    // notWritten.
    const QString error = lastError();
    return error.isEmpty() ? notWritten : error;
}

QString ModuleApi::version() const
{
    using VersionFn = const char *(*)();
    // QLibrary::resolve() is not const; the cast lets version() be so.
    const auto fn = reinterpret_cast<VersionFn>(const_cast<QLibrary &>(m_library).resolve("KarvoVersion"));
    return fn ? QString::fromUtf8(fn()) : QString();
}

bool ModuleApi::selfCheck(const QByteArray &connectionText, const QString &exportFolder, QStringList &lines)
{
    using SelfCheckFn = const char *(*)(const char *, const char *);
    const auto fn = reinterpret_cast<SelfCheckFn>(m_library.resolve("KarvoSelfCheck"));
    if (!fn) {
        m_error = QStringLiteral("O módulo carregado não oferece o diagnóstico (versão antiga?).");
        return false;
    }
    const QByteArray folder = exportFolder.toUtf8();
    // fromUtf8 copies the module's text before any further call into it. Empty lines are dropped,
    // so a text of line feeds alone counts as no result.
    lines = QString::fromUtf8(fn(connectionText.constData(), folder.constData())).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty()) {
        m_error = lastError();
        return false;
    }
    return true;
}
