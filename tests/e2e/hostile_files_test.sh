#!/usr/bin/env bash
# Files and outputs that are not what bracko expects: each gets its answer at once, never a
# hang, a crash or a large allocation.
set -u
bracko=$(realpath "$1")
examples=$(realpath "$2")
sanitized=${3:-OFF}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
cap=262144  # KiB of address space: far below any file here, so nothing big is allocated
[ "$sanitized" = ON ] && cap=unlimited
status=0
fail() { echo "FAIL: $*"; status=1; }

mkdir a_directory
mkfifo a_fifo
ln -s loop_b loop_a
ln -s loop_a loop_b
ln -s nowhere dangling
cp "$examples/balanced.tcl" "with blanks.tcl"
cp "$examples/balanced.tcl" $'with\nnewline.tcl'
cp "$examples/balanced.tcl" "ünïcødé.tcl"

# name, expected exit code, what the output must be: "nothing", "report" or "not found", and
# the reason standard error must give (nothing on standard error when none is given)
while IFS='|' read -r name code output reason; do
    out=$( (ulimit -v $cap; timeout 5 "$bracko" "$name" 2>"$dir/err") )
    got=$?
    [ "$got" = "$code" ] || fail "'$name': exit code $got, expected $code"
    case "$output" in
        nothing) [ -z "$out" ] || fail "'$name': printed '${out:0:60}'" ;;
        report) [[ "$out" == *"Parity statistics for '$name'"* ]] || fail "'$name': no report" ;;
        "not found") [ "$out" = "Error: File $name not found"$'\r' ] || fail "'$name': '$out'" ;;
    esac
    err=$(cat "$dir/err")
    if [ -n "$reason" ]; then
        [ "$err" = "bracko: $name: $reason" ] || fail "'$name': standard error '$err'"
    else
        [ -z "$err" ] || fail "'$name': standard error '$err'"
    fi
done <<'CASES'
a_directory|255|nothing|Is a directory
a_fifo|255|nothing|Not a regular file
/dev/null|255|nothing|Not a regular file
/dev/zero|255|nothing|Not a regular file
/proc/version|255|nothing|File is empty
loop_a|2|not found
dangling|2|not found
with blanks.tcl|0|report
ünïcødé.tcl|0|report
loop_*|255|nothing|A name with wildcards cannot be analysed; give the file's own name
CASES
out=$("$bracko" $'with\nnewline.tcl')
[ $? = 0 ] && [[ "$out" == *$'with\nnewline.tcl'* ]] || fail "a name with a newline"

# Output that cannot be written is no success.
err=$("$bracko" "with blanks.tcl" 2>&1 >/dev/full)
code=$?
[ "$code" = 3 ] || fail "report into /dev/full: exit code $code"
[ "$err" = "bracko: cannot write to standard output: No space left on device" ] ||
    fail "report into /dev/full: '$err'"
"$bracko" /? >/dev/full 2>/dev/null
[ $? = 3 ] || fail "help into /dev/full: exit code $?"
# A closed pipe ends the process by SIGPIPE, or, with SIGPIPE ignored, with exit code 3.
{ sleep 0.3; "$bracko" "with blanks.tcl"; echo $? >"$dir/pipe_code"; } | true
[ "$(cat "$dir/pipe_code")" = 141 ] || fail "report into a closed pipe: exit code $(cat "$dir/pipe_code")"
{ sleep 0.3; trap '' PIPE; "$bracko" "with blanks.tcl" 2>"$dir/pipe_err"; echo $? >"$dir/pipe_code"; } | true
[ "$(cat "$dir/pipe_code")" = 3 ] || fail "closed pipe, SIGPIPE ignored: exit code $(cat "$dir/pipe_code")"
grep -q "Broken pipe" "$dir/pipe_err" || fail "closed pipe, SIGPIPE ignored: '$(cat "$dir/pipe_err")'"
exit $status
