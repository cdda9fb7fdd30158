// The Windows shell: the program's platform with Win32 windows and messages, DirectDraw for the
// display and GDI for the line pen. The window procedure of class "Surface" serves both windows.
#pragma once

#include <windows.h>

#include "app/platform.h"

class Win32Platform final : public Platform {
public:
    Win32Platform(HINSTANCE instance, int showCommand);
    ~Win32Platform() override;

    bool LoadPlayer() override;
    void ShowMessageBox(MessageBoxOwner owner, const char* text) override;
    bool ResolveBaseDir(char* buffer, std::size_t size) override;
    std::size_t MaxPathLength() const override { return MAX_PATH; }
    bool CreateLinePen() override;
    void CreateWindows() override;
    void* MainWindow() override { return mainWindow_; }
    void* PlayerWindow() override { return playerWindow_; }
    std::optional<DisplayFailure> InitDisplay() override;
    void ShowMainWindow() override;
    bool CreatePalette(const Palette& entries) override;
    Status AttachPalette() override;
    bool HasPendingEvent() override;
    std::optional<int> TakeEvent() override;
    Status Flip() override;
    void SendDestroy() override;
    void PostQuit(int code) override;
    void ReleaseDisplay() override;

private:
    static LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HINSTANCE instance_;
    int showCommand_;
    HWND mainWindow_ = nullptr;
    HWND playerWindow_ = nullptr;
};
