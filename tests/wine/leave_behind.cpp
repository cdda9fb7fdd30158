// Leaves behind what a Windows program can leave in the place the Wine runner gave it, or checks
// that the next program finds none of it:
//   leave_behind change-mode    switches the display to 320x200 and ends without switching back
//   leave_behind leave-process  starts a copy of itself that runs on, and ends
//   leave_behind expect-clean   exits 0 when the display has the desktop's mode and no copy of
//                               this program runs; otherwise says what it found and exits 1
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int ChangeMode() {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = 320;
    mode.dmPelsHeight = 200;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    const LONG result = ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
    if (result != DISP_CHANGE_SUCCESSFUL) {
        std::printf("leave_behind: the mode did not change (%ld)\n", result);
        return 1;
    }
    return 0;
}

int LeaveProcess() {
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string command = std::string("\"") + program + "\" linger";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::printf("leave_behind: no copy started (%lu)\n", GetLastError());
        return 1;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}

int OtherCopies() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int copies = 0;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        if (_stricmp(entry.szExeFile, "leave_behind.exe") == 0 &&
            entry.th32ProcessID != GetCurrentProcessId()) {
            ++copies;
        }
    }
    CloseHandle(snapshot);
    return copies;
}

int ExpectClean() {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
    const int copies = OtherCopies();
    if (mode.dmPelsWidth != 640 || mode.dmPelsHeight != 480 || copies != 0) {
        std::printf("leave_behind: the display is %lux%lu and %d copies run\n", mode.dmPelsWidth,
                    mode.dmPelsHeight, copies);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const char* what = argc > 1 ? argv[1] : "";
    if (std::strcmp(what, "change-mode") == 0) {
        return ChangeMode();
    }
    if (std::strcmp(what, "leave-process") == 0) {
        return LeaveProcess();
    }
    if (std::strcmp(what, "linger") == 0) {
        Sleep(INFINITE);
    }
    if (std::strcmp(what, "expect-clean") == 0) {
        return ExpectClean();
    }
    std::printf("usage: leave_behind change-mode | leave-process | expect-clean\n");
    return 2;
}
