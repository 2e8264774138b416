#include "FuzzMain.h"
#include "checks/FuzzChecks.h"

// Base layouts and images that "extends" and "image" may name.
static const QString kLayoutDir = QStringLiteral(KARVO_FUZZ_LAYOUT_DIR);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    karvo::fuzz::requireHolds(
        karvo::fuzz::checkLayout(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), kLayoutDir));
    return 0;
}
