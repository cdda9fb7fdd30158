#include "app/cleanup.h"

#include "app/error_report.h"
#include "app/exit_codes.h"
#include "music/module_player.h"

void Cleanup(Platform& platform) {
    // The display goes first so that the report is seen on the desktop, not behind the demo.
    platform.ReleaseDisplay();
    ShutdownMusic();
    if (errorPending) {
        platform.ShowMessageBox(MessageBoxOwner::desktop, errorText);
        errorPending = false;
    }
}

void OnMainWindowDestroyed(Platform& platform) {
    Cleanup(platform);
    platform.PostQuit(exitNormal);
}
