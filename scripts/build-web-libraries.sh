#!/usr/bin/env bash
# Builds SDL2 and libxmp for the web build (WebAssembly, with Debian's emscripten) from Debian's
# own source packages, so the page uses the same library versions as the native build.
# Emscripten's own SDL2 port would be downloaded from elsewhere; this is the offline way.
#
# The result goes to web/ in the cache folder that scripts/cache-folder names (by default
# ~/.cache/vornix/web), where the web CMake build (cmake/emscripten-web.cmake) finds it. A finished build is reused: nothing is fetched
# when it is there. Changing how the libraries are built below changes the recipe line, and a
# cache made with another recipe is built again. Installs missing Debian packages first (as root;
# otherwise prints the apt-get line).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache=$("$here/cache-folder")
prefix="$cache/web"
jobs=${VORNIX_JOBS:-$(nproc)}
jobs=$((jobs > 6 ? 6 : jobs))

# SDL's subsystems that a demo in a page never uses are left out (smaller download); threads are
# off because the page runs without SharedArrayBuffer, so SDL's audio runs on the main thread.
sdl_options=(-DCMAKE_BUILD_TYPE=MinSizeRel -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
    -DSDL_THREADS=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF
    -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_FILESYSTEM=OFF)
xmp_options=(--host=wasm32-unknown-emscripten --enable-static --disable-shared)
xmp_cflags="-Os"
# What the cache was built with: the emscripten that builds it and the options above.
recipe() {
    echo "emscripten $(emcc -dumpversion 2>/dev/null || echo none); sdl2 ${sdl_options[*]}; libxmp ${xmp_options[*]} CFLAGS=$xmp_cflags"
}

if [ -f "$prefix/recipe" ] && [ "$(cat "$prefix/recipe")" = "$(recipe)" ]; then
    echo "SDL2 and libxmp for the web are cached in $prefix"
    exit 0
fi

"$here/setup" web
command -v emcmake >/dev/null || { echo "build-web-libraries: emscripten is missing (scripts/setup web)" >&2; exit 1; }

. "$here/debian-source.sh"

rm -rf "$prefix"
# emcc's optimised links run node scripts that need Debian's node modules (acorn).
export NODE_PATH=/usr/share/nodejs

sdl_work="$cache/sdl2-web-src"
fetch_debian_source libsdl2 "$sdl_work"
run_step "$sdl_work/configure.log" "Configuring SDL2 for the web (about four minutes)" \
    emcmake cmake -S "$sdl_work/tree" -B "$sdl_work/build" -DCMAKE_INSTALL_PREFIX="$prefix" \
    "${sdl_options[@]}"
run_step "$sdl_work/make.log" "Building SDL2 for the web" \
    cmake --build "$sdl_work/build" -j "$jobs"
run_step "$sdl_work/install.log" "Installing SDL2 into $prefix" cmake --install "$sdl_work/build"

xmp_work="$cache/libxmp-web-src"
fetch_debian_source libxmp "$xmp_work"
cd "$xmp_work/tree"
run_step "$xmp_work/configure.log" "Configuring libxmp for the web" \
    emconfigure ./configure "${xmp_options[@]}" --prefix="$prefix" CFLAGS="$xmp_cflags"
run_step "$xmp_work/make.log" "Building libxmp for the web" emmake make -j "$jobs"
run_step "$xmp_work/install.log" "Installing libxmp into $prefix" make install

recipe >"$prefix/recipe"
echo "SDL2 and libxmp for the web installed in $prefix"
