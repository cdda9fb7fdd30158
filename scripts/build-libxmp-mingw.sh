#!/usr/bin/env bash
# Cross-builds a static libxmp for the 32-bit Windows build from Debian's own source package,
# so the win32 plug-in plays with the same library version as the native one.
#
# The result goes to libxmp-mingw in the cache folder that scripts/cache-folder names (by default
# ~/.cache/vornix/libxmp-mingw), where the win32 CMake build finds it by itself. A finished build
# is reused: nothing is fetched when it is there. Only Debian's source package is ever
# downloaded, through apt (scripts/debian-source.sh). Installs missing Debian packages first (as
# root; otherwise prints the apt-get line).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache=$("$here/cache-folder")
prefix="$cache/libxmp-mingw"
host=i686-w64-mingw32

if [ -f "$prefix/lib/libxmp.a" ] && grep -q BUILDING_STATIC "$prefix/lib/pkgconfig/libxmp.pc" 2>/dev/null; then
    echo "libxmp for $host is cached in $prefix"
    exit 0
fi

"$here/setup" win32
. "$here/debian-source.sh"

work="$cache/libxmp-src"
fetch_debian_source libxmp "$work"

cd "$work/tree"
run_step "$work/configure.log" "Configuring libxmp for $host" \
    ./configure --host=$host --enable-static --disable-shared --prefix="$prefix" CFLAGS="-O2"
run_step "$work/make.log" "Building libxmp for $host" make -j "${VORNIX_JOBS:-$(nproc)}"
run_step "$work/install.log" "Installing libxmp into $prefix" make install
# xmp.h marks every function dllimport on Windows unless BUILDING_STATIC is defined; this build
# is static only, so its pkg-config file says so to whoever compiles against it.
sed -i 's|^Cflags: .*|& -DBUILDING_STATIC|' "$prefix/lib/pkgconfig/libxmp.pc"
echo "libxmp for $host installed in $prefix"
