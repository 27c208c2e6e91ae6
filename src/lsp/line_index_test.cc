/*
 * Checks the line index against worked texts and against itself: IndexLines on fixed cases,
 * two-step edits that join or split a CR LF at an edit's edge, many random edits compared with a
 * fresh index, and LineBounds with LineOfOffset on a text that mixes all three line ends. Edit
 * keeps the order the edit calls need: PrepareLineEdit reads the text before it is replaced,
 * FinishLineEdit the text after.
 */
#include "lsp/line_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Indexes the whole string; even an empty one gives starts {0}, as the first case below shows.
LineIndex Indexed(const std::string& text) {
    LineIndex index;
    IndexLines(text.data(), text.size(), &index);
    return index;
}

struct IndexCase {
    const char* what;
    std::string text;
    std::vector<std::uint32_t> starts;
    std::size_t lone;
};

TEST(IndexLinesTest, LfCrLfAndLoneCrEndLines) {
    // A CR followed by an LF ends one line, and the next line starts after the LF; an LF then a
    // CR, or a CR then a CR LF, are two line ends, and only the CR without an LF after it counts
    // as lone.
    const std::vector<IndexCase> cases = {
        {"empty", "", {0}, 0},
        {"no line end", "abc", {0}, 0},
        {"LF", "a\nb\n", {0, 2, 4}, 0},
        {"CR LF is one line end", "a\r\nb", {0, 3}, 0},
        {"a lone CR", "a\rb", {0, 2}, 1},
        {"CR at the end", "a\r", {0, 2}, 1},
        {"LF CR: two", "\n\r", {0, 1, 2}, 1},
        {"CR CR LF: two", "\r\r\n", {0, 1, 3}, 1},
    };
    for (const IndexCase& c : cases) {
        LineIndex index = Indexed(c.text);
        EXPECT_EQ(index.starts, c.starts) << c.what;
        EXPECT_EQ(index.loneCarriageReturns, c.lone) << c.what;
    }
}

void Edit(std::string* text, LineIndex* index, std::size_t from, std::size_t removed,
          const std::string& inserted) {
    LineEdit edit = PrepareLineEdit(*index, text->data(), from, removed);
    text->replace(from, removed, inserted);
    FinishLineEdit(index, edit, text->data(), text->size(), inserted.size());
}

TEST(LineEditTest, ALineEndSplitOrJoinedAtTheEdgeOfAnEdit) {
    std::string text = "a\r";
    LineIndex index = Indexed(text);
    // Inserting "\nb" at offset 2 of "a\r" turns the lone CR into a CR LF, so the only later start
    // is 3, after the LF, and the lone count drops to 0.
    Edit(&text, &index, 2, 0, "\nb");  // the CR gets its LF: still one line end
    EXPECT_EQ(index.starts, (std::vector<std::uint32_t>{0, 3}));
    EXPECT_EQ(index.loneCarriageReturns, 0u);
    // Removing the LF at offset 2 leaves "a\rb": the CR ends the line again and the second line
    // starts at 2.
    Edit(&text, &index, 2, 1, "");  // the LF goes: the CR is alone again
    EXPECT_EQ(index.starts, (std::vector<std::uint32_t>{0, 2}));
    EXPECT_EQ(index.loneCarriageReturns, 1u);
    // Two LFs at the front give "\n\na\rb": starts at 0, 1 and 2, and at 4 after the CR.
    Edit(&text, &index, 0, 0, "\n\n");
    EXPECT_EQ(index.starts, (std::vector<std::uint32_t>{0, 1, 2, 4}));
}

// Random edits of texts rich in line ends keep the index what indexing the text anew gives.
TEST(LineEditTest, RandomEditsMatchAFreshIndex) {
    // A fixed seed makes every run take the same edits; CR and LF appear twice each in the
    // alphabet so that CR LF pairs and lone CRs form and break often.
    std::mt19937 random(22);
    const char alphabet[] = {'\n', '\r', 'a', '\r', '\n', 'b'};
    // A string of 0 to most bytes, each drawn from the alphabet.
    auto piece = [&](std::size_t most) {
        std::string s(random() % (most + 1), 0);
        for (char& c : s) c = alphabet[random() % sizeof alphabet];
        return s;
    };
    for (int round = 0; round < 200; ++round) {
        std::string text = piece(40);
        LineIndex index = Indexed(text);
        for (int step = 0; step < 50; ++step) {
            // from may be the text's end and removed may be zero, so pure inserts and edits at the
            // very end are tried too.
            const std::size_t from = random() % (text.size() + 1);
            const std::size_t removed = random() % (text.size() - from + 1);
            Edit(&text, &index, from, removed, piece(6));
            LineIndex fresh = Indexed(text);
            ASSERT_EQ(index.starts, fresh.starts) << "round " << round << " step " << step;
            ASSERT_EQ(index.loneCarriageReturns, fresh.loneCarriageReturns);
        }
    }
}

TEST(LineBoundsTest, TheLineWithoutItsEnd) {
    // The lines end in CR LF, LF and a lone CR; the fifth line, past the last, is empty at 12, the
    // text's end.
    const std::string text = "ab\r\ncd\nef\rgh";
    LineIndex index = Indexed(text);
    const std::vector<std::pair<std::size_t, std::size_t>> lines = {
        {0, 2}, {4, 6}, {7, 9}, {10, 12}, {12, 12}};
    for (std::size_t line = 0; line < lines.size(); ++line) {
        std::size_t start, end;
        LineBounds(index, text.data(), text.size(), line, &start, &end);
        EXPECT_EQ(start, lines[line].first) << line;
        EXPECT_EQ(end, lines[line].second) << line;
    }
    // The LF of a CR LF belongs to the line it ends, and offset 12, one past the last byte, lies
    // on the last line.
    EXPECT_EQ(LineOfOffset(index, 3), 0u);  // the LF of a CR LF
    EXPECT_EQ(LineOfOffset(index, 4), 1u);
    EXPECT_EQ(LineOfOffset(index, 12), 3u);
}

}  // namespace
