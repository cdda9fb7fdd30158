#include "app/native/shell.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/cleanup.h"
#include "app/native/message_box_guard.h"
#include "app/native/music_report.h"
#include "display/native/sdl_display.h"
#include "display/surface_set.h"
#include "music/module_player.h"

bool NativePlatform::LoadPlayer() {
    return ::LoadPlayer() != 0;
}

void NativePlatform::ShowMessageBox(MessageBoxOwner owner, const char* text) {
    // On stderr as well: on a machine without a display the box cannot open, and the text is
    // still the user's only word on what failed.
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    SDL_Window* parent = owner == MessageBoxOwner::mainWindow ? DisplayWindow() : nullptr;
    const MessageBoxGuard goesWithTheProgram;
    SDL_ShowSimpleMessageBox(0, programCaption, text, parent);
}

bool NativePlatform::ResolveBaseDir(char* buffer, std::size_t size) {
    char resolved[PATH_MAX];
    if (realpath(".", resolved) == nullptr) {
        return false;
    }
    const std::size_t length = std::strlen(resolved);
    if (length >= size || length >= MaxPathLength()) {
        return false;
    }
    std::memcpy(buffer, resolved, length + 1);
    return true;
}

std::size_t NativePlatform::MaxPathLength() const {
    return PATH_MAX;
}

bool NativePlatform::CreateLinePen() {
    // The memory surfaces draw lines in the palette index of pure red; there is no pen object
    // to make, and so nothing that can fail.
    return true;
}

void NativePlatform::CreateWindows() {
    mainWindow_.alive = true;
    playerWindow_.alive = true;
}

void* NativePlatform::MainWindow() {
    return mainWindow_.alive ? &mainWindow_ : nullptr;
}

void* NativePlatform::PlayerWindow() {
    return playerWindow_.alive ? &playerWindow_ : nullptr;
}

std::optional<DisplayFailure> NativePlatform::InitDisplay() {
    return ::InitDisplay(mainWindow_.title, displayOptions_);
}

void NativePlatform::ShowMainWindow() {
    ShowDisplayWindow();
    // The pointer stays hidden over the demo's windows.
    SDL_ShowCursor(SDL_DISABLE);
}

bool NativePlatform::CreatePalette(const Palette& entries) {
    createdPalette_ = entries;
    return CreateDisplayPalette(entries);
}

Status NativePlatform::AttachPalette() {
    const Status status = AttachDisplayPalette();
    if (!Failed(status)) {
        shownPalette_ = createdPalette_;
    }
    return status;
}

bool NativePlatform::HasPendingEvent() {
    if (eventWaiting_) {
        return true;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_PollEvent(&pendingEvent_) != 0) {
        eventWaiting_ = true;
        return true;
    }
    return quitPosted_;
}

std::optional<int> NativePlatform::TakeEvent() {
    if (eventWaiting_) {
        eventWaiting_ = false;
        Dispatch(pendingEvent_);
        return std::nullopt;
    }
    if (quitPosted_) {
        quitPosted_ = false;
        return quitCode_;
    }
    return std::nullopt;
}

void NativePlatform::Dispatch(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_ESCAPE) {
            CloseMainWindow();
        } else if (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0 &&
                   event.key.repeat == 0) {
            fullScreenWanted_ = !fullScreenWanted_;
        } else if (event.key.keysym.sym == SDLK_F12 && event.key.repeat == 0 &&
                   screenshotKey_ != nullptr && framesRendered_ > 0) {
            // Between frames backBuffer holds the frame last flipped, the one on screen.
            screenshotKey_(backBuffer, shownPalette_, framesRendered_);
        }
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            CloseMainWindow();
        }
        break;
    case SDL_QUIT:
        // The last window closed by the desktop, or SIGINT/SIGTERM: ended as Escape ends it, so
        // the display and the music are given back the same way.
        CloseMainWindow();
        break;
    default:
        break;
    }
}

void NativePlatform::CloseMainWindow() {
    SendDestroy();
}

Status NativePlatform::Flip() {
    ++framesRendered_;
    SetFullScreen(fullScreenWanted_);
    return FlipDisplay();
}

void NativePlatform::SendDestroy() {
    if (!mainWindow_.alive) {
        return;
    }
    mainWindow_.alive = false;
    OnMainWindowDestroyed(*this);
}

void NativePlatform::PostQuit(int code) {
    quitPosted_ = true;
    quitCode_ = code;
}

void NativePlatform::ReleaseDisplay() {
    ::ReleaseDisplay();
}

void NativePlatform::ReportMusic(const char* modulePath, MusicStart outcome) {
    if (displayOptions_.verbose) {
        SayMusicOutcome(modulePath, outcome);
    }
}
