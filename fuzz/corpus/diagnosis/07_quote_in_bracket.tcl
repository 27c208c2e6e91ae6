puts [a "b
