// The native program's entry point.
#include <SDL.h>

#include "app/init_app.h"
#include "app/native/native_platform.h"

int main(int, char**) {
    NativePlatform platform;
    const int exitCode = RunProgram(platform);
    SDL_Quit();
    return exitCode;
}
