/*
 * Composes and encodes the whole song in memory before opening the output, so the file is touched
 * only once all its bytes exist.
 */
#include "module_writer.h"

#include <cstdio>
#include <fstream>

#include "demo/demo_facts.h"
#include "module_format.h"
#include "module_song.h"

std::vector<std::uint8_t> BuildVobbelModule() {
    return modfile::EncodeModule(modfile::ComposeVobbel());
}

bool WriteModule(const std::filesystem::path& folder) {
    const std::vector<std::uint8_t> bytes = BuildVobbelModule();
    const std::filesystem::path path = folder / moduleFileName;
    // Binary mode keeps Windows from expanding 0x0A bytes in the module.
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}
