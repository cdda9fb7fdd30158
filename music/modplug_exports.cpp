/*
 * Expands the MODPLUG_EXPORTS list twice: to look up each export by its prefixed name, and to test
 * that none is null.
 */
#include "music/modplug_exports.h"

namespace {

template <typename Function> void Bind(SharedLibrary library, Function& entry, const char* name) {
    entry = reinterpret_cast<Function>(FindSymbol(library, name));
}

} // namespace

bool ModPlugExports::Complete() const {
#define MODPLUG_BOUND(Name, member) &&member != nullptr
    // Each entry appends its own && test, so the chain needs a leading true.
    return true MODPLUG_EXPORTS(MODPLUG_BOUND);
#undef MODPLUG_BOUND
}

ModPlugExports BindModPlugExports(SharedLibrary library) {
    ModPlugExports exports;
#define MODPLUG_BIND(Name, member) Bind(library, exports.member, "ModPlug_" #Name);
    MODPLUG_EXPORTS(MODPLUG_BIND)
#undef MODPLUG_BIND
    return exports;
}
