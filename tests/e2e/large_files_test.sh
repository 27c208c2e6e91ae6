#!/usr/bin/env bash
# Files whose size is no positive 32-bit number are nothing to load: exit 255 at once, nothing
# printed but the reason on standard error, and nothing allocated (the address space is capped
# well below the file size).
set -u
bracko=$(realpath "$1")
sanitized=${2:-OFF}  # a sanitizer reserves terabytes of address space: no cap then
cap=262144
[ "$sanitized" = ON ] && cap=unlimited
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0
for size in 2147483648 2147483649 4294967396; do  # 2 GiB, 2 GiB + 1, 4 GiB + 100
    file="$dir/sparse_$size"
    truncate -s "$size" "$file" || { echo "cannot make a sparse file"; exit 1; }
    out=$( (ulimit -v $cap; "$bracko" "$file" 2>"$dir/err") )
    code=$?
    if [ "$code" != 255 ] || [ -n "$out" ]; then
        echo "size $size: exit $code, output '${out:0:80}' (expected 255 and nothing)"
        status=1
    fi
    expected="bracko: $file: File is 2 GiB or larger, too large to analyse"
    [ "$(cat "$dir/err")" = "$expected" ] || { echo "size $size: standard error '$(cat "$dir/err")'"; status=1; }
    rm -f "$file"
done
exit $status
