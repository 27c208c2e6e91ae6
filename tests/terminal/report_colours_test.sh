#!/usr/bin/env bash
# The report as a person sees it in a terminal: frame in yellow, balanced totals in green,
# mismatch headlines in red, everything else in the terminal's default colour.
set -u
bracko=$(realpath "$1")
examples=$2
source "$(dirname "$0")/tmux_lib.sh"
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }

tmux_run 100 60 "cd '$examples' && '$bracko' missing_brace.tcl" || exit 1
screen=$(tmux_screen)
status=0
expect() {  # what, pattern (extended regex over the captured screen)
    if ! grep -qE -- "$2" <<<"$screen"; then echo "missing: $1"; status=1; fi
}
esc=$'\e'
expect "exit code 0" "" && [ "$TMUX_EXIT_CODE" = 0 ] || { echo "exit code $TMUX_EXIT_CODE"; status=1; }
expect "frame in bright yellow" "^${esc}\[93m -{44}$"
expect "title in the frame colour" "^ Parity statistics for 'missing_brace.tcl'$"
expect "balanced square total in green" "^${esc}\[92m Square bracket \[\] parity"
expect "curly mismatch in red" "^${esc}\[91m Curly brace \{\} parity mismatch$"
expect "counts back in the default colour" "^${esc}\[39m Count of \{: +[0-9]+$"
expect "where the mismatch started" "^ Mismatch \{\} started at line +[0-9]+$"
expect "CR+LF mismatch in red" "^${esc}\[91m CR\+LF Parity mismatch"
last=$(grep -v '^$' <<<"$screen" | tail -n 1)
[[ "$last" =~ ^${esc}\[93m\ -{44} ]] || { echo "closing rule not in yellow: $(cat -v <<<"$last")"; status=1; }
if [ $status != 0 ]; then echo "--- screen:"; cat -v <<<"$screen"; fi
exit $status
