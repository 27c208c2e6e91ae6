# Prints the section names of an INI file: the lines such as "[network]".
proc sectionNames {fileName} {
    set names {}
    set channel [open $fileName r]
    while {[gets $channel line] >= 0} {
        if {[regexp {^\s*\[([^]]+)\]} $line -> name]} {
            lappend names $name
        }
    }
    close $channel
    return $names
}

puts [sectionNames [lindex $argv 0]]
