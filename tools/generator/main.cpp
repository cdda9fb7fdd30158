// vornix-generate FOLDER: writes the demo's generated assets into FOLDER. The output depends on
// nothing but this program, so the committed files can be checked by regenerating them.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "artwork.h"
#include "module_writer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argc > 0 ? argv[0] : "vornix-generate");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    if (!WriteArtwork(folder) || !WriteModule(folder)) {
        return 1;
    }
    return 0;
}
