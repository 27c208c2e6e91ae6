// Captures what the program writes to standard output, with the colour it had.
#pragma once

#include <cstdio>
#include <iosfwd>
#include <string>
#include <vector>

// While it lives, standard output goes to a temporary file.
class StdoutCapture {
  public:
    StdoutCapture();
    ~StdoutCapture();
    // Everything written so far.
    std::string Text();

  private:
    int savedFd_;
    std::FILE* file_;
};

// A stretch of output written in one colour.
struct ColourRun {
    unsigned attribute;
    std::string text;
    bool operator==(const ColourRun& other) const {
        return attribute == other.attribute && text == other.text;
    }
};

// Splits captured output at the fake platform's recorded colour changes. Output before the
// first change counts as colour 7; empty runs are dropped and neighbours of one colour joined.
std::vector<ColourRun> ColourRuns(const std::string& text);

// Prints a run as {attribute, "text"} with control bytes escaped, for readable failures.
void PrintTo(const ColourRun& run, std::ostream* os);
