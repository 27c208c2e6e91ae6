#!/usr/bin/env bash
# The help pager on a plain terminal, TERM=dumb, unset or empty: not one escape sequence in the
# bytes it writes (no clearing, no cursor move or query, no colour, no title), each page as
# plain lines and then its prompt, which stays as a line; the keys work as on any terminal.
set -u
bracko=$(realpath "$1")
source "$(dirname "$0")/tmux_lib.sh"
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }
status=0
fail() { echo "FAIL: $*"; status=1; }
work=$(mktemp -d)
trap 'tmux_cleanup; rm -rf "$work"' EXIT

MORE="-- More (PgUp, PgDn, Home, End, Esc quits) --"
END="-- End - ESC to Close --"
help_line() { sed -n "$(($1 + 1))p" "$(dirname "$0")/../e2e/golden/help.out" | tr -d '\r'; }
lines() { for i in $(seq "$1" "$2"); do help_line "$i"; done; }

# 80x25: pages of 23 lines, 46 lines in all. Space, Enter, PgUp at the End prompt (which marks
# the last full page, from line 23), Home, PgDn, Up, End, then Esc.
expected=$({
    lines 0 22 && echo "$MORE" && lines 23 45 && echo "$MORE" && echo "$END"
    lines 23 45 && echo "$MORE" && lines 0 22 && echo "$MORE" && lines 23 45 && echo "$MORE"
    lines 0 22 && echo "$MORE" && echo "$END"
} | sed 's/ *$//')
keys=(Space Enter PageUp Home PageDown Up End Escape)
waits=("$MORE" "$END" "$MORE" "$MORE" "$MORE" "$MORE" "$END" "")

for setting in "TERM=dumb" "-u TERM" "TERM="; do
    rm -f "$work/go" "$work/bytes" "$work/after"
    # The user's title first; the pager starts once every byte of the pane is being kept.
    printf '%s\n' "printf '\\033]2;mine\\007'; stty -a >'$work/before'" \
        "while [ ! -e '$work/go' ]; do sleep 0.05; done" \
        "env $setting '$bracko' /?; echo \"exit \$?\" >'$work/code'; stty -a >'$work/after'" >"$work/run.sh"
    tmux_start 80 25 "bash '$work/run.sh'"
    sleep 0.3
    tmux -L "$TMUX_SOCKET" pipe-pane -o "cat >>'$work/bytes'"
    touch "$work/go"
    tmux_wait_for "$MORE" >/dev/null || { fail "$setting: no More prompt"; continue; }
    for k in "${!keys[@]}"; do
        before=$(grep -c -- "${waits[$k]:-x}" "$work/bytes" 2>/dev/null)
        tmux_keys "${keys[$k]}"
        [ -n "${waits[$k]}" ] || break
        for _ in $(seq 50); do
            [ "$(grep -c -- "${waits[$k]}" "$work/bytes")" -gt "$before" ] && break
            sleep 0.1
        done
    done
    for _ in $(seq 50); do [ -f "$work/after" ] && break; sleep 0.1; done
    [ "$(cat "$work/code" 2>/dev/null)" = "exit 0" ] || fail "$setting: $(cat "$work/code" 2>/dev/null)"
    if grep -q $'\e' "$work/bytes"; then
        fail "$setting: escape sequences written: $(grep -ao $'\e[^a-zA-Z]*[a-zA-Z]' "$work/bytes" | sort -u | cat -v | tr '\n' ' ')"
    fi
    diff <(echo "$expected") <(tr -d '\r' <"$work/bytes" | sed 's/ *$//') >"$work/diff" ||
        fail "$setting: the pages differ: $(head -20 "$work/diff")"
    cmp -s "$work/before" "$work/after" || fail "$setting: terminal modes differ after the pager"
    [ "$(tmux_show '#{pane_title}')" = mine ] || fail "$setting: title '$(tmux_show '#{pane_title}')'"
done
exit $status
