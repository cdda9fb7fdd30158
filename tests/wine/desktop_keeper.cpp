// Keeps a Wine place's virtual desktop open between the programs the runner
// (tests/wine/runner.py) starts in it. Wine closes a desktop a second after its last program has
// gone and makes it again for the next one: as long as this process uses the desktop, a program
// neither waits for the old desktop to close nor for a new one to open. It shows nothing, and
// runs until the place's server ends it.
//
// With the argument "restore-mode" it gives the display back its own mode and ends instead:
// Wine leaves the mode of a program that ended without restoring it, where Windows would restore
// it, and the next program must find the desktop as a new one would be.
#include <windows.h>

#include <cstring>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    if (std::strcmp(commandLine, "restore-mode") == 0) {
        return ChangeDisplaySettingsA(nullptr, 0) == DISP_CHANGE_SUCCESSFUL ? 0 : 1;
    }
    // Asking for the desktop window connects this thread to the desktop, which opens it.
    if (GetDesktopWindow() == nullptr) {
        return 1;
    }
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        DispatchMessageA(&message);
    }
    return 0;
}
