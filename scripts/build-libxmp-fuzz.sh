#!/usr/bin/env bash
# Builds a static libxmp instrumented for the fuzz preset (clang, libFuzzer's coverage,
# AddressSanitizer and UndefinedBehaviorSanitizer) from Debian's own source package, so that
# the module fuzz target sees, and is guided by, libxmp's loaders and not only the player
# around them. Debian's shared libxmp has neither the coverage nor the sanitizer checks.
#
# The result goes to libxmp-fuzz in the cache folder (scripts/cache-folder), where the fuzz
# preset finds it; a finished build is reused. Only Debian's source package is ever downloaded,
# through apt (scripts/debian-source.sh). Installs missing Debian packages first (as root;
# otherwise prints the apt-get line).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache=$("$here/cache-folder")
prefix="$cache/libxmp-fuzz"

if [ -f "$prefix/lib/libxmp.a" ]; then
    echo "instrumented libxmp is cached in $prefix"
    exit 0
fi

"$here/setup" fuzz
. "$here/debian-source.sh"

work="$cache/libxmp-fuzz-src"
fetch_debian_source libxmp "$work"

# libxmp is not this project's code, and UBSan's checks stop at things it does on purpose
# everywhere before a run gets anywhere: negative samples shifted left, its lists' null-pointer
# offsetof, a neighbouring field read (an instrument's key map at key -1), doubles out of an
# int's range converted in its mixer (what x86 makes of them, INT_MIN, it then copes with). So
# it is checked for memory errors (AddressSanitizer) and division by zero. The modules that
# stopped a run at any of those checks are kept in fuzz/corpus/module and replayed by the tests.
flags="-O1 -g -fsanitize=fuzzer-no-link,address,integer-divide-by-zero"
flags="$flags -fno-sanitize-recover=all -fno-omit-frame-pointer"
cd "$work/tree"
run_step "$work/configure.log" "Configuring the instrumented libxmp" \
    ./configure --enable-static --disable-shared --prefix="$prefix" \
    CC=clang CFLAGS="$flags" LDFLAGS="-fsanitize=address,undefined"
run_step "$work/make.log" "Building the instrumented libxmp" make -j "${VORNIX_JOBS:-$(nproc)}"
run_step "$work/install.log" "Installing it into $prefix" make install
echo "instrumented libxmp installed in $prefix"
