#!/usr/bin/env bash
# Colours off on a terminal: with NO_COLOR set and not empty, or TERM dumb, empty or unset, the
# report holds no SGR escape and is the very bytes it is when redirected; the help pager still
# pages. An empty NO_COLOR changes nothing.
set -u
bracko=$(realpath "$1")
examples=$2
source "$(dirname "$0")/tmux_lib.sh"
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }
command -v script >/dev/null || { echo "script (util-linux) is not installed"; exit 1; }
esc=$'\e'
status=0
fail() { echo "FAIL: $*"; status=1; }
cd "$examples" || exit 1
redirected=$(mktemp)
onTerminal=$(mktemp)
trap 'rm -f "$redirected" "$onTerminal"; tmux_cleanup' EXIT
"$bracko" missing_brace.tcl >"$redirected"

for setting in "NO_COLOR=1" "TERM=dumb" "TERM=" "-u TERM" "NO_COLOR=" ""; do
    coloured=no
    [ "$setting" = "NO_COLOR=" ] || [ -z "$setting" ] && coloured=yes
    tmux_run 100 60 "env $setting '$bracko' missing_brace.tcl" || { status=1; continue; }
    [ "$TMUX_EXIT_CODE" = 0 ] || fail "$setting: exit code $TMUX_EXIT_CODE"
    screen=$(tmux_screen)
    if [ $coloured = yes ]; then
        grep -q "^${esc}\[91m Curly brace {} parity mismatch" <<<"$screen" || fail "'$setting': no red headline"
    else
        ! grep -q "${esc}\[" <<<"$screen" || fail "$setting: colours on screen: $(grep "${esc}\[" <<<"$screen" | head -3 | cat -v)"
        grep -q "^ Curly brace {} parity mismatch$" <<<"$screen" || fail "$setting: no headline"
        # The bytes a terminal gets, with no LF to CR LF mapping on the way.
        script -q -e -c "stty -onlcr; env $setting '$bracko' missing_brace.tcl" /dev/null \
            </dev/null >"$onTerminal"
        cmp -s "$redirected" "$onTerminal" ||
            fail "$setting: the terminal got other bytes than a file: $(cmp "$redirected" "$onTerminal")"
    fi
done

# The pager without colours: the title bar plain, the pages turn, Esc closes it.
tmux_start 80 25 "NO_COLOR=1 '$bracko' /?" &&
    tmux_wait_for "-- More (" >/dev/null || fail "no pager"
sleep 0.2
title=$(tmux -L "$TMUX_SOCKET" capture-pane -e -p | head -n 1)
[[ "$title" == "        Bracko - Quillmark"* ]] || fail "title bar: $(cat -v <<<"$title")"
tmux_keys End
tmux_wait_for "-- End - ESC to Close --" >/dev/null || fail "no End prompt after End"
! tmux_screen | grep -q "${esc}\[" || fail "pager colours: $(tmux_screen | grep "${esc}\[" | head -3 | cat -v)"
tmux_keys Escape
tmux_wait || fail "pager did not close"
[ "${TMUX_EXIT_CODE:-}" = 0 ] || fail "pager exit code ${TMUX_EXIT_CODE:-none}"
exit $status
