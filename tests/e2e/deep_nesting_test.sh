#!/usr/bin/env bash
# A hundred million nested '[' and their ']' under the Tcl rules: the report counts them all and
# the run's memory stays within the file's size and a little more, whatever the nesting.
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
