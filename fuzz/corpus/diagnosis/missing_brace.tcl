# Read a key=value configuration file into a dict.
proc readConfig {path} {
    set config [dict create]
    set chan [open $path r]
    while {[gets $chan line] >= 0} {
        set line [string trim $line]
        if {$line eq "" || [string index $line 0] eq "#"} {
            continue
        }
        set eq [string first "=" $line]
        if {$eq < 0} {
            puts stderr "ignored: $line"
            continue
        dict set config [string range $line 0 [expr {$eq - 1}]] \
            [string range $line [expr {$eq + 1}] end]
    }
    close $chan
    return $config
}

set cfg [readConfig [lindex $argv 0]]
dict for {key value} $cfg {
    puts "$key -> $value"
}
