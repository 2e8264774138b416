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
    // Batch export: the report version ("v6" or "v8"), the PDF file and the filter
    // settings (objectName=value), in the order given.
    QString exportVersion;
    QString pdf;
    QStringList settings;

    // Parses arguments with the environment as defaults; false with
    // `error` set on a usage error.
    bool parse(const QStringList &arguments, QString &error);

    // The host's connection text for DBSyncXE (8-bit, CR LF lines); false
    // with `error` when a value holds a line break.
    bool connectionText(const QString &password, QByteArray &text, QString &error) const;
};

// The password: KARVO_PASSWORD, else the contents of KARVO_PASSWORD_FILE
// (one trailing line break removed), else asked on the terminal without
// echo. false with `error` when none can be had.
bool readPassword(QString &password, QString &error);

// Reads one line from the terminal with echo off (platform part).
bool promptHidden(const QString &prompt, QString &answer);
