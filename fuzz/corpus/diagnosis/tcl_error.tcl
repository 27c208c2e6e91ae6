namespace eval ::demo {
    proc check {x} {
        if {$x > 1}{
            puts "big: [format %d $x"
        }
    }
}
