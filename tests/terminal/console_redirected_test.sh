#!/usr/bin/env bash
# The console layer with standard output a file, a pipe, or closed: the queries give their
# fallbacks, nothing sends control bytes, direct output lands unchanged and in program order,
# and a failed direct write is told on standard error.
set -u
probe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "$1"; status=1; }

printf '%s' $'text before\r\nwidth 80 height 24 column 0 row 0 state 0\r\n' \
    $'bytes \t\r\n\xe9\xff unchanged\ntext after\n' >"$work/expected"
"$probe" redirected >"$work/file" 2>"$work/file.err" || fail "file: exit code $?"
"$probe" redirected 2>"$work/pipe.err" | cat >"$work/pipe"
for output in file pipe; do
    cmp -s "$work/expected" "$work/$output" || {
        fail "$output: output differs"
        diff <(cat -A "$work/expected") <(cat -A "$work/$output")
    }
    ! grep -q $'\e' "$work/$output" || fail "$output: escape bytes in the output"
    [ ! -s "$work/$output.err" ] || fail "$output: $(cat "$work/$output.err")"
done

"$probe" closed >&- 2>"$work/closed.err" || fail "closed: exit code $?"
printf 'Bad file descriptor\nFailed to open the console: (GetLastError: 9)\n' >"$work/notice"
cmp -s "$work/notice" "$work/closed.err" || fail "closed: notice was: $(cat "$work/closed.err")"
exit $status
