# Sourced by the scripts that build libraries from source. A long step says one line when it
# starts (with the file its output goes to) and one when it ends, with the time it took; its
# output is kept whole in that file, and a failure shows the file's last lines.

# How long since a $SECONDS value: "42 s", "3 min 05 s".
elapsed_since() {
    local seconds=$((SECONDS - $1))
    if [ "$seconds" -lt 60 ]; then
        echo "$seconds s"
    else
        printf '%d min %02d s\n' $((seconds / 60)) $((seconds % 60))
    fi
}

# run_step LOG WHAT COMMAND...: runs COMMAND (a program or a shell function) with all its output
# in LOG. Ends the script with COMMAND's status when it fails.
run_step() {
    local log=$1 what=$2 start=$SECONDS status=0
    shift 2
    mkdir -p "$(dirname "$log")"
    echo "$what (output in $log)"
    "$@" >"$log" 2>&1 </dev/null || status=$?
    if [ "$status" -ne 0 ]; then
        {
            echo "$what failed after $(elapsed_since "$start") (exit status $status); the end of $log:"
            tail -n 25 "$log" | sed 's/^/    /'
        } >&2
        exit "$status"
    fi
    echo "$what: done in $(elapsed_since "$start")"
}
