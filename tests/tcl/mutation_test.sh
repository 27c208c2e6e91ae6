#!/usr/bin/env bash
# No missed fault: seeded random single-character deletions and insertions of { } [ ] or " in
# corpus files. Whenever Tcl cannot complete the mutated file (`info complete` is 0), the
# `bracko /TCL` report must flag it with a mismatch headline or a Tcl error line.
# Usage: mutation_test.sh BRACKO [CASES] [SEED]   (300 cases and seed 1 unless given)
set -u
bracko=$(realpath "$1")
cases=${2:-300}
seed=${3:-1}
source "$(dirname "$0")/tcl_lib.sh"
for_tclsh
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# One tclsh makes every mutant and writes those it cannot complete to $dir as it goes, each with
# a line: case, corpus file, byte offset, line, mutation; "end" last. Files Tcl rejects as they
# are take no part.
cat >"$dir/mutate.tcl" <<'TCL'
lassign $argv cases seed dir
fconfigure stdout -buffering line
set texts {}
foreach name [split [string trim [read stdin]] \n] {
    set f [open $name rb]
    set text [read $f]
    close $f
    if {[info complete $text]} { lappend texts $name $text }
}
expr {srand($seed)}
proc pick {n} { expr {int(rand() * $n)} }
for {set case 1} {$case <= $cases} {incr case} {
    set i [pick [expr {[llength $texts] / 2}]]
    lassign [lrange $texts [expr {2 * $i}] [expr {2 * $i + 1}]] name text
    set at [regexp -all -indices -inline {[][{}"]} $text]
    if {[pick 2] && [llength $at]} {
        set pos [lindex $at [pick [llength $at]] 0]
        set what "delete [string index $text $pos]"
        set mutant [string replace $text $pos $pos]
    } else {
        set pos [pick [expr {[string length $text] + 1}]]
        set c [string index "\{\}\[\]\"" [pick 5]]
        set what "insert $c"
        set mutant [string range $text 0 [expr {$pos - 1}]]$c[string range $text $pos end]
    }
    if {[info complete $mutant]} continue
    set f [open [file join $dir $case.tcl] wb]
    puts -nonewline $f $mutant
    close $f
    set line [expr {[regexp -all \n [string range $text 0 [expr {$pos - 1}]]] + 1}]
    puts "$case\t$name\t$pos\t$line\t$what"
}
puts end
TCL

incomplete=0 missed=0 ended=0
while IFS=$'\t' read -r case file pos line what; do
    [ "$case" = end ] && ended=1 && continue
    incomplete=$((incomplete + 1))
    mutant=$dir/$case.tcl
    lines=$(tcl_flags "$mutant")
    if [ -z "$lines" ] || [[ $lines == "  no /TCL report"* ]]; then
        missed=$((missed + 1))
        echo "missed: case $case, $file line $line (offset $pos), $what"
        echo "  line was: $(sed -n "${line}p" "$file" | cut -c1-160)"
        [ -n "$lines" ] && echo "$lines"
    fi
    rm -f "$mutant"
done < <(corpus_files | tclsh8.6 "$dir/mutate.tcl" "$cases" "$seed" "$dir")
[ $ended = 1 ] || { echo "tclsh8.6 failed"; exit 1; }
echo "seed $seed: $cases cases, $incomplete incomplete for Tcl, $missed missed"
[ $missed = 0 ] && [ $incomplete -gt 0 ]
