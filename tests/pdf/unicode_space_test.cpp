#include "pdf/unicode_space.h"

#include <gtest/gtest.h>

#include "platform/utf8.h"

namespace {

TEST(UnicodeSpace, TrimsEveryWhiteSpaceAtBothEndsAndNothingElse) {
    const std::pair<std::string, std::string> cases[] = {
        {"  a b  ", "a b"},
        {"\u00A0\u2003x\u3000\n", "x"},
        {"\u00A0\u3000 \t Été\u2003 à \n\u202F", "Été\u2003 à"},
        {" \t\r\n", ""},
        {" \u2028 ", ""},
        {"", ""},
        {"é", "é"},
        {"\u200Bx", "\u200Bx"},          // a zero-width space is not white space
        {" \xff" "a\xc3 ", "\xff" "a\xc3"},  // bytes that are not UTF-8 stay as they were
    };
    for (const auto& [text, want] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(pdf::trim_unicode_space(std::string_view(text)), want);
        // The UTF-16 form trims the same characters.
        if (platform::utf16_to_utf8(platform::utf8_to_utf16(text)) == text) {
            EXPECT_EQ(platform::utf16_to_utf8(pdf::trim_unicode_space(platform::utf8_to_utf16(text))), want);
        }
    }
}

}  // namespace
