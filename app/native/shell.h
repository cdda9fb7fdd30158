// The native shell: the program's platform on Linux (and any system SDL2 runs on). Windows
// are records that the display binds to an SDL window when it takes the screen over; window
// messages are SDL events.
#pragma once

#include <SDL.h>

#include "app/platform.h"
#include "display/native/sdl_display.h"

// Not final: a test watches the real platform through a class of its own.
class NativePlatform : public Platform {
public:
    bool LoadPlayer() override;

    explicit NativePlatform(const DisplayOptions& displayOptions = {})
        : displayOptions_(displayOptions) {}

    void ShowMessageBox(MessageBoxOwner owner, const char* text) override;
    bool ResolveBaseDir(char* buffer, std::size_t size) override;
    std::size_t MaxPathLength() const override;
    bool CreateLinePen() override;
    void CreateWindows() override;
    void* MainWindow() override;
    void* PlayerWindow() override;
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
    // What stands in for a window handle before (and besides) the SDL window: the plug-in is
    // handed the player window's record, which is never shown and so never needs an SDL window.
    struct WindowRecord {
        const char* title = programCaption;
        bool alive = false;
    };

    void Dispatch(const SDL_Event& event);
    void CloseMainWindow();

    DisplayOptions displayOptions_;
    WindowRecord mainWindow_;
    WindowRecord playerWindow_;
    SDL_Event pendingEvent_{};
    bool eventWaiting_ = false;
    bool quitPosted_ = false;
    int quitCode_ = 0;
    // The state Alt+Enter last asked for. Switching blocks in SDL's window calls for tens of
    // milliseconds, so presses only change what is asked, and the window follows once a frame.
    bool fullScreenWanted_ = true;
};
