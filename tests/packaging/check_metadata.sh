#!/bin/sh
# The Debian package's menu entry, software-centre description and manual pages, as the
# desktop's and AppStream's own validators and man read them.
# Usage: check_metadata.sh PACKAGE.deb ICON-FOLDER (assets/icons)
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$1" "$work"
for entry in "$work"/usr/share/applications/*.desktop; do
    desktop-file-validate "$entry"
    # The menu starts the program it names, which the package holds.
    command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$work/usr/games/$command" ] || { echo "$entry starts $command, not in usr/games"; exit 1; }
done
appstreamcli validate --no-net --explain "$work"/usr/share/metainfo/*.metainfo.xml
# Every program in usr/games has its manual page, which names it.
for program in "$work"/usr/games/*; do
    name=$(basename "$program")
    page="$work/usr/share/man/man6/$name.6.gz"
    man -l "$page" 2>/dev/null | grep -q "^NAME" || { echo "no manual page for $name"; exit 1; }
    zcat "$page" | grep -q "^$name " || { echo "$page does not name $name"; exit 1; }
done
# And every size of the icon the generator draws is in the icon theme.
for icon in "$2"/vornix-*.png; do
    size=$(basename "$icon" .png | sed 's/vornix-//')
    cmp "$icon" "$work/usr/share/icons/hicolor/${size}x$size/apps/vornix.png"
done
echo "menu entry, metainfo, manual pages and icons are valid"
