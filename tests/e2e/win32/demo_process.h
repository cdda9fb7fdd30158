// vornix.exe started as a user starts it, from a fresh folder that holds the program and, as
// a case wants, the plug-in and the module; and what can be seen of it from outside: its
// windows, its message boxes, the display mode and its exit code.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

inline constexpr DWORD startTimeout = 15000;

struct DisplaySize {
    DWORD width = 0;
    DWORD height = 0;
};

inline DisplaySize CurrentDisplay() {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
    return {mode.dmPelsWidth, mode.dmPelsHeight};
}

struct WindowSearch {
    DWORD processId;
    const char* className;
    std::vector<HWND> found;
};

inline BOOL CALLBACK CollectWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (owner == search->processId && IsWindowVisible(window) &&
        std::strcmp(name, search->className) == 0) {
        search->found.push_back(window);
    }
    return TRUE;
}

// A fresh folder holding the files a case wants, and the program started from it.
class Demo {
public:
    Demo(const std::string& name, bool withPlugin, bool withModule) {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder_ =
            std::string(temp) + "vornix-e2e-" + name + "-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder_.c_str(), nullptr);
        // VORNIX_PACKAGE_DIR names an unpacked package to take the three files from instead
        // of the build tree.
        const char* package = std::getenv("VORNIX_PACKAGE_DIR");
        const auto from = [&](const char* built, const char* file) {
            return package != nullptr ? std::string(package) + "\\" + file : std::string(built);
        };
        Place(from(VORNIX_EXE, "vornix.exe"), "vornix.exe", true);
        Place(from(NPMOD32_DLL, "npmod32.dll"), "npmod32.dll", withPlugin);
        Place(from(VOBBEL_MODULE, "vobbel.mod"), "vobbel.mod", withModule);
    }

    ~Demo() {
        if (process_.hProcess != nullptr) {
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process_.hProcess, 99);
                WaitForSingleObject(process_.hProcess, 5000);
            }
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        for (const char* file : {"vornix.exe", "npmod32.dll", "vobbel.mod"}) {
            DeleteFileA((folder_ + "\\" + file).c_str());
        }
        RemoveDirectoryA(folder_.c_str());
    }

    // Starts the program from its folder, or with another working folder.
    bool Start() { return StartIn(folder_); }
    bool StartIn(const std::string& workingFolder) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        std::string command = "\"" + folder_ + "\\vornix.exe\"";
        return CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              workingFolder.c_str(), &startup, &process_) != FALSE;
    }
    const std::string& Folder() const { return folder_; }

    // The process's visible top-level windows of a class ("Surface", or "#32770" for a box).
    std::vector<HWND> Windows(const char* className) const {
        WindowSearch search{process_.dwProcessId, className, {}};
        EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    bool Running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

    // The exit code, or 99 when the program does not end in time.
    DWORD WaitForExit(DWORD milliseconds) const {
        if (WaitForSingleObject(process_.hProcess, milliseconds) != WAIT_OBJECT_0) {
            return 99;
        }
        DWORD code = 99;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

private:
    void Place(const std::string& from, const char* name, bool wanted) {
        if (wanted) {
            EXPECT_TRUE(CopyFileA(from.c_str(), (folder_ + "\\" + name).c_str(), FALSE)) << from;
        }
    }

    std::string folder_;
    PROCESS_INFORMATION process_{};
};

// The process's one message box, once it is there; null when none opens in time. poll runs
// between the looks (it may fail the test).
template <typename Poll> HWND WaitForMessageBox(const Demo& demo, Poll poll) {
    for (DWORD waited = 0; waited < startTimeout; waited += 50) {
        poll();
        const auto boxes = demo.Windows("#32770");
        if (!boxes.empty()) {
            EXPECT_EQ(boxes.size(), 1u) << "more than one box";
            return boxes.front();
        }
        if (!demo.Running()) {
            return nullptr;
        }
        Sleep(50);
    }
    return nullptr;
}

// The caption and text of a message box (its text is the static control with id 0xFFFF).
inline std::string MessageBoxCaption(HWND box) {
    char caption[64] = {};
    GetWindowTextA(box, caption, sizeof caption);
    return caption;
}
inline std::string MessageBoxText(HWND box) {
    char text[256] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    return text;
}

// Presses OK and checks that nothing else opens before the program ends; its exit code.
inline DWORD DismissAndWaitForExit(const Demo& demo, HWND box) {
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    for (DWORD waited = 0; waited < 5000 && demo.Running(); waited += 50) {
        const auto boxes = demo.Windows("#32770");
        EXPECT_TRUE(boxes.empty() || boxes.front() == box) << "a second box opened";
        Sleep(50);
    }
    return demo.WaitForExit(5000);
}
