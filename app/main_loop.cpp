#include "app/main_loop.h"

#include "app/error_report.h"
#include "app/exit_codes.h"
#include "demo/render_frame.h"
#include "music/module_player.h"

int RunMainLoop(Platform& platform) {
    for (;;) {
        if (const auto result = RunMainLoopStep(platform)) {
            return *result;
        }
    }
}

std::optional<int> RunMainLoopStep(Platform& platform) {
    while (platform.HasPendingEvent()) {
        if (const auto quitCode = platform.TakeEvent()) {
            // Cleanup has stopped the music already; this finds nothing left to do unless the
            // quit came some other way.
            ShutdownMusic();
            return *quitCode;
        }
    }

    RenderFrame();
    if (Failed(platform.Flip())) {
        errorPending = true;
        SetErrorText("%s", flipFailedMessage);
        platform.SendDestroy();
        return exitFlipFailed;
    }
    return std::nullopt;
}
