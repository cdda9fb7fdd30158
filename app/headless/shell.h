// The headless platform: the program with no window, no sound and no clock, for the tools,
// benchmarks and tests that need the demo started by its real rules. The display is the memory
// surface set; a flip shows nothing, so the frame source (NextFrame) hands each frame to the
// caller instead. No plug-in is loaded: StartMusic finds no player, and the run makes no sound
// and opens no sound device, as the program runs beside a plug-in without exports.
#pragma once

#include <cstdint>

#include "app/platform.h"
#include "display/indexed_surface.h"

class HeadlessPlatform final : public Platform {
public:
    // Message boxes become lines on stderr, "programName: text": there is nobody to press OK.
    explicit HeadlessPlatform(const char* programName = "vornix") : programName_(programName) {}

    bool LoadPlayer() override;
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

    // The frame source, in place of the main loop's render and flip: renders the next frame and
    // flips it. The result is backBuffer holding the frame the running program would show as
    // its FramesShown()-th. Only between a successful InitApp and the end of the run.
    const IndexedSurface& NextFrame();
    std::uint32_t FramesShown() const { return framesShown_; }

    // The palette the start-up attached: the 256 colours the frames are shown in.
    const Palette& AttachedPalette() const { return attachedPalette_; }

private:
    struct WindowRecord {
        bool alive = false;
    };

    const char* programName_;
    WindowRecord mainWindow_;
    WindowRecord playerWindow_;
    bool displayAlive_ = false;
    Palette createdPalette_{};
    bool paletteCreated_ = false;
    Palette attachedPalette_{};
    std::uint32_t framesShown_ = 0;
    bool quitPosted_ = false;
    int quitCode_ = 0;
};
