proc a {x} {
    set y [string length $x
    return $y
}
proc b {x} {
    set z [list $x \
               [string length $x]]
}
