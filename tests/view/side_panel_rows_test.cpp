/*
 * Checks the texts and lists shown in the side panel. The row functions turn one record each into
 * a line of text, and page and match numbers that count from zero in the data are shown counting
 * from one. Lists are then built from small PDF files made in a temporary folder: comments
 * gathered over the pages, and an outline that is kept until the document changes.
 */
#include "view/side_panel_rows.h"

#include <gtest/gtest.h>

#include "organise/bookmarks.h"
#include "support/document_fixture.h"
#include "support/outline_builder.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

// A record with kind "Text" is what the rows show as "Note"; fields left alone keep their default
// values.
pdf::AnnotationInfo note(std::string contents) {
    pdf::AnnotationInfo record;
    record.kind = "Text";
    record.contents = std::move(contents);
    return record;
}

TEST(SidePanelRows, CommentTexts) {
    struct Case {
        const char* name;
        std::string contents;
        std::string want;
    };
    // Contents made of white space alone count as none, so the colon is left out as well. Other
    // contents keep their outer spaces, and the cut falls after 30 characters, with the ellipsis
    // added on top.
    const Case cases[] = {
        {"no contents", "", "p.3 — Note"},
        {"blank contents", "   \n ", "p.3 — Note"},
        {"short contents kept untrimmed", " Relire ", "p.3 — Note :  Relire "},
        {"31 characters cut to 30", std::string(30, 'a') + "b", "p.3 — Note : " + std::string(30, 'a') + "…"},
        {"line breaks become spaces", "un\ndeux", "p.3 — Note : un deux"},
        {"format and id marks stay text", "%s ##x", "p.3 — Note : %s ##x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app::comment_row_text(2, note(c.contents)), c.want);
    }
}

TEST(SidePanelRows, OutlineSearchAndCountTexts) {
    pdf::OutlineEntry entry;
    entry.title = "Chapitre";
    entry.depth = 2;
    // Three spaces for each level, so depth 2 gives six.
    EXPECT_EQ(app::outline_row_text(entry), "      Chapitre");
    pdf::SearchHit hit{std::string(50, 'x'), 11, {}};
    // Page index 11 is shown as 12, and the 50 letters are cut to 48 before the ellipsis.
    EXPECT_EQ(app::search_row_text(hit), "p.12 — " + std::string(48, 'x') + "…");
    // The current match is an index too: 2 out of 12 is shown as "3/12".
    EXPECT_EQ(app::search_count_text(2, 12), "3/12 résultat(s)");
    EXPECT_EQ(app::search_count_text(std::nullopt, 12), "12 résultat(s)");
    // A list cut at the search's limit does not pass for all there is.
    EXPECT_EQ(app::search_count_text(std::nullopt, 1999), "1999 résultat(s)");
    // The wording changes at exactly 2000 hits; 1999 still counts as a complete list.
    EXPECT_EQ(app::search_count_text(std::nullopt, 2000), "2000 premiers résultats");
    EXPECT_EQ(app::search_count_text(4, 2000), "5/2000 premiers résultats");
}

class CommentList : public testing::Test {
protected:
    test::TempDir dir_;
};

TEST_F(CommentList, ListsAnnotationsButNotFieldsInPageOrder) {
    Document doc = test::open_document(
        dir_, test::PdfBuilder()
                  .page(300, 300)
                  .annotation("<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] /Contents (Cadre) >>")
                  .field("<< /Type /Annot /Subtype /Widget /FT /Tx /T (nom) /Rect [10 200 150 220] >>")
                  .page(300, 300)
                  .annotation("<< /Type /Annot /Subtype /Text /Rect [10 10 28 28] /Contents (   ) >>")
                  .bytes());
    const auto rows = app::comment_rows(doc);
    // The form field on the first page is an annotation in the PDF as well, but gets no row. Of
    // three annotations two remain.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].page, 0u);
    EXPECT_EQ(rows[0].record.index, 0u);
    EXPECT_EQ(rows[1].page, 1u);
    EXPECT_EQ(rows[1].text, "p.2 — Note");

    Document fields_only = test::open_document(
        dir_, test::PdfBuilder()
                  .page(300, 300)
                  .field("<< /Type /Annot /Subtype /Widget /FT /Tx /T (nom) /Rect [10 200 150 220] >>")
                  .bytes(),
        "champs.pdf");
    EXPECT_TRUE(app::comment_rows(fields_only).empty());
}

TEST_F(CommentList, ListsAreReadAgainOnlyForANewGeneration) {
    // The outline is flattened with children after their parent: Un, Un-un, Deux. That makes three
    // entries, with the child at index 1 and depth 1.
    Document doc = test::open_document(dir_, test::with_outline({{"Un", 0, {{"Un-un", 2, {}}}}, {"Deux", 1, {}}}));
    app::SidePanelLists lists;
    const auto* first = &lists.outline(doc);
    ASSERT_EQ(first->size(), 3u);
    EXPECT_EQ((*first)[1].depth, 1u);
    EXPECT_EQ(&lists.outline(doc), first);
    ASSERT_TRUE(organise::add_bookmark(doc, 2, "Trois", std::nullopt));
    // Adding the bookmark changed the document, so this call reads the outline again. The pointer
    // taken earlier is not used from here on.
    EXPECT_EQ(lists.outline(doc).size(), 4u);
}

}  // namespace
