#!/usr/bin/env bash
# The help pager as a person sees and drives it in a terminal.
set -u
bracko=$(realpath "$1")
source "$(dirname "$0")/tmux_lib.sh"
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }
esc=$'\e'
status=0
fail() { echo "FAIL: $*"; status=1; }

MORE="-- More (PgUp, PgDn, Home, End, Esc quits) --"
END="-- End - ESC to Close --"
help_line() { sed -n "$(($1 + 1))p" "$(dirname "$0")/../e2e/golden/help.out" | tr -d '\r'; }

# The visible window, one row per element of ROWS (trailing blanks dropped).
read_rows() { mapfile -t ROWS < <(tmux -L "$TMUX_SOCKET" capture-pane -p); }
row_is() {  # row text what
    [ "${ROWS[$1]:-}" = "$2" ] || fail "$3: row $1 is '${ROWS[$1]:-}', expected '$2'"
}
# rows FROM.. show help lines FIRST.. in order, COUNT of them
rows_show_lines() {  # from first count what
    for ((k = 0; k < $3; k++)); do row_is $(($1 + k)) "$(help_line $(($2 + k)))" "$4"; done
}
# Starts the pager in a window of COLUMNS x ROWS, titled "mine" by its user, and waits for its
# first prompt.
start_pager() {
    tmux_start "$1" "$2" "printf '\\033]2;mine\\007'; stty -a > $STATE/before; '$bracko' /?; echo \$? > $STATE/code; stty -a > $STATE/after" &&
        tmux_wait_for "-- More ("
}
# Presses keys, then waits until the screen holds TEXT.
press() {  # text keys...
    local text=$1
    shift
    tmux_keys "$@"
    tmux_wait_for "$text" >/dev/null || fail "no '$text' after $*"
    sleep 0.2
}
# Presses a key that closes the pager (Esc, q or Q) and checks the pager ended well: code 0,
# terminal modes back, the user's title back, the cursor at the start of the blanked prompt row, where the
# shell's prompt will go.
close_with() {  # key what prompt-row
    local key=$1
    shift
    tmux_keys "$key"
    for _ in $(seq 50); do [ -f "$STATE/after" ] && break; sleep 0.1; done
    [ "$(tmux_show '#{cursor_x},#{cursor_y}')" = "0,$2" ] ||
        fail "$1: cursor at $(tmux_show '#{cursor_x},#{cursor_y}'), expected 0,$2"
    [ "$(cat "$STATE/code" 2>/dev/null)" = 0 ] || fail "$1: exit code '$(cat "$STATE/code" 2>/dev/null)'"
    cmp -s "$STATE/before" "$STATE/after" || fail "$1: terminal modes differ after the pager"
    [ "$(tmux_show '#{pane_title}')" = mine ] || fail "$1: title '$(tmux_show '#{pane_title}')'"
    rm -f "$STATE/code" "$STATE/after" "$STATE/before"
}
close_with_esc() { close_with Escape "$@"; }
STATE=$(mktemp -d)
trap 'tmux_cleanup; rm -rf "$STATE"' EXIT

# 80x25: title bar, lines 1 to 22, the More prompt.
start_pager 80 25 || exit 1
read_rows
screen=$(tmux -L "$TMUX_SOCKET" capture-pane -e -p -N | head -n 1)
title=$(printf '%-79s' "$(help_line 0)")
[ "$screen" = "${esc}[97m${esc}[44m${title}" ] ||
    fail "title bar not 79 columns of bright white on blue: $(cat -v <<<"$screen")"
rows_show_lines 1 1 22 "first page"
row_is 23 "$MORE" "first page"
# An ordinary key: lines 23 to 45 from the prompt's row on, line 45 ending a page again; the
# window scrolls by 22 rows.
press "$MORE" Space
read_rows
rows_show_lines 0 22 24 "after Space"
row_is 24 "$MORE" "after Space"
# Another: after the last line, the End prompt takes the More prompt's row.
press "$END" Space
read_rows
rows_show_lines 0 23 23 "after Space at the last More prompt"
row_is 23 "$END" "after Space at the last More prompt"
row_is 24 "" "after Space at the last More prompt"
end_row=$(tmux -L "$TMUX_SOCKET" capture-pane -e -p | sed -n 24p)
[[ "$end_row" == "${esc}[30m${esc}[47m${END}${esc}[39m${esc}[49m"* ]] ||
    fail "End prompt not black on light grey: $(cat -v <<<"$end_row")"
# At the End prompt, PgUp marks the last full page: the screen cleared, lines 23 to 45 from the
# top (46 - 46 % 23 - 23), then their More prompt.
press "$MORE" PageUp
read_rows
rows_show_lines 0 23 23 "redraw after PgUp at End"
row_is 23 "$MORE" "redraw after PgUp at End"
row_is 24 "" "redraw after PgUp at End"
# Home: the first page with its title bar.
press "$MORE" Home
read_rows
rows_show_lines 1 1 22 "after Home"
row_is 23 "$MORE" "after Home"
# PgDn clears: lines 23 to 45 at the top.
press "$MORE" PageDown
read_rows
rows_show_lines 0 23 23 "after PgDn"
row_is 23 "$MORE" "after PgDn"
row_is 24 "" "after PgDn"
# PgDn after the last line clears too: the End prompt alone.
press "$END" PageDown
read_rows
row_is 0 "$END" "after PgDn at the last More prompt"
for r in $(seq 1 24); do row_is "$r" "" "after PgDn at the last More prompt"; done
# End at the End prompt: a new pass from the line PgUp marked there, 23.
press "$MORE" End
read_rows
rows_show_lines 0 23 23 "after End at the End prompt"
row_is 23 "$MORE" "after End at the End prompt"
# PgUp at a More prompt and Home: the first page with its title bar.
for key in PageUp Up Home; do
    press "$MORE" "$key"
    read_rows
    rows_show_lines 1 1 22 "after $key at the first More prompt"
    row_is 23 "$MORE" "after $key at the first More prompt"
done
# Esc at the More prompt blanks the prompt's row and leaves the text.
close_with_esc "Esc at More" 23
read_rows
rows_show_lines 1 1 22 "after Esc at More"
row_is 23 "" "after Esc at More"

# Esc at the End prompt.
start_pager 80 25 || exit 1
press "$MORE" Space
press "$END" Space
close_with_esc "Esc at End" 23
read_rows
row_is 22 "$(help_line 45)" "after Esc at End"
row_is 23 "" "after Esc at End"

# A window of 48 rows or more: all 46 lines, the More prompt after line 45; End there leaves the
# End prompt alone on a cleared screen.
start_pager 80 50 || exit 1
read_rows
rows_show_lines 1 1 45 "50 rows"
row_is 46 "$MORE" "50 rows"
press "$END" End
read_rows
row_is 0 "$END" "End at the only More prompt"
for r in $(seq 1 49); do row_is "$r" "" "End at the only More prompt"; done
close_with_esc "50 rows" 0

# q at a More prompt and Q at the End prompt close the pager as Esc does.
start_pager 80 25 || exit 1
close_with q "q at More" 23
read_rows
rows_show_lines 1 1 22 "after q at More"
row_is 23 "" "after q at More"
start_pager 80 25 || exit 1
press "$MORE" Space
press "$END" Space
close_with Q "Q at End" 23
read_rows
row_is 23 "" "after Q at End"

# A 40x10 window: the title bar, every line and every prompt take one row, cut to the width, so
# that each page is its 8 lines and no piece of a prompt stays in the text. The whole run, the
# scrollback included, holds the lines in order, then the End prompt.
start_pager 40 10 || exit 1
for _ in 1 2 3 4 5; do tmux_keys Space; sleep 0.3; done
tmux_wait_for "${END:0:39}" >/dev/null || fail "40x10: no End prompt"
sleep 0.2
expected=$(for i in $(seq 0 45); do help_line "$i" | cut -c1-40; done; echo "${END:0:39}")
diff <(sed 's/ *$//; /^$/d' <<<"$expected") <(tmux_text | sed '/^$/d') >"$STATE/diff" ||
    fail "40x10: the run differs from the lines cut to 40 columns: $(cat "$STATE/diff")"
read_rows
row_is 8 "$(help_line 45 | cut -c1-40)" "40x10 at the End prompt"
row_is 9 "${END:0:39}" "40x10 at the End prompt"
close_with_esc "40x10" 9

# A window wider than 255 columns: Esc blanks the whole prompt row.
start_pager 300 20 || exit 1
read_rows
row_is 18 "$MORE" "300 columns"
close_with_esc "300 columns" 18
read_rows
row_is 18 "" "after Esc in 300 columns"
rows_show_lines 1 1 17 "after Esc in 300 columns"

# A 3-row window: a More prompt after every line from line 1 on.
start_pager 80 3 || exit 1
read_rows
row_is 1 "$(help_line 1)" "3 rows"
row_is 2 "$MORE" "3 rows"
tmux_keys Space
sleep 0.3
read_rows
row_is 1 "$(help_line 2)" "3 rows after Space"
row_is 2 "$MORE" "3 rows after Space"
close_with_esc "3 rows" 1

# The lines the user had on the screen before stay in the scrollback, whatever the pages did.
tmux_start 80 25 "seq 1 60; '$bracko' /?; echo \$? > $STATE/code" && tmux_wait_for "$MORE" || exit 1
for key in PageDown Home End; do tmux_keys "$key"; sleep 0.3; done
tmux_keys Escape
for _ in $(seq 50); do [ -f "$STATE/code" ] && break; sleep 0.1; done
history=$(tmux_show '#{history_size}')
[ "$history" -ge 37 ] || fail "scrollback: $history lines left of the 37 there before"
tmux_text | grep -qx 1 || fail "scrollback: the first line of seq is gone"
rm -f "$STATE/code"

# No paging without a terminal on standard output: the help ends at once.
tmux_run 80 25 "'$bracko' /? | cat > $STATE/piped" || fail "help through a pipe did not end"
[ "$TMUX_EXIT_CODE" = 0 ] || fail "help through a pipe: exit code $TMUX_EXIT_CODE"
[ "$(wc -l < "$STATE/piped")" = 46 ] || fail "help through a pipe: $(wc -l < "$STATE/piped") lines"

exit $status
