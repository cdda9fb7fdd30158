#!/bin/sh
# Starts the Vornix demo from the folder of its private files, wherever it is started from: the
# program loads its plug-in from its own folder and plays the music module from the working
# folder, and both are there (the module as a link to the package's data).
folder="$(dirname "$(readlink -f "$0")")/../lib/games/vornix"
cd "$folder" || exit 255
exec ./vornix "$@"
