#!/usr/bin/env bash
# Zero false alarms: every .tcl file that Debian's Tcl packages install and that Tcl itself
# accepts (`info complete`) gets a `bracko /TCL` report with no mismatch headline and no Tcl error.
set -u
bracko=$(realpath "$1")
source "$(dirname "$0")/tcl_lib.sh"
for_tclsh
files=$(corpus_files)

# One tclsh reads every file whole, as bytes, and names those it cannot complete.
rejected=$(tclsh8.6 <(cat <<'TCL'
foreach name [split [string trim [read stdin]] \n] {
    set f [open $name rb]
    if {![info complete [read $f]]} { puts $name }
    close $f
}
TCL
) <<<"$files") || { echo "tclsh8.6 failed"; exit 1; }

declare -A skip
while read -r file; do [ -n "$file" ] && skip[$file]=1; done <<<"$rejected"
checked=0 flagged=0
while read -r file; do
    if [ -n "${skip[$file]:-}" ]; then
        echo "skipped, Tcl rejects it too: $file"
        continue
    fi
    checked=$((checked + 1))
    lines=$(tcl_flags "$file")
    if [ -n "$lines" ]; then
        flagged=$((flagged + 1))
        printf '%s\n%s\n' "$file" "$lines"
    fi
done <<<"$files"
echo "$checked files checked, $flagged flagged"
[ $flagged = 0 ]
