# Builds the web page with Debian's emscripten: its own toolchain file, plus the SDL2 and libxmp
# that scripts/build-web-libraries.sh builds from Debian's source packages into a cache folder.
# CMake looks for libraries there and in emscripten's sysroot only, never at the host's.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Configure runs the script when the cache has none.
include(${CMAKE_CURRENT_LIST_DIR}/cache_folder.cmake)
# VORNIX_WEB_ROOT holds SDL2 and libxmp, VORNIX_WEB_PNG_ROOT zlib and libpng (the screenshot
# encoder's).
if(NOT VORNIX_WEB_ROOT OR NOT VORNIX_WEB_PNG_ROOT)
    vornix_cache_folder(vornix_cache)
    if(NOT VORNIX_WEB_ROOT)
        set(VORNIX_WEB_ROOT "${vornix_cache}/web")
    endif()
    if(NOT VORNIX_WEB_PNG_ROOT)
        set(VORNIX_WEB_PNG_ROOT "${vornix_cache}/web-png")
    endif()
    if(NOT EXISTS "${VORNIX_WEB_ROOT}/recipe" OR NOT EXISTS "${VORNIX_WEB_PNG_ROOT}/recipe")
        vornix_build_missing(build-web-libraries.sh)
    endif()
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${VORNIX_WEB_ROOT}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
list(PREPEND CMAKE_FIND_ROOT_PATH ${VORNIX_WEB_ROOT} ${VORNIX_WEB_PNG_ROOT})
# emscripten's sysroot has a config of its own for its SDL2 port, which would download SDL.
set(SDL2_DIR "${VORNIX_WEB_ROOT}/lib/cmake/SDL2" CACHE PATH "SDL2 built for the web" FORCE)
if(NOT EXISTS "${VORNIX_WEB_ROOT}/recipe")
    message(FATAL_ERROR "No SDL2 and libxmp for the web in ${VORNIX_WEB_ROOT}")
endif()
if(NOT EXISTS "${VORNIX_WEB_PNG_ROOT}/recipe")
    message(FATAL_ERROR "No zlib and libpng for the web in ${VORNIX_WEB_PNG_ROOT}")
endif()

# emcc's optimised links run node scripts that need Debian's node modules (acorn); the
# machine's node may not search them by itself.
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# Test programs run under node. Node 20's own fetch makes emscripten's loader take the wrong
# path for local files.
find_program(VORNIX_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VORNIX_NODE} --no-experimental-fetch)
