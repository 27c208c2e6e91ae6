proc p {} {
    puts "abc
    puts "x"
}
