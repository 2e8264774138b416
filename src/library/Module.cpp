#include "library/Module.h"

#include "framework/MessageService.h"
#include "framework/ModuleWindows.h"
#include "framework/QtTranslations.h"
#include "library/Platform.h"
#include "lookup/LookupModule.h"
#include "session/BackgroundQuery.h"
#include "session/Errors.h"
#include "session/Global_Library.h"
#include "session/ModuleLocale.h"
#include "session/Settings.h"
#include "traceability/UMapeamentoDadosParaJSON.h"

#include <QApplication>
#include <QByteArray>
#include <QThread>

#include <memory>

namespace karvo::library {

namespace {

// Where the module is in its life inside the host.
enum class State { Loaded, Started, Connected, Released };

QByteArray g_lastError;
State g_state = State::Loaded;
QApplication *g_ownApplication = nullptr;

// A call from another thread is refused without touching g_lastError, which
// belongs to the user-interface thread; that thread reads this text instead.
// A plain flag: nothing of it must outlive an unloading of the module.
thread_local bool t_refusedOffThread = false;
constexpr char kWrongThread[] =
    "Os pontos de entrada do módulo R14 rodam na thread da interface do usuário do programa hospedeiro; "
    "esta chamada veio de outra thread e foi recusada.";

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

bool onUserInterfaceThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Why an entry point may not run now; empty when it may.
QString outOfOrder(const char *name, Requires requires_)
{
    const QString entry = QString::fromLatin1(name);
    switch (requires_) {
    case Requires::Start:
        if (g_state == State::Connected)
            return QStringLiteral("%1 já foi chamado: a sessão do módulo já está aberta. Chame LibExit antes de "
                                  "abrir outra.")
                .arg(entry);
        return {};
    case Requires::Connection:
        if (g_state == State::Connected)
            return {};
        if (g_state == State::Released)
            return QStringLiteral("%1 chamado depois de LibExit: o módulo foi encerrado. Chame DBSyncXE para "
                                  "abrir uma nova sessão.")
                .arg(entry);
        return QStringLiteral("%1 chamado antes de DBSyncXE: o módulo ainda não tem a conexão com o banco de "
                              "dados.")
            .arg(entry);
    case Requires::Release:
        if (g_state == State::Released)
            return QStringLiteral("LibExit já foi chamado: o módulo já está encerrado.");
        return {};
    case Requires::Anything: return {};
    }
    return {};
}

bool g_releasePending = false;

// What LibExit frees, once no frame of the module is on the stack. The
// windows first: their queries and the lookups use the session, and a
// window left behind would outlive the application.
void releaseModule()
{
    g_releasePending = false;
    destroyModuleWindows();
    freeLookupDialogs();
    TGlobal_Library *session = Global_Library;
    Global_Library = nullptr;
    delete session;
    releaseReportFonts();
    removeQtTranslations();
    setModuleEnding(false);
    if (g_ownApplication) {
        QApplication *app = g_ownApplication;
        g_ownApplication = nullptr;
        delete app;
    }
}

void releasePendingModule()
{
    if (g_releasePending && ModuleFrame::depth() == 0)
        releaseModule();
}

// LibExit from inside the module's own wait (the host's code ran from a
// nested loop of the module: a dialog, a preview, a running query): every
// dialog is closed and the query cancelled now, so the frames end; what they
// still use is freed when the last of them has ended. Back in the host's
// code that is at once; back in Qt's event dispatch, at the next turn of the
// loop, when no window of the module is still dispatching an event.
void endFramesThenRelease()
{
    g_releasePending = true;
    setModuleEnding(true);
    BackgroundQuery::cancelAll();
    closeModuleDialogs();
    ModuleFrame::whenLastEnds([](bool entryPoint) {
        if (entryPoint)
            releasePendingModule();
        else
            QMetaObject::invokeMethod(qApp, &releasePendingModule, Qt::QueuedConnection);
    });
}

} // namespace

void startModule()
{
    if (g_state == State::Started || g_state == State::Connected)
        return;
    if (g_releasePending) {
        // The entry point's own frame is one.
        if (ModuleFrame::depth() > 1)
            throw Error(QStringLiteral("O módulo ainda está encerrando o que LibExit fechou; chame DBSyncXE "
                                       "depois que a janela do módulo terminar."));
        releaseModule();
    }
    const ModuleSettings settings = ModuleSettings::load();
    ensureApplication();
    applyModuleLocale(settings.localeName);
    installQtTranslations(moduleFolder());
    Global_Library = new TGlobal_Library(settings);
    g_state = State::Started;
    createLookupDialogs();
}

void stopModule()
{
    if (g_state != State::Started && g_state != State::Connected)
        return;
    g_state = State::Released;
    // LibExit's own frame is one.
    if (ModuleFrame::depth() > 1)
        endFramesThenRelease();
    else
        releaseModule();
}

bool moduleStarted() { return g_state == State::Started || g_state == State::Connected; }

void markConnected() { g_state = State::Connected; }

void runExport(const char *name, Requires requires_, const std::function<void()> &body)
{
    if (!onUserInterfaceThread()) {
        t_refusedOffThread = true;
        return;
    }
    t_refusedOffThread = false;
    g_lastError.clear();
    const ModuleFrame frame(true);
    try {
        const QString refused = outOfOrder(name, requires_);
        if (!refused.isEmpty())
            throw Error(refused);
        if (requires_ == Requires::Start)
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

const char *lastErrorText() { return t_refusedOffThread ? kWrongThread : g_lastError.constData(); }

} // namespace karvo::library
