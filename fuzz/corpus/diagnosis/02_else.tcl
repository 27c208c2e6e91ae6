proc p {} {
    if {$x} {
        puts a
    else {
        puts b
    }
}
