/*
 * Carries the program's start-up, event loop and shutdown on Win32, handing display, pen and music
 * work to free functions and keeping the two window handles itself. CreateWindows fills those
 * handles, so it comes before the calls that use them. TakeEvent dispatches messages to
 * MainWndProc, which is static and finds its way back through activePlatform. WM_DESTROY then runs
 * OnMainWindowDestroyed, and a quit code given to PostQuit comes back out of TakeEvent.
 */
#include "app/win32/shell.h"

#include <cstdlib>

#include "app/cleanup.h"
#include "app/win32/surface_window.h"
#include "display/win32/directdraw_display.h"
#include "display/win32/line_pen.h"
#include "music/module_player.h"

namespace {

// The window procedure has no other way to reach the platform whose windows it serves.
Win32Platform* activePlatform = nullptr;

} // namespace

Win32Platform::Win32Platform(HINSTANCE instance, int showCommand)
    : instance_(instance), showCommand_(showCommand) {
    // One instance at a time: a second would take over the window procedure, and destroying either
    // clears the pointer.
    activePlatform = this;
}

Win32Platform::~Win32Platform() {
    activePlatform = nullptr;
}

bool Win32Platform::LoadPlayer() {
    return ::LoadPlayer() != 0;
}

void Win32Platform::ShowMessageBox(MessageBoxOwner owner, const char* text) {
    HWND ownerWindow = nullptr;
    switch (owner) {
    case MessageBoxOwner::none:
        break;
    case MessageBoxOwner::desktop:
        ownerWindow = GetDesktopWindow();
        break;
    case MessageBoxOwner::mainWindow:
        ownerWindow = mainWindow_;
        break;
    }
    MessageBoxA(ownerWindow, text, programCaption, MB_OK);
}

bool Win32Platform::ResolveBaseDir(char* buffer, std::size_t size) {
    // _fullpath fails when the path does not fit, terminator included.
    const std::size_t capacity = size < MAX_PATH ? size : MAX_PATH;
    // The smaller limit wins: a 300-byte buffer is still held to 260, a 100-byte one to 100.
    return _fullpath(buffer, ".", capacity) != nullptr;
}

bool Win32Platform::CreateLinePen() {
    return ::CreateLinePen();
}

void Win32Platform::CreateWindows() {
    // The class comes first, because CreateSurfaceWindow looks it up by name.
    RegisterSurfaceClass(instance_, MainWndProc);
    mainWindow_ = CreateSurfaceWindow(instance_);
    playerWindow_ = CreateSurfaceWindow(instance_);
}

std::optional<DisplayFailure> Win32Platform::InitDisplay() {
    return ::InitDisplay(mainWindow_);
}

void Win32Platform::ShowMainWindow() {
    ShowWindow(mainWindow_, showCommand_);
}

bool Win32Platform::CreatePalette(const Palette& entries) {
    return CreateDisplayPalette(entries);
}

Status Win32Platform::AttachPalette() {
    return AttachDisplayPalette();
}

bool Win32Platform::HasPendingEvent() {
    MSG message;
    // PM_NOREMOVE leaves the message queued for TakeEvent. The null window filter covers both
    // windows and the quit message.
    return PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
}

std::optional<int> Win32Platform::TakeEvent() {
    MSG message;
    // GetMessageA waits while the queue is empty, so call this after HasPendingEvent has said yes.
    // It returns 0 for WM_QUIT, whose wParam is the code given to PostQuitMessage.
    if (GetMessageA(&message, nullptr, 0, 0) == 0) {
        return static_cast<int>(message.wParam);
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return std::nullopt;
}

Status Win32Platform::Flip() {
    return FlipDisplay();
}

void Win32Platform::SendDestroy() {
    // Sent rather than posted, so MainWndProc has handled it before this returns.
    SendMessageA(mainWindow_, WM_DESTROY, 0, 0);
}

void Win32Platform::PostQuit(int code) {
    PostQuitMessage(code);
}

void Win32Platform::ReleaseDisplay() {
    ::ReleaseDisplay();
}

LRESULT CALLBACK Win32Platform::MainWndProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        if (activePlatform != nullptr) {
            OnMainWindowDestroyed(*activePlatform);
        }
        break;
    case WM_SETCURSOR:
        // No cursor: the pointer is hidden over the demo's windows.
        SetCursor(nullptr);
        // Returning here skips DefWindowProcA, which would put the class's arrow cursor back.
        return TRUE;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            // Default processing of WM_CLOSE destroys the window, which brings WM_DESTROY.
            SendMessageA(window, WM_CLOSE, 0, 0);
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
