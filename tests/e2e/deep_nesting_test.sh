#!/usr/bin/env bash
# A hundred million nested '[' and their ']' under the Tcl rules: the report counts them all and
# the run's memory stays within the file's size and a little more, whatever the nesting. Then
# ten million '[' on one line that are never closed: the second look for the likely fault, in the
# report and with /E, takes no more memory, and no time that grows with the square of the line.
set -u
bracko=$(realpath "$1")
sanitized=${2:-OFF}  # a sanitizer reserves terabytes of address space: no cap then
depth=100000000
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
file="$dir/deep.tcl"
{ head -c $depth /dev/zero | tr '\0' '['; head -c $depth /dev/zero | tr '\0' ']'; } >"$file"
cap=$(((2 * depth + 48 * 1024 * 1024) / 1024))  # KiB: the mapped file, the program, its stack
[ "$sanitized" = ON ] && cap=unlimited
out=$( (ulimit -v $cap; "$bracko" /TCL "$file") | tr -d '\r')
code=$?
if [ "$code" != 0 ] || ! grep -qx " Square bracket \[\] parity	$depth" <<<"$out" ||
    grep -q "Tcl error" <<<"$out"; then
    echo "exit $code; report:"
    echo "$out" | head -20
    exit 1
fi

open=$((depth / 10))
file="$dir/open.tcl"
head -c $open /dev/zero | tr '\0' '[' >"$file"
cap=$(((open + 48 * 1024 * 1024) / 1024))
[ "$sanitized" = ON ] && cap=unlimited
out=$( (ulimit -v $cap; "$bracko" /TCL "$file") | tr -d '\r')
code=$?
if [ "$code" != 0 ] || ! grep -qx " Likely \[\] fault at line	1" <<<"$out"; then
    echo "/TCL, never closed: exit $code; report:"
    echo "$out" | head -20
    exit 1
fi
for rules in "" /TCL; do
    out=$( (ulimit -v $cap; "$bracko" /E $rules "$file"))
    code=$?
    # Under the Tcl rules the innermost '[' is at fault, as Tcl says, in Tcl's words, with a
    # note on one around it.
    expected="$file:1:1: error: '[' is never closed"
    [ -n "$rules" ] && expected="$file:1:$open: error: missing close-bracket"
    if [ "$code" != 4 ] || [ "$(head -1 <<<"$out")" != "$expected" ] ||
        [ "$(grep -c error: <<<"$out")" != 1 ]; then
        echo "/E $rules, never closed: exit $code; output:"
        echo "$out" | head -5
        exit 1
    fi
done
