// The Windows definition file (plugin/win32/npmod32.def) against the list of exports: the
// cross build links the DLL's export table from the file, so a name missing there, one too
// many, or a decoration that no longer matches its function's arguments would only show on
// Windows.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "plugin/modplug_api.h"

namespace {

// What a __stdcall name is decorated with on 32-bit Windows: four bytes per argument, as every
// argument of the exports is one 32-bit value there.
template <typename Result, typename... Arguments>
constexpr std::size_t ArgumentBytes(Result (*)(Arguments...)) {
    return 4 * sizeof...(Arguments);
}

// "Name = Name@bytes" lines under EXPORTS, as plain name -> decorated name.
std::map<std::string, std::string> DefinitionFileExports(const char* path) {
    std::ifstream file(path);
    std::map<std::string, std::string> exports;
    const std::regex entry(R"(^\s+(\S+)\s*=\s*(\S+)\s*$)");
    bool inExports = false;
    for (std::string line; std::getline(file, line);) {
        std::smatch match;
        if (line.starts_with(';')) {
            continue;
        }
        if (!line.empty() && !std::isspace(static_cast<unsigned char>(line[0]))) {
            inExports = line == "EXPORTS";
        } else if (inExports && std::regex_match(line, match, entry)) {
            exports.emplace(match[1], match[2]);
        } else if (inExports && line.find_first_not_of(" \t") != std::string::npos) {
            exports.emplace(line, "(not a Name = Name@bytes line)");
        }
    }
    return exports;
}

TEST(ExportList, TheWindowsDefinitionFileHasEachExportDecoratedByItsArguments) {
    const std::map<std::string, std::string> listed = DefinitionFileExports(NPMOD32_DEFINITIONS);
    std::map<std::string, std::string> expected;
#define MODPLUG_DECORATED(Name, member)                                                            \
    expected.emplace("ModPlug_" #Name,                                                             \
                     "ModPlug_" #Name "@" + std::to_string(ArgumentBytes(ModPlug_##Name##Fn{})));
    MODPLUG_EXPORTS(MODPLUG_DECORATED)
#undef MODPLUG_DECORATED
    EXPECT_EQ(listed, expected) << NPMOD32_DEFINITIONS;
}

} // namespace
