# Cross-compiles the 32-bit Windows program with Debian's mingw-w64 (i686). The posix thread
# model gives the C++ thread library; everything is linked statically so the program, the
# plug-in and the test programs need no run-time DLLs beside the system's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(mingw_triple i686-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# libxmp comes from scripts/build-libxmp-mingw.sh, which builds Debian's source package for this
# target into the cache folder that scripts/cache-folder names; configure runs it when the cache
# has none. pkg-config looks there and in the mingw tree only, never at the host's libraries.
include(${CMAKE_CURRENT_LIST_DIR}/cache_folder.cmake)
if(NOT LIBXMP_MINGW_ROOT)
    vornix_cache_folder(vornix_cache)
    set(LIBXMP_MINGW_ROOT "${vornix_cache}/libxmp-mingw")
    if(NOT EXISTS "${LIBXMP_MINGW_ROOT}/lib/pkgconfig/libxmp.pc")
        vornix_build_missing(build-libxmp-mingw.sh)
    endif()
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${LIBXMP_MINGW_ROOT}/lib/pkgconfig:/usr/${mingw_triple}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
list(APPEND CMAKE_FIND_ROOT_PATH ${LIBXMP_MINGW_ROOT})
if(NOT EXISTS "${LIBXMP_MINGW_ROOT}/lib/pkgconfig/libxmp.pc")
    message(FATAL_ERROR "No libxmp for ${mingw_triple} in ${LIBXMP_MINGW_ROOT}")
endif()

# Test programs and the program itself run under Wine, in a virtual desktop of their own.
cmake_path(SET wine_runner NORMALIZE ${CMAKE_CURRENT_LIST_DIR}/../tests/wine/runner.py)
set(CMAKE_CROSSCOMPILING_EMULATOR ${wine_runner} --state ${CMAKE_BINARY_DIR}/wine)
