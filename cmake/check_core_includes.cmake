# Fails when a file of the portable core includes SDL, emscripten or Windows headers. The core is
# display/, assets/, demo/, music/ and app/, less their platform folders.
# Usage: cmake -DSOURCE_DIR=<repo> -P check_core_includes.cmake
file(GLOB_RECURSE core_files
    ${SOURCE_DIR}/display/*.h ${SOURCE_DIR}/display/*.cpp
    ${SOURCE_DIR}/assets/*.h ${SOURCE_DIR}/assets/*.cpp
    ${SOURCE_DIR}/demo/*.h ${SOURCE_DIR}/demo/*.cpp
    ${SOURCE_DIR}/music/*.h ${SOURCE_DIR}/music/*.cpp
    ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/app/*.cpp)
# Platform folders are recognised inside the tree only: the tree itself may sit in a folder
# named after a platform.
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" escaped_source_dir "${SOURCE_DIR}")
list(FILTER core_files EXCLUDE REGEX "^${escaped_source_dir}/(.*/)?(native|win32|web|directdraw)/")

set(offenders "")
foreach(path IN LISTS core_files)
    file(STRINGS ${path} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
        if(line MATCHES "[<\"/](SDL[^>\"]*|emscripten[^>\"]*|windows\\.h|ddraw\\.h|mmsystem\\.h|dlfcn\\.h|unistd\\.h)[>\"]")
            file(RELATIVE_PATH relative ${SOURCE_DIR} ${path})
            list(APPEND offenders "${relative}: ${line}")
        endif()
    endforeach()
endforeach()

list(LENGTH core_files checked)
if(checked EQUAL 0)
    message(FATAL_ERROR "no core files found under ${SOURCE_DIR}")
endif()
if(offenders)
    list(JOIN offenders "\n  " listing)
    message(FATAL_ERROR "platform headers in the portable core:\n  ${listing}")
endif()
message(STATUS "${checked} core files include no platform headers")
