// Entry points for the person installing the module: its version and the
// installation self-check, with C linkage.
#include "library/karvo_r14.h"

#include "karvo_version.h"
#include "library/Module.h"
#include "library/SelfCheck.h"
#include "session/ConnectionText.h"
#include "session/Errors.h"
#include "session/Settings.h"

using namespace karvo;

namespace {

QByteArray g_selfCheckText;

// What the self-check must never print: the connection's password and the
// passwords of the settings.
QStringList secretsOf(const QByteArray &connectionText)
{
    QStringList secrets{ConnectionText(QString::fromLocal8Bit(connectionText)).value(QStringLiteral("PASSWORD"))};
    try {
        const ModuleSettings settings = ModuleSettings::load();
        secrets << settings.rolePassword << settings.pdvPassword;
    } catch (const Error &) {
        // A refused file: its passwords were never read into a message.
    }
    return secrets;
}

} // namespace

extern "C" {

KARVO_API const char *KarvoVersion(void) { return KARVO_VERSION; }

KARVO_API const char *KarvoSelfCheck(const char *connectionText, const char *exportFolder)
{
    g_selfCheckText.clear();
    library::runExport("KarvoSelfCheck", library::Requires::Anything, [connectionText, exportFolder] {
        const QByteArray text(connectionText ? connectionText : "");
        try {
            library::startModule(); // the application object, when the settings allow it
        } catch (const Error &) {
            // Reported by the settings item, with what to do.
        }
        const QList<CheckItem> items = library::runSelfCheck(text, exportFolder ? QString::fromUtf8(exportFolder)
                                                                                : QString());
        g_selfCheckText = library::selfCheckText(items, secretsOf(text));
    });
    return g_selfCheckText.constData();
}

} // extern "C"
