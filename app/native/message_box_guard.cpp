/*
 * While a guard lives, a fork hook makes each child the program forks ask the kernel to kill it
 * when its parent dies, and the ending signals leave through _exit, which is allowed inside a
 * signal handler.
 */
#include "app/native/message_box_guard.h"

#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "app/exit_codes.h"

namespace {

constexpr std::array<int, 3> endingSignals{SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t boxShown = 0;
pid_t programId = 0;

// Runs in every child the program forks.
void EndWithTheProgram() {
    if (boxShown == 0) {
        return;
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The program may have ended between the fork and the line above.
    if (getppid() != programId) {
        _exit(exitNormal);
    }
}

void EndAtOnce(int) {
    _exit(exitNormal);
}

} // namespace

MessageBoxGuard::MessageBoxGuard() {
    // A fork hook cannot be unregistered, so the first guard registers it for good and boxShown
    // turns it on and off.
    [[maybe_unused]] static const int registered =
        pthread_atfork(nullptr, nullptr, EndWithTheProgram);
    programId = getpid();
    boxShown = 1;
    struct sigaction ending {};
    ending.sa_handler = EndAtOnce;
    sigemptyset(&ending.sa_mask);
    for (std::size_t index = 0; index < endingSignals.size(); ++index) {
        sigaction(endingSignals[index], &ending, &previous_[index]);
    }
}

MessageBoxGuard::~MessageBoxGuard() {
    for (std::size_t index = 0; index < endingSignals.size(); ++index) {
        sigaction(endingSignals[index], &previous_[index], nullptr);
    }
    boxShown = 0;
}
