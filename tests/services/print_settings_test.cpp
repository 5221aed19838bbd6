/*
 * Checks how print choices become a concrete list of pages, without making a PDF. Typed page
 * ranges are parsed into 0-based indexes, and selected_pages combines them with the scope, copies
 * and layout while bringing numbers into their allowed ranges. Another group checks whether given
 * settings would print something other than the document itself. The last group covers the small
 * text file that remembers the grid choices. Error texts are compared word for word, so rewording
 * a message means changing it here too.
 */
#include "services/print_settings.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

using Pages = std::vector<std::size_t>;

// 1-based numbers, as the examples are written.
Pages numbers(std::initializer_list<std::size_t> one_based) {
    // Numbers must be at least 1: the type is unsigned, so 0 would wrap to a huge index.
    Pages pages;
    for (std::size_t n : one_based) pages.push_back(n - 1);
    return pages;
}

TEST(ParsePageList, ReadsTheExamples) {
    struct Case {
        std::string text;
        Pages want;
    };
    // Empty text, blanks and a lone dash mean the whole document, and a range open on one side
    // runs to the first or last page. A reversed range counts down. Empty items between separators
    // are skipped. A repeat applies to each page in turn, so "4-5x2" gives 4, 4, 5, 5 and not 4,
    // 5, 4, 5.
    const Case cases[] = {
        {"", numbers({1, 2, 3, 4, 5})},      {"  ", numbers({1, 2, 3, 4, 5})},
        {"-", numbers({1, 2, 3, 4, 5})},     {"5-", numbers({5})},
        {"-2", numbers({1, 2})},             {"3-1", numbers({3, 2, 1})},
        {"2-2", numbers({2})},               {"1 , , 3", numbers({1, 3})},
        {"2x3", numbers({2, 2, 2})},         {"2X3", numbers({2, 2, 2})},
        {"2×3", numbers({2, 2, 2})},         {"2*3", numbers({2, 2, 2})},
        {"2 x 3", numbers({2, 2, 2})},       {"2x+3", numbers({2, 2, 2})},
        {"+2", numbers({2})},                {"4-5x2", numbers({4, 4, 5, 5})},
        {"3x4", numbers({3, 3, 3, 3})},      {"1-3; 5", numbers({1, 2, 3, 5})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto pages = printing::parse_page_list(c.text, 5);
        ASSERT_TRUE(pages) << pages.error().message();
        EXPECT_EQ(*pages, c.want);
    }
    // 99 is the highest repeat accepted; 100 is refused in the next test.
    auto many = printing::parse_page_list("3x99", 5);
    ASSERT_TRUE(many);
    EXPECT_EQ(many->size(), 99u);
}

TEST(ParsePageList, NamesTheFaultyItem) {
    struct Case {
        std::string text;
        std::size_t count;
        std::string want;
    };
    // A document without pages is reported first, whatever the text. Separators alone are an
    // error, unlike empty text. Items are cut at the first sign: "1-3-5" leaves "3-5" as a bad
    // number, and "2x3x4" leaves "3x4" as a bad repeat. "x2" has a good repeat but an empty page,
    // hence the empty quotes. The twenty nines exceed 64 bits, so they fail as a number instead of
    // as a missing page.
    const Case cases[] = {
        {"1", 0, "Le document n'a aucune page."},
        {"", 0, "Le document n'a aucune page."},
        {",;,", 5, "Aucune page à imprimer."},
        {"3x", 5, "Répétition invalide dans « 3x »."},
        {"3x-1", 5, "Répétition invalide dans « 3x-1 »."},
        {"3xa", 5, "Répétition invalide dans « 3xa »."},
        {"2x3x4", 5, "Répétition invalide dans « 2x3x4 »."},
        {"3x0", 5, "La répétition de « 3x0 » doit être comprise entre 1 et 99."},
        {"3x100", 5, "La répétition de « 3x100 » doit être comprise entre 1 et 99."},
        {"x2", 5, "«  » n'est pas un numéro de page."},
        {"0", 5, "La page 0 n'existe pas (le document a 5 page(s))."},
        {"6", 5, "La page 6 n'existe pas (le document a 5 page(s))."},
        {"1 3", 5, "« 1 3 » n'est pas un numéro de page."},
        {"1-3-5", 5, "« 3-5 » n'est pas un numéro de page."},
        {"1, 9", 5, "La page 9 n'existe pas (le document a 5 page(s))."},
        {"99999999999999999999", 5, "« 99999999999999999999 » n'est pas un numéro de page."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto pages = printing::parse_page_list(c.text, c.count);
        ASSERT_FALSE(pages);
        EXPECT_EQ(pages.error().message(), c.want);
    }
}

// The cap counts pages after repeats: 200 × 99 = 19800 is over 10000. Empty text, which asks for
// the whole document, is exempt from it.
TEST(ParsePageList, CapsTheExpandedList) {
    std::string text = "1-200x99";
    auto pages = printing::parse_page_list(text, 200);
    ASSERT_FALSE(pages);
    EXPECT_EQ(pages.error().message(), "Trop de pages à imprimer (au plus 10000).");
    // A document longer than the cap still prints whole.
    auto all = printing::parse_page_list("", 12000);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 12000u);
}

TEST(SelectedPages, ExpandsCopiesOnlyForGrids) {
    printing::PrintSettings settings;
    settings.scope = printing::PrintScope::Custom;
    settings.pages = "1-2";
    settings.copies = 3;
    settings.kind = printing::PrintLayout::Grid;
    settings.expand_copies = true;
    auto collated = printing::selected_pages(settings, 5, 0);
    ASSERT_TRUE(collated);
    EXPECT_EQ(collated->pages, numbers({1, 2, 1, 2, 1, 2}));
    // The copies are already in the page list, so the count falls back to 1; keeping 3 would print
    // nine sets.
    EXPECT_EQ(collated->copies, 1u);
    // Without collation each page is repeated before the next one starts.
    settings.collate = false;
    EXPECT_EQ(printing::selected_pages(settings, 5, 0)->pages, numbers({1, 1, 1, 2, 2, 2}));
    // expand_copies is still set here, but outside a grid it has no effect: the list stays short
    // and the count stays 3.
    settings.kind = printing::PrintLayout::Single;
    auto single = printing::selected_pages(settings, 5, 0);
    EXPECT_EQ(single->pages, numbers({1, 2}));
    EXPECT_EQ(single->copies, 3u);
}

TEST(SelectedPages, ClampsCountsAndDistances) {
    printing::PrintSettings settings;
    settings.kind = printing::PrintLayout::Grid;
    settings.copies = 250;
    settings.cols = 0;
    settings.rows = 12;
    settings.margin = -5;
    settings.gap = 150;
    auto request = printing::selected_pages(settings, 2, 0);
    ASSERT_TRUE(request);
    // Values out of range are moved to the nearest limit instead of being refused: copies stay
    // within 1 to 99, columns and rows within 1 to 10, distances within 0 to 100.
    EXPECT_EQ(request->copies, 99u);
    EXPECT_EQ(request->cols, 1u);
    EXPECT_EQ(request->rows, 10u);
    EXPECT_EQ(request->margin, 0.0f);
    EXPECT_EQ(request->gap, 100.0f);
    settings.copies = 0;
    EXPECT_EQ(printing::selected_pages(settings, 2, 0)->copies, 1u);
}

TEST(SelectedPages, CurrentScopeUsesTheCurrentPage) {
    printing::PrintSettings settings;
    settings.scope = printing::PrintScope::Current;
    EXPECT_EQ(printing::selected_pages(settings, 3, 0)->pages, numbers({1}));
    // The current page is a 0-based index, so 7 is reported as page 8.
    auto outside = printing::selected_pages(settings, 3, 7);
    ASSERT_FALSE(outside);
    EXPECT_EQ(outside.error().message(), "La page 8 n'existe pas (le document a 3 page(s)).");
}

TEST(DiffersFromDocument, TellsWhenThePrintPdfIsWorthSaving) {
    printing::PrintSettings plain;
    EXPECT_FALSE(printing::differs_from_document(plain, 4, 0));
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing. Each one
        // alters fresh default settings, so a case shows the effect of its own change alone.
        void (*change)(printing::PrintSettings&);
        bool want;
    };
    // "4-1" selects all four pages, yet the new order counts as a difference. Copies alone do not,
    // since the pages stay the same. A selection that cannot be resolved, such as page 9 of 4,
    // gives false instead of an error.
    const Case cases[] = {
        {"no annotations", [](printing::PrintSettings& s) { s.annotations = false; }, true},
        {"pages 1-3", [](printing::PrintSettings& s) { s.scope = printing::PrintScope::Custom, s.pages = "1-3"; }, true},
        {"pages 4-1", [](printing::PrintSettings& s) { s.scope = printing::PrintScope::Custom, s.pages = "4-1"; }, true},
        {"margin", [](printing::PrintSettings& s) { s.margin = 1; }, true},
        {"frame", [](printing::PrintSettings& s) { s.border = true; }, true},
        {"booklet", [](printing::PrintSettings& s) { s.kind = printing::PrintLayout::Booklet; }, true},
        {"copies", [](printing::PrintSettings& s) { s.copies = 4; }, false},
        {"invalid", [](printing::PrintSettings& s) { s.scope = printing::PrintScope::Custom, s.pages = "9"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printing::PrintSettings settings;
        c.change(settings);
        EXPECT_EQ(printing::differs_from_document(settings, 4, 0), c.want);
    }
}

TEST(GridPrefs, ParsesLeniently) {
    struct Case {
        std::string text;
        printing::PrintGridPrefs want;
    };
    // The expected values are columns, rows, column_major, same_page and auto_rotate. Numbers are
    // limited to 1 to 10, so 15 becomes 10 and 0 becomes 1, but "-1" and "abc" do not count as
    // numbers and leave the default of 2. Only lower-case "true" switches a flag on, with blanks
    // around it allowed. The last of two equal keys wins, and lines without a key are ignored.
    const Case cases[] = {
        {"cols=15\nrows=0\nsame_page= true \nauto_rotate=TRUE\ncolumn_major=yes\n", {10, 1, false, true, false}},
        {"cols=-1\n", {2, 2, false, false, false}},
        {"cols=abc\n", {2, 2, false, false, false}},
        {"cols=3\r\nrows=4\r\ncolumn_major=true\r\n", {3, 4, true, false, false}},
        {"rows=4", {2, 4, false, false, false}},
        {"", {}},
        {"cols=3\ncols=5\nnoise\n", {5, 2, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(printing::parse_grid_prefs(c.text), c.want);
    }
}

TEST(GridPrefs, SavesFiveLinesAndReadsThemBack) {
    test::TempDir dir;
    const auto path = dir / "config" / "sub" / "print_grid.txt";
    // Neither "config" nor "sub" exists yet, so saving has to create the folders on the way.
    ASSERT_TRUE(printing::save_grid_prefs({}, path));
    EXPECT_EQ(test::read_file(path), "cols=2\nrows=2\ncolumn_major=false\nsame_page=false\nauto_rotate=false\n");
    const printing::PrintGridPrefs changed{4, 3, true, false, true};
    ASSERT_TRUE(printing::save_grid_prefs(changed, path));
    EXPECT_EQ(printing::load_grid_prefs(path), changed);
    // A missing file is no error: it yields the defaults, as on a first start.
    EXPECT_EQ(printing::load_grid_prefs(dir / "missing.txt"), printing::PrintGridPrefs{});
    // The parent here is a regular file, so no folder can be made and the save must report
    // failure.
    EXPECT_FALSE(printing::save_grid_prefs(changed, path / "under-a-file"));
}

}  // namespace
