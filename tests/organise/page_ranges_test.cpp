/*
 * Checks the text form of page selections in both directions. Text counts pages from 1, the
 * resulting lists from 0, in ascending order without repeats. Well-formed numbers outside the
 * document are dropped silently, while a malformed piece makes the whole text an error.
 */
#include "organise/page_ranges.h"

#include <gtest/gtest.h>

using Pages = std::vector<std::size_t>;

TEST(ParsePageRanges, ReadsNumbersAndRanges) {
    struct Case {
        const char* text;
        std::size_t count;
        Pages want;
    };
    // Blank text selects every page, but separators alone select none. Ranges may run backwards
    // and are cut to the document: "8-12" of 10 pages gives indices 7 to 9, and "0-2" loses its 0.
    // The last number is the largest 64-bit value, which must still parse and then select nothing.
    const Case cases[] = {
        {"", 5, {0, 1, 2, 3, 4}},
        {"   ", 5, {0, 1, 2, 3, 4}},
        {"\u00A0\u3000\t", 3, {0, 1, 2}},  // any Unicode white space
        {"", 0, {}},
        {"1-3, 5", 10, {0, 1, 2, 4}},
        {"5;1-3", 10, {0, 1, 2, 4}},
        {" 3 - 1 ,, 2 ", 10, {0, 1, 2}},
        {"8-12", 10, {7, 8, 9}},
        {"0", 10, {}},
        {"15", 10, {}},
        {"0-2", 10, {0, 1}},
        {"+2", 10, {1}},
        {"+1-+2", 10, {0, 1}},
        {",", 10, {}},
        {";;", 10, {}},
        {"5, 3, 3-4", 10, {2, 3, 4}},
        {"\u00A02\u2003-\u20034\u00A0", 10, {1, 2, 3}},
        {"18446744073709551615", 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "«" << c.text << "» of " << c.count);
        auto pages = pdf::parse_page_ranges(c.text, c.count);
        ASSERT_TRUE(pages) << pages.error().message();
        EXPECT_EQ(*pages, c.want);
    }
}

TEST(ParsePageRanges, NamesTheFirstInvalidPiece) {
    struct Case {
        const char* text;
        const char* piece;
    };
    // The message quotes the piece without its surrounding white space. A number too large for 64
    // bits is invalid, unlike one merely past the last page.
    const Case cases[] = {
        {"1-3, 7, 10-", "10-"},
        {"2-", "2-"},
        {"1, x , 3", "x"},
        {"1 2", "1 2"},
        {"1-2-3", "1-2-3"},
        {"a-4", "a-4"},
        {"-3", "-3"},
        {"+", "+"},
        {"-", "-"},
        {"++2", "++2"},
        {"1.5", "1.5"},
        {"1, 123456789012345678901", "123456789012345678901"},
        {"\u00A0x\u00A0, 2", "x"},
        {"٣", "٣"},  // digits other than ASCII ones
        {"\xC0\xA0" "2", "\xC0\xA0" "2"},  // an overlong form of the space is no white space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto pages = pdf::parse_page_ranges(c.text, 100);
        ASSERT_FALSE(pages);
        EXPECT_EQ(pages.error().message(), std::string("Plage de pages invalide : « ") + c.piece + " »");
    }
}

TEST(FormatPageRanges, WritesShortestText) {
    struct Case {
        Pages pages;
        const char* want;
    };
    // Input may be unsorted and repeated. Two neighbouring pages already form a range, as "4-5"
    // shows.
    const Case cases[] = {
        {{4, 0, 1, 2, 2, 9}, "1-3, 5, 10"},
        {{6}, "7"},
        {{3, 4}, "4-5"},
        {{}, ""},
        {{0, 2, 4}, "1, 3, 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.pages));
        EXPECT_EQ(pdf::format_page_ranges(c.pages), c.want);
    }
}

TEST(PageRanges, FormattedTextParsesBack) {
    // Sorted, free of repeats and not empty, as the round trip requires: an empty list becomes
    // empty text, which parses as all pages.
    const Pages pages = {0, 1, 2, 5, 7, 8, 11};
    auto parsed = pdf::parse_page_ranges(pdf::format_page_ranges(pages), 12);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, pages);
}
