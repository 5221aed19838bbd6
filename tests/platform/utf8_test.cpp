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

TEST(Utf32, RoundTripsAndReplacesMalformedInput) {
    EXPECT_EQ(platform::utf8_to_utf32("a\u00E9\u20AC\U0001F600"), U"a\u00E9\u20AC\U0001F600");
    EXPECT_EQ(platform::utf32_to_utf8(U"a\u00E9\u20AC\U0001F600"), "a\u00E9\u20AC\U0001F600");
    EXPECT_EQ(platform::utf8_to_utf32("\xC3"), U"\uFFFD");
    EXPECT_EQ(platform::utf32_to_utf8(std::u32string(1, char32_t{0xD800})), "\uFFFD");
}

// One decoder for every use: the code point and length at a position, strict about what is not a
// character (one byte standing for U+FFFD, so that a scan always moves on).
TEST(Utf8, DecodesOneCharacterAtAPosition) {
    struct Case {
        std::string text;
        std::size_t at;
        char32_t code;
        std::size_t length;
    };
    const Case cases[] = {
        {"a", 0, U'a', 1},
        {"x\u00E9", 1, 0xE9, 2},
        {"\u20AC", 0, 0x20AC, 3},
        {"\U0001F600", 0, 0x1F600, 4},
        {"\uFFFD", 0, 0xFFFD, 3},                // a real replacement character
        {"\xC0\xAF", 0, 0xFFFD, 1},              // overlong
        {"\xE0\x80\xAF", 0, 0xFFFD, 1},          // overlong, three bytes
        {"\xED\xA0\x80", 0, 0xFFFD, 1},          // surrogate
        {"\xF4\x90\x80\x80", 0, 0xFFFD, 1},      // past U+10FFFF
        {"\xF7\xBF\xBF\xBF", 0, 0xFFFD, 1},      // no such lead byte
        {"\xE2\x82", 0, 0xFFFD, 1},              // cut at the end
        {"\xE2" "a", 0, 0xFFFD, 1},               // cut by an ASCII byte
        {"\x80", 0, 0xFFFD, 1},                  // stray continuation byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const auto [code, length] = platform::utf8_at(c.text, c.at);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(length, c.length);
    }
}

TEST(Utf8, ConvertsToUtf16AndLatin1) {
    EXPECT_EQ(platform::utf8_to_utf16("a\u00E9\U0001F600"), u"a\u00E9\U0001F600");
    EXPECT_EQ(platform::utf16_to_utf8(u"a\u00E9\U0001F600"), "a\u00E9\U0001F600");
    EXPECT_EQ(platform::utf8_to_utf16("\xFFz"), u"\uFFFDz");
    const char16_t unpaired[] = {u'a', 0xDC00, 0xD800, u'b', 0};
    EXPECT_EQ(platform::utf16_to_utf8(unpaired), "a\uFFFD\uFFFDb");
    EXPECT_EQ(platform::utf16_to_utf32(unpaired), U"a\uFFFD\uFFFDb");
    EXPECT_EQ(platform::utf16_to_utf32(u"a\u00E9\U0001F600\uFFFE"), U"a\u00E9\U0001F600\uFFFE");
    EXPECT_EQ(platform::latin1_to_utf8("Andr\xE9 \xFF!"), "Andr\u00E9 \u00FF!");
    EXPECT_EQ(platform::character_count("\u00E9t\u00E9\U0001F600"), 4u);
}

}  // namespace
