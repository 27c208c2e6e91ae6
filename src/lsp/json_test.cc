/*
 * Tests the checked JSON layer. Parsed copies a text into a string and parses it in place, so each
 * test reads a document whose copy it points into still lives. The cases cover the nesting limit,
 * each refusal of ParseJsonInPlace with its exact reason, strings that keep raw and escaped bytes,
 * whole numbers in any notation through ReadInteger, and Member returning null on anything that is
 * no object.
 */
#include "lsp/json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Parses a copy of the text; the copy lives as long as the document points into it.
struct Parsed {
    // body is the buffer the document points into and is not touched after parsing; std::string
    // keeps a zero byte at body[size()], which ParseJsonInPlace needs.
    std::string body;
    JsonDocument document;
    bool ok;
    char reason[128];
    explicit Parsed(const std::string& text) : body(text) {
        ok = ParseJsonInPlace(&body[0], body.size(), &document, reason, sizeof reason);
    }
};

TEST(ParseJsonInPlaceTest, NestingUpToTheLimit) {
    // With 64 brackets the innermost array sits at depth 64, the limit itself, so it parses;
    // wrapping it in one object makes 65, which Enter refuses.
    const std::string deepest = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    EXPECT_TRUE(Parsed(deepest).ok);
    Parsed deeper("{\"a\":" + deepest + "}");
    EXPECT_FALSE(deeper.ok);
    EXPECT_STREQ(deeper.reason, "arrays and objects nested deeper than 64");
    // A refused parse resets the document, so nothing half built is left to read.
    EXPECT_TRUE(deeper.document.IsNull());
}

TEST(ParseJsonInPlaceTest, RefusesWhatIsNoSingleValue) {
    // Each pair is a body and its exact reason. The zero byte case is 9 bytes: the object takes 7,
    // so memchr finds the zero at offset 7 before the reader runs; the other reasons are the
    // reader's English message with the offset appended.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "The document is empty. (at offset 0)"},
        {"{} {}", "The document root must not be followed by other values. (at offset 3)"},
        {std::string("{\"a\":1}\0{", 9), "a zero byte at offset 7"},
        {"\"\\ud800\"", "The surrogate pair in string is invalid. (at offset 1)"},
        {"[1e400]", "Number too big to be stored in double. (at offset 1)"},
    };
    for (const auto& c : cases) {
        Parsed parsed(c.first);
        EXPECT_FALSE(parsed.ok) << c.first;
        EXPECT_EQ(std::string(parsed.reason), c.second);
    }
}

TEST(ParseJsonInPlaceTest, StringsKeepEveryByte) {
    Parsed parsed(std::string("[\"a\\u0000b\", \"\xFF\xC3\", \"\\udc80\", \"\\u00e9\"]"));
    ASSERT_TRUE(parsed.ok) << parsed.reason;
    const std::vector<std::string> want = {std::string("a\0b", 3), "\xFF\xC3", "\xED\xB2\x80",
                                           "\xC3\xA9"};
    for (std::size_t i = 0; i < want.size(); ++i) {
        const char* text;
        std::size_t length;
        ASSERT_TRUE(
            ReadString(&parsed.document[static_cast<rapidjson::SizeType>(i)], &text, &length));
        EXPECT_EQ(std::string(text, length), want[i]) << i;
    }
}

TEST(ReadIntegerTest, WholeNumbersOfAnyNotation) {
    struct Case {
        std::string json;
        bool integer;
        std::int64_t value;
    };
    // INT64_MIN goes through strtoll and INT64_MAX through strtoull. 9223372036854775808 is stored
    // as an unsigned 64-bit value, neither Int64 nor double, so ReadInteger refuses it. 5.0 and
    // 1e3 hold '.' or 'e', so strtod reads them and they pass as whole doubles.
    const std::vector<Case> cases = {
        {"0", true, 0},
        {"-9223372036854775808", true, INT64_MIN},
        {"9223372036854775807", true, INT64_MAX},
        {"9223372036854775808", false, 0},  // past 64-bit signed
        {"5.0", true, 5},
        {"1e3", true, 1000},
        {"-0.0", true, 0},
        {"0.5", false, 0},
        {"1e300", false, 0},
        {"1e-2147483649", true, 0},  // rounds to zero: the C library reads the exponent
        {"\"5\"", false, 0},
        {"null", false, 0},
    };
    for (const Case& c : cases) {
        Parsed parsed(c.json);
        ASSERT_TRUE(parsed.ok) << c.json << ": " << parsed.reason;
        std::int64_t value = -1;
        EXPECT_EQ(ReadInteger(&parsed.document, &value), c.integer) << c.json;
        if (c.integer) {
            EXPECT_EQ(value, c.value) << c.json;
        }
    }
}

TEST(MemberTest, OnlyObjectsHaveMembers) {
    Parsed parsed("{\"a\":{\"b\":\"c\"},\"n\":[1]}");
    ASSERT_TRUE(parsed.ok);
    const char* text;
    std::size_t length;
    // No check is needed between the calls because Member gives null for a null or non-object
    // argument: "n" is an array and "none" is absent, and both chains end in null.
    EXPECT_TRUE(ReadString(Member(Member(&parsed.document, "a"), "b"), &text, &length));
    EXPECT_EQ(Member(Member(&parsed.document, "n"), "b"), nullptr);
    EXPECT_EQ(Member(Member(&parsed.document, "none"), "b"), nullptr);
    EXPECT_EQ(Member(nullptr, "a"), nullptr);
    EXPECT_FALSE(ReadString(Member(&parsed.document, "n"), &text, &length));
}

}  // namespace
