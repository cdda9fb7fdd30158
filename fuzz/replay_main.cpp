// Runs a fuzz target once over every file it is given, directly or inside a folder given, in
// name order: how the compilers without libFuzzer (and the ordinary test run) replay a corpus.
// Exit status 0 when every input went through; a fault in the target ends the process as it
// would end libFuzzer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> InputsUnder(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> inputs;
    if (!std::filesystem::is_directory(path)) {
        inputs.push_back(path);
        return inputs;
    }
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (entry.is_regular_file()) {
            inputs.push_back(entry.path());
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

} // namespace

int main(int argc, char** argv) {
    std::size_t replayed = 0;
    for (int argument = 1; argument < argc; ++argument) {
        if (argv[argument][0] == '-') {
            continue; // libFuzzer's own flags, accepted so that both take one command line
        }
        std::error_code error;
        if (!std::filesystem::exists(argv[argument], error)) {
            std::fprintf(stderr, "replay: no such input '%s'\n", argv[argument]);
            return 2;
        }
        for (const auto& path : InputsUnder(argv[argument])) {
            std::ifstream file(path, std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
            if (!file.eof() && file.fail()) {
                std::fprintf(stderr, "replay: cannot read '%s'\n", path.c_str());
                return 2;
            }
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   bytes.size());
            ++replayed;
        }
    }
    std::printf("replayed %zu inputs\n", replayed);
    return replayed == 0 ? 2 : 0;
}
