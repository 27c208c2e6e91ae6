proc p {l} {
    foreach x $l
        puts $x
    }
    return
}
