/*
 * Passes each fuzz input, byte for byte, to checkConnectionText and its result to requireHolds.
 */
#include "FuzzMain.h"
#include "checks/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    karvo::fuzz::requireHolds(
        karvo::fuzz::checkConnectionText(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
    return 0;
}
