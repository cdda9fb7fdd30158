// The native program's entry point.
#include <SDL.h>

#include "app/init_app.h"
#include "app/native/shell.h"

int main(int, char**) {
    NativePlatform platform;
    const int exitCode = RunProgram(platform);
    SDL_Quit();
    return exitCode;
}
