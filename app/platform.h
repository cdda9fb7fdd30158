// What the program's rules (start-up order, main loop, shutdown) need from the platform they
// run on. Each shell implements it once: app/win32 with Win32, DirectDraw and GDI, app/native
// with SDL2, and app/headless in memory alone (no window, no sound, frames handed to the caller
// instead of shown). The rules in app/ are written against this interface only, so the order,
// the messages and the exit codes exist once.
//
// How the calls map:
//   call               Win32                                   SDL2 (app/native)
//   LoadPlayer         the plug-in beside the program          the plug-in beside the program
//   ShowMessageBox     MessageBoxA, owner null/desktop/main    SDL_ShowSimpleMessageBox + stderr
//   ResolveBaseDir     _fullpath(".") into 260 characters      realpath(".") within PATH_MAX
//   CreateLinePen      CreatePen(PS_SOLID, 1, RGB(255, 0, 0))  nothing to make (index 30)
//   CreateWindows      class "Surface", two WS_POPUP windows   two window records
//   InitDisplay        DirectDraw set-up                       SDL window, renderer, textures
//   Create/AttachPal.  CreatePalette / SetPalette on primary   lookup used when presenting
//   HasPendingEvent    PeekMessageA(PM_NOREMOVE)               SDL_PollEvent, or a posted quit
//   TakeEvent          GetMessageA, Translate, Dispatch        Escape/close/SDL_QUIT -> destroy
//   Flip               primary->Flip(DDFLIP_WAIT)              present, paced to 70 Hz
//   SendDestroy        SendMessageA(mainWindow, WM_DESTROY)    runs OnMainWindowDestroyed
//   PostQuit           PostQuitMessage                         queues the quit code
//   ReleaseDisplay     release primary, then DirectDraw        textures, renderer, window, video
// The window procedure's WM_DESTROY is OnMainWindowDestroyed (app/cleanup.h); Escape sends
// WM_CLOSE, whose default processing destroys the window.
// The headless platform (app/headless) loads no plug-in, writes message boxes on stderr, makes
// the memory surface set as its display and counts flips; its frame source stands in for the
// loop's render and flip.
#pragma once

#include <cstddef>
#include <optional>

#include "display/display_failure.h"
#include "display/palette.h"
#include "display/status.h"
#include "music/module_player.h"

// The caption of every message box and the title of the windows.
inline constexpr char programCaption[] = "Vornix";

// Who owns a message box: nobody (start-up, before any window exists), the desktop (the error
// report shown by Cleanup after the display is given back), or the main window.
enum class MessageBoxOwner { none, desktop, mainWindow };

class Platform {
public:
    virtual ~Platform() = default;

    // Makes the module player ready for StartMusic (music/module_player.h): the shells load the
    // plug-in. False when it cannot be loaded.
    virtual bool LoadPlayer() = 0;

    // A box captioned programCaption with an OK button; returns when the user has closed it.
    virtual void ShowMessageBox(MessageBoxOwner owner, const char* text) = 0;

    // Writes the absolute path of the working directory into buffer (size bytes, terminator
    // included). False when it cannot be resolved or does not fit in MaxPathLength().
    virtual bool ResolveBaseDir(char* buffer, std::size_t size) = 0;
    // The longest path the platform's file calls take, terminator included (260 on Windows).
    virtual std::size_t MaxPathLength() const = 0;

    // The solid, one pixel, pure red pen of the bouncing lines. False when it cannot be made.
    virtual bool CreateLinePen() = 0;

    // Registers the window class and creates the main window, then the player window.
    virtual void CreateWindows() = 0;
    // Null until CreateWindows has run.
    virtual void* MainWindow() = 0;
    virtual void* PlayerWindow() = 0;

    // Takes the display over and creates the surface set with its clears. Stops at the first
    // failing step and gives its message and status.
    virtual std::optional<DisplayFailure> InitDisplay() = 0;
    virtual void ShowMainWindow() = 0;

    // The two halves of attaching the palette: make the display's palette from the 256 entries
    // (false when it cannot be made), then attach it to the surface on screen.
    virtual bool CreatePalette(const Palette& entries) = 0;
    virtual Status AttachPalette() = 0;

    // True when a window message (or the quit message) is waiting.
    virtual bool HasPendingEvent() = 0;
    // Takes the next message. The quit message gives its code; any other is dispatched to its
    // window (which may end in OnMainWindowDestroyed) and gives nothing.
    virtual std::optional<int> TakeEvent() = 0;

    // Puts backBuffer on screen, paced to the display. Negative when it could not.
    virtual Status Flip() = 0;

    // Destroys the main window synchronously: its destruction runs OnMainWindowDestroyed
    // before this returns.
    virtual void SendDestroy() = 0;
    // Queues the quit message with its code.
    virtual void PostQuit(int code) = 0;

    // Gives the display back: releases the surface on screen, then the display object and with
    // it every other surface. Does nothing when there is no display object.
    virtual void ReleaseDisplay() = 0;

    // Told how far the music got once it has been started from modulePath. The demo says
    // nothing about its music; a shell may tell the user (the native one with --verbose).
    virtual void ReportMusic(const char* /*modulePath*/, MusicStart /*outcome*/) {}
};
