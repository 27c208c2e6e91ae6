proc a {} {
    set x [list [lindex $y 0] (b)]
}
] [ ( ) }
{ {} }
