/*
 * Checks the search for installed fonts, partly with tables of cases for the helpers and partly
 * against the DejaVu fonts of the machine, which must be installed. A search asks the font
 * database once per style, keeps the answer under the family name exactly as given and shares the
 * font programs between answers. The cache and the query counter outlive a single test, so the
 * tests compare counts before and after a call and do not expect absolute values. Substitutes are
 * looked up by a lower-case form of the name instead.
 */
#include "pdf/system_fonts.h"

#include <algorithm>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "platform/text_case.h"

namespace {

// File sizes are read from here to tell which font file a search returned.
const std::filesystem::path dejavu_folder = "/usr/share/fonts/truetype/dejavu";

std::uint64_t database_queries() { return pdf::system_font_database().query_count(); }

}  // namespace

TEST(SortedFamilyList, SortsByLowerCaseFormAndDropsExactDuplicates) {
    struct Case {
        std::vector<std::string> faces;
        std::vector<std::string> list;
    };
    // Names equal in lower case keep the order they came in: in the first case "b" stands before
    // "B" because it was given first, although "B" is the smaller byte. In the fourth, "é" starts
    // with byte 0xC3, above "z", so it comes last.
    const Case cases[] = {
        {{"b", "A", "a", "B", "a"}, {"A", "a", "b", "B"}},
        {{"a", "A", "a"}, {"a", "A"}},  // a duplicate that is not a neighbour goes too
        {{"Noto Sans", "DejaVu Sans", "noto sans", "DejaVu Sans"}, {"DejaVu Sans", "Noto Sans", "noto sans"}},
        {{"Zapf", "Éric", "eve"}, {"eve", "Zapf", "Éric"}},  // lower-case forms compare as bytes
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.faces));
        EXPECT_EQ(pdf::sorted_family_list(c.faces), c.list);
    }
}

TEST(SystemFontFamilies, ListsTheInstalledFamiliesOnceInOrder) {
    const std::vector<std::string>& families = pdf::system_font_families();
    EXPECT_EQ(&pdf::system_font_families(), &families);  // built once
    EXPECT_EQ(std::ranges::count(families, "DejaVu Sans"), 1);
    EXPECT_EQ(std::ranges::count(families, "DejaVu Serif"), 1);
    EXPECT_TRUE(std::ranges::is_sorted(families, {}, [](const std::string& name) {
        return platform::to_lower_case(name);
    }));
}

TEST(FaceHasStyle, TakesOnlyTheExactStyle) {
    struct Case {
        int weight;
        platform::FontSlant slant;
        bool bold, italic, taken;
    };
    using enum platform::FontSlant;
    // Bold starts at weight 600, so 599 is refused when bold is asked and 600 is refused when it
    // is not. Italic and oblique both answer a request for italic, and neither answers one for
    // upright.
    const Case cases[] = {
        {400, Normal, false, false, true},  {700, Normal, true, false, true},
        {600, Normal, true, false, true},   {599, Normal, true, false, false},
        {600, Normal, false, false, false}, {400, Oblique, false, true, true},
        {400, Italic, false, true, true},   {400, Normal, false, true, false},
        {400, Italic, false, false, false}, {700, Italic, true, true, true},
        {700, Oblique, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.weight << " slant " << static_cast<int>(c.slant)
                                        << " asked bold " << c.bold << " italic " << c.italic);
        const platform::FontFace face{.file = {}, .index = 0, .weight = c.weight, .slant = c.slant};
        EXPECT_EQ(pdf::face_has_style(face, c.bold, c.italic), c.taken);
    }
}

// Spaces go wherever they stand, at the ends and doubled ones too. The suffixes come in a fixed
// order, bold before italic.
TEST(SystemFaceName, DropsSpacesAndAddsTheStyle) {
    EXPECT_EQ(pdf::system_face_name("DejaVu Sans", false, false), "DejaVuSans");
    EXPECT_EQ(pdf::system_face_name("DejaVu Sans", true, false), "DejaVuSans-Bold");
    EXPECT_EQ(pdf::system_face_name("DejaVu Sans", false, true), "DejaVuSans-Italic");
    EXPECT_EQ(pdf::system_face_name(" Liberation  Sans ", true, true), "LiberationSans-Bold-Italic");
}

TEST(FindSystemFont, GivesTheFourStylesOfAnInstalledFamily) {
    const auto fonts = pdf::find_system_font("DejaVu Sans");
    struct Want {
        const char* name;
        bool bold, italic;
        const char* file;
    };
    const Want wants[] = {
        {"DejaVuSans", false, false, "DejaVuSans.ttf"},
        {"DejaVuSans-Bold", true, false, "DejaVuSans-Bold.ttf"},
        {"DejaVuSans-Italic", false, true, "DejaVuSans-Oblique.ttf"},  // oblique serves as italic
        {"DejaVuSans-Bold-Italic", true, true, "DejaVuSans-BoldOblique.ttf"},
    };
    // The entries come in the order of the table: regular, bold, italic, bold italic. The loop
    // compares by index, so the counts must agree first.
    ASSERT_EQ(fonts.size(), std::size(wants));
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        SCOPED_TRACE(wants[i].name);
        EXPECT_EQ(fonts[i].name, wants[i].name);
        EXPECT_EQ(fonts[i].family, "DejaVu Sans");
        EXPECT_EQ(fonts[i].bold, wants[i].bold);
        EXPECT_EQ(fonts[i].italic, wants[i].italic);
        EXPECT_TRUE(fonts[i].system);
        // This has to stop the test, as the next line dereferences the program.
        ASSERT_NE(fonts[i].program, nullptr);
        EXPECT_EQ(fonts[i].program->size(), std::filesystem::file_size(dejavu_folder / wants[i].file));
    }
}

TEST(FindSystemFont, NamesEntriesAfterTheFamilyAsAsked) {
    const auto fonts = pdf::find_system_font("dejavu sans mono");
    ASSERT_EQ(fonts.size(), 4u);
    // The family is found whatever its case, but the entry repeats the text of the request, not
    // the installed spelling. The face name below is built from the same text.
    EXPECT_EQ(fonts[0].family, "dejavu sans mono");
    EXPECT_EQ(fonts[3].name, "dejavusansmono-Bold-Italic");
}

TEST(FindSystemFont, NeverTakesANearbyStyleForAMissingOne) {
    // DejaVu Math TeX Gyre has a regular face only.
    const auto math = pdf::find_system_font("DejaVu Math TeX Gyre");
    // A missing style gives no entry at all, so the number of entries varies and a position does
    // not tell the style.
    ASSERT_EQ(math.size(), 1u);
    EXPECT_EQ(math[0].name, "DejaVuMathTeXGyre");
    EXPECT_FALSE(math[0].bold || math[0].italic);

    // DejaVu Sans Light's one face weighs 200: regular, never bold.
    const auto light = pdf::find_system_font("DejaVu Sans Light");
    ASSERT_EQ(light.size(), 1u);
    EXPECT_EQ(light[0].name, "DejaVuSansLight");
}

TEST(FindSystemFont, KeepsEachAnswerSoTheDatabaseIsAskedOnce) {
    // No other test here asks for this name, so the first search cannot be answered from the
    // cache.
    const std::string family = "Zoxa Family That Is Not Installed";
    const std::uint64_t before = database_queries();
    EXPECT_TRUE(pdf::find_system_font(family).empty());
    EXPECT_EQ(database_queries(), before + 4);  // one query per style
    EXPECT_TRUE(pdf::find_system_font(family).empty());
    EXPECT_EQ(database_queries(), before + 4);  // the empty answer came from the cache

    const auto first = pdf::find_system_font("DejaVu Serif");
    // The count is taken after the first search, which may or may not have asked the database,
    // depending on the tests run before in this process.
    const std::uint64_t after_first = database_queries();
    const auto second = pdf::find_system_font("DejaVu Serif");
    EXPECT_EQ(database_queries(), after_first);
    ASSERT_EQ(second.size(), first.size());
    ASSERT_FALSE(second.empty());
    // Equal pointers show that both answers hold one copy of the font data.
    EXPECT_EQ(second[0].program, first[0].program);  // shared, not read again

    // The cache key is the exact text: another spelling asks the database.
    EXPECT_EQ(pdf::find_system_font("DEJAVU SERIF").size(), first.size());
    EXPECT_GT(database_queries(), after_first);
}

TEST(FindSystemFont, AnswersTheSameFromSeveralThreads) {
    // One element per thread, sized beforehand, so the threads write to separate places and need
    // no lock.
    std::vector<std::size_t> counts(4);
    {
        // A jthread joins when destroyed, so the counts are complete once this scope ends.
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            // No other test here asks for this family, so the threads can meet while its answer is
            // not yet cached.
            threads.emplace_back(
                [&counts, i] { counts[i] = pdf::find_system_font("DejaVu Serif Condensed").size(); });
        }
    }
    EXPECT_EQ(counts, std::vector<std::size_t>(4, 4));
}

TEST(SubstituteFamilies, LooksTheFamilyUpInLowerCase) {
    using Names = std::vector<std::string_view>;
    struct Case {
        const char* family;
        Names substitutes;
    };
    // The order of the substitutes counts. "TIMES NEW ROMAN" is found through its lower-case form,
    // while a style suffix as in "Arial-BoldMT" is not removed and finds nothing. A name without
    // an entry gives an empty list.
    const Case cases[] = {
        {"Arial", {"Liberation Sans", "Arimo"}},
        {"ArialMT", {"Liberation Sans", "Arimo"}},
        {"TIMES NEW ROMAN", {"Liberation Serif", "Tinos"}},
        {"TimesNewRomanPS", {"Liberation Serif", "Tinos"}},
        {"Times", {"Liberation Serif", "Tinos"}},
        {"Courier New", {"Liberation Mono", "Cousine"}},
        {"CourierNew", {"Liberation Mono", "Cousine"}},
        {"calibri", {"Carlito"}},
        {"Cambria", {"Caladea"}},
        {"Times New Roman ", {}},  // the key is the whole name
        {"Helvetica", {}},
        {"Arial-BoldMT", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        const auto found = pdf::substitute_families(c.family);
        EXPECT_EQ(Names(found.begin(), found.end()), c.substitutes);
    }
}

TEST(SystemFontsForBlock, UsesTheFamilyItselfFirst) {
    const auto fonts = pdf::system_fonts_for_block("DejaVu Sans");
    ASSERT_EQ(fonts.size(), 4u);
    EXPECT_EQ(fonts[0].family, "DejaVu Sans");
}

TEST(SystemFontsForBlock, FindsNothingForArialWithoutItsSubstitutes) {
    // A single one of these families on the machine would give the block a font, so the test only
    // makes sense when all three are absent.
    for (const char* family : {"Arial", "Liberation Sans", "Arimo"}) {
        if (!pdf::find_system_font(family).empty()) GTEST_SKIP() << family << " is installed here";
    }
    EXPECT_TRUE(pdf::system_fonts_for_block("Arial").empty());
    EXPECT_TRUE(pdf::system_fonts_for_block("ARIAL").empty());
}
