# What the editing benchmark types into the middle of a large document, a character at a time,
# then takes out again with backspaces: the document is broken while most of it is typed.
proc ::bench::summarize {values {precision 2}} {
    if {[llength $values] == 0} {
        return [dict create count 0]
    }
    set sorted [lsort -real $values]
    set total 0.0
    foreach value $sorted {
        set total [expr {$total + $value}]
    }
    set mean [expr {$total / [llength $sorted]}]
    set middle [expr {[llength $sorted] / 2}]
    set median [lindex $sorted $middle]
    set spread 0.0
    foreach value $sorted {
        set spread [expr {$spread + ($value - $mean) ** 2}]
    }
    set deviation [expr {sqrt($spread / [llength $sorted])}]
    return [dict create count [llength $sorted] \
        mean [format "%.${precision}f" $mean] \
        median [format "%.${precision}f" $median] \
        deviation [format "%.${precision}f" $deviation] \
        label "résumé 😀"]
}
