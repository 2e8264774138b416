/*
 * Collects hooks in one shared list, duplicates kept.
 */
#include "session/ModuleHooks.h"

namespace karvo {

namespace {
std::vector<ModuleHook> &hooks()
{
    // Built on first call, so static initialisers can register in any order.
    static std::vector<ModuleHook> list;
    return list;
}
} // namespace

bool registerModuleHook(const ModuleHook &hook)
{
    hooks().push_back(hook);
    return true;
}

const std::vector<ModuleHook> &moduleHooks() { return hooks(); }

} // namespace karvo
