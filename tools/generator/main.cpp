// vornix-generate FOLDER: writes the demo's generated assets, the bitmaps into FOLDER/resources,
// the program's icon into FOLDER/icons and the music module into FOLDER; `vornix-generate assets`
// remakes the committed files. The output depends on nothing but this program, so those files can
// be checked by regenerating them.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "artwork.h"
#include "module_writer.h"
#include "png_icon_writer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ASSETS-FOLDER\n", argc > 0 ? argv[0] : "vornix-generate");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::filesystem::path resources = folder / "resources";
    const std::filesystem::path icons = folder / "icons";
    std::error_code error;
    std::filesystem::create_directories(resources, error);
    if (!error) {
        std::filesystem::create_directories(icons, error);
    }
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    if (!WriteArtwork(resources) || !WriteIcons(icons) || !WriteModule(folder)) {
        return 1;
    }
    return 0;
}
