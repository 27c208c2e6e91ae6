oo::class create C {
method a {} {
set x 1
if {$x} {
puts x
}

method b {} {
return 2
}
}
