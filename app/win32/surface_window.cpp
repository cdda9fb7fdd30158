/*
 * Registers the window class and creates screen-sized pop-ups of it; registration has to come
 * first, since creation names the class.
 */
#include "app/win32/surface_window.h"

#include "app/platform.h"

void RegisterSurfaceClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // With no background brush, default processing does not erase the window before it is drawn
    // on.
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = "Surface";
    windowClass.lpszClassName = "Surface";
    RegisterClassA(&windowClass);
}

HWND CreateSurfaceWindow(HINSTANCE instance) {
    // WS_VISIBLE is left out, so the window stays hidden until ShowWindow.
    return CreateWindowExA(WS_EX_TOPMOST, "Surface", programCaption, WS_POPUP, 0, 0,
                           GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                           nullptr, instance, nullptr);
}
