/*
 * The texts the program shows about itself: HelpLines is the full help that RunBracko hands to
 * ShowHelpPager for /? and /H, and UsageText is the short summary it writes to standard output for
 * --help. Both are fixed constant strings. The only joined piece is the executable's suffix, which
 * literal concatenation puts into the syntax line. The static_assert ties the array's length to
 * kHelpLineCount from driver.h, which RunBracko passes to the pager along with the array.
 */
#include "driver/driver.h"

// The bound comes from the initializer list, so a help line added or removed without changing
// kHelpLineCount stops the build at the static_assert below. Without that check the pager would be
// told a count that differs from the lines held. The exit codes listed in these lines follow
// ExitCode in driver.h, so a new exit code needs its line both here and in UsageText.
const char* const HelpLines[] = {
    "        Bracko - Quillmark - v1.02 Velloran - 5th March 2024",
    "",
    " Checks parity and produces an analysis of common characters in a file",
    " Useful for sanity-checking various files including Quarn Tcl",
    "",
    " Honours C/C++ style long comments and Tcl style one line # comments",
    " Quoted strings and C-like escapes are not yet handled",
    "",
    // "bracko" on POSIX, "bracko.exe" on Windows: the name of the program's file.
    " Syntax:  bracko" BRACKO_EXECUTABLE_SUFFIX " [/switches]",
    "",
    " Command Line Switches",
    " ---------------------",
    " /TB       Trace root level curly brace parity",
    " /TC       Trace root level curved bracket parity",
    " /TS       Trace root level square bracket parity",
    " /Q        Quiet mode (less-verbose)",
    "",
    " Errorlevel Returns",
    " ------------------",
    "  0        Success",
    "  1        No filename given",
    "  2        File not found",
    "",
    " Tested On",
    " ---------",
    " Windows NT 4.0/Sp6a, Windows 2000 Pro, Windows XP 32/64, Windows 7,",
    " Server 2008, Server 2012R2, ReactOS, QEMU, VirtualBox, HyperV",
    "",
    " Website: https://github.com/bracko-project/bracko",
    "",
    // What came later, after the lines above, which stay as they were.
    " More Command Line Switches",
    " --------------------------",
    " /TCL      Count by Tcl's own parsing rules",
    " /E        No report: one FILE:LINE:COLUMN: error: MESSAGE line per problem,",
    "           for every named file",
    " --help    Show a short summary of the usage",
    " --version Show the version",
    " --        End the switches: every argument after it is a file name",
    "",
    " More Errorlevel Returns",
    " -----------------------",
    "  2        With /E: no file has a problem, but a name could not be checked",
    "  3        The output could not be written",
    "  4        With /E: at least one file has a problem",
    "  255      The file could not be analysed; standard error says why",
    "",
};
// Dividing the array's size by the size of one pointer gives the number of entries. That number
// must equal kHelpLineCount, the count the pager is given to walk.
static_assert(sizeof HelpLines / sizeof HelpLines[0] == kHelpLineCount, "every help line counted");

// RunBracko writes this with fputs, which adds no line end, so the text carries its own final
// "\n". It uses LF line ends only, unlike the "\r\n" error lines printed in driver.cc. Its exit
// codes must match the values of ExitCode.
const char* const UsageText =
    "Usage: bracko [SWITCH]... [--] FILE\n"
    "       bracko /E [SWITCH]... [--] FILE...\n"
    "       bracko --lsp [/TCL]\n"
    "Counts brackets, quotes, comments and line ends in FILE and tells whether they balance.\n"
    "\n"
    "Switches start with / or - and ignore letter case:\n"
    "  /TB          trace root-level runs of curly braces {}\n"
    "  /TC          trace root-level runs of curved brackets ()\n"
    "  /TS          trace root-level runs of square brackets []\n"
    "  /TCL         count by Tcl's own parsing rules\n"
    "  /E           no report: one line per problem, FILE:LINE:COLUMN: error: MESSAGE,\n"
    "               for every named file\n"
    "  --lsp, /LSP  serve the Language Server Protocol on standard input and output:\n"
    "               an editor shows the problems of each open document as it is typed\n"
    "               (Tcl rules for Tcl documents; with /TCL for every document)\n"
    "  /Q, /DEBUG   accepted, change nothing\n"
    "  /?, /H       show the full help (in a pager on a terminal)\n"
    "  --jobs N, -j N\n"
    "               /E: check N files at once (default: one per processor; 1: in turn);\n"
    "               the lines come in the order of the names whatever N is\n"
    "  --help       show this summary\n"
    "  --version    show the version\n"
    "  --stdin-name NAME\n"
    "               the name to show for standard input (otherwise -)\n"
    "  --           end the switches: every argument after it is a file name\n"
    "\n"
    "FILE may hold the wildcards * and ?. Up to 10 names are taken; the first is analysed.\n"
    "FILE - reads standard input to its end.\n"
    "With /E every name is checked, as many as are given, and a directory is walked for\n"
    "its Tcl files (by name and #! line; hidden directories and what git ignores skipped).\n"
    "\n"
    "Exit codes:\n"
    "  0     report printed, or help shown\n"
    "  1     no file name given, or more than 10 names, or --stdin-name without one\n"
    "  2     the file does not exist\n"
    "  3     the output could not be written\n"
    "  4     /E: a file has a problem (2: none has, but a name could not be checked)\n"
    "  255   the file could not be analysed; standard error says why\n"
    "\n"
    "Environment:\n"
    "  NO_COLOR   when set and not empty, the report has no colours\n"
    "  TERM       when \"dumb\", no colours; on POSIX also when empty or unset, and\n"
    "             the help's pages are then plain lines, without escape sequences\n"
    "\n"
    "Full help: bracko /?     Manual: man bracko\n";
