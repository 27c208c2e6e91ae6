proc p {} {
    if {$x > 1 {
        puts big
    }
}
