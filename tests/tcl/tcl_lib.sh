# shellcheck shell=bash
# Shared by the /TCL tests: the corpus, and the lines of a /TCL report that flag a file.
# Sourced with $bracko set to the program under test.

# The .tcl files that Debian's tcllib, tklib, tcl8.6 and tk8.6 install (tcl8.6 and tk8.6 bring
# their scripts in libtcl8.6 and libtk8.6), read where they are, one a line.
corpus_files() {
    dpkg -L tcllib tklib tcl8.6 tk8.6 libtcl8.6 libtk8.6 2>/dev/null |
        grep '^/usr/share/tcltk/.*\.tcl$' | sort -u
}

# The four mismatch headlines and the Tcl error line, on a report with its CRs taken out.
flag_re='^ (Square bracket \[\] parity mismatch|Curly brace \{\} parity mismatch|Curved bracket \(\) parity mismatch|"" parity mismatch|Tcl error at line)'

# Prints the lines of `bracko /TCL FILE` that flag FILE, if any. Returns 2, with a line that says
# why, when the output is no /TCL report (an exit code other than 0, another title).
tcl_flags() {
    local out code
    out=$("$bracko" /TCL "$1" 2>&1)
    code=$?
    out=${out//$'\r'/}
    if [ $code != 0 ] || [[ $out != *"Parity statistics for '"*"' (Tcl rules)"* ]]; then
        echo "  no /TCL report: exit $code, ${out:0:200}"
        return 2
    fi
    grep -aE "$flag_re" <<<"$out"
    return 0
}

for_tclsh() {
    command -v tclsh8.6 >/dev/null 2>&1 || { echo "tclsh8.6 is missing: run scripts/install-deps"; exit 1; }
    [ -n "$(corpus_files | head -1)" ] || { echo "no Tcl corpus: run scripts/install-deps"; exit 1; }
}
