// What keeps a message box from outliving the program. SDL shows its box from a child process
// (its own X11 box is forked, zenity is run on Wayland) and waits for it; a signal that ended the
// program there would leave the box on the screen with nobody waiting for its OK.
#pragma once

#include <signal.h>

#include <array>

// Held while a box is shown: a child the program starts meanwhile is ended with the program,
// and SIGTERM, SIGINT and SIGHUP end the program at once with exit status 0, as the box's OK
// would. The handlers before are restored after.
class MessageBoxGuard {
public:
    MessageBoxGuard();
    ~MessageBoxGuard();
    MessageBoxGuard(const MessageBoxGuard&) = delete;
    MessageBoxGuard& operator=(const MessageBoxGuard&) = delete;

private:
    // The browser's guard has nothing to restore and leaves it unused.
    [[maybe_unused]] std::array<struct sigaction, 3> previous_{};
};
