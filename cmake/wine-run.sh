#!/usr/bin/env bash
# Runs one Windows program under Wine, in a virtual desktop on an X server of its own, and
# returns the program's exit code.
#   wine-run.sh --state DIR program.exe [arguments...]
#
# DIR holds the Wine prefix (made once with wineboot and reused) and a lock that lets one
# program run at a time: they share the prefix's wineserver and its display mode. The desktop
# is set in the prefix's registry, so a plain `wine program.exe` gets it and its exit code
# stays the program's (wine explorer /desktop would return explorer's). DirectDraw can only
# switch to 320x200x8 inside such a desktop.
#
# A wineserver keeps the pipes it inherits open until it ends, so the server is started on its
# own and the program's output goes to files, which are printed once the program has ended.
#
# VORNIX_WINE_DESKTOP (default 640x480) sets the desktop size; "none" runs the program without
# a virtual desktop, where DirectDraw cannot change the mode.
set -uo pipefail

if [ "${1:-}" != "--state" ] || [ $# -lt 3 ]; then
    echo "usage: wine-run.sh --state DIR program.exe [arguments...]" >&2
    exit 2
fi
state=$2
shift 2
mkdir -p "$state"
state=$(cd "$state" && pwd)

export WINEPREFIX="$state/prefix"
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installers, no desktop menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
desktop=${VORNIX_WINE_DESKTOP:-640x480}

exec 9>"$state/lock"
flock -x 9

run_dir=$(mktemp -d "$state/run.XXXXXX")
xvfb_pid=""
finish() {
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$run_dir"
}
trap finish EXIT
# A timeout's signal, or the reader of our output going away, still ends this run's wineserver
# and X server.
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP
trap 'exit 141' PIPE

# Xvfb picks a free display number itself and writes it to the given descriptor.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$run_dir/xvfb.log" 2>&1 \
    3>"$run_dir/display" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$run_dir/display" ] && break
    sleep 0.05
done
if [ ! -s "$run_dir/display" ]; then
    echo "wine-run: Xvfb did not start" >&2
    cat "$run_dir/xvfb.log" >&2
    exit 125
fi
export DISPLAY=":$(head -n1 "$run_dir/display")"

if [ ! -f "$WINEPREFIX/.vornix-ready" ]; then
    rm -rf "$WINEPREFIX"
    wineboot -i >"$state/wineboot.log" 2>&1 </dev/null
    wineserver -w
    rm -f "$state/desktop"
    touch "$WINEPREFIX/.vornix-ready"
fi
# The registry is only touched when the desktop asked for differs from the last run's.
if [ "$(cat "$state/desktop" 2>/dev/null)" != "$desktop" ]; then
    if [ "$desktop" = none ]; then
        wine reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f \
            >>"$state/wineboot.log" 2>&1 </dev/null
    else
        wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f \
            >>"$state/wineboot.log" 2>&1 </dev/null
        wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$desktop" /f \
            >>"$state/wineboot.log" 2>&1 </dev/null
    fi
    wineserver -w
    echo "$desktop" >"$state/desktop"
fi

# The server of this run, started without our stdout and stderr.
wineserver -p </dev/null >/dev/null 2>&1

wine "$@" </dev/null >"$run_dir/stdout" 2>"$run_dir/stderr"
status=$?
cat "$run_dir/stdout"
cat "$run_dir/stderr" >&2
exit $status
