#pragma once
// Command line and environment of karvo-host. The database password never
// comes from the command line: KARVO_PASSWORD, the file KARVO_PASSWORD_FILE
// names, or a prompt.

#include <QString>
#include <QStringList>

struct HostOptions {
    QString module;
    QString server;
    QString user;
    QString company;
    bool connectOnly = false;
    bool showVersion = false; // --versao: the host's and the module's version
    bool selfCheck = false;   // --diagnostico: the installation self-check
    // Batch export: the report version ("v6" or "v8"), the PDF file and the filter
    // settings (objectName=value), in the order given.
    QString exportVersion;
    QString pdf;
    // Or the map's rows as a spreadsheet: --xlsx FILE or --csv FILE.
    QString spreadsheet;
    QString spreadsheetFormat; // "Xlsx" or "Csv"
    QStringList settings;

    // The module's file when neither --module nor KARVO_MODULE names one: the
    // module beside the host program, as an installation puts them.
    static QString moduleBesideProgram();

    // The file the batch export writes.
    QString exportFile() const { return pdf.isEmpty() ? spreadsheet : pdf; }

    // Parses arguments with the environment as defaults; false with
    // `error` set on a usage error.
    bool parse(const QStringList &arguments, QString &error);
    // Takes the --xlsx and --csv values; false with `error` when more than
    // one destination was given.
    bool spreadsheetDestination(const QString &xlsx, const QString &csv, QString &error);

    // The host's connection text for DBSyncXE (8-bit, CR LF lines); false
    // with `error` when a value holds a line break.
    bool connectionText(const QString &password, QByteArray &text, QString &error) const;
};

// The password: KARVO_PASSWORD, else the contents of KARVO_PASSWORD_FILE
// (a regular file of at most 4 KB; one trailing line break removed), else
// asked on the terminal without echo. false with `error` when none can be
// had.
bool readPassword(QString &password, QString &error);

// Makes a console show the host's lines (written in the system's 8-bit
// code page) as written (platform part; Windows only).
void useSystemCodePageInConsole();

// Whether every argument survives the way into a QString and back to the
// system's bytes: a file name that is not valid UTF-8 (on Linux) would be
// written under another name. false with `error` naming the first that
// does not.
bool argumentsRepresentable(int argc, char **argv, QString &error);

// Reads one line from the terminal with echo off (platform part).
bool promptHidden(const QString &prompt, QString &answer);
