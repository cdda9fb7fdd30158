#include "display/native/renderer_probe.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace {

// GL_RENDERER, from GL/gl.h; the program links no GL library itself.
constexpr unsigned glRenderer = 0x1F01;
using GetString = const unsigned char* (*)(unsigned);

bool NamesSoftwareRasteriser(const std::string& text) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (text.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Whether the X server offers an extension: through the libX11 that SDL has loaded already
// (SDL loads it at run time, so the program does not link it).
bool ServerHasExtension(Display* display, const char* name) {
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (x11 == nullptr) {
        return true;
    }
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    const auto query = reinterpret_cast<QueryExtension>(dlsym(x11, "XQueryExtension"));
    int opcode = 0;
    int event = 0;
    int error = 0;
    // Unknown counts as present: the renderer string is then asked for.
    const bool present = query == nullptr || query(display, name, &opcode, &event, &error) != 0;
    dlclose(x11);
    return present;
}

} // namespace

std::string SoftwareOpenGlReason(SDL_Window* window) {
    if (const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
        software != nullptr && software[0] != '\0' && std::strcmp(software, "0") != 0) {
        return "LIBGL_ALWAYS_SOFTWARE is set";
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return "";
    }
    // Mesa reaches a GPU from an X client through DRI3 or DRI2, NVIDIA's driver through its own
    // extension; an X server with none of them (Xvfb, most VNC and RDP servers) leaves Mesa's
    // software rasterisers.
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        if (ServerHasExtension(info.info.x11.display, extension)) {
            return "";
        }
    }
    return "the X server offers no direct rendering (DRI3, DRI2), so OpenGL would run on a "
           "software rasteriser";
}

RendererNature ProbeRenderer(const SDL_RendererInfo& info) {
    RendererNature nature;
    const std::string name = info.name != nullptr ? info.name : "";
    nature.description = name;
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0 || name == "software") {
        nature.software = true;
        return nature;
    }
    if (name.rfind("opengl", 0) == 0 && SDL_GL_GetCurrentContext() != nullptr) {
        const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* renderer = getString != nullptr ? getString(glRenderer) : nullptr;
        if (renderer != nullptr) {
            const std::string text(reinterpret_cast<const char*>(renderer));
            nature.description += " on " + text;
            nature.software = NamesSoftwareRasteriser(text);
        }
    }
    return nature;
}
