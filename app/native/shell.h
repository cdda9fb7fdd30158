// The native shell: the program's platform on Linux (and any system SDL2 runs on). Windows
// are records that the display binds to an SDL window when it takes the screen over; window
// messages are SDL events.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "app/platform.h"
#include "display/indexed_surface.h"
#include "display/native/sdl_display.h"

// Not final: a test watches the real platform through a class of its own.
class NativePlatform : public Platform {
public:
    // What the screenshot key (F12) does with the frame on screen: the frame's indices, the
    // palette it is shown in, and how many frames the demo has rendered (the frame's number,
    // as vornix-capture counts them).
    using ScreenshotKey = void (*)(const IndexedSurface& frame, const Palette& palette,
                                   std::uint32_t frameNumber);

    bool LoadPlayer() override;

    explicit NativePlatform(const DisplayOptions& displayOptions = {},
                            ScreenshotKey screenshotKey = nullptr)
        : displayOptions_(displayOptions), screenshotKey_(screenshotKey),
          fullScreenWanted_(!displayOptions.window) {}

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
    void ReportMusic(const char* modulePath, MusicStart outcome) override;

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
    ScreenshotKey screenshotKey_;
    // The colours on screen, for the screenshot; and the frames flipped (each one rendered).
    Palette createdPalette_{};
    Palette shownPalette_{};
    std::uint32_t framesRendered_ = 0;
    WindowRecord mainWindow_;
    WindowRecord playerWindow_;
    SDL_Event pendingEvent_{};
    bool eventWaiting_ = false;
    bool quitPosted_ = false;
    int quitCode_ = 0;
    // The state Alt+Enter last asked for. Switching blocks in SDL's window calls for tens of
    // milliseconds, so presses only change what is asked, and the window follows once a frame.
    bool fullScreenWanted_;
};
