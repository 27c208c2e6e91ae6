#!/usr/bin/env bash
# /E over many names gives the same bytes and exit code whatever the number of workers: every
# kind of outcome (clean, problems, not found, a directory, empty, UTF-16, a file mapped rather
# than read), a slow file first so that the others run far ahead of the printing, and the
# installed Tcl scripts when they are there. Usage: jobs_test.sh BRACKO FIXTURES EXAMPLES
set -u
bracko=$1 fixtures=$2 examples=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

names=()
# A large file (mapped, not read) that keeps its worker busy while the others check hundreds.
big=$dir/big.tcl
for _ in $(seq 2000); do cat "$examples/missing_brace.tcl"; done >"$big"
names+=("$big")
for i in $(seq 700); do
    case $((i % 7)) in
        0) src=$fixtures/lost_bracket.tcl ;;
        1) src=$fixtures/square23.txt ;;
        2) src=$examples/balanced.tcl ;;
        3) src=$fixtures/utf16.tcl ;;
        4) src=$fixtures/tcl_error.tcl ;;
        5) src=$fixtures/missing_brace_crlf.tcl ;;
        6) src=$fixtures/crlf_balanced.txt ;;
    esac
    cp "$src" "$dir/f$i.tcl"
    names+=("$dir/f$i.tcl")
    [ $((i % 100)) = 0 ] && names+=("$dir/missing$i.tcl" "$fixtures/adir" "$fixtures/empty.txt")
done
names+=("$big")

# check LABEL ARGS...: each run against --jobs 1
check() {
    local label=$1
    shift
    for rules in "" /TCL; do
        "$bracko" $rules /E --jobs 1 "$@" >"$dir/one.out" 2>"$dir/one.err"
        local one=$?
        for jobs in "" "--jobs 2" "-j 3" "--jobs=8" "-j64"; do
            # shellcheck disable=SC2086
            "$bracko" $rules /E $jobs "$@" >"$dir/many.out" 2>"$dir/many.err"
            local many=$?
            [ "$many" = "$one" ] || fail "$label $rules $jobs: exit code $many, with one worker $one"
            cmp -s "$dir/one.out" "$dir/many.out" ||
                fail "$label $rules $jobs: output differs from one worker's: $(diff "$dir/one.out" "$dir/many.out" | head -5)"
            cmp -s "$dir/one.err" "$dir/many.err" || fail "$label $rules $jobs: standard error differs"
        done
    done
    [ -s "$dir/one.out" ] || fail "$label: nothing printed"
}
check fixtures "${names[@]}"
grep -q "error: file not found" "$dir/one.out" || fail "no missing name among the fixtures' lines"
grep -q "changed while" "$dir/one.out" && fail "a file changed while the test ran"

if command -v dpkg >/dev/null && dpkg -L tcllib >/dev/null 2>&1; then
    mapfile -t corpus < <(dpkg -L tcllib tklib tcl8.6 tk8.6 libtcl8.6 libtk8.6 2>/dev/null |
        grep '^/usr/share/tcltk/.*\.tcl$' | sort -u)
    check corpus "${corpus[@]}"
fi

# A --jobs that is no number of workers is ignored, with a note.
"$bracko" /E --jobs 0 "$fixtures/square4.txt" >"$dir/out" 2>"$dir/err"
[ $? = 4 ] || fail "--jobs 0: exit code"
[ "$(cat "$dir/err")" = "bracko: --jobs takes a number from 1 to 256, not '0' (ignored)" ] ||
    fail "--jobs 0: standard error '$(cat "$dir/err")'"
for bad in "--jobs=x" "--jobs=257" "-j"; do
    "$bracko" /E "$fixtures/square4.txt" $bad >"$dir/out" 2>"$dir/err"
    [ $? = 4 ] || fail "$bad: exit code"
    grep -q "^bracko: --jobs takes a number from 1 to 256, not '.*' (ignored)$" "$dir/err" ||
        fail "$bad: standard error '$(cat "$dir/err")'"
done
exit $status
