/*
 * Checks the lookup of installed fonts by family and the loading of a whole font file. The lookups
 * run against the machine's real fonts through fontconfig, so the tests need the DejaVu fonts, and
 * the last one needs them under /usr/share/fonts/truetype/dejavu.
 */
#include "platform/font_files.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

TEST(FontDatabase, AnswersOnlyFacesOfTheAskedFamily) {
    const platform::FontDatabase database;
    const auto regular = database.best_face({.family = "DejaVu Sans"});
    ASSERT_TRUE(regular.has_value());
    EXPECT_EQ(regular->file.filename(), "DejaVuSans.ttf");
    EXPECT_EQ(regular->index, 0);
    EXPECT_EQ(regular->weight, 400);
    EXPECT_EQ(regular->slant, platform::FontSlant::Normal);

    // The family is found although case and spaces differ, and a request for italic accepts the
    // oblique face.
    const auto bold_oblique = database.best_face({.family = "dejavusans", .weight = 700, .italic = true});
    ASSERT_TRUE(bold_oblique.has_value());
    EXPECT_EQ(bold_oblique->file.filename(), "DejaVuSans-BoldOblique.ttf");
    EXPECT_EQ(bold_oblique->weight, 700);
    EXPECT_EQ(bold_oblique->slant, platform::FontSlant::Oblique);

    // Fontconfig answers every request with some face; another family's is not a match.
    EXPECT_FALSE(database.best_face({.family = "Zoxa Family That Does Not Exist"}).has_value());
    // The failed lookup counts as well: two hits and one miss make three queries.
    EXPECT_EQ(database.query_count(), 3u);
}

TEST(FontDatabase, ReportsTheFaceAsItIsNotAsItWouldBeSynthesised) {
    // DejaVu Math TeX Gyre has one regular face; fontconfig offers it emboldened and slanted.
    const platform::FontDatabase database;
    const auto face = database.best_face({.family = "DejaVu Math TeX Gyre", .weight = 700, .italic = true});
    ASSERT_TRUE(face.has_value());
    // The request was for 700 and italic; the answer describes the file, so a caller can tell that
    // the face lacks both.
    EXPECT_EQ(face->weight, 400);
    EXPECT_EQ(face->slant, platform::FontSlant::Normal);
}

TEST(FontDatabase, ListsTheFirstFamilyOfEachFace) {
    const platform::FontDatabase database;
    // The list holds a name once for each face, not once for each family, so names repeat.
    const auto names = database.first_family_names();
    // Condensed faces carry "DejaVu Sans" first and "DejaVu Sans Condensed" second.
    EXPECT_GE(std::ranges::count(names, "DejaVu Sans"), 4);  // at least its four styles
    EXPECT_EQ(std::ranges::count(names, "DejaVu Sans Condensed"), 0);
}

TEST(ReadFontFile, ReadsTheWholeFileOrSaysWhy) {
    const test::TempDir dir;
    const auto missing = platform::read_font_file(dir / "absent.ttf");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), std::errc::no_such_file_or_directory);
    // On Linux a folder can be opened for reading and fails only when read, so it is a case apart
    // from the absent file.
    const auto folder = platform::read_font_file(dir.path());
    ASSERT_FALSE(folder.has_value());
    EXPECT_EQ(folder.error(), std::errc::is_a_directory);

    const auto font = platform::read_font_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_TRUE(font.has_value());
    // Equal sizes show that the read did not stop early.
    EXPECT_EQ(font->size(), std::filesystem::file_size("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
}
