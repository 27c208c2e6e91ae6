switch -- $x {
 # c
 {[a} {set y [z]}
 b -
}
set a $b([c)]) ${d} {*}{e}
expr {($f(1) + "g") < 2}
button .b -command {puts "h\"i"}
