#include "music/modplug_exports.h"

namespace {

template <typename Function> void Bind(SharedLibrary library, Function& entry, const char* name) {
    entry = reinterpret_cast<Function>(FindSymbol(library, name));
}

} // namespace

bool ModPlugExports::Complete() const {
    return createEx != nullptr && destroy != nullptr && setWindow != nullptr && load != nullptr &&
           getVUMeter != nullptr && play != nullptr && stop != nullptr &&
           setCurrentPosition != nullptr;
}

ModPlugExports BindModPlugExports(SharedLibrary library) {
    ModPlugExports exports;
    Bind(library, exports.createEx, "ModPlug_CreateEx");
    Bind(library, exports.destroy, "ModPlug_Destroy");
    Bind(library, exports.setWindow, "ModPlug_SetWindow");
    Bind(library, exports.load, "ModPlug_Load");
    Bind(library, exports.getVUMeter, "ModPlug_GetVUMeter");
    Bind(library, exports.play, "ModPlug_Play");
    Bind(library, exports.stop, "ModPlug_Stop");
    Bind(library, exports.setCurrentPosition, "ModPlug_SetCurrentPosition");
    return exports;
}
