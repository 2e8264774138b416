#include "FuzzMain.h"
#include "checks/FuzzChecks.h"

#include <QApplication>

namespace {
QApplication *application = nullptr;
karvo::fuzz::NumEditChecker *checker = nullptr;
} // namespace

// One application and one edit for the whole run; each input starts the
// edit afresh from its first bytes.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QApplication(*argc, *argv);
    checker = new karvo::fuzz::NumEditChecker;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    karvo::fuzz::requireHolds(checker->check(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
    return 0;
}
