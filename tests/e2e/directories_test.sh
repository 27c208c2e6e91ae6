#!/usr/bin/env bash
# /E on a directory: the Tcl files below it by name and by first line, in sorted order; hidden
# directories, what git ignores (in a work tree inside another too) and links to directories (a
# loop among them) skipped; a directory that cannot be listed named as not checked. As root the
# runs drop to nobody with setpriv, so that a mode-000 directory stays closed.
set -u
bracko=$1
command -v git >/dev/null || { echo "git is not installed"; exit 1; }
dir=$(mktemp -d)
trap 'chmod -R u+rwx "$dir"; rm -rf "$dir"' EXIT
chmod 755 "$dir"
install -m 755 "$bracko" "$dir/bracko"
t=$dir/tree
mkdir -p "$t/lib" "$t/bin" "$t/build" "$t/.hidden" "$t/clean/locked" "$t/a"
cd "$t" || exit 1
git init -q .
printf 'ignored.tcl\nbuild/\n' >.gitignore
lost_brace='proc p {} {\n    puts x\n'
printf "$lost_brace" >a.tcl                 # a.tcl before a/, as bytes sort
printf "$lost_brace" >a/in.tcl
printf "$lost_brace" >lib/mod-1.0.tm
printf "$lost_brace" >lib/Upper.TCL
printf "$lost_brace" >.dot.tcl              # a hidden file is a file
printf '#!/usr/bin/env tclsh\nputs [list x\n' >bin/runner
printf '#!/bin/sh\n# \\\nexec tclsh "$0" "$@"\nputs [list x\n' >bin/wrapped
printf '#!/usr/bin/expect -f\nputs [list x\n' >bin/dialer
printf '#!/usr/bin/env python3\nx = {\n' >bin/tool            # not Tcl
printf 'notes {\n' >bin/notes.txt                               # not Tcl
printf "$lost_brace" >ignored.tcl           # git ignores it
printf "$lost_brace" >build/gen.tcl         # and all of build/
printf "$lost_brace" >.hidden/h.tcl         # a hidden directory
printf "$lost_brace" >.git/x.tcl            # git's own
ln -s .. lib/up                             # a link to a directory is not followed
ln -s loop loop                             # a link to itself
ln -s ../a.tcl bin/link.tcl                 # a link to a file is the file
printf 'puts ok\n' >clean/ok.tcl
printf "$lost_brace" >clean/locked/x.tcl
git add -A . 2>/dev/null
# A work tree inside the first, untracked there: its own git tells what it ignores.
mkdir vendor
git -C vendor init -q
printf 'gen.tcl\n' >vendor/.gitignore
printf "$lost_brace" >vendor/keep.tcl
printf "$lost_brace" >vendor/gen.tcl
cd "$dir" || exit 1
if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null || { echo "SKIP: setpriv is missing, no way to run as nobody"; exit 0; }
    id nobody >/dev/null 2>&1 || { echo "SKIP: there is no user nobody to run as"; exit 0; }
    chown -R nobody "$t"  # git reads only a work tree its user owns
    as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
else
    as_user=()
fi
chmod 000 "$t/clean/locked"
"${as_user[@]}" test -r "$t/clean/locked" && { echo "the test user can read a mode-000 directory"; exit 1; }

status=0
fail() { echo "FAIL: $*"; status=1; }
# check EXPECTED_CODE EXPECTED_OUTPUT ARG...: runs bracko as the test user in $dir.
check() {
    local code=$1 expected=$2 out
    shift 2
    out=$("${as_user[@]}" env HOME="$dir" ./bracko "$@" 2>&1)
    local got=$?
    [ "$got" = "$code" ] || fail "bracko $*: exit code $got, expected $code"
    [ "$out" = "$expected" ] || fail "bracko $*: got
$out
expected
$expected"
}

brace() { echo "$1:1:11: error: missing close-brace"; }
bracket() { echo "$1:2:6: error: missing close-bracket"; }
check 4 "$(brace tree/.dot.tcl)
$(brace tree/a.tcl)
$(brace tree/a/in.tcl)
$(bracket tree/bin/dialer)
$(brace tree/bin/link.tcl)
$(bracket tree/bin/runner)
$(bracket tree/bin/wrapped | sed 's/:2:/:4:/')
tree/clean/locked: error: Permission denied
$(brace tree/lib/Upper.TCL)
$(brace tree/lib/mod-1.0.tm)
$(brace tree/vendor/keep.tcl)" /TCL /E tree

# Only the directory that could not be listed: not checked, exit 2; a name after it still counts.
check 2 "tree/clean/locked: error: Permission denied" /E tree/clean/
check 4 "tree/clean/locked: error: Permission denied
$(brace tree/a/in.tcl)" /TCL /E tree/clean tree/a/in.tcl
# Outside a work tree nothing is ignored; outside /E a directory is no file to analyse.
rm -rf "$t/.git"
check 4 "$(brace tree/build/gen.tcl)" /TCL /E tree/build
check 255 "bracko: tree/build: Is a directory" /TCL tree/build
exit $status
