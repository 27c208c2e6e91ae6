#!/usr/bin/env bash
# Zero false alarms: every .tcl file that Debian's Tcl packages install and that Tcl itself
# accepts (`info complete`) gets a `bracko /TCL` report with no mismatch headline and no Tcl error,
# but for the real faults below, which the report must name.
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

# Unbalanced parentheses in an expression: Tcl reports them only when the code runs ("unbalanced
# open paren"). Each file, by the end of its path, and the text of the line the report must name.
declare -A faults=(
    [math/geometry.tcl]='set area [expr {abs($x2 * $y1 - $x1 * $y2}]'
    [controlwidget/vertical_meter.tcl]='set pixelRange [expr {1.0*($options(-ybottom) - $options(-ytop)}]'
)
fault_of() {  # file: the expected line, if the file is one of the faults
    local suffix
    for suffix in "${!faults[@]}"; do
        [[ $1 == */$suffix ]] && { echo "${faults[$suffix]}"; return; }
    done
}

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
    fault=$(fault_of "$file")
    if [ -n "$fault" ]; then
        line=$("$bracko" /TCL "$file" | tr -d '\r' | sed -n 's/^ Mismatch () started at line\t//p')
        named=$(sed -n "${line:-0}p" "$file" 2>/dev/null | sed 's/^[ \t]*//')
        if [ "$lines" != " Curved bracket () parity mismatch" ] || [ "$named" != "$fault" ]; then
            flagged=$((flagged + 1))
            printf '%s: expected the () fault on "%s", got line %s "%s" and\n%s\n' \
                "$file" "$fault" "$line" "$named" "$lines"
        fi
    elif [ -n "$lines" ]; then
        flagged=$((flagged + 1))
        printf '%s\n%s\n' "$file" "$lines"
    fi
done <<<"$files"
echo "$checked files checked, $flagged flagged"
[ $flagged = 0 ]
