#pragma once
// The report module as the host sees it: a shared library loaded at run
// time and its entry points, resolved by name.

#include <QLibrary>
#include <QString>
#include <QStringList>

#include <cstdint>

class ModuleApi {
public:
    using DBSyncXEFn = void (*)(std::int32_t, std::int32_t, const char *);
    using SetEmpresaFn = void (*)(double);
    using LibExitFn = void (*)();
    using LastErrorFn = const char *(*)();
    using ReportFn = void (*)(std::int32_t, bool);
    using ExportPdfFn = std::int32_t (*)(const char *, const char *);

    ~ModuleApi();

    // Loads the library and resolves the entry points; false with
    // errorText() when the file or one of the required entry points is
    // missing.
    bool load(const QString &path);
    QString errorText() const { return m_error; }

    // Each call returns the module's error text of that call; empty when it
    // succeeded.
    QString dbSync(const QByteArray &connectionText);
    QString setEmpresa(double company);
    QString libExit();
    QString openReport(int version, bool modal);
    bool hasReport(int version) const;
    // The module's version; empty for a module without KarvoVersion.
    QString version() const;
    // The installation self-check's lines ("OK|FALHA<TAB>item<TAB>detail");
    // false with errorText() for a module without KarvoSelfCheck.
    bool selfCheck(const QByteArray &connectionText, const QString &exportFolder, QStringList &lines);
    // Batch PDF export of version 6; empty when the whole PDF was written,
    // else the messages the user would have seen.
    // Batch export of version 6 or 8; an empty text when the PDF was written.
    QString exportPdf(int version, const QStringList &settings, const QString &pdf);
    // Batch export of the map's rows as a spreadsheet, format "Xlsx" or
    // "Csv"; an empty text when the file was written.
    QString exportSpreadsheet(int version, const QString &format, const QStringList &settings, const QString &path);

private:
    QLibrary m_library;
    QString m_error;
    DBSyncXEFn m_dbSync = nullptr;
    SetEmpresaFn m_setEmpresa = nullptr;
    LibExitFn m_libExit = nullptr;
    LastErrorFn m_lastError = nullptr;
    ReportFn m_reportV6 = nullptr;
    ReportFn m_reportV8 = nullptr;
    ExportPdfFn m_exportPdfV6 = nullptr;
    ExportPdfFn m_exportPdfV8 = nullptr;
    bool m_exited = false;

    void forgetLibrary();
    QString lastError() const;
    QString runExport(ExportPdfFn fn, const QStringList &settings, const QString &path, const QString &notWritten);
};
