#!/usr/bin/env bash
# What a file costs in system calls when /E checks many: opened by its name as given (no walk
# over the directories on its path, no look-up before the open), looked at once, read or mapped,
# closed. Counted with strace over 400 files against 1, with one worker and with the default,
# under both rules; at most 6 calls a file. Usage: syscalls_test.sh BRACKO EXAMPLES
set -u
bracko=$1 examples=$2
command -v strace >/dev/null || { echo "SKIP: strace is missing (scripts/install-deps installs it)"; exit 0; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0
mkdir -p "$dir/a/deep/path/to/the/files"
files=()
for i in $(seq 400); do
    f=$dir/a/deep/path/to/the/files/f$i.tcl
    if [ $((i % 10)) = 0 ]; then cp "$examples/missing_brace.tcl" "$f"; else cp "$examples/balanced.tcl" "$f"; fi
    files+=("$f")
done
# calls ARGS...: the system calls of one run, all threads
calls() {
    strace -f -c -o "$dir/count" "$bracko" "$@" >/dev/null 2>&1
    awk '$NF == "total" { print $4 }' "$dir/count"
}
for rules in "" /TCL; do
    for jobs in "--jobs 1" ""; do
        # shellcheck disable=SC2086
        one=$(calls $rules /E $jobs "${files[0]}" "${files[0]}")
        # shellcheck disable=SC2086
        many=$(calls $rules /E $jobs "${files[@]}")
        extra=$((many - one)) checked=$((${#files[@]} - 2))
        echo "$rules /E $jobs: $one calls for 2 files, $many for ${#files[@]}:" \
            "$(awk -v e="$extra" -v n="$checked" 'BEGIN { printf "%.2f", e / n }') a file"
        [ "$extra" -le $((6 * checked)) ] || { echo "FAIL: more than 6 system calls a file"; status=1; }
    done
done
exit $status
