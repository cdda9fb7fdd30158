# Sourced by the scripts that build a library from Debian's own source package for another
# target (scripts/build-libxmp-mingw.sh, scripts/build-web-libraries.sh,
# scripts/build-libxmp-fuzz.sh). Only Debian's source packages are ever downloaded, through apt.
#
# The machine's apt configuration is left as it is: apt is run with a sources list and package
# lists of its own in the cache folder (apt/ there), made from the machine's binary entries, so
# the sources come from the archive the machine already uses. No root is needed for it.

. "$(dirname "${BASH_SOURCE[0]}")/long-step.sh"

apt_folder="$("$(dirname "${BASH_SOURCE[0]}")/cache-folder")/apt"

# apt-get (or, given as the first argument, apt-cache) with the private sources and lists;
# everything else (keys, the installed packages) is the machine's, read only.
private_apt() {
    local tool=apt-get
    if [ "$1" = apt-cache ]; then
        tool=apt-cache
        shift
    fi
    "$tool" -o Dir::Etc::sourcelist="$apt_folder/sources.list" \
        -o Dir::Etc::sourceparts="$apt_folder/sources.list.d" \
        -o Dir::State::Lists="$apt_folder/lists" -o Dir::Cache="$apt_folder/cache" \
        -o APT::Sandbox::User="$(id -un)" "$@"
}

# deb-src entries for the machine's deb entries: deb822 stanzas copied with their type changed,
# one-line entries likewise.
deb822_sources() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[ \t]*deb([ \t]|\n|$)/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file"
    done
}

one_line_sources() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -n 's/^deb[ \t]/deb-src /p' "$file"
    done
}

# Writes the private sources and reads the archive's source package lists into them.
read_source_lists() {
    rm -rf "$apt_folder"
    mkdir -p "$apt_folder/sources.list.d" "$apt_folder/lists/partial" \
        "$apt_folder/cache/archives/partial"
    deb822_sources >"$apt_folder/sources.list.d/deb-src.sources"
    one_line_sources >"$apt_folder/sources.list"
    if [ ! -s "$apt_folder/sources.list.d/deb-src.sources" ] && [ ! -s "$apt_folder/sources.list" ]; then
        echo "no deb entries in /etc/apt to make deb-src entries from" >&2
        return 1
    fi
    private_apt update
}

# Downloads PACKAGE's source package into the current folder and unpacks it (Debian's patches
# applied) into ./tree.
download_and_unpack() {
    private_apt source --download-only "$1" && dpkg-source -x ./*.dsc tree
}

# fetch_debian_source PACKAGE FOLDER: PACKAGE's source package in a fresh FOLDER, unpacked into
# FOLDER/tree. The package lists are read the first time and again when they no longer name a
# source the archive has.
fetch_debian_source() {
    local package=$1 work=$2
    rm -rf "$work"
    mkdir -p "$work"
    if ! private_apt source --print-uris "$package" >/dev/null 2>&1; then
        run_step "$apt_folder.log" "Reading Debian's source package lists into $apt_folder" \
            read_source_lists
    fi
    if ! (cd "$work" && run_step "$work/fetch.log" "Fetching and unpacking $package's source" \
        download_and_unpack "$package") 2>/dev/null; then
        # Lists older than the archive name files it no longer has: read them again, once.
        rm -rf "$work"
        mkdir -p "$work"
        run_step "$apt_folder.log" "Reading Debian's source package lists into $apt_folder again" \
            read_source_lists
        (cd "$work" && run_step "$work/fetch.log" "Fetching and unpacking $package's source" \
            download_and_unpack "$package")
    fi
}

# installed_source_version BINARY: the version of the source package that the machine's BINARY
# package was built from; empty when BINARY is not installed.
installed_source_version() { dpkg-query -W -f='${source:Version}\n' "$1" 2>/dev/null | head -n 1; }

# fetch_installed_debian_source BINARY PACKAGE FOLDER: as fetch_debian_source, at the version of
# PACKAGE that the machine's BINARY package was built from, so that both builds run the same
# code. Where the archive no longer serves that version (a security archive keeps the newest
# sources only), the newest version it serves of the same upstream release; unpinned when BINARY
# is not installed.
fetch_installed_debian_source() {
    local binary=$1 package=$2 work=$3 installed version start=$SECONDS
    installed=$(installed_source_version "$binary")
    if [ -z "$installed" ]; then
        fetch_debian_source "$package" "$work"
        return
    fi
    if ! private_apt source --print-uris "$package" >/dev/null 2>&1; then
        run_step "$apt_folder.log" "Reading Debian's source package lists into $apt_folder" \
            read_source_lists
    fi
    rm -rf "$work"
    mkdir -p "$work"
    echo "Fetching and unpacking $package's source, $installed or the newest of" \
        "${installed%-*} served (output in $work/fetch.log)"
    for version in "$installed" $(private_apt apt-cache showsrc "$package" 2>/dev/null |
        sed -n "s/^Version: //p" | grep -F -- "${installed%-*}-" | grep -vxF -- "$installed" |
        sort -V -r -u); do
        rm -rf "$work/tree" "$work/"*.dsc "$work/"*.tar.*
        if (cd "$work" && download_and_unpack "$package=$version") >>"$work/fetch.log" 2>&1 \
            </dev/null; then
            echo "Fetching and unpacking $package's source: $version, done in" \
                "$(elapsed_since "$start")"
            return 0
        fi
    done
    {
        echo "The archive serves no source of $package ${installed%-*}; the end of $work/fetch.log:"
        tail -n 25 "$work/fetch.log" | sed 's/^/    /'
    } >&2
    return 1
}
