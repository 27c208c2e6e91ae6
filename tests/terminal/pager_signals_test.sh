#!/usr/bin/env bash
# The terminal is never left broken by the pager: a signal that ends it, or Ctrl+Z and fg in a
# shell with job control, gives the terminal its own modes back.
set -u
bracko=$(realpath "$1")
source "$(dirname "$0")/tmux_lib.sh"
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }
MORE="-- More (PgUp, PgDn, Home, End, Esc quits) --"
status=0
fail() { echo "FAIL: $*"; status=1; }
STATE=$(mktemp -d)
trap 'tmux_cleanup; rm -rf "$STATE"' EXIT

# Starts the pager from a shell that keeps the terminal's modes as the pager leaves them (an
# interactive shell would put them back itself). With job control the shell waits for the
# pager to stop, then notes the modes and brings it back with fg.
start_pager() {  # job-control(yes/no)
    rm -f "$STATE"/*
    {
        echo "stty -a > $STATE/before"
        if [ "$1" = yes ]; then
            echo "set -m; '$bracko' /?; stty -a > $STATE/stopped; fg; echo \$? > $STATE/code"
        else
            echo "'$bracko' /?; echo \$? > $STATE/code"
        fi
        echo "stty -a > $STATE/after"
    } > "$STATE/run.sh"
    tmux_start 80 25 "bash --norc --noprofile $STATE/run.sh" || return 1
    tmux_wait_for "$MORE" >/dev/null || return 1
    TTY=$(tmux_show '#{pane_tty}')
    PID=$(pgrep -t "${TTY#/dev/}" -x bracko)
    [ -n "$PID" ] || { echo "no bracko process on $TTY"; return 1; }
}
wait_for_file() { for _ in $(seq 50); do [ -s "$1" ] && return 0; sleep 0.1; done; return 1; }
raw_now() { stty -a -F "$TTY" | grep -qw -- -icanon && stty -a -F "$TTY" | grep -qw -- -echo; }

for signal in INT TERM HUP QUIT; do
    start_pager no || { fail "$signal: the pager did not start"; continue; }
    raw_now || fail "$signal: the pager did not switch the terminal to key-at-a-time input"
    kill -s "$signal" "$PID"
    wait_for_file "$STATE/after" || { fail "$signal: the shell did not go on"; continue; }
    code=$(cat "$STATE/code")
    [ "$code" = $((128 + $(kill -l "$signal"))) ] || fail "$signal: exit code $code"
    cmp -s "$STATE/before" "$STATE/after" || fail "$signal: terminal modes differ after the pager"
done

# Ctrl+Z gives the terminal back as it was; fg brings key-at-a-time input back.
start_pager yes || exit 1
tmux_keys C-z
wait_for_file "$STATE/stopped" || fail "Ctrl+Z: the pager did not stop"
cmp -s "$STATE/before" "$STATE/stopped" || fail "Ctrl+Z: terminal modes differ while stopped"
sleep 0.3
raw_now || fail "fg: key-at-a-time input not back"
# The shell wrote over the page meanwhile; fg draws the page and its prompt again.
mapfile -t rows < <(tmux -L "$TMUX_SOCKET" capture-pane -p)
[ "${rows[23]:-}" = "$MORE" ] || fail "fg: row 23 is '${rows[23]:-}', not the More prompt"
[ "${rows[22]:-}" = "$(sed -n 23p "$(dirname "$0")/../e2e/golden/help.out" | tr -d '\r')" ] ||
    fail "fg: row 22 is '${rows[22]:-}', not help line 22"
printf '%s\n' "${rows[@]}" | grep -q "Stopped" && fail "fg: the shell's lines are still on the screen"
tmux_keys Escape
wait_for_file "$STATE/after" || fail "Esc after fg: the pager did not end"
[ "$(cat "$STATE/code")" = 0 ] || fail "Esc after fg: exit code $(cat "$STATE/code")"
cmp -s "$STATE/before" "$STATE/after" || fail "after fg and Esc: terminal modes differ"
exit $status
