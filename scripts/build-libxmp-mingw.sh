#!/usr/bin/env bash
# Cross-builds a static libxmp for the 32-bit Windows build from Debian's own source package,
# so the win32 plug-in plays with the same library version as the native one.
#
# The result goes to libxmp-mingw in the cache folder that scripts/cache-folder names (by default
# ~/.cache/vornix/libxmp-mingw), where the win32 CMake build finds it by itself. A finished build is reused: nothing is fetched when it
# is there. Only Debian's source package is ever downloaded, through apt.
set -euo pipefail

cache=$("$(dirname "${BASH_SOURCE[0]}")/cache-folder")
prefix="$cache/libxmp-mingw"
host=i686-w64-mingw32

if [ -f "$prefix/lib/libxmp.a" ] && grep -q BUILDING_STATIC "$prefix/lib/pkgconfig/libxmp.pc" 2>/dev/null; then
    echo "libxmp for $host is cached in $prefix"
    exit 0
fi

need_root() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "build-libxmp-mingw: '$*' needs root; run this script as root once" >&2
        exit 1
    fi
    "$@"
}

# apt-get source needs deb-src entries; Debian 12 images usually ship only binary ones. They are
# made from the machine's own binary entries, so the sources come from the archive it already
# uses: deb822 stanzas are copied with their type changed, one-line entries likewise.
deb822_sources() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[ \t]*deb([ \t]|\n|$)/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file"
    done
}

one_line_sources() {
    [ -f /etc/apt/sources.list ] || return 0
    sed -n 's/^deb[ \t]/deb-src /p' /etc/apt/sources.list
}

add_source_entries() {
    local entries
    entries=$(deb822_sources)
    if [ -n "$entries" ]; then
        echo "Adding deb-src entries: /etc/apt/sources.list.d/vornix-deb-src.sources"
        printf '%s\n' "$entries" | need_root tee /etc/apt/sources.list.d/vornix-deb-src.sources >/dev/null
    fi
    entries=$(one_line_sources)
    if [ -n "$entries" ]; then
        echo "Adding deb-src entries: /etc/apt/sources.list.d/vornix-deb-src.list"
        printf '%s\n' "$entries" | need_root tee /etc/apt/sources.list.d/vornix-deb-src.list >/dev/null
    fi
}

if ! apt-get source --print-uris libxmp >/dev/null 2>&1; then
    add_source_entries
    need_root apt-get update
fi

work="$cache/libxmp-src"
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && apt-get -o APT::Sandbox::User=root source --download-only libxmp && dpkg-source -x libxmp_*.dsc tree)

cd "$work/tree"
./configure --host=$host --enable-static --disable-shared --prefix="$prefix" \
    CFLAGS="-O2" >"$work/configure.log"
make -j "$(nproc)" >"$work/make.log"
make install >"$work/install.log"
# xmp.h marks every function dllimport on Windows unless BUILDING_STATIC is defined; this build
# is static only, so its pkg-config file says so to whoever compiles against it.
sed -i 's|^Cflags: .*|& -DBUILDING_STATIC|' "$prefix/lib/pkgconfig/libxmp.pc"
echo "libxmp for $host installed in $prefix"
