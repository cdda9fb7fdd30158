# Sourced by the scripts that build a library from Debian's own source package for another
# target (scripts/build-libxmp-mingw.sh, scripts/build-web-libraries.sh). Only Debian's source
# packages are ever downloaded, through apt.

need_root() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "$(basename "$0"): '$*' needs root; run this script as root once" >&2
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

# fetch_debian_source PACKAGE FOLDER: downloads PACKAGE's source package into a fresh FOLDER and
# unpacks it (Debian's patches applied) into FOLDER/tree.
fetch_debian_source() {
    local package=$1 work=$2
    if ! apt-get source --print-uris "$package" >/dev/null 2>&1; then
        add_source_entries
        need_root apt-get update
    fi
    rm -rf "$work"
    mkdir -p "$work"
    (cd "$work" && apt-get -o APT::Sandbox::User=root source --download-only "$package" &&
        dpkg-source -x ./*.dsc tree)
}
