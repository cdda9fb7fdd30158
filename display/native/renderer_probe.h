// Whether an SDL renderer draws on a GPU or only looks as if it did. Under Xvfb, in virtual
// machines, on remote desktops and without a GPU driver, SDL's OpenGL renderer runs on Mesa's
// software rasterisers (llvmpipe, softpipe, swrast), which spend far more CPU on the upscale than
// the CPU path does writing the finished picture once.
#pragma once

#include <SDL.h>

#include <string>

struct RendererNature {
    bool software = false;
    // SDL's name for the renderer and, for OpenGL ones, the GL renderer string.
    std::string description;
};

// Where it is known without loading OpenGL that OpenGL could only run on a software rasteriser,
// the reason; empty otherwise. Loading Mesa alone costs some 60 MB of resident memory, so the GL
// renderer string is only asked for where a GPU may be behind it.
std::string SoftwareOpenGlReason(SDL_Window* window);

// The renderer's OpenGL context, if it has one, must be current (as it is right after
// SDL_CreateRenderer).
RendererNature ProbeRenderer(const SDL_RendererInfo& info);
