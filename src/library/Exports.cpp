// The module's entry points, with C linkage.
#include "library/karvo_r14.h"

#include "library/Module.h"
#include "session/ConnectionText.h"
#include "session/Global_Library.h"

using namespace karvo;

extern "C" {

KARVO_API void DBSyncXE(int32_t, int32_t, const char *connectionText)
{
    library::runExport("DBSyncXE", library::Requires::Start, [connectionText] {
        const ConnectionText text(QString::fromLocal8Bit(connectionText ? connectionText : ""));
        Global_Library->setConnectionParams(text.value(QStringLiteral("SERVER NAME")),
                                            text.value(QStringLiteral("USER NAME")),
                                            text.value(QStringLiteral("PASSWORD")),
                                            text.value(QStringLiteral("DEFAULT COMPANY")));
        Global_Library->openDBXConnection();
        // Reached only when openDBXConnection did not throw. After a failure the state stays
        // Started, so the host may call DBSyncXE again, and startModule then returns at once.
        library::markConnected();
    });
}

KARVO_API void SetEmpresa(double codigoEmpresa)
{
    library::runExport("SetEmpresa", library::Requires::Connection,
                       [codigoEmpresa] { Global_Library->SetEmpresa(codigoEmpresa); });
}

KARVO_API void LibExit(void)
{
    library::runExport("LibExit", library::Requires::Release, [] { library::stopModule(); });
}

// Does not go through runExport, which would clear the text before it could be read. The pointer
// leads into the module's own buffer, so the host must copy the text before its next entry point
// call.
KARVO_API const char *KarvoLastError(void) { return library::lastErrorText(); }

} // extern "C"
