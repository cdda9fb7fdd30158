/*
 * Plays the user and the window system for one program run, without a real screen. A flip count
 * stands for the moment Escape is pressed; taking that event destroys the windows, and a quit
 * posted through PostQuit comes back from TakeEvent with its code. The same event queue carries
 * both, so the program's own loop drives the shutdown. Nearly every step passes through Note
 * first, so a step that is told to fail still shows in the record.
 */
#include "recording_platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/cleanup.h"
#include "app/error_report.h"
#include "display/memory/memory_surface.h"
#include "display/surface_set.h"
#include "music/module_player.h"

void RecordingPlatform::Note(const char* call) {
    calls.emplace_back(call);
    if (const char* logPath = std::getenv("VORNIX_PLAYER_LOG")) {
        // Opened for appending and closed again on each call, so the line is written out before
        // the program goes on and lands after what other writers have already put there.
        if (std::FILE* log = std::fopen(logPath, "a")) {
            std::fprintf(log, "[%s]\n", call);
            std::fclose(log);
        }
    }
}

bool RecordingPlatform::LoadPlayer() {
    // The real binding, which loads the recording stand-in of the plug-in beside this program.
    return ::LoadPlayer() != 0;
}

void RecordingPlatform::ShowMessageBox(MessageBoxOwner owner, const char* text) {
    Note("ShowMessageBox");
    boxes.push_back({owner, text});
}

bool RecordingPlatform::ResolveBaseDir(char* buffer, std::size_t size) {
    Note("ResolveBaseDir");
    if (failResolveBaseDir) {
        return false;
    }
    std::strncpy(buffer, "/demo", size);
    return true;
}

bool RecordingPlatform::CreateLinePen() {
    Note("CreateLinePen");
    return !failLinePen;
}

void RecordingPlatform::CreateWindows() {
    Note("CreateWindows");
    windowsAlive_ = true;
}

void* RecordingPlatform::MainWindow() {
    return windowsAlive_ ? &window_ : nullptr;
}

void* RecordingPlatform::PlayerWindow() {
    return windowsAlive_ ? &window_ : nullptr;
}

std::optional<DisplayFailure> RecordingPlatform::InitDisplay() {
    Note("InitDisplay");
    // Set before the failure switch is looked at, so ReleaseDisplay still releases the surface set
    // after a failed start.
    displayAlive_ = true;
    if (failInitDisplay) {
        return StepFailure(DisplayStep::setDisplayMode, statusFail);
    }
    auto failure = CreateMemorySurfaceSet();
    if (wrongSizeSprites) {
        CreateMemorySurface(sprites, 16, 16);
    }
    return failure;
}

void RecordingPlatform::ShowMainWindow() {
    Note("ShowMainWindow");
}

bool RecordingPlatform::CreatePalette(const Palette& entries) {
    Note("CreatePalette");
    createdPalette = entries;
    return !failCreatePalette;
}

Status RecordingPlatform::AttachPalette() {
    Note("AttachPalette");
    return failAttachPalette ? statusFail : statusOk;
}

bool RecordingPlatform::HasPendingEvent() {
    // Taking the Escape clears windowsAlive_, which keeps this from queueing a second one while
    // the flip count stands still.
    if (events_.empty() && flips == flipsBeforeEscape && windowsAlive_) {
        events_.push_back(Event::escape);
    }
    return !events_.empty();
}

std::optional<int> RecordingPlatform::TakeEvent() {
    // The queue must not be empty here, so HasPendingEvent has to have returned true first.
    const Event event = events_.front();
    events_.pop_front();
    if (event == Event::quit) {
        Note("TakeQuit");
        return quitCode_;
    }
    Note("TakeEscape");
    SendDestroy();
    return std::nullopt;
}

Status RecordingPlatform::Flip() {
    Note("Flip");
    // Counted before the comparison, so 1 fails the first flip and 0 matches none.
    ++flips;
    return flips == failingFlip ? statusFail : statusOk;
}

void RecordingPlatform::SendDestroy() {
    Note("SendDestroy");
    // Cleared before the callback, which therefore already sees null from MainWindow and
    // PlayerWindow.
    windowsAlive_ = false;
    OnMainWindowDestroyed(*this);
}

void RecordingPlatform::PostQuit(int code) {
    Note("PostQuit");
    quitCode_ = code;
    events_.push_back(Event::quit);
}

void RecordingPlatform::ReleaseDisplay() {
    Note("ReleaseDisplay");
    if (displayAlive_) {
        ReleaseMemorySurfaceSet();
        displayAlive_ = false;
    }
}
