/*
 * Runs RunLanguageServer end to end on the fake platform. Each test puts framed messages in
 * fake::state.input, may set how many bytes each read returns, whether input always counts as
 * waiting, or that writes are refused, and then checks the exit code and the publications written.
 * Framed, Open and Change build messages for one document, and PublishedVersions reads back which
 * versions were published. Together they show when publication waits for the end of a burst and
 * when it is forced.
 */
#include "lsp/language_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_platform.h"

namespace {

// Content-Length counts bytes, and std::string::size is a count of bytes, so the frame stays right
// for any body.
std::string Framed(const std::string& body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

const std::string kInitialize =
    Framed(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})");

std::string Open() {
    return Framed(
        R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":)"
        R"({"uri":"file:///a.tcl","languageId":"tcl","version":1,"text":"proc a {} {\n"}}})");
}

// Inserts a space at the start of the text, as version `version`.
std::string Change(int version) {
    return Framed(R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":)"
                  R"({"uri":"file:///a.tcl","version":)" +
                  std::to_string(version) +
                  R"(},"contentChanges":[{"range":{"start":{"line":0,"character":0},)"
                  R"("end":{"line":0,"character":0}},"text":" "}]}})");
}

// The versions of the publications written, in order.
std::vector<int> PublishedVersions() {
    std::vector<int> versions;
    const std::string all = fake::Written();
    const std::string mark =
        R"("method":"textDocument/publishDiagnostics","params":{"uri":"file:///a.tcl","version":)";
    // Searching again from at + 1 counts each publication once; stoi reads the digits after
    // "version": and stops at the comma.
    for (std::size_t at = all.find(mark); at != std::string::npos; at = all.find(mark, at + 1))
        versions.push_back(std::stoi(all.substr(at + mark.size())));
    return versions;
}

TEST(RunLanguageServerTest, EditsThatWaitToBeReadArePublishedOnce) {
    // While more input waits, the server handles all the messages before it publishes, so the only
    // publication is of the last version.
    fake::state.input = kInitialize + Open() + Change(2) + Change(3) + Change(4);
    EXPECT_EQ(RunLanguageServer("9.9", false), 1);  // the input ends without shutdown
    EXPECT_EQ(PublishedVersions(), std::vector<int>{4});
}

TEST(RunLanguageServerTest, ReadOneAtATimeTheyStillWaitForTheLast) {
    fake::state.input = kInitialize + Open() + Change(2) + Change(3);
    // At seven bytes a read every message arrives in pieces, and publication still waits for the
    // last version.
    fake::state.inputChunk = 7;
    RunLanguageServer("9.9", false);
    EXPECT_EQ(PublishedVersions(), std::vector<int>{3});
}

TEST(RunLanguageServerTest, InputThatAlwaysWaitsIsPublishedAtItsEnd) {
    fake::state.input = kInitialize + Open() + Change(2) + Change(3);
    fake::state.inputAlwaysWaits = true;  // a file
    // Since input always waits, the idle publication never runs; the edits are published only when
    // the input ends.
    fake::state.inputChunk = 5;
    RunLanguageServer("9.9", false);
    EXPECT_EQ(PublishedVersions(), std::vector<int>{3});
}

TEST(RunLanguageServerTest, AClientThatNeverPausesSeesEverySixtyFourthEdit) {
    fake::state.input = kInitialize + Open();
    // Open is the first deferred message and Change(v) is then the v-th, so at Change(64) the
    // count reaches kMostDeferred and version 64 is published. Changes 65 to 100 count only 36, so
    // version 100 waits for the end of the input.
    for (int version = 2; version <= 100; ++version) fake::state.input += Change(version);
    RunLanguageServer("9.9", false);
    EXPECT_EQ(PublishedVersions(), (std::vector<int>{64, 100}));
}

TEST(RunLanguageServerTest, ExitEndsAtOnceWithTheCodeShutdownDecides) {
    const std::string shutdown = Framed(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})");
    const std::string exit = Framed(R"({"jsonrpc":"2.0","method":"exit"})");
    // Exit ends the loop before Open is handled, so nothing is published although all the input
    // was read in; because shutdown came first, the code is 0.
    fake::state.input = kInitialize + shutdown + exit + Open();
    EXPECT_EQ(RunLanguageServer("9.9", false), 0);
    EXPECT_EQ(fake::state.inputRead, fake::state.input.size());  // read, but not handled
    EXPECT_EQ(PublishedVersions(), std::vector<int>{});
    fake::Reset();
    // Here exit comes before shutdown, so the code is 1 and the shutdown after it is never
    // handled.
    fake::state.input = kInitialize + exit + shutdown;
    EXPECT_EQ(RunLanguageServer("9.9", false), 1);
}

TEST(RunLanguageServerTest, EndsWhenItsOutputIsRefused) {
    fake::state.input = kInitialize + Open() + Change(2);
    // RunLanguageServer returns 1 at the first Flush whose write fails.
    fake::state.refuseWrites = true;
    EXPECT_EQ(RunLanguageServer("9.9", false), 1);
    EXPECT_LT(fake::state.inputRead, fake::state.input.size() + 1);
}

TEST(RunLanguageServerTest, TheCommandLineChoosesTclRulesForEveryDocument) {
    // The document says it is C. The JSON escape gives the text puts \[, and under Tcl's rules it
    // yields no problems; without tclRules the same text is reported as bracket-never-closed.
    const std::string open =
        Framed(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":)"
               R"({"uri":"file:///a.c","languageId":"c","version":1,"text":"puts \\[\n"}}})");
    fake::state.input = kInitialize + open;
    RunLanguageServer("9.9", true);
    EXPECT_NE(fake::Written().find(R"("version":1,"diagnostics":[]})"), std::string::npos);
    fake::Reset();
    fake::state.input = kInitialize + open;
    RunLanguageServer("9.9", false);
    EXPECT_NE(fake::Written().find("bracket-never-closed"), std::string::npos);
}

}  // namespace
