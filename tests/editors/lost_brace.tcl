namespace eval ::demo {
    proc greet {name} {
        puts "héllo 😀 $name" ; if {$name eq "x"} { puts "ünïcödé 😀 done"
            return
    }
}
