#!/usr/bin/env bash
# Builds the web build's libraries (WebAssembly, with Debian's emscripten) from Debian's own
# source packages, so the page uses the same library versions as the native build: SDL2 and
# libxmp for the program, and zlib and libpng for the screenshot encoder that the page fetches
# on the first F12. Emscripten's own ports would be downloaded from elsewhere; this is the
# offline way.
#
# The results go to web/ (SDL2, libxmp) and web-png/ (zlib, libpng) in the cache folder that
# scripts/cache-folder names (by default ~/.cache/vornix), where the web CMake build
# (cmake/emscripten-web.cmake) finds them. A finished build is reused: nothing is fetched when it
# is there. Changing how a part is built below changes its recipe line, and that part alone is
# built again. Installs missing Debian packages first (as root; otherwise prints the apt-get
# line).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache=$("$here/cache-folder")
. "$here/debian-source.sh"
jobs=${VORNIX_JOBS:-$(nproc)}
jobs=$((jobs > 6 ? 6 : jobs))

# SDL's subsystems that a demo in a page never uses are left out (smaller download); threads are
# off because the page runs without SharedArrayBuffer, so SDL's audio runs on the main thread.
sdl_options=(-DCMAKE_BUILD_TYPE=MinSizeRel -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
    -DSDL_THREADS=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF
    -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_FILESYSTEM=OFF)
xmp_options=(--host=wasm32-unknown-emscripten --enable-static --disable-shared)
xmp_cflags="-Os"
# zlib and libpng as static libraries (libpng's tools and tests are not built).
zlib_options=(--static)
png_options=(--host=wasm32-unknown-emscripten --enable-static --disable-shared)
png_cflags="-Os" # for both

# What a part's cache was built with: the emscripten that builds it and the options above.
emscripten_version() { emcc -dumpversion 2>/dev/null || echo none; }
program_recipe() {
    echo "emscripten $(emscripten_version); sdl2 ${sdl_options[*]}; libxmp ${xmp_options[*]} CFLAGS=$xmp_cflags"
}
# zlib and libpng at the machine's own versions, whose bytes the native capture tool writes: the
# screenshot encoder must write the same ones.
png_recipe() {
    echo "emscripten $(emscripten_version); zlib $(installed_source_version zlib1g) ${zlib_options[*]}; libpng $(installed_source_version libpng16-16) ${png_options[*]} CFLAGS=$png_cflags"
}
# cached PREFIX RECIPE: whether PREFIX holds a build made with RECIPE.
cached() { [ -f "$1/recipe" ] && [ "$(cat "$1/recipe")" = "$2" ]; }

program_prefix="$cache/web"
png_prefix="$cache/web-png"
if cached "$program_prefix" "$(program_recipe)" && cached "$png_prefix" "$(png_recipe)"; then
    echo "The web libraries are cached in $program_prefix and $png_prefix"
    exit 0
fi

"$here/setup" web
command -v emcmake >/dev/null || { echo "build-web-libraries: emscripten is missing (scripts/setup web)" >&2; exit 1; }

# emcc's optimised links run node scripts that need Debian's node modules (acorn).
export NODE_PATH=/usr/share/nodejs

build_program_libraries() {
    local prefix=$program_prefix
    rm -rf "$prefix"
    local sdl_work="$cache/sdl2-web-src"
    fetch_debian_source libsdl2 "$sdl_work"
    run_step "$sdl_work/configure.log" "Configuring SDL2 for the web (about four minutes)" \
        emcmake cmake -S "$sdl_work/tree" -B "$sdl_work/build" -DCMAKE_INSTALL_PREFIX="$prefix" \
        "${sdl_options[@]}"
    run_step "$sdl_work/make.log" "Building SDL2 for the web" \
        cmake --build "$sdl_work/build" -j "$jobs"
    run_step "$sdl_work/install.log" "Installing SDL2 into $prefix" cmake --install "$sdl_work/build"

    local xmp_work="$cache/libxmp-web-src"
    fetch_debian_source libxmp "$xmp_work"
    cd "$xmp_work/tree"
    run_step "$xmp_work/configure.log" "Configuring libxmp for the web" \
        emconfigure ./configure "${xmp_options[@]}" --prefix="$prefix" CFLAGS="$xmp_cflags"
    run_step "$xmp_work/make.log" "Building libxmp for the web" emmake make -j "$jobs"
    run_step "$xmp_work/install.log" "Installing libxmp into $prefix" make install

    program_recipe >"$prefix/recipe"
    echo "SDL2 and libxmp for the web installed in $prefix"
}

build_png_libraries() {
    local prefix=$png_prefix
    rm -rf "$prefix"
    local zlib_work="$cache/zlib-web-src"
    fetch_installed_debian_source zlib1g zlib "$zlib_work"
    cd "$zlib_work/tree"
    run_step "$zlib_work/configure.log" "Configuring zlib for the web" \
        env CFLAGS="$png_cflags" emconfigure ./configure "${zlib_options[@]}" --prefix="$prefix"
    run_step "$zlib_work/make.log" "Building zlib for the web" emmake make -j "$jobs" libz.a
    run_step "$zlib_work/install.log" "Installing zlib into $prefix" make install

    local png_work="$cache/libpng-web-src"
    fetch_installed_debian_source libpng16-16 libpng1.6 "$png_work"
    cd "$png_work/tree"
    run_step "$png_work/configure.log" "Configuring libpng for the web" \
        emconfigure ./configure "${png_options[@]}" --prefix="$prefix" CFLAGS="$png_cflags" \
        CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib"
    run_step "$png_work/make.log" "Building libpng for the web" emmake make -j "$jobs" libpng16.la
    run_step "$png_work/install.log" "Installing libpng into $prefix" \
        make install-libLTLIBRARIES install-pkgincludeHEADERS install-nodist_pkgincludeHEADERS \
        install-header-links install-library-links
    png_recipe >"$prefix/recipe"
    echo "zlib and libpng for the web installed in $prefix"
}

cached "$program_prefix" "$(program_recipe)" || build_program_libraries
cached "$png_prefix" "$(png_recipe)" || build_png_libraries
