// The renderer probe in a browser. There is no X server to ask and no GL renderer string worth
// reading (browsers hide it). The web program asks for the CPU path by name (the window's
// surface, at the frame's own size: display/web/display_window.cpp), so the probe decides
// nothing there; it names SDL's renderer should one be asked for.
#include "display/native/renderer_probe.h"

std::string SoftwareOpenGlReason(SDL_Window*) {
    return "";
}

RendererNature ProbeRenderer(const SDL_RendererInfo& info) {
    RendererNature nature;
    nature.description = info.name != nullptr ? info.name : "";
    nature.software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || nature.description == "software";
    return nature;
}
