#!/usr/bin/env bash
# Names at and past the system's path limit: a path that fits is analysed, a longer one that
# names an existing file is refused whole (exit 255, nothing printed, a reason on standard
# error), never cut.
set -u
bracko=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
limit=$(getconf PATH_MAX .)
mkdir sub
printf '[' > target.tcl
status=0
check() {  # name expected-code expect-output(yes/no)
    out=$("$bracko" "$1")
    code=$?
    if [ "$code" != "$2" ]; then echo "${#1}-byte name: exit $code, expected $2"; status=1; fi
    if [ "$3" = yes ] && [[ "$out" != *"Square bracket [] parity mismatch"* ]]; then
        echo "${#1}-byte name: no report"; status=1
    fi
    if [ "$3" = no ] && [ -n "$out" ]; then echo "${#1}-byte name: printed '${out:0:60}'"; status=1; fi
}
# ./sub/../sub/../ ... target.tcl, padded with ./ to an exact length.
make_name() {
    local want=$1 name="target.tcl"
    while [ $(( ${#name} + 7 )) -le "$want" ]; do name="sub/../$name"; done
    while [ $(( ${#name} + 2 )) -le "$want" ]; do name="./$name"; done
    [ ${#name} -lt "$want" ] && name="${name/\//\/\/}"  # one more byte: a doubled slash
    printf '%s' "$name"
}
fits=$(make_name $((limit - 1)))
too_long=$(make_name "$limit")
[ ${#fits} = $((limit - 1)) ] && [ ${#too_long} = "$limit" ] || { echo "bad name lengths"; exit 1; }
check "$fits" 0 yes
check "$too_long" 255 no
err=$("$bracko" "$too_long" 2>&1 >/dev/null)
[ "$err" = "bracko: $too_long: File name too long" ] || { echo "too long a name: '${err:0:40}...${err: -40}'"; status=1; }
check "${too_long}x" 2 maybe
# On POSIX an absolute path is a name, not a switch.
check "$dir/target.tcl" 0 yes
out=$("$bracko" /no/such/dir/x.tcl)
[ "$?" = 2 ] && [ "$out" = $'Error: File /no/such/dir/x.tcl not found\r' ] || { echo "absolute missing path: '$out'"; status=1; }
exit $status
