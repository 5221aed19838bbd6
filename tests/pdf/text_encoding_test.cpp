/*
 * Checks how UTF-8 text becomes one-byte WinAnsi text, and how characters are first replaced by
 * look-alikes which that encoding has. Both tests run a table of inputs and wanted results through
 * one function. The last check chains the two steps, replacing first and encoding second: the
 * encoder alone would write a question mark for a character such as U+2011.
 */
#include "pdf/text_encoding.h"


#include <gtest/gtest.h>

namespace {

TEST(EncodeWinAnsi, GivesOneByteForEveryCharacter) {
    struct Case {
        std::string text;
        std::string want;
    };
    // From the euro sign on, byte and code point differ. The wanted bytes run from 0x80 to 0x9F
    // and skip 0x81, 0x8D, 0x8F, 0x90 and 0x9D.
    const Case cases[] = {
        {"", ""},
        {"Az ~", "Az ~"},
        {"\u00A0\u00E9\u00FF", "\xA0\xE9\xFF"},
        {"\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u017D",
         "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E"},
        {"\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u017E\u0178",
         "\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F"},
        {"\u2212", "\x96"},                       // the minus sign is written as the en dash
        {"\x7F\t\n\u0141\u4E2D\U0001F600", "??????"},  // controls, DEL, Ł, CJK, emoji
        {"\x80\xFF", "??"},                       // malformed UTF-8: one question mark per byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pdf::encode_win_ansi(c.text), c.want);
    }
}

TEST(StandardFontForm, WritesLookAlikesTheEncodingHas) {
    struct Case {
        char32_t c;
        std::u32string want;
    };
    const Case cases[] = {
        {U'a', U"a"},           {0x2010, U"-"},          {0x2011, U"-"},        {0x2012, U"\u2013"},
        {0x2015, U"\u2014"},    {0x2000, U"\u00A0"},     {0x2009, U"\u00A0"},   {0x200A, U"\u00A0"},
        {0x202F, U"\u00A0"},    {0x205F, U"\u00A0"},     {0x200B, U""},         {0x200C, U""},
        {0x200D, U""},          {0x2060, U""},           {0xFEFF, U""},         {0xFB00, U"ff"},
        {0xFB01, U"fi"},        {0xFB02, U"fl"},         {0xFB03, U"ffi"},      {0xFB04, U"ffl"},
        {0xFB05, U"st"},        {0xFB06, U"st"},         {0x2013, U"\u2013"},   {0x0141, U"\u0141"},
    };
    for (const auto& c : cases) {
        // Traced as a number, since a zero-width character would not show in a failure message.
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_EQ(pdf::standard_font_form(c.c), c.want);
    }
    // The ligature gives two letters, the zero-width space vanishes, the thin space ends as byte
    // 0xA0 and the euro sign as 0x80.
    EXPECT_EQ(pdf::encode_win_ansi(pdf::standard_font_text("e\u2011mail\u200B \uFB01n\u2009\u20AC")),
              "e-mail fin\xA0\x80");
}

}  // namespace
