#include "platform/utf8.h"

#include <gtest/gtest.h>


namespace {

TEST(Utf8, ChecksAndRepairs) {
    struct Case {
        std::string text;
        bool valid;
        std::string lossy;
    };
    const Case cases[] = {
        {"", true, ""},
        {"Préférences", true, "Préférences"},
        {"\xE2\x80\x94", true, "\xE2\x80\x94"},                       // —
        {"a\xFF" "b", false, "a\xEF\xBF\xBD" "b"},                    // stray byte
        {"\xC3", false, "\xEF\xBF\xBD"},                              // cut sequence
        {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},              // overlong
        {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
        {"\xF4\x90\x80\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(platform::is_valid_utf8(c.text), c.valid);
        EXPECT_EQ(platform::to_utf8_lossy(c.text), c.lossy);
    }
}

}  // namespace
