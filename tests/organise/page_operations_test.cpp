/*
 * Runs the page operations on small documents whose pages carry letters, then reads the result
 * back with qpdf, so that page order is checked independently of the document's own view. Two
 * rules recur through the tests: a successful change adds one undo step, while a refused or empty
 * one adds none. Indices count from 0, but page numbers in error messages count from 1. Tables of
 * cases open a fresh document per case wherever the operation may change it.
 */
#include <functional>

#include <gtest/gtest.h>

#include "organise/page_operations.h"
#include "organise_fixtures.h"
#include "pdf/document.h"
#include "support/document_fixture.h"
#include "support/temp_dir.h"

using organise_test::named_pages;
using organise_test::read_with_qpdf;
using Names = std::vector<std::string>;

namespace {

class PageOperations : public testing::Test {
protected:
    // The documents are locals of the test body, so they are destroyed before the fixture and its
    // folder. Several calls within one test share that folder.
    Document open(const Names& names) { return test::open_document(dir_, named_pages(names)); }
    test::TempDir dir_;
};

// Runs `change`, checks it is one undo step, then undoes it and checks that the state before comes
// back byte for byte.
void expect_one_undo_step(Document& doc, const std::function<bool(Document&)>& change) {
    // The double dereference copies the bytes themselves, so the comparison at the end does not
    // depend on what the document does with its snapshot meanwhile.
    const pdf::Bytes before = **doc.snapshot();
    const std::size_t steps = doc.undo_stack().size();
    // A failed assertion here leaves only this helper; the calling test goes on with its next
    // statement.
    ASSERT_TRUE(change(doc));
    EXPECT_EQ(doc.undo_stack().size(), steps + 1);
    EXPECT_TRUE(doc.modified());
    // Undo reports both an error and a yes or no; value_or makes an error and "nothing undone"
    // fail alike.
    ASSERT_TRUE(doc.undo().value_or(false));
    EXPECT_EQ(**doc.snapshot(), before);
}

}  // namespace

TEST_F(PageOperations, InsertsBlankPageClampedInPlaceAndSize) {
    Document doc = open({"A", "B", "C"});
    // Index 10 is past the three pages, so the blank page goes to the end. The width 10 is raised
    // to 60 and the height 5000 lowered to 4000.
    ASSERT_TRUE(organise::insert_blank_page(doc, 10, 10, 5000));
    const auto view = read_with_qpdf(doc);
    // The blank page has no "(Page " text in its contents, so its name reads as empty.
    EXPECT_EQ(view.names, (Names{"A", "B", "C", ""}));
    EXPECT_EQ(view.media_boxes[3], (std::vector<double>{0, 0, 60, 4000}));

    // Index 0 puts the page before the first one, and a size within the bounds is kept as given.
    ASSERT_TRUE(organise::insert_blank_page(doc, 0, 300, 400));
    EXPECT_EQ(read_with_qpdf(doc).media_boxes[0], (std::vector<double>{0, 0, 300, 400}));
}

TEST_F(PageOperations, DuplicatesPageRightAfterItself) {
    Document doc = open({"A", "B", "C"});
    ASSERT_TRUE(organise::duplicate_page(doc, 1));
    EXPECT_EQ(read_with_qpdf(doc).names, (Names{"A", "B", "B", "C"}));
    ASSERT_TRUE(doc.undo().value_or(false));
    EXPECT_EQ(read_with_qpdf(doc).names, (Names{"A", "B", "C"}));
}

TEST_F(PageOperations, RefusesPagesPastTheLastWithoutUndoStep) {
    Document doc = open({"A", "B", "C"});
    // Index 3 is the first one past the end of three pages, and the message names it as page 4.
    auto duplicated = organise::duplicate_page(doc, 3);
    ASSERT_FALSE(duplicated);
    EXPECT_EQ(duplicated.error().message(), "Page 4 inexistante");
    auto deleted = organise::delete_page(doc, 7);
    ASSERT_FALSE(deleted);
    EXPECT_EQ(deleted.error().message(), "Page 8 inexistante");
    EXPECT_TRUE(doc.undo_stack().empty());
    EXPECT_EQ(read_with_qpdf(doc).names, (Names{"A", "B", "C"}));
}

TEST_F(PageOperations, DeletesOnePageButNeverTheLast) {
    Document doc = open({"A", "B", "C"});
    ASSERT_TRUE(organise::delete_page(doc, 1));
    EXPECT_EQ(read_with_qpdf(doc).names, (Names{"A", "C"}));

    // The single page has a valid index, so the refusal can come only from the rule that one page
    // must remain.
    Document single = open({"A"});
    auto refused = organise::delete_page(single, 0);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "Un document doit conserver au moins une page.");
    EXPECT_TRUE(single.undo_stack().empty());
}

TEST_F(PageOperations, DeletesSetsOfPages) {
    struct Case {
        std::vector<std::size_t> indices;
        Names want;
        std::string error;
    };
    // Repeated indices count once and those past the end are dropped before the limits are
    // checked. {1, 1, 99} therefore deletes just B, although its three entries equal the page
    // count. {3, 4, 5} has nothing left after that and gets the same error as an empty list.
    const Case cases[] = {
        {{1, 1, 99}, {"A", "C"}, ""},
        {{2, 0}, {"B"}, ""},
        {{3, 4, 5}, {}, "Aucune page sélectionnée."},
        {{}, {}, "Aucune page sélectionnée."},
        {{0, 1, 2}, {}, "Un document doit conserver au moins une page."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.indices));
        Document doc = open({"A", "B", "C"});
        auto deleted = organise::delete_pages(doc, c.indices);
        // An empty error text marks the cases that must succeed; a set, however large, is then a
        // single undo step.
        if (c.error.empty()) {
            ASSERT_TRUE(deleted) << deleted.error().message();
            EXPECT_EQ(read_with_qpdf(doc).names, c.want);
            EXPECT_EQ(doc.undo_stack().size(), 1u);
        } else {
            ASSERT_FALSE(deleted);
            EXPECT_EQ(deleted.error().message(), c.error);
            EXPECT_TRUE(doc.undo_stack().empty());
        }
    }
}

TEST_F(PageOperations, MovesRunsOfPages) {
    // The target is a gap between pages in the order before the move: 0 is before the first page,
    // 5 after the last of five.
    struct Case {
        std::size_t first, count, target;
        Names want;          // empty: the pages stay as they are
        std::size_t start;   // the index returned
    };
    // When a run moves towards the end, its own pages leave the space before the target, so the
    // returned start is target minus count: {0, 2, 5} gives 5 - 2 = 3. When it moves towards the
    // front, the start is the target itself, as in {4, 1, 2}.
    const Case cases[] = {
        {0, 2, 5, {"C", "D", "E", "A", "B"}, 3},
        {3, 2, 0, {"D", "E", "A", "B", "C"}, 0},
        {4, 1, 2, {"A", "B", "E", "C", "D"}, 2},
        {0, 1, 3, {"B", "C", "A", "D", "E"}, 2},
        // A target at either end of the run, or inside it, moves nothing.
        {1, 2, 3, {}, 1},
        {1, 2, 1, {}, 1},
        {1, 2, 2, {}, 1},
        {0, 5, 3, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ", " << c.count << " → " << c.target);
        Document doc = open({"A", "B", "C", "D", "E"});
        auto moved = organise::move_pages(doc, c.first, c.count, c.target);
        ASSERT_TRUE(moved) << moved.error().message();
        EXPECT_EQ(*moved, c.start);
        const Names want = c.want.empty() ? Names{"A", "B", "C", "D", "E"} : c.want;
        EXPECT_EQ(read_with_qpdf(doc).names, want);
        // A move that changes nothing succeeds but leaves no undo step.
        EXPECT_EQ(doc.undo_stack().size(), c.want.empty() ? 0u : 1u);
    }
}

TEST_F(PageOperations, RefusesInvalidRuns) {
    struct Case {
        std::size_t first, count, target;
    };
    // In order: an empty run, a target past the last gap (6 with five pages), a run that starts
    // inside but ends outside (4 + 2 = 6), and a start past the end.
    const Case cases[] = {{0, 0, 3}, {0, 1, 6}, {4, 2, 0}, {6, 1, 0}};
    // One document serves all cases, since a refused move must leave it untouched; the undo stack
    // is checked once at the end.
    Document doc = open({"A", "B", "C", "D", "E"});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ", " << c.count << " → " << c.target);
        auto moved = organise::move_pages(doc, c.first, c.count, c.target);
        ASSERT_FALSE(moved);
        EXPECT_EQ(moved.error().message(), "Index de page invalide.");
    }
    EXPECT_TRUE(doc.undo_stack().empty());
}

TEST_F(PageOperations, MovesOnePage) {
    struct Case {
        std::size_t from, to;
        Names want;
    };
    // Here the second number is the index the page ends up at, not a gap. {1, 2} takes B to index
    // 2, whereas the same numbers as a gap would leave B where it is.
    const Case cases[] = {
        {0, 4, {"B", "C", "D", "E", "A"}},
        {4, 0, {"E", "A", "B", "C", "D"}},
        {1, 2, {"A", "C", "B", "D", "E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " → " << c.to);
        Document doc = open({"A", "B", "C", "D", "E"});
        ASSERT_TRUE(organise::move_page(doc, c.from, c.to));
        EXPECT_EQ(read_with_qpdf(doc).names, c.want);
    }

    Document doc = open({"A", "B"});
    EXPECT_TRUE(organise::move_page(doc, 2, 2));  // equal indices succeed before any check
    EXPECT_TRUE(doc.undo_stack().empty());
    // With two pages, 2 would be a valid gap at the end for move_pages, but it is no page index
    // and is refused here.
    auto refused = organise::move_page(doc, 0, 2);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "Index de page invalide.");
}

TEST_F(PageOperations, InsertsAnotherPdfsPages) {
    struct Case {
        std::size_t index;
        Names want;
    };
    // The index is the place of the first inserted page. The source pages keep their order, and an
    // index past the end, such as 10, appends them.
    const Case cases[] = {
        {1, {"A", "X1", "X2", "B", "C"}},
        {0, {"X1", "X2", "A", "B", "C"}},
        {10, {"A", "B", "C", "X1", "X2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Document doc = open({"A", "B", "C"});
        auto inserted = organise::insert_pdf_bytes(doc, named_pages({"X1", "X2"}), c.index);
        ASSERT_TRUE(inserted) << inserted.error().message();
        // The value returned is the number of pages inserted, not their position.
        EXPECT_EQ(*inserted, 2u);
        EXPECT_EQ(read_with_qpdf(doc).names, c.want);
        EXPECT_EQ(doc.undo_stack().size(), 1u);
    }
}

TEST_F(PageOperations, RefusesPdfsWithoutPagesOrUnreadable) {
    Document doc = open({"A"});
    // Index 0 is valid, so both refusals below come from the source: first a PDF without pages,
    // then bytes that are no PDF.
    auto empty = organise::insert_pdf_bytes(doc, test::PdfBuilder().bytes(), 0);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().message(), "Le PDF source ne contient aucune page.");
    auto garbage = organise::insert_pdf_bytes(doc, pdf::to_bytes("pas un PDF"), 0);
    ASSERT_FALSE(garbage);
    EXPECT_EQ(garbage.error().kind(), pdf::AppError::Kind::Engine);
    EXPECT_TRUE(doc.undo_stack().empty());
    EXPECT_EQ(doc.page_count(), 1u);
}

// The operations change the page tree in place: the rest of the catalog and the information
// dictionary stay.
TEST_F(PageOperations, KeepOutlineInformationFormsAndLabels) {
    // The operations return different types, so each lambda reduces its result to success or
    // failure. None of them deletes the first page, which the outline entry points at.
    const std::vector<std::pair<const char*, std::function<bool(Document&)>>> operations = {
        {"delete", [](Document& d) { return organise::delete_page(d, 1).has_value(); }},
        {"delete several", [](Document& d) { return organise::delete_pages(d, {1, 2}).has_value(); }},
        {"duplicate", [](Document& d) { return organise::duplicate_page(d, 0).has_value(); }},
        {"move", [](Document& d) { return organise::move_pages(d, 0, 1, 3).has_value(); }},
        {"move one", [](Document& d) { return organise::move_page(d, 2, 0).has_value(); }},
        {"insert PDF", [](Document& d) { return organise::insert_pdf_bytes(d, named_pages({"X"}), 1).has_value(); }},
        {"blank page", [](Document& d) { return organise::insert_blank_page(d, 1, 595, 842).has_value(); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        // The entries are already in the bytes when the document is opened, so they must survive
        // both the opening and the operation.
        Document doc = test::open_document(dir_, organise_test::with_catalog_entries(named_pages({"A", "B", "C"})));
        ASSERT_TRUE(operation(doc));
        const auto view = read_with_qpdf(doc);
        EXPECT_TRUE(view.has_outline);
        EXPECT_EQ(view.outline_title, "Chapitre 1");
        EXPECT_EQ(view.info_title, "Rapport annuel");
        EXPECT_TRUE(view.has_page_labels);
        EXPECT_TRUE(view.has_acro_form);
    }
}

TEST_F(PageOperations, EachChangeIsOneUndoStepBackToTheSameBytes) {
    // Each entry must really change the three-page document, because a move to the same place
    // would add no step and fail the helper. Rotation and cropping are held to the same rule as
    // the operations on the page tree.
    const std::vector<std::pair<const char*, std::function<bool(Document&)>>> operations = {
        {"blank page", [](Document& d) { return organise::insert_blank_page(d, 1, 595, 842).has_value(); }},
        {"duplicate", [](Document& d) { return organise::duplicate_page(d, 1).has_value(); }},
        {"delete", [](Document& d) { return organise::delete_page(d, 0).has_value(); }},
        {"delete several", [](Document& d) { return organise::delete_pages(d, {0, 2}).has_value(); }},
        {"move", [](Document& d) { return organise::move_pages(d, 0, 2, 3).has_value(); }},
        {"move one", [](Document& d) { return organise::move_page(d, 0, 2).has_value(); }},
        {"insert PDF", [](Document& d) { return organise::insert_pdf_bytes(d, named_pages({"X", "Y"}), 1).has_value(); }},
        {"rotate", [](Document& d) { return organise::rotate_page(d, 1, 90).has_value(); }},
        {"crop", [](Document& d) { return organise::crop_page(d, 1, 10, 10, 10, 10).has_value(); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        Document doc = open({"A", "B", "C"});
        // A change made before, so that the step under test starts from a state the engine wrote.
        ASSERT_TRUE(organise::rotate_page(doc, 0, 180));
        // Read after the preparatory rotation. The helper makes a change and undoes it, and the
        // revision must still be higher afterwards: undo restores the bytes but not the revision
        // number.
        const std::uint64_t revision = doc.revision();
        expect_one_undo_step(doc, operation);
        EXPECT_GT(doc.revision(), revision);
    }
}
