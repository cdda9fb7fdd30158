// The renderer probe in a browser. There is no X server to ask and no GL renderer string worth
// reading (browsers hide it): SDL's renderer draws with the page's WebGL, which is the fast path
// even where the browser runs WebGL in software, since the other path would copy every frame
// through a 2D canvas from JavaScript. The web program asks for the renderer by name anyway.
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
