#!/usr/bin/env bash
# Builds a static libxmp instrumented for the fuzz preset (clang, libFuzzer's coverage,
# AddressSanitizer and UndefinedBehaviorSanitizer) from Debian's own source package, so that
# the module fuzz target sees, and is guided by, libxmp's loaders and not only the player
# around them. Debian's shared libxmp has neither the coverage nor the sanitizer checks.
#
# The result goes to libxmp-fuzz in the cache folder (scripts/cache-folder), where the fuzz
# preset finds it; a finished build is reused. The source package is the one
# build-libxmp-mingw.sh fetches (through apt) into the same cache, fetched by it when missing.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache=$("$here/cache-folder")
prefix="$cache/libxmp-fuzz"

if [ -f "$prefix/lib/libxmp.a" ]; then
    echo "instrumented libxmp is cached in $prefix"
    exit 0
fi

if ! ls "$cache"/libxmp-src/libxmp_*.dsc >/dev/null 2>&1; then
    "$here/build-libxmp-mingw.sh"
fi

work="$cache/libxmp-fuzz-src"
rm -rf "$work"
mkdir -p "$work"
dpkg-source -x "$(ls "$cache"/libxmp-src/libxmp_*.dsc | head -n 1)" "$work/tree" >/dev/null

# libxmp is not this project's code, and UBSan's pedantic checks stop at idioms it uses on
# purpose everywhere (negative samples shifted left, its lists' null-pointer offsetof, reads of
# a neighbouring field such as an instrument's key map at key -1) before a run gets anywhere.
# So it is checked for memory errors (AddressSanitizer) and for the two undefined behaviours
# whose results become faults: a float out of an int's range (an infinite frame time gave a
# negative buffer length and a hang) and division by zero.
flags="-O1 -g -fsanitize=fuzzer-no-link,address,float-cast-overflow,integer-divide-by-zero"
flags="$flags -fno-sanitize-recover=all -fno-omit-frame-pointer"
cd "$work/tree"
./configure --enable-static --disable-shared --prefix="$prefix" \
    CC=clang CFLAGS="$flags" LDFLAGS="-fsanitize=address,undefined" >"$work/configure.log"
make -j "${VORNIX_JOBS:-$(nproc)}" >"$work/make.log"
make install >"$work/install.log"
echo "instrumented libxmp installed in $prefix"
