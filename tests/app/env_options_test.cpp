/*
 * Checks how optional start-up texts become a first page and a theme. parse_initial_page turns
 * text into a number as the user counts pages, from 1, and initial_page_index then limits it to
 * the document and makes it an index from 0.
 */
#include "app/env_options.h"

#include <gtest/gtest.h>

namespace {

// The whole text must be digits after at most one plus sign. The largest 64-bit value is accepted;
// one more is refused, not wrapped.
TEST(InitialPage, NumberRules) {
    struct Case {
        std::optional<std::string> value;
        std::optional<std::uint64_t> want;
    };
    const Case cases[] = {
        {"0", 0},
        {"1", 1},
        {"+1", 1},
        {"+3", 3},
        {"500", 500},
        {"18446744073709551615", 18446744073709551615ull},
        {"18446744073709551616", std::nullopt},
        {"3 ", std::nullopt},
        {" 3", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"++3", std::nullopt},
        {"3a", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.value));
        EXPECT_EQ(app::parse_initial_page(c.value), c.want);
    }
}

// Both 0 and 1 give the first page, 3 gives index 2, and 500 of 10 stops at 9. An empty document
// gives 0.
TEST(InitialPage, ClampsToTheDocument) {
    struct Case {
        std::uint64_t number;
        std::uint64_t pages;
        std::uint64_t want;
    };
    const Case cases[] = {
        {0, 10, 0}, {1, 10, 0}, {3, 10, 2}, {10, 10, 9}, {500, 10, 9}, {18446744073709551615ull, 10, 9}, {3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " of " << c.pages);
        EXPECT_EQ(app::initial_page_index(c.number, c.pages), c.want);
    }
}

TEST(Theme, OnlyExactlyDarkSelectsTheDarkTheme) {
    struct Case {
        std::optional<std::string> value;
        bool dark;
    };
    const Case cases[] = {{"dark", true}, {"Dark", false}, {"dark ", false}, {"", false}, {"light", false},
                          {std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.value));
        EXPECT_EQ(app::theme_is_dark(c.value), c.dark);
    }
}

}  // namespace
