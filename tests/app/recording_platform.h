// A platform for the program's rules that keeps the display in memory surfaces (the real ones),
// shows message boxes by writing them down, and records every call in order, in `calls` and as
// "[Call]" lines in the plug-in stand-in's log (VORNIX_PLAYER_LOG), so that one sequence shows
// the platform and the music calls together. Its failures are
// switched on per step, so each failure row of the start-up can be driven through the real
// rules, the real demo, assets and music binding.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "app/platform.h"

struct RecordedBox {
    MessageBoxOwner owner;
    std::string text;
    friend bool operator==(const RecordedBox&, const RecordedBox&) = default;
};

class RecordingPlatform final : public Platform {
public:
    // Steps that can be told to fail.
    bool failResolveBaseDir = false;
    bool failLinePen = false;
    bool failInitDisplay = false;
    // Makes the sprites surface a size its bitmap does not fit, so the assets cannot load.
    bool wrongSizeSprites = false;
    bool failCreatePalette = false;
    bool failAttachPalette = false;
    // The flip that fails, counted from 1; 0 for none.
    int failingFlip = 0;
    // After this many flips the user presses Escape.
    int flipsBeforeEscape = 3;

    std::vector<std::string> calls;
    std::vector<RecordedBox> boxes;
    int flips = 0;

    bool LoadPlayer() override;
    void ShowMessageBox(MessageBoxOwner owner, const char* text) override;
    bool ResolveBaseDir(char* buffer, std::size_t size) override;
    std::size_t MaxPathLength() const override { return 260; }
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

    Palette createdPalette{};

private:
    void Note(const char* call);

    enum class Event { escape, quit };
    bool windowsAlive_ = false;
    bool displayAlive_ = false;
    int window_ = 0;
    std::deque<Event> events_;
    int quitCode_ = 0;
};
