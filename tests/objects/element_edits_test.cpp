// Deleting and transforming several elements of a page at once: orders, matrices, one undo step,
// and a failure that leaves everything as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "annotations/annotation_types.h"
#include "annotations/element_bounds.h"
#include "annotations/listing.h"
#include "annotations/shape_operations.h"
#include "annotations/shapes.h"
#include "objects/element_clipboard.h"
#include "objects/element_operations.h"
#include "pdf/document.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"

namespace {

using pdf::ElementRef;
using pdf::ElementRefKind;

// Indexes start at 0 and run separately for page objects and annotations.
ElementRef object(std::uint64_t i) { return {ElementRefKind::PageObject, i}; }
ElementRef annotation(std::uint64_t i) { return {ElementRefKind::Annotation, i}; }

// Every square is 20 points wide and differs in its left edge, which lets the tests tell by
// position which ones remain.
std::string square(int x, const char* name) {
    return "<< /Type /Annot /Subtype /Square /Rect [" + std::to_string(x) + " 10 " + std::to_string(x + 20) +
           " 30] /NM (" + name + ") >>";
}

// Four annotations named a … d; six filled rectangles 0 … 5, rectangle i at x = 10 + 30 i.
pdf::Bytes busy_page() {
    test::PdfBuilder b;
    b.page(300, 300);
    // Left edges are 10, 40, 70, 100, 130 and 160. Those of the annotations are 10, 50, 90 and
    // 130.
    for (int i = 0; i < 6; ++i) b.rect(10 + 30 * i, 200, 20, 20, {0, 0, 0});
    b.annotation(square(10, "a")).annotation(square(50, "b")).annotation(square(90, "c")).annotation(square(130, "d"));
    return b.bytes();
}

// Throws on a failed snapshot, so a test stops with the error's text instead of reading a result
// that is not there.
pdf::Bytes bytes_of(const Document& doc) {
    auto bytes = doc.snapshot();
    if (!bytes) throw std::runtime_error(bytes.error().full_message());
    return **bytes;
}

std::vector<float> annotation_lefts(const Document& doc) {
    std::vector<float> lefts;
    // Kept in a variable because looping straight over the dereferenced temporary could leave the
    // loop with a list already destroyed.
    const auto listed = annotations::annotations(doc, 0);
    for (const auto& a : *listed) lefts.push_back(a.rect.left);
    return lefts;
}

std::vector<float> object_lefts(const Document& doc) {
    std::vector<float> lefts;
    // Nothing here gives the number of objects, so indexes are tried from 0 until one has no
    // rectangle. Rounding makes the edges comparable with whole numbers.
    for (std::uint64_t i = 0;; ++i) {
        auto r = annotations::element_rect(doc, 0, ElementRefKind::PageObject, i);
        if (!r) return lefts;
        lefts.push_back(std::round(r->left));
    }
}

// Removing an element shifts the indexes after it, yet the list refers to the page as it was
// before the call. The orders given here would take away the wrong elements if each index were
// applied as met.
TEST(DeleteElements, RemovesAnnotationsAndObjectsInAnyOrderAsOneStep) {
    struct Case {
        const char* name;
        std::vector<ElementRef> list;
        std::vector<float> annotations_left;
        std::vector<float> objects_left;
    };
    // With objects 0, 5 and 2, the edges 10, 160 and 70 must go and 40, 100 and 130 stay. Deleting
    // 0 first without allowing for the shift would turn index 2 into the rectangle at 100.
    const Case cases[] = {
        {"annotations 1 and 3", {annotation(1), annotation(3)}, {10, 90}, {10, 40, 70, 100, 130, 160}},
        {"objects 0, 5, 2", {object(0), object(5), object(2)}, {10, 50, 90, 130}, {40, 100, 130}},
        {"mixed", {object(4), annotation(0), object(1)}, {50, 90, 130}, {10, 70, 100, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        Document doc = test::open_document(dir, busy_page());
        const pdf::Bytes before = bytes_of(doc);
        ASSERT_TRUE(objects::delete_elements(doc, 0, c.list));
        EXPECT_EQ(annotation_lefts(doc), c.annotations_left);
        EXPECT_EQ(object_lefts(doc), c.objects_left);
        EXPECT_EQ(doc.undo_stack().size(), 1u);
        ASSERT_TRUE(doc.undo());
        EXPECT_EQ(bytes_of(doc), before);
    }
}

TEST(DeleteElements, AnEmptyListOrAFailureChangesNothing) {
    test::TempDir dir;
    Document doc = test::open_document(dir, busy_page());
    const pdf::Bytes before = bytes_of(doc);
    const auto generation = doc.generation();
    ASSERT_TRUE(objects::delete_elements(doc, 0, {}));
    // An empty list succeeds without counting as an edit: the generation number does not advance.
    EXPECT_EQ(doc.generation(), generation);
    // The annotation goes first, then the missing object fails: the annotation comes back.
    auto failed = objects::delete_elements(doc, 0, {annotation(0), object(2), object(9)});
    ASSERT_FALSE(failed);
    EXPECT_EQ(bytes_of(doc), before);
    EXPECT_TRUE(doc.undo_stack().empty());
    // The rollback also covers the modified flag, so a failed deletion does not leave the document
    // looking unsaved.
    EXPECT_FALSE(doc.modified());
    EXPECT_FALSE(objects::delete_elements(doc, 4, {object(0)}));
}

TEST(TransformElements, MovesScalesAndTurnsAnnotationsAndObjects) {
    test::TempDir dir;
    Document doc = test::open_document(
        dir, test::PdfBuilder()
                 .page(400, 400)
                 .rect(100, 100, 20, 10, {0, 0, 0})
                 .annotation("<< /Type /Annot /Subtype /Highlight /Rect [100 200 140 210] "
                             "/QuadPoints [100 210 140 210 100 200 140 200] >>")
                 .bytes());
    // Adds the second annotation, index 1, through the editor's own operation. It takes the first
    // undo step.
    ASSERT_TRUE(annotations::add_box_shape(doc, 0, false, {200, 200, 260, 220}, {0, 0, 255}, 2, 1));
    // One highlight, one box shape and one page object, so the same matrix is tried on each kind
    // of element.
    const std::vector<ElementRef> all = {annotation(0), annotation(1), object(0)};

    // A translation: sizes kept, everything moved by (10, -5).
    auto moved = objects::transform_elements(doc, 0, all, {1, 0, 0, 1, 10, -5}, 0);
    ASSERT_TRUE(moved) << moved.error().full_message();
    // The references come back in the order given, with the same indexes.
    EXPECT_EQ(*moved, all);
    auto listed = *annotations::annotations(doc, 0);
    // Matrices are written a, b, c, d, e, f with the translation last: x goes from 100 to 110 and
    // y from 200 to 195.
    EXPECT_EQ(listed[0].rect, (pdf::Rect{110, 195, 150, 205}));
    EXPECT_NEAR(listed[1].rect.left, 210, 0.01);
    EXPECT_NEAR(listed[1].rect.top, 215, 0.01);
    auto object_rect = *annotations::element_rect(doc, 0, ElementRefKind::PageObject, 0);
    EXPECT_NEAR(object_rect.left, 110, 0.01);
    EXPECT_NEAR(object_rect.bottom, 95, 0.01);
    EXPECT_EQ(doc.undo_stack().size(), 2u);  // the shape, then the whole move

    // A scale by 2: the highlight is twice as large about its centre, whose place doubles.
    ASSERT_TRUE(objects::transform_elements(doc, 0, {annotation(0)}, {2, 0, 0, 2, 0, 0}, 0));
    listed = *annotations::annotations(doc, 0);
    // Before the scale the centre is (130, 200) and the size 40 × 10. The centre goes to (260,
    // 400) and the size to 80 × 20, giving 220 to 300 across and 390 to 410 upwards.
    EXPECT_EQ(listed[0].rect, (pdf::Rect{220, 390, 300, 410}));

    // A quarter turn about (200, 200): the shape turns (its box becomes 20 × 60), the highlight
    // only follows its centre.
    const float before_w = listed[1].rect.right - listed[1].rect.left;
    // The matrix sends (x, y) to (400 - y, x), which leaves (200, 200) in place. The angle is
    // passed beside it in degrees and has to describe the same turn.
    ASSERT_TRUE(objects::transform_elements(doc, 0, {annotation(0), annotation(1)}, {0, 1, -1, 0, 400, 0}, 90));
    listed = *annotations::annotations(doc, 0);
    EXPECT_NEAR(listed[0].rect.right - listed[0].rect.left, 80, 0.01);
    // The highlight's centre (260, 400) moves to x = 400 - 400 = 0, while its width stays 80.
    EXPECT_NEAR((listed[0].rect.left + listed[0].rect.right) / 2, 0, 0.01);
    EXPECT_NEAR(listed[1].rotation, 90, 0.01);
    // The shape's former width, 60, is now its height.
    EXPECT_NEAR(listed[1].rect.top - listed[1].rect.bottom, before_w, 0.5);
}

TEST(TransformElements, RefusesNumbersThatAreNotFiniteAndUndoesAFailure) {
    test::TempDir dir;
    Document doc = test::open_document(dir, busy_page());
    const pdf::Bytes before = bytes_of(doc);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        pdf::Matrix m;
        float angle;
    };
    // One bad number in the translation, one in the scale and one in the angle: each alone is
    // enough for refusal, even with an otherwise harmless identity matrix.
    for (const Case& c : {Case{{1, 0, 0, 1, nan, 0}, 0}, Case{{inf, 0, 0, 1, 0, 0}, 0}, Case{{1, 0, 0, 1, 0, 0}, nan}}) {
        auto refused = objects::transform_elements(doc, 0, {annotation(0), object(0)}, c.m, c.angle);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message(), "Valeur numérique invalide.");
    }
    // The last element is missing: the moved annotation and object come back.
    auto failed = objects::transform_elements(doc, 0, {annotation(0), object(0), object(40)}, {1, 0, 0, 1, 5, 5}, 0);
    ASSERT_FALSE(failed);
    // Elements are valid up to the last one, so equal bytes show that the changes already made
    // were rolled back.
    EXPECT_EQ(bytes_of(doc), before);
    EXPECT_TRUE(doc.undo_stack().empty());
    auto missing = objects::transform_elements(doc, 0, {annotation(7)}, {1, 0, 0, 1, 5, 5}, 0);
    ASSERT_FALSE(missing);
    // For a single missing annotation, the message names the kind of element that was not found.
    EXPECT_EQ(missing.error().message(), "Annotation introuvable.");
}

}  // namespace
