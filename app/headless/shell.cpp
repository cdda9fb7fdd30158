/*
 * Runs start-up, frames and shutdown on plain flags and memory surfaces instead of an operating
 * system's windows. InitDisplay sets displayAlive_, which the palette calls and Flip require and
 * ReleaseDisplay clears. Destroying the main window runs Cleanup and then PostQuit, whose code is
 * the one kind of event that HasPendingEvent and TakeEvent can report.
 */
#include "app/headless/shell.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/cleanup.h"
#include "app/init_app.h"
#include "demo/render_frame.h"
#include "display/memory/memory_surface.h"
#include "display/surface_set.h"

bool HeadlessPlatform::LoadPlayer() {
    // The binding keeps no plug-in, so there is nothing for StartMusic to play.
    return true;
}

void HeadlessPlatform::ShowMessageBox(MessageBoxOwner, const char* text) {
    std::fprintf(stderr, "%s: %s\n", programName_, text);
    std::fflush(stderr);
}

bool HeadlessPlatform::ResolveBaseDir(char* buffer, std::size_t size) {
    std::error_code error;
    const std::string path = std::filesystem::current_path(error).string();
    // Equality is refused too, because the copy below needs one more byte for the terminator: with
    // both limits at 4096, the longest accepted path has 4095 characters.
    if (error || path.size() >= size || path.size() >= MaxPathLength()) {
        return false;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return true;
}

std::size_t HeadlessPlatform::MaxPathLength() const {
    return baseDirCapacity;
}

bool HeadlessPlatform::CreateLinePen() {
    // The memory surfaces draw lines in the palette index of pure red; there is no pen to make.
    return true;
}

void HeadlessPlatform::CreateWindows() {
    mainWindow_.alive = true;
    playerWindow_.alive = true;
}

void* HeadlessPlatform::MainWindow() {
    return mainWindow_.alive ? &mainWindow_ : nullptr;
}

void* HeadlessPlatform::PlayerWindow() {
    return playerWindow_.alive ? &playerWindow_ : nullptr;
}

std::optional<DisplayFailure> HeadlessPlatform::InitDisplay() {
    // There is no screen to take over: the set-up is the surface set alone.
    displayAlive_ = true;
    // displayAlive_ is already set by now, so a surface set that fails half-way is still released
    // when StartApp destroys the main window.
    return CreateMemorySurfaceSet();
}

void HeadlessPlatform::ShowMainWindow() {}

bool HeadlessPlatform::CreatePalette(const Palette& entries) {
    if (!displayAlive_) {
        return false;
    }
    createdPalette_ = entries;
    paletteCreated_ = true;
    return true;
}

Status HeadlessPlatform::AttachPalette() {
    if (!displayAlive_ || !paletteCreated_) {
        return statusFail;
    }
    // The entries are copied, so AttachedPalette still answers after ReleaseDisplay, and a palette
    // created later has no effect until it is attached.
    attachedPalette_ = createdPalette_;
    return statusOk;
}

bool HeadlessPlatform::HasPendingEvent() {
    return quitPosted_;
}

std::optional<int> HeadlessPlatform::TakeEvent() {
    if (!quitPosted_) {
        return std::nullopt;
    }
    quitPosted_ = false;
    return quitCode_;
}

Status HeadlessPlatform::Flip() {
    if (!displayAlive_ || !backBuffer.Exists()) {
        return statusFail;
    }
    ++framesShown_;
    return statusOk;
}

void HeadlessPlatform::SendDestroy() {
    if (!mainWindow_.alive) {
        return;
    }
    // Cleared before the handler runs, so a repeated or nested SendDestroy returns early and the
    // quit code is posted once.
    mainWindow_.alive = false;
    OnMainWindowDestroyed(*this);
}

void HeadlessPlatform::PostQuit(int code) {
    quitPosted_ = true;
    quitCode_ = code;
}

void HeadlessPlatform::ReleaseDisplay() {
    if (!displayAlive_) {
        return;
    }
    ReleaseMemorySurfaceSet();
    displayAlive_ = false;
    paletteCreated_ = false;
}

const IndexedSurface& HeadlessPlatform::NextFrame() {
    RenderFrame();
    Flip();
    return backBuffer;
}
