/*
 * Creates and deletes the two parentless lookup dialogs behind the global pointers.
 */
#include "lookup/LookupModule.h"

#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/C_PesquisaGlobal7Report.h"

namespace karvo {

void createLookupDialogs()
{
    F_PesquisaGlobal7 = new TF_PesquisaGlobal7();
    F_PesquisaGlobal7Report = new TF_PesquisaGlobal7Report();
}

void freeLookupDialogs()
{
    TF_PesquisaGlobal7 *single = F_PesquisaGlobal7;
    // Cleared before the delete, so code run by the destructor finds null and not a half-destroyed
    // dialog. Freeing twice is harmless.
    F_PesquisaGlobal7 = nullptr;
    delete single;
    TF_PesquisaGlobal7Report *multi = F_PesquisaGlobal7Report;
    F_PesquisaGlobal7Report = nullptr;
    delete multi;
}

} // namespace karvo
