#!/usr/bin/env bash
# Standard input on a terminal: bracko says on standard error that it reads what is typed and
# how to end it, then checks what was typed up to Ctrl+D. Redirected, no hint is written.
set -u
bracko=$(realpath "$1")
source "$(dirname "$0")/tmux_lib.sh"
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }
status=0
fail() { echo "FAIL: $*"; status=1; }
hint="bracko: reading standard input from the terminal; end it with Ctrl+D"

tmux_start 100 20 "'$bracko' /TCL /E --stdin-name typed.tcl -" &&
    tmux_wait_for "$hint" >/dev/null || fail "no hint before the wait"
tmux_keys 'proc a {} {' Enter '    puts {x}' Enter C-d
tmux_wait || fail "bracko did not end at Ctrl+D"
[ "${TMUX_EXIT_CODE:-}" = 4 ] || fail "exit code ${TMUX_EXIT_CODE:-none}, expected 4"
tmux_text | grep -qx "typed.tcl:1:11: error: missing close-brace" ||
    fail "no problem line for the typed text: $(tmux_text | head -8)"

errors=$(echo 'puts {x}' | "$bracko" /E - 2>&1 >/dev/null)
[ -z "$errors" ] || fail "standard error from a pipe: $errors"
exit $status
