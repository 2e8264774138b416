#include "library/Module.h"

#include "framework/MessageService.h"
#include "framework/QtTranslations.h"
#include "library/Platform.h"
#include "lookup/LookupModule.h"
#include "session/Errors.h"
#include "session/Global_Library.h"
#include "session/ModuleLocale.h"
#include "session/Settings.h"
#include "traceability/UMapeamentoDadosParaJSON.h"

#include <QApplication>
#include <QByteArray>

#include <memory>

namespace karvo::library {

namespace {

QByteArray g_lastError;
bool g_started = false;
QApplication *g_ownApplication = nullptr;

// argc/argv of the module's own application object live as long as it.
int g_argc = 1;
char g_programName[] = "karvo_r14";
char *g_argv[] = {g_programName, nullptr};

// A host without Qt gets an application object of the module's own. A host
// that runs a QCoreApplication but no QApplication cannot show windows; the
// module does not replace the host's object.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    addPluginFolderBesideModule();
    g_ownApplication = new QApplication(g_argc, g_argv);
}

// The traceability tables exist from load to unload.
struct TraceabilityTables {
    TraceabilityTables() { traceability::CriaMapeamentos(); }
    ~TraceabilityTables() { traceability::LiberaMapeamentos(); }
};
const TraceabilityTables g_traceabilityTables;

} // namespace

void startModule()
{
    if (g_started)
        return;
    const ModuleSettings settings = ModuleSettings::load();
    ensureApplication();
    applyModuleLocale(settings.localeName);
    installQtTranslations(moduleFolder());
    Global_Library = new TGlobal_Library(settings);
    g_started = true;
    createLookupDialogs();
}

void stopModule()
{
    if (!g_started)
        return;
    g_started = false;
    freeLookupDialogs();
    TGlobal_Library *session = Global_Library;
    Global_Library = nullptr;
    delete session;
    removeQtTranslations();
    if (g_ownApplication) {
        QApplication *app = g_ownApplication;
        g_ownApplication = nullptr;
        delete app;
    }
}

bool moduleStarted() { return g_started; }

void runExport(const std::function<void()> &body, bool needsStart)
{
    g_lastError.clear();
    try {
        if (needsStart)
            startModule();
        body();
    } catch (const SilentAbort &) {
        // An action the module ended on purpose; nothing to report.
    } catch (const Error &e) {
        g_lastError = e.text().toUtf8();
    } catch (const std::exception &e) {
        g_lastError = QByteArray(e.what());
    } catch (...) {
        g_lastError = QByteArrayLiteral("Erro interno desconhecido no módulo.");
    }
    if (!g_lastError.isEmpty() && g_lastError.contains('\0'))
        g_lastError.replace('\0', ' ');
}

const QByteArray &lastErrorText() { return g_lastError; }

} // namespace karvo::library
