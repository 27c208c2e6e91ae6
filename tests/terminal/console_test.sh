#!/usr/bin/env bash
# The console layer in a real terminal of the given size (COLUMNSxROWS): the window size,
# cursor moves read back, the console state, clearing, the title, and keys typed while the
# program asks the terminal where its cursor is.
set -u
probe=$(realpath "$1")
columns=${2%x*}
rows=${2#*x}
source "$(dirname "$0")/tmux_lib.sh"
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }
work=$(mktemp -d)
trap 'tmux_cleanup; rm -rf "$work"' EXIT
status=0
fail() { echo "$1"; status=1; }

tmux_run "$columns" "$rows" "printf '\\033]2;mine\\007'; '$probe' geometry '$work/geometry'" || exit 1
[ "$TMUX_EXIT_CODE" = 0 ] || fail "geometry: exit code $TMUX_EXIT_CODE"
# Moves outside the window are refused and leave the cursor where it was.
diff - "$work/geometry" <<END || fail "geometry: the layer's answers differ (expected <, got >)"
size $columns $rows
goto 7 5 at 7 5
goto 0 -3 at 1 1
goto $columns $rows at $columns $rows
goto $((columns + 1)) 3 at $columns $rows
goto 3 $((rows + 1)) at $columns $rows
goto $((columns / 2)) $((rows / 2)) at $((columns / 2)) $((rows / 2))
state 1: 0 0 $((columns - 1)) $((rows - 1)) 31 0 255 $rows $columns $((columns / 2)) $((rows / 2))
END
text=$(tmux_text)
[ "$(sed -n 1p <<<"$text")" = "B" ] || fail "geometry: no B in the top-left cell"
[ "$(sed -n 5p <<<"$text")" = "      A" ] || fail "geometry: no A at column 7, row 5"
# The program's title was the terminal's while it ran; the user's own is back.
[ "$(tmux_show '#{pane_title}')" = "mine" ] || fail "title: '$(tmux_show '#{pane_title}')'"

tmux_run "$columns" "$rows" "'$probe' clear" || exit 1
[ "$TMUX_EXIT_CODE" = 0 ] || fail "clear: exit code $TMUX_EXIT_CODE"
window=$(tmux -L "$TMUX_SOCKET" capture-pane -p)
if grep -q '[^ ]' <<<"$window"; then
    fail "clear: the screen is not blank"
    grep -v '^$' <<<"$window" | head -5
fi
[ "$(tmux_show '#{history_size}')" -ge $((2 * rows)) ] ||
    fail "clear: the scrollback lost lines ($(tmux_show '#{history_size}') left)"
tmux_text | grep -qx "line 1" || fail "clear: the first line is gone from the scrollback"
[ "$(tmux_show '#{cursor_x},#{cursor_y}')" = "0,0" ] ||
    fail "clear: cursor at $(tmux_show '#{cursor_x},#{cursor_y}'), not top left"

# Keys typed while the program is busy, the Up arrow among them, are kept for the keyboard.
tmux_start "$columns" "$rows" "'$probe' typeahead '$work/go' '$work/typeahead'"
tmux_wait_for "ready" || exit 1
tmux_keys x y Up
tmux_wait_for "xy" || exit 1
touch "$work/go"
tmux_wait || exit 1
[[ "$(cat "$work/typeahead")" =~ ^cursor\ [1-9][0-9]*\ kept\ xy$'\e'\[A$ ]] ||
    fail "typeahead: $(cat -v "$work/typeahead")"

exit $status
