#include "app/native/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "display/palette_png.h"

namespace {

// The highest number tried: the first free name is looked for each time, and a folder is not
// expected to hold this many shots.
constexpr int lastNumber = 999999;

std::string NumberedName(const std::string& folder, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "vornix-%04d.png", number);
    return folder + "/" + name;
}

} // namespace

ScreenshotResult SaveScreenshot(const std::string& folder, const IndexedSurface& frame,
                                const Palette& palette) {
    for (int number = 1; number <= lastNumber; ++number) {
        const std::string path = NumberedName(folder, number);
        // O_EXCL: the name is ours only if this call made the file.
        const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno == EEXIST) {
            continue;
        }
        if (descriptor < 0) {
            return {{}, "cannot create " + path + ": " + std::strerror(errno)};
        }
        std::FILE* stream = fdopen(descriptor, "wb");
        if (stream == nullptr) {
            close(descriptor);
            unlink(path.c_str());
            return {{}, "cannot write " + path + ": " + std::strerror(errno)};
        }
        std::string problem =
            WritePalettePng(stream, frame.pixels, frame.width, frame.height, frame.pitch, palette);
        if (std::fclose(stream) != 0 && problem.empty()) {
            problem = std::strerror(errno);
        }
        if (!problem.empty()) {
            unlink(path.c_str());
            return {{}, "cannot write " + path + ": " + problem};
        }
        return {path, {}};
    }
    return {{}, "every name up to " + NumberedName(folder, lastNumber) + " is taken"};
}
