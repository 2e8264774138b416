#pragma once
// Module-wide objects of other layers (the lookup dialogs) are created by
// the module's start routine and freed by LibExit. A layer registers its
// pair of functions once, at static initialisation, e.g.
//
//   static const bool registered = karvo::registerModuleHook(
//       {"lookup dialogs", &createLookupDialogs, &freeLookupDialogs});
//
// start functions run in registration order after Global_Library exists
// and the application object is there; stop functions run in the same
// order at LibExit, before Global_Library is freed.

#include <vector>

namespace karvo {

struct ModuleHook {
    const char *name;
    void (*start)();
    void (*stop)();
};

bool registerModuleHook(const ModuleHook &hook);
const std::vector<ModuleHook> &moduleHooks();

} // namespace karvo
