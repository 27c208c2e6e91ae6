#!/usr/bin/env bash
# File names and file text that hold control bytes cannot take the terminal over: on a terminal
# they show as '?' (the title and the screen stay as they were), redirected they stay as they are.
set -u
bracko=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/tmux_lib.sh"
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }
work=$(mktemp -d)
trap 'tmux_cleanup; rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

evil=$'evil\e]0;PWNED\a\e[2J.tcl'
cp "$examples/balanced.tcl" "$work/$evil"
printf 'proc p {\e]0;PWNED\a\e[2J\x9b2J} {}\n' >"$work/escapes.tcl"
# One name for each line on standard error that names a file, and one for /E's lines.
hostile=$'\e]0;PWNED\a\e[2J\x9b2J.tcl'
mkdir "$work/dir$hostile"
: >"$work/empty$hostile"
printf 'a\0b' >"$work/zero$hostile"
printf '[\n' >"$work/open$hostile"
printf '[\n' >"$work/dir$hostile/in$hostile"  # /E walks the directory

# arguments (bash words), what a line on the screen must start with
while IFS='|' read -r args shown; do
    # The user's own title and a line of theirs on the screen before bracko runs.
    printf '%s\n' "cd '$work' && printf '\\033]2;mine\\007' && echo BEFORE && '$bracko' $args" >"$work/run.sh"
    tmux_run 80 25 "bash '$work/run.sh'" || { fail "$args: did not end"; continue; }
    text=$(tmux_text)
    grep -qF -- "$shown" <<<"$text" || fail "$args: no '$shown' in: $(cat -v <<<"$text")"
    grep -qx BEFORE <<<"$text" || fail "$args: the screen was cleared"
    [ "$(tmux_show '#{pane_title}')" = mine ] || fail "$args: title '$(tmux_show '#{pane_title}')'"
done <<'CASES'
evil*| Parity statistics for 'evil?]0;PWNED??[2J.tcl'
$'gone\e[2J\r.tcl'|Error: File gone?[2J?.tcl not found
/TB escapes.tcl|TRACE: Start curly brace parity at line 1 '{?]0;PWNED??[2J?2J} {}
dir* >/dev/null|bracko: dir?]0;PWNED??[2J?2J.tcl: Is a directory
empty* >/dev/null|bracko: empty?]0;PWNED??[2J?2J.tcl: File is empty
zero* >/dev/null|bracko: zero?]0;PWNED??[2J?2J.tcl: the text ends at a zero byte at offset 1
$'/T\e]0;PWNED\a\e[2JX' escapes.tcl >/dev/null|bracko: unknown switch /T?]0;PWNED??[2JX (ignored)
$'-\e]0;PWNED\a\e[2J.tcl' escapes.tcl >/dev/null|bracko: unknown switch -?]0;PWNED??[2J.tcl (ignored)
/E open*|open?]0;PWNED??[2J?2J.tcl:1:1: error: '[' is never closed
/E dir* $'gone\e[2J.tcl'|dir?]0;PWNED??[2J?2J.tcl/in?]0;PWNED??[2J?2J.tcl:1:1: error: '[' is never closed
/E dir* $'gone\e[2J.tcl'|gone?[2J.tcl: error: file not found
/TCL /E zero*|zero?]0;PWNED??[2J?2J.tcl: error: the text ends at a zero byte at offset 1
CASES

# Redirected, the bytes are the file's and the name's own.
(cd "$work" && "$bracko" evil* >"$work/out")
grep -qF -- "Parity statistics for '$evil'" "$work/out" || fail "redirected: the name is not raw"
(cd "$work" && "$bracko" /TB escapes.tcl >"$work/out")
grep -qF -- $'{\e]0;PWNED\a\e[2J\x9b2J} {}' "$work/out" || fail "redirected: the excerpt is not raw"
(cd "$work" && "$bracko" dir* 2>"$work/err")
grep -qF -- "bracko: dir$hostile: Is a directory" "$work/err" || fail "redirected: standard error's name is not raw"
(cd "$work" && "$bracko" /E open* >"$work/out")
grep -qF -- "open$hostile:1:1: error:" "$work/out" || fail "redirected: the /E name is not raw"
(cd "$work" && "$bracko" /E dir* >"$work/out")
grep -qF -- "dir$hostile/in$hostile:1:1: error:" "$work/out" ||
    fail "redirected: the name of a file found in a directory is not raw"
exit $status
