#!/usr/bin/env bash
# Runs Windows programs under Wine, in a virtual desktop, and returns the program's exit code.
#   wine-run.sh --state DIR program.exe [arguments...]   run one program
#   wine-run.sh --state DIR --start-session SLOTS KEEPER  start SLOTS shared places to run in
#   wine-run.sh --state DIR --stop-session                end them
#
# A place to run is an X server (Xvfb), a Wine prefix, its wineserver and its virtual desktop.
# Making one costs about two seconds, most of a short test, so the test suite starts a few once
# (a ctest fixture) and each program takes a free one for the time it runs: it has the display,
# the desktop and the sound device to itself, as with a place of its own. The desktop stays
# open between programs, held by KEEPER (tests/cmake/desktop_keeper.cpp): otherwise Wine would
# close it a second after each program and open it again for the next. After each program the
# place is checked: if any process of it other than Wine's own still runs, or the desktop is
# not at its size, the server ends and the next program gets a new one. Without a session (or
# for a desktop other than the session's) a program gets a place of its own that ends with it.
#
# DIR holds the prefixes: one made once with wineboot and reused, and hard-linked copies of it
# for the session's places and for other desktops. The desktop is set in the prefix's registry, so a plain `wine program.exe` gets it
# and its exit code stays the program's (wine explorer /desktop would return explorer's).
# DirectDraw can only switch to 320x200x8 inside such a desktop.
#
# A wineserver keeps the pipes it inherits open until it ends, so servers are started on their
# own and the program's output goes to files, which are printed once the program has ended.
#
# VORNIX_WINE_PLACE (1 to SLOTS) runs the program in that place of the session, once it is free.
# VORNIX_WINE_DESKTOP (default 640x480) sets the desktop size; "none" runs the program without
# a virtual desktop, where DirectDraw cannot change the mode. The program finds a folder of its
# run's own in VORNIX_RUN_DIR (a Unix path), removed when it ends.
set -uo pipefail

usage() {
    echo "usage: wine-run.sh --state DIR program.exe [arguments...]" >&2
    echo "       wine-run.sh --state DIR --start-session SLOTS KEEPER | --stop-session" >&2
    exit 2
}

if [ "${1:-}" != "--state" ] || [ $# -lt 3 ]; then
    usage
fi
state=$2
shift 2
mkdir -p "$state"
state=$(cd "$state" && pwd)

export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installers, no desktop menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
desktop=${VORNIX_WINE_DESKTOP:-640x480}
session_desktop=640x480
base_prefix="$state/prefix"
session="$state/session"

# Starts an X server for $1 (a folder): its display number goes to $1/display, its pid to
# $1/xvfb.pid. Xvfb picks a free display number itself and writes it to the given descriptor.
start_xvfb() {
    local place=$1
    rm -f "$place/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$place/xvfb.log" 2>&1 \
        3>"$place/display" </dev/null 7>&- 8>&- 9>&- &
    echo $! >"$place/xvfb.pid"
    for _ in $(seq 100); do
        [ -s "$place/display" ] && return 0
        sleep 0.05
    done
    echo "wine-run: Xvfb did not start" >&2
    cat "$place/xvfb.log" >&2
    return 1
}

stop_xvfb() {
    local place=$1
    if [ -f "$place/xvfb.pid" ]; then
        kill "$(cat "$place/xvfb.pid")" 2>/dev/null
        rm -f "$place/xvfb.pid" "$place/display"
    fi
}

# What the base prefix's registry is given (the record in $state/settings says what it has).
base_settings="desktop $session_desktop, no Direct3D command thread"

# Makes the base prefix once, with its settings. Needs DISPLAY and the base lock.
prepare_base_prefix() {
    export WINEPREFIX="$base_prefix"
    if [ ! -f "$WINEPREFIX/.vornix-ready" ]; then
        rm -rf "$WINEPREFIX"
        wineboot -i >"$state/wineboot.log" 2>&1 </dev/null
        wineserver -w
        rm -f "$state/settings"
    fi
    # Set once, and again should anything have changed them (the record says).
    if [ "$(cat "$state/settings" 2>/dev/null)" != "$base_settings" ]; then
        set_desktop "$session_desktop"
        set_direct3d
        echo "$base_settings" >"$state/settings"
        touch "$WINEPREFIX/.vornix-ready"
    fi
}

# Wine's Direct3D, under DirectDraw, hands its work to a command thread that polls for more and
# keeps a whole core busy for as long as the program runs (the demo: 95% of a core with it, 8%
# without); the work is the same on the program's own thread. On two cores that polling took
# the time the tests beside it needed.
set_direct3d() {
    wine reg add 'HKCU\Software\Wine\Direct3D' /v csmt /t REG_DWORD /d 0 /f \
        >>"$state/wineboot.log" 2>&1 </dev/null
    wineserver -w
}

# The desktop of the prefix in WINEPREFIX, in its registry.
set_desktop() {
    if [ "$1" = none ]; then
        wine reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f \
            >>"$state/wineboot.log" 2>&1 </dev/null
    else
        wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f \
            >>"$state/wineboot.log" 2>&1 </dev/null
        wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$1" /f \
            >>"$state/wineboot.log" 2>&1 </dev/null
    fi
    wineserver -w
}

# Makes $1 a copy of the base prefix that shares its files; what Wine writes (the registry, the
# update stamp, new files) becomes the copy's own. Made again when the base is newer.
copy_base_prefix() {
    local copy=$1
    if [ -f "$copy/.vornix-ready" ] && [ ! "$base_prefix/.vornix-ready" -nt "$copy/.vornix-ready" ]
    then
        return 1
    fi
    rm -rf "$copy"
    cp -al "$base_prefix" "$copy"
    local file
    for file in "$base_prefix"/*.reg "$base_prefix"/.update-timestamp; do
        [ -f "$file" ] && cp --remove-destination "$file" "$copy/"
    done
    touch "$copy/.vornix-ready"
    return 0
}

# A persistent server for the prefix in WINEPREFIX, started without our stdout and stderr (and
# without the locks, which would otherwise be held as long as it runs). When one runs already
# this returns at once.
start_wineserver() {
    wineserver -p </dev/null >/dev/null 2>&1 7>&- 8>&- 9>&-
}

stop_wineserver() {
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
}

stop_session() {
    rm -f "$session/running"
    local slot
    for slot in "$session"/slot-*; do
        [ -d "$slot" ] || continue
        (
            # A program still running in the slot finishes first.
            exec 8>"$slot/lock"
            flock -x 8
            WINEPREFIX="$slot/prefix" stop_wineserver
            stop_xvfb "$slot"
        ) &
    done
    wait
}

start_session() {
    local slots=$1
    # The keeper as Wine names it: the Unix path on drive Z:.
    echo "Z:$(realpath "$2")" >"$state/keeper"
    exec 9>"$state/lock"
    flock -x 9
    stop_session
    mkdir -p "$session"
    if [ ! -f "$base_prefix/.vornix-ready" ] ||
        [ "$(cat "$state/settings" 2>/dev/null)" != "$base_settings" ]; then
        local prep="$session/prepare"
        mkdir -p "$prep"
        start_xvfb "$prep" || exit 125
        DISPLAY=":$(head -n1 "$prep/display")" prepare_base_prefix
        stop_xvfb "$prep"
        rm -rf "$prep"
    fi

    local k slot
    for k in $(seq "$slots"); do
        slot="$session/slot-$k"
        mkdir -p "$slot"
        copy_base_prefix "$slot/prefix"
        (
            start_xvfb "$slot" || exit 125
            WINEPREFIX="$slot/prefix" start_wineserver
        ) &
    done
    wait
    touch "$session/running"
}

# Wine's own processes, which serve every program of a prefix and stay with its server.
wine_services="services.exe winedevice.exe plugplay.exe svchost.exe rpcss.exe explorer.exe"

# The Windows processes of the prefix in WINEPREFIX other than Wine's own and the keeper, a line
# each. Wine gives a Windows process the Windows path of its program as its command line.
programs_in_place() {
    local environ pid name
    for environ in $(grep -lzx -- "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null); do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [ "$pid" = "$(cat "$slot/keeper.pid" 2>/dev/null)" ] && continue
        grep -qa '^[A-Za-z]:\\' "/proc/$pid/cmdline" 2>/dev/null || continue
        name=$(cat "/proc/$pid/comm" 2>/dev/null) || continue
        case " $wine_services " in
        *" $name "*) ;;
        *) echo "$pid $name" ;;
        esac
    done
}

desktop_window() {
    xwininfo -root -tree 2>/dev/null | grep "Wine desktop"
}

# The desktop is at the session's size: a program that changed the display mode gave it back.
desktop_at_its_size() {
    desktop_window | grep -q " $session_desktop+"
}

# Gives the display its own mode again, as Windows does when a program that changed it ends
# (Wine keeps it).
restore_mode() {
    wine "$(cat "$state/keeper")" restore-mode </dev/null >/dev/null 2>&1 8>&- &&
        desktop_at_its_size
}

# Within a second of the program's end nothing of it still runs (a process it started, a box),
# and the display has its own mode.
place_is_clean() {
    local _
    for _ in $(seq 20); do
        if [ -z "$(programs_in_place)" ]; then
            desktop_at_its_size || restore_mode
            return
        fi
        sleep 0.05
    done
    return 1
}

# Starts the keeper unless it runs already, and waits for the desktop it opens (at the size the
# registry gives, or else at the mode Wine kept from an earlier program, which is given back).
keep_desktop_open() {
    if kill -0 "$(cat "$slot/keeper.pid" 2>/dev/null)" 2>/dev/null; then
        return 0
    fi
    wine "$(cat "$state/keeper")" </dev/null >/dev/null 2>&1 7>&- 8>&- 9>&- &
    echo $! >"$slot/keeper.pid"
    for _ in $(seq 600); do
        desktop_window >/dev/null && break
        sleep 0.05
    done
    desktop_at_its_size || restore_mode && return 0
    echo "wine-run: the desktop did not open at $session_desktop" >&2
    desktop_window >&2
    return 1
}

run_in_session() {
    local slot="" k
    # The first free slot, or the one VORNIX_WINE_PLACE names; each slot's lock is held for the
    # whole run.
    while [ -z "$slot" ]; do
        for k in "$session"/slot-${VORNIX_WINE_PLACE:-*}; do
            exec 8>"$k/lock"
            if flock -n 8; then
                slot=$k
                break
            fi
            exec 8>&-
        done
        [ -n "$slot" ] || sleep 0.05
    done
    if ! kill -0 "$(cat "$slot/xvfb.pid" 2>/dev/null)" 2>/dev/null; then
        start_xvfb "$slot" || exit 125
    fi
    export WINEPREFIX="$slot/prefix"
    export DISPLAY=":$(head -n1 "$slot/display")"
    run_dir=$(mktemp -d "$slot/run.XXXXXX")
    export VORNIX_RUN_DIR="$run_dir"
    finish() {
        # A program stopped from outside (a timeout) takes its server with it; the next run
        # in this slot starts another.
        if [ "${program_ended:-no}" != yes ]; then
            stop_wineserver
        fi
        rm -rf "$run_dir"
    }
    trap finish EXIT
    start_wineserver
    keep_desktop_open || exit 125

    # Processes the program starts may outlive it: none gets the lock.
    wine "$@" </dev/null >"$run_dir/stdout" 2>"$run_dir/stderr" 8>&-
    status=$?
    program_ended=yes
    if ! place_is_clean; then
        # Whatever the program left behind ends with the server and the keeper; the next
        # program gets a new server and desktop.
        stop_wineserver
    fi
    cat "$run_dir/stdout"
    cat "$run_dir/stderr" >&2
    exit $status
}

run_alone() {
    exec 9>"$state/lock"
    flock -x 9

    run_dir=$(mktemp -d "$state/run.XXXXXX")
    export VORNIX_RUN_DIR="$run_dir"
    finish() {
        stop_wineserver
        stop_xvfb "$run_dir"
        rm -rf "$run_dir"
    }
    trap finish EXIT

    start_xvfb "$run_dir" || exit 125
    export DISPLAY=":$(head -n1 "$run_dir/display")"
    prepare_base_prefix
    # Another desktop has a prefix (and a lock) of its own, so the base keeps the session's and
    # is free for the session while this runs.
    if [ "$desktop" != "$session_desktop" ]; then
        export WINEPREFIX="$state/prefix-$desktop"
        exec 7>"$WINEPREFIX.lock"
        flock -x 7
        if copy_base_prefix "$WINEPREFIX"; then
            set_desktop "$desktop"
        fi
        exec 9>&-
    fi
    # The server of this run, started without our stdout and stderr.
    start_wineserver

    wine "$@" </dev/null >"$run_dir/stdout" 2>"$run_dir/stderr" 9>&-
    status=$?
    cat "$run_dir/stdout"
    cat "$run_dir/stderr" >&2
    exit $status
}

# A timeout's signal, or the reader of our output going away, still ends this run's programs.
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP
trap 'exit 141' PIPE

case "$1" in
--start-session)
    [ $# -eq 3 ] || usage
    start_session "$2" "$3"
    ;;
--stop-session)
    exec 9>"$state/lock"
    flock -x 9
    stop_session
    ;;
*)
    if [ -f "$session/running" ] && [ "$desktop" = "$session_desktop" ]; then
        run_in_session "$@"
    else
        run_alone "$@"
    fi
    ;;
esac
