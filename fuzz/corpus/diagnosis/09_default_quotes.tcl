puts "a"
puts "b
puts "c"
puts "d"
