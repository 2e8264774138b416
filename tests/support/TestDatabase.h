#pragma once
// Connection values of the private PostgreSQL cluster that the CTest fixture
// "database" starts (scripts/db start --fixture). Tests fail loudly when it
// is not there: a database test never skips itself.

#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace karvo::test {

class TestDatabase {
public:
    // Reads the KEY=VALUE file named by KARVO_TEST_ENV; throws std::runtime_error
    // with a clear text when the variable or the file is missing.
    static QMap<QString, QString> values();

    static QString server();       // KARVO_SERVER
    static QString user();         // KARVO_USER
    static QString company();      // KARVO_COMPANY
    static QString password();     // contents of KARVO_PASSWORD_FILE
    static QString settingsFile(); // KARVO_SETTINGS (module settings with the role password)

    // The host's connection text for DBSyncXE, lines joined by CR LF.
    static QByteArray connectionText(const QString &company = QString());

    // Points the module's settings at the cluster's settings file (sets the
    // KARVO_SETTINGS environment variable of this process).
    static void useClusterSettings();

    // This process's environment for running karvo-host against the cluster:
    // server, user, company, password file and settings file, without
    // KARVO_PASSWORD (the password comes from the file only).
    static QProcessEnvironment hostEnvironment();

    // karvo-host's batch export on the cluster: its arguments (the module
    // named by KARVO_MODULE, company 1, each of `settings` as a --set) and
    // hostEnvironment() on the offscreen platform.
    static QStringList hostExportArguments(const QString &version, const QString &pdf, const QStringList &settings);
    static QProcessEnvironment hostExportEnvironment();
};

} // namespace karvo::test
