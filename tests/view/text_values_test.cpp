/*
 * Checks the helpers that clean up typed text and turn it into numbers. Trimming and parsing are
 * separate steps: the parsers refuse any space around a number, so text that may have some must be
 * trimmed first. A text is accepted as a whole or gives no value, with nothing parsed from its
 * beginning alone.
 */
#include "view/text_values.h"

#include <gtest/gtest.h>

namespace {

TEST(Trim, RemovesUnicodeWhiteSpaceAtBothEnds) {
    struct Case {
        std::string text;
        std::string want;
    };
    // The Unicode spaces take two or three bytes in UTF-8 and must be removed as whole characters.
    // "é" shows that other characters of several bytes stay intact at the ends.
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
    // The limit is that of the type: 4294967295 is the largest 32-bit value and one more gives
    // nothing, without wrapping round to 0. "0x10" fails at the x, as only decimal digits count.
    const Case cases[] = {{"0", 0},         {"+42", 42},      {"4294967295", 4294967295u}, {"4294967296", std::nullopt},
                          {"", std::nullopt}, {"+", std::nullopt}, {"-1", std::nullopt},       {"1 ", std::nullopt},
                          {"++1", std::nullopt}, {"0x10", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(app::parse_unsigned<std::uint32_t>(c.text), c.want);
    }
}

}  // namespace

namespace {

TEST(ParseFinite, DecimalNumbersOnlyNeverNanOrInfinity) {
    struct Case {
        std::string text;
        std::optional<float> want;
    };
    // One sign at most is allowed, so "+-1" fails, as does the typographic minus U+2212. The
    // numbers wanted here have exact float values, so they can be compared without a tolerance.
    const Case cases[] = {
        {"12", 12.0f},          {"-3.5", -3.5f},         {"+.5", 0.5f},             {"2.", 2.0f},
        {"1e3", 1000.0f},       {"370", 370.0f},         {"0", 0.0f},               {"nan", std::nullopt},
        {"NaN", std::nullopt},  {"-nan", std::nullopt},  {"inf", std::nullopt},     {"-inf", std::nullopt},
        {"+inf", std::nullopt}, {"infinity", std::nullopt}, {"Infinity", std::nullopt}, {"INF", std::nullopt},
        {"1e39", std::nullopt},  // beyond a 32-bit float
        {"", std::nullopt},     {"+", std::nullopt},     {"+-1", std::nullopt},     {"1,5", std::nullopt},
        {" 1", std::nullopt},   {"1 ", std::nullopt},    {"0x10", std::nullopt},    {"\u22121", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(app::parse_finite<float>(c.text), c.want);
    }
    // The same text is refused as a float, whose largest value is about 3.4e38, but fits a double.
    EXPECT_EQ(app::parse_finite<double>("1e39"), 1e39);
}

}  // namespace
