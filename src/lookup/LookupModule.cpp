// The module-wide lookup dialogs: created hidden by the start routine once
// the session and the application object exist (single choice first, then
// multi choice), freed by LibExit in the same order.
#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "session/ModuleHooks.h"

namespace karvo {

namespace {

void createLookupDialogs()
{
    F_PesquisaGlobal7 = new TF_PesquisaGlobal7();
    F_PesquisaGlobal7Report = new TF_PesquisaGlobal7Report();
}

void freeLookupDialogs()
{
    TF_PesquisaGlobal7 *single = F_PesquisaGlobal7;
    F_PesquisaGlobal7 = nullptr;
    delete single;
    TF_PesquisaGlobal7Report *multi = F_PesquisaGlobal7Report;
    F_PesquisaGlobal7Report = nullptr;
    delete multi;
}

[[maybe_unused]] const bool registered =
    registerModuleHook({"lookup dialogs", &createLookupDialogs, &freeLookupDialogs});

} // namespace

} // namespace karvo
