proc p {} {
"## a comment [#1] here
}
