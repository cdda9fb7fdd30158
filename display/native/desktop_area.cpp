// The desktop's area as the X server has it now. SDL 2.26 keeps the display modes it read at
// start-up: its X11 driver leaves a new mode on a connected output as a FIXME, so after a change
// of resolution (xrandr -s) SDL_GetDesktopDisplayMode and SDL_GetDisplayBounds still give the old
// size. Here the server's RandR screen resources are read instead, and SDL's own X events tell
// when they change.
#include "display/native/sdl_state.h"

#include <algorithm>
#include <optional>
#include <utility>

// After the project's headers: Xlib defines Status as a macro.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

// RandR's first event number on SDL's connection; 0 where the server has no RandR.
int randrEventBase = 0;
bool desktopChanged = false;

struct X11Window {
    Display* display;
    Window window;
};

std::optional<X11Window> X11WindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    return X11Window{info.info.x11.display, info.info.x11.window};
}

// SDL selects RandR's output changes on the root window for itself; with its X events passed on
// as SDL_SYSWMEVENT, they reach this watch as they are read.
int WatchRandrEvents(void*, SDL_Event* event) {
    if (event->type == SDL_SYSWMEVENT && event->syswm.msg->subsystem == SDL_SYSWM_X11 &&
        event->syswm.msg->msg.x11.event.type == randrEventBase + RRNotify) {
        desktopChanged = true;
    }
    return 0;
}

// The area of the active CRTC (a monitor's picture) that holds point, if any.
std::optional<SDL_Rect> CrtcAreaAt(Display* display, SDL_Point point) {
    XRRScreenResources* resources =
        XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (resources == nullptr) {
        return std::nullopt;
    }
    std::optional<SDL_Rect> found;
    for (int index = 0; index < resources->ncrtc && !found; ++index) {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[index]);
        if (crtc == nullptr) {
            continue;
        }
        const SDL_Rect area{crtc->x, crtc->y, static_cast<int>(crtc->width),
                            static_cast<int>(crtc->height)};
        if (crtc->mode != None && SDL_PointInRect(&point, &area)) {
            found = area;
        }
        XRRFreeCrtcInfo(crtc);
    }
    XRRFreeScreenResources(resources);
    return found;
}

} // namespace

void WatchDesktopChanges(SDL_Window* window) {
    // Once for each display set-up: the watch is SDL's, and goes when its event loop does.
    SDL_DelEventWatch(WatchRandrEvents, nullptr);
    randrEventBase = 0;
    desktopChanged = false;
    const auto x11 = X11WindowOf(window);
    int errorBase = 0;
    if (!x11 || !XRRQueryExtension(x11->display, &randrEventBase, &errorBase)) {
        return;
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(WatchRandrEvents, nullptr);
}

bool TakeDesktopChange() {
    return std::exchange(desktopChanged, false);
}

SDL_Rect CurrentDesktopArea(SDL_Window* window) {
    // SDL's area for the window's display: right until the resolution changes, and where the
    // display is at all (a monitor that grows or shrinks keeps its point there).
    const int displayIndex = std::max(SDL_GetWindowDisplayIndex(window), 0);
    SDL_Rect known{};
    SDL_GetDisplayBounds(displayIndex, &known);
    if (const auto x11 = X11WindowOf(window); x11 && randrEventBase != 0) {
        if (const auto area = CrtcAreaAt(x11->display, {known.x, known.y})) {
            return *area;
        }
    }
    return known;
}

void MoveX11Window(SDL_Window* window, const SDL_Rect& area) {
    if (const auto x11 = X11WindowOf(window)) {
        XMoveResizeWindow(x11->display, x11->window, area.x, area.y, static_cast<unsigned>(area.w),
                          static_cast<unsigned>(area.h));
        XFlush(x11->display);
    }
}
