/*
 * Checks two text helpers from tables: trimming at both ends, and reading a whole string as an
 * unsigned number or as nothing.
 */
#include "app/text_values.h"

#include <gtest/gtest.h>

namespace {

TEST(Trim, RemovesUnicodeWhiteSpaceAtBothEnds) {
    struct Case {
        std::string text;
        std::string want;
    };
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {" \t a b \r\n", "a b"},
        {"\u00A0Jean\u2009", "Jean"},   // no-break space, thin space
        {"\u3000x\u202F", "x"},
        {"é", "é"},
        {"a\u00A0b", "a\u00A0b"},       // inside: kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(app::trim(c.text), c.want);
    }
}

}  // namespace

namespace {

TEST(ParseUnsigned, OptionalPlusThenDigitsWithinTheType) {
    struct Case {
        std::string text;
        std::optional<std::uint32_t> want;
    };
    // 4294967295 is 2^32 - 1, the largest std::uint32_t, so one more gives nullopt instead of
    // wrapping to 0. The whole string must be used: "1 " fails on its trailing space and "0x10" on
    // the x, although both begin with a digit.
    const Case cases[] = {{"0", 0},         {"+42", 42},      {"4294967295", 4294967295u}, {"4294967296", std::nullopt},
                          {"", std::nullopt}, {"+", std::nullopt}, {"-1", std::nullopt},       {"1 ", std::nullopt},
                          {"++1", std::nullopt}, {"0x10", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(app::parse_unsigned<std::uint32_t>(c.text), c.want);
    }
}

}  // namespace
