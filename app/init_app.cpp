#include "app/init_app.h"

#include <algorithm>
#include <cstdio>

#include "app/cleanup.h"
#include "app/error_report.h"
#include "app/exit_codes.h"
#include "app/main_loop.h"
#include "assets/load_assets.h"
#include "assets/palette.h"
#include "demo/letter_path.h"
#include "music/module_player.h"
#include "music/platform_files.h"

char baseDir[baseDirCapacity];

int ApplyPalette(Platform& platform) {
    const Palette entries = LoadPalette(PaletteSource::FromResource(paletteResource));
    if (!platform.CreatePalette(entries)) {
        return 0;
    }
    if (Failed(platform.AttachPalette())) {
        platform.ShowMessageBox(MessageBoxOwner::mainWindow, "Set palette failed");
        return 0;
    }
    return 1;
}

namespace {

void StartModule(Platform& platform) {
    // The path must fit in what the platform's file calls take. A path that does not fit would
    // name some other file, so the demo then runs without music, as it does without the module.
    const std::size_t capacity = std::min(platform.MaxPathLength(), sizeof baseDir);
    char modulePath[baseDirCapacity];
    const int length =
        std::snprintf(modulePath, capacity, "%s%c%s", baseDir, pathSeparator, moduleFileName);
    if (length < 0 || static_cast<std::size_t>(length) >= capacity) {
        return;
    }
    StartMusic(modulePath, platform.PlayerWindow());
    platform.ReportMusic(modulePath, LastMusicStart());
}

} // namespace

int InitApp(Platform& platform) {
    ClearErrorText();

    if (!platform.LoadPlayer()) {
        // The box says only which file; what the loader said about it goes to stderr, before
        // the box waits for its OK.
        if (PlayerLoadFailure()[0] != '\0') {
            std::fprintf(stderr, "%s\n", PlayerLoadFailure());
            std::fflush(stderr);
        }
        char message[64];
        std::snprintf(message, sizeof message, "Unable to load %s", playerLibraryFileName);
        platform.ShowMessageBox(MessageBoxOwner::none, message);
        return 0;
    }

    BuildPathTables();

    platform.CreateWindows();

    if (const auto failure = platform.InitDisplay()) {
        SetErrorText(failure->message, static_cast<unsigned>(failure->status));
        return 0;
    }

    platform.ShowMainWindow();

    if (!LoadAssets(platform.MainWindow())) {
        SetErrorText("Couldn't load %s", failedAssetName);
        return 0;
    }

    if (!ApplyPalette(platform)) {
        SetErrorText("Couldn't load palette.");
        return 0;
    }

    StartModule(platform);
    return 1;
}

int StartApp(Platform& platform) {
    errorPending = false;
    if (InitApp(platform)) {
        return 1;
    }
    errorPending = true;
    // Before the windows exist there is nothing to destroy and nothing more to show.
    if (platform.MainWindow() != nullptr) {
        platform.SendDestroy();
    }
    return 0;
}

std::optional<int> StartProgram(Platform& platform) {
    if (!platform.ResolveBaseDir(baseDir, sizeof baseDir)) {
        platform.ShowMessageBox(MessageBoxOwner::none, "Invalid path");
        return exitNoPathOrPen;
    }
    if (!platform.CreateLinePen()) {
        platform.ShowMessageBox(MessageBoxOwner::none, "Cannot create pen");
        return exitNoPathOrPen;
    }

    if (!StartApp(platform)) {
        return exitNormal;
    }
    return std::nullopt;
}

int RunProgram(Platform& platform) {
    if (const auto exitCode = StartProgram(platform)) {
        return *exitCode;
    }
    return RunMainLoop(platform);
}
