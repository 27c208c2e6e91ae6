proc p {} {
	if {$x} {
    	puts a
	puts b
}
