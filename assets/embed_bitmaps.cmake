# Turns bitmap files into one C++ source that carries each of them as Windows carries an
# RT_BITMAP resource: the file without its 14-byte BITMAPFILEHEADER.
# Usage: cmake -DOUTPUT=<file.cpp> "-DENTRIES=108=<path>|105=<path>|..." -P embed_bitmaps.cmake
if(NOT OUTPUT OR NOT ENTRIES)
    message(FATAL_ERROR "embed_bitmaps.cmake needs OUTPUT and ENTRIES")
endif()

string(REPLACE "|" ";" ENTRIES "${ENTRIES}")
set(arrays "")
set(rows "")
foreach(entry IN LISTS ENTRIES)
    string(FIND "${entry}" "=" split)
    string(SUBSTRING "${entry}" 0 ${split} number)
    math(EXPR pathStart "${split} + 1")
    string(SUBSTRING "${entry}" ${pathStart} -1 path)

    file(READ "${path}" hex HEX)
    string(LENGTH "${hex}" hexLength)
    # A file header and at least the size field of an info header.
    if(hexLength LESS 36)
        message(FATAL_ERROR "${path} is too short to be a bitmap file")
    endif()
    string(SUBSTRING "${hex}" 0 4 magic)
    if(NOT magic STREQUAL "424d")
        message(FATAL_ERROR "${path} does not start with BM")
    endif()
    string(SUBSTRING "${hex}" 28 -1 dib)
    # 16 bytes per source line keeps the generated file readable in a debugger.
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${dib}")
    string(REPEAT "0x..," 16 sixteen)
    string(REGEX REPLACE "(${sixteen})" "\\1\n    " bytes "${bytes}")
    get_filename_component(name "${path}" NAME)
    string(APPEND arrays "// ${name}\nconstexpr std::uint8_t bitmap${number}[] = {\n    ${bytes}\n};\n\n")
    string(APPEND rows "    {${number}, bitmap${number}},\n")
endforeach()

set(source "// Generated at build time by assets/embed_bitmaps.cmake from assets/resources/.\n")
string(APPEND source "#include <cstdint>\n\n#include \"assets/resources.h\"\n\nnamespace {\n\n")
string(APPEND source "${arrays}")
string(APPEND source "constexpr BitmapResource embedded[] = {\n${rows}};\n\n} // namespace\n\n")
string(APPEND source "std::span<const BitmapResource> EmbeddedBitmapResources() { return embedded; }\n")

file(WRITE "${OUTPUT}" "${source}")
