# Rotate the lines of a log file once it grows past a limit.
package require Tcl 8.6

namespace eval logrotate {
    variable limit [expr {1024 * 1024}]
    variable keep 5
}

proc logrotate::rotate {path} {
    variable limit
    variable keep
    if {![file exists $path] || [file size $path] < $limit} {
        return 0
    }
    for {set i [expr {$keep - 1}]} {$i > 0} {incr i -1} {
        set older "$path.$i"
        if {[file exists $older]} {
            file rename -force $older "$path.[expr {$i + 1}]"
        }
    }
    file rename -force $path "$path.1"
    close [open $path w]
    puts "rotated \"$path\" ([clock format [clock seconds]])"
    return 1
}

/* Called from cron: tclsh logrotate.tcl /var/log/app.log */
foreach path $argv {
    logrotate::rotate $path
}
