// The Windows program's entry point.
#include <windows.h>

#include "app/init_app.h"
#include "app/win32/shell.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    Win32Platform platform(instance, showCommand);
    return RunProgram(platform);
}
