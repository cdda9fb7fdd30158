#!/usr/bin/env bash
# scripts/long-step.sh as the source builds use it: a step's output goes to its log and not to
# the terminal, which gets one line when the step starts (naming the log) and one when it ends
# (with the time it took); a failing step shows the log's last lines and ends the script with
# the step's exit status.
set -uo pipefail

steps=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)/long-step.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# A step that passes: its thirty lines are in the log, the terminal has two lines.
out=$(bash -c ". '$steps'; run_step '$work/ok.log' 'Making it' seq 30" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "a passing step ended with $status"
[ "$(wc -l <<<"$out")" -eq 2 ] || fail "a passing step printed: $out"
[[ "$(head -n 1 <<<"$out")" == "Making it (output in $work/ok.log)" ]] || fail "start line: $out"
[[ "$(tail -n 1 <<<"$out")" =~ ^"Making it: done in "[0-9]+" s"$ ]] || fail "end line: $out"
[ "$(cat "$work/ok.log")" = "$(seq 30)" ] || fail "the log does not hold the step's output"

# A step that fails: the script ends with its status, the last lines of the log are shown, the
# earlier ones are not, and nothing after the step runs.
out=$(bash -c ". '$steps'; run_step '$work/bad.log' 'Breaking it' \
    sh -c 'seq 100; echo broken >&2; exit 7'; echo after" 2>&1)
status=$?
[ "$status" -eq 7 ] || fail "a failing step ended the script with $status, not 7"
grep -q "^Breaking it failed after [0-9]* s (exit status 7); the end of $work/bad.log:$" <<<"$out" ||
    fail "no failure line: $out"
grep -qx "    broken" <<<"$out" || fail "the log's last line is not shown: $out"
grep -qx "    80" <<<"$out" || fail "the log's last lines are not shown: $out"
grep -qx "    10" <<<"$out" && fail "the whole log was shown: $out"
grep -qx "after" <<<"$out" && fail "the script went on after the failed step"

# Minutes once a step takes a minute.
[ "$(bash -c ". '$steps'; SECONDS=200; elapsed_since 3")" = "3 min 17 s" ] ||
    fail "197 s is not shown as 3 min 17 s"

[ "$failures" -eq 0 ] && echo "long-step.sh: all checks passed"
exit $((failures > 0))
