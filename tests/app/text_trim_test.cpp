/*
 * Runs app::trim over a table of strings and compares each result exactly, so a space of several
 * UTF-8 bytes must go whole at the ends and stay untouched between letters.
 */
#include "app/text_trim.h"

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
