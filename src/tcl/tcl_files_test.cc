/*
 * Tests Tcl file detection by name and by a file's first bytes. Each table pairs accepted inputs
 * with rejected ones and streams the input into the failure message. The rejected cases probe the
 * edges: text after the extension, letter case in tclIndex, a name that is only an extension,
 * program names that only begin like tclsh or wish, and a "#!" that is not at the first byte.
 */
#include "tcl/tcl_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool Starts(const std::string& head) {
    return StartsLikeTclScript(head.data(), head.size());
}

TEST(TclFilesTest, NamesByExtensionAndIndex) {
    for (const char* name : {"a.tcl", "pkgIndex.tcl", "tclIndex", "m-1.0.tm", "w.tk", "all.test",
                             "login.exp", "c.itcl", "c.itk", "o.xotcl", "UPPER.TCL", "x.y.Test"})
        EXPECT_TRUE(IsTclFileName(name)) << name;
    // ".tcl" fails because a dot at the name's first byte is no extension, and "tclindex" because
    // tclIndex is matched only in its exact case.
    for (const char* name : {"a.tc", "a.tcl~", "a.tcl.bak", "tcl", ".tcl", "atcl", "tclindex",
                             "x.tests", "a.c", "Makefile", "", "a."})
        EXPECT_FALSE(IsTclFileName(name)) << name;
    EXPECT_FALSE(IsTclFileName(nullptr));
}

TEST(TclFilesTest, InterpreterLines) {
    for (const char* head :
         {"#!/usr/bin/tclsh\nputs x\n", "#!/usr/bin/tclsh8.6\n", "#! /opt/tcl/bin/wish9.0 -f\n",
          "#!/usr/bin/expect -f\n", "#!/usr/bin/env tclsh\n", "#!/usr/bin/env -S tclsh8.6 -x\r\n",
          "#!/usr/bin/env LANG=C wish\n", "#!tclsh", "#!/usr/bin/env\ttclsh\n"})
        EXPECT_TRUE(Starts(head)) << head;
    // "tclsh-wrapper" and "wishful" break the digits-and-dots version rule; after env, perl is the
    // program even though tclsh follows it.
    for (const char* head :
         {"#!/usr/bin/python3\n", "#!/usr/bin/env python3\n", "#!/usr/bin/tclsh-wrapper\n",
          "#!/usr/bin/env\n", "#!\n", "#", "", "puts x\n#!/usr/bin/tclsh\n", " #!/usr/bin/tclsh\n",
          "#!/usr/bin/env perl tclsh\n", "#!/bin/wishful\n", "# !/usr/bin/tclsh\n"})
        EXPECT_FALSE(Starts(head)) << head;
    EXPECT_FALSE(StartsLikeTclScript(nullptr, 0));
}

TEST(TclFilesTest, ShellLineThenExec) {
    for (const char* head :
         {"#!/bin/sh\n# the next line restarts using tclsh \\\nexec tclsh \"$0\" \"$@\"\n",
          "#!/bin/sh\n#\\\n  exec wish8.6 \"$0\" ${1+\"$@\"}\n",
          "#!/bin/bash\r\n# \\\r\nexec /usr/bin/tclsh \"$0\"\r\n", "#!/bin/sh\nexec tclsh \"$0\""})
        EXPECT_TRUE(Starts(head)) << head;
    // expect counts only on the "#!" line; after sh, only tclsh or wish after exec count, and exec
    // must be the line's first word.
    for (const char* head : {"#!/bin/sh\nexec python3 \"$0\"\n", "#!/bin/sh\necho exec tclsh\n",
                             "#!/bin/sh\nexecute tclsh\n", "#!/usr/bin/perl\nexec tclsh \"$0\"\n",
                             "#!/bin/sh\nexec expect \"$0\"\n"})
        EXPECT_FALSE(Starts(head)) << head;
    // Only the bytes given count.
    const std::string script = "#!/bin/sh\n#\\\nexec tclsh \"$0\"\n";
    // The first 12 bytes hold "#!/bin/sh" with its newline (10) plus '#' and a backslash, so the
    // exec line is cut off.
    EXPECT_FALSE(StartsLikeTclScript(script.data(), 12));
}

}  // namespace
