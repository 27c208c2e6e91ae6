#!/usr/bin/env bash
# A file truncated while bracko reads it: no signal ends the process. Either the reading was
# whole (the scan ended before the cut) or bracko says the file changed while it was read: exit
# 255 and one line on standard error in the report, "NAME: error: ..." and "not checked" with
# /E, where the names after it are still checked.
#
# The race is made, not waited for: each run's file is cut once /proc shows it mapped, while
# the scan is still under way; runs go on until every way of running has hit it, for a bounded
# time.
set -u
bracko=$(realpath "$1")
fixtures=$(realpath "$(dirname "$0")/fixtures")
work=$(realpath "$(mktemp -d)")  # as /proc names the mapped file
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
cd "$work" || exit 1

# About 70 MB of Tcl, so that a scan lasts long enough to be cut.
printf 'proc p {} {\n    set x [list a b]\n}\n' >whole.tcl
for _ in $(seq 21); do cat whole.tcl whole.tcl >twice.tcl && mv twice.tcl whole.tcl; done
cp "$fixtures/square4.txt" .

# Waits until the process has the file mapped; false when it ended first (a zombie maps
# nothing).
wait_for_mapping() {  # pid
    local state
    while read -r _ _ state _ 2>/dev/null <"/proc/$1/stat" && [ "$state" != Z ]; do
        while IFS= read -r mapping; do
            [[ $mapping == *"$work/race.tcl" ]] && return 0
        done 2>/dev/null <"/proc/$1/maps"
    done
    return 1
}

# way | arguments | stdout when cut | exit code when cut | stderr when cut | exit code when
# whole | what stdout holds when whole
ways=(
    "report|race.tcl||255|bracko: race.tcl: changed while it was read|0|Parity statistics for 'race.tcl'"
    "/E|/E race.tcl|race.tcl: error: changed while it was read|2||0|"
    "/TCL /E, then another file|/TCL /E race.tcl square4.txt|race.tcl: error: changed while it was read
square4.txt:4:1: error: missing close-bracket|4||4|square4.txt:4:1: error: missing close-bracket"
)
declare -A hits=() runs=()
cuts=(": >race.tcl" "truncate -s 1000000 race.tcl")
deadline=$((SECONDS + 120))
round=0
while [ $SECONDS -lt $deadline ]; do
    left=0
    for way in "${ways[@]}"; do
        IFS='|' read -r -d '' name args cutOut cutCode cutErr wholeCode wholeOut <<<"$way"
        wholeOut=${wholeOut%$'\n'}
        [ "${hits[$name]:-0}" -ge 2 ] && continue
        left=1
        cp whole.tcl race.tcl
        # shellcheck disable=SC2086
        "$bracko" $args >out 2>err &
        pid=$!
        mapped=no
        wait_for_mapping $pid && mapped=yes && eval "${cuts[$((round % 2))]}"
        wait $pid
        code=$?
        runs[$name]=$((${runs[$name]:-0} + 1))
        if [ $code -gt 128 ] && [ $code -lt 255 ]; then
            fail "$name: ended by signal $((code - 128)) after: ${cuts[$((round % 2))]}"
            break 2
        fi
        if [ $code = "$cutCode" ] && [ "$(cat out)" = "$cutOut" ] && [ "$(cat err)" = "$cutErr" ]
        then
            hits[$name]=$((${hits[$name]:-0} + 1))
        elif ! { [ $code = "$wholeCode" ] && [ ! -s err ] &&
            if [ -n "$wholeOut" ]; then grep -qF -- "$wholeOut" out; else [ ! -s out ]; fi; }; then
            # Neither cut nor read whole before the cut.
            fail "$name: exit code $code, stdout '$(head -c 300 out)', stderr '$(head -c 300 err)'"
        fi
    done
    [ $left = 0 ] && break
    round=$((round + 1))
done
for way in "${ways[@]}"; do
    name=${way%%|*}
    echo "$name: the cut was seen in ${hits[$name]:-0} of ${runs[$name]:-0} runs"
    [ "${hits[$name]:-0}" -ge 1 ] || fail "$name: the race was never hit"
done
exit $status
