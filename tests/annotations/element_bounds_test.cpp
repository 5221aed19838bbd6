// Bounds of page elements, the hit tests of the selection, and the element reads of images.
#include <gtest/gtest.h>

#include <cmath>

#include "annotations/annotation_types.h"
#include "annotations/element_bounds.h"
#include "pdf/document.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

using pdf::ElementKind;
using pdf::ElementRef;
using pdf::ElementRefKind;

constexpr ElementRef object(std::uint64_t i) { return {ElementRefKind::PageObject, i}; }
constexpr ElementRef annotation(std::uint64_t i) { return {ElementRefKind::Annotation, i}; }

// A 300 × 300 page: 0 text, 1 path 10…50, 2 image 100…140, 3 path 30…40 over path 1; annotations
// 0 note, 1 link, 2 popup, 3 form widget.
pdf::Bytes mixed_page() {
    // The builder's rect and image calls take x, y, width and height, while the tests expect left,
    // bottom, right and top, so rect(10, 10, 40, 40) comes back as 10, 10, 50, 50. Objects and
    // annotations are numbered separately, both from 0 in the order of the calls, and the form
    // field continues the annotation numbers as 3. Inserting or moving a call shifts the indices
    // that the tests below use.
    return test::PdfBuilder()
        .page(300, 300)
        .text("Bonjour", 20, 250)
        .rect(10, 10, 40, 40, {1, 0, 0})
        .image(100, 100, 40, 40)
        .rect(30, 30, 10, 10, {0, 0, 1})
        .annotation("<< /Type /Annot /Subtype /Text /Rect [200 200 220 220] /Contents (note) >>")
        .annotation("<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] >>")
        .annotation("<< /Type /Annot /Subtype /Popup /Rect [250 250 290 290] >>")
        .field("<< /Type /Annot /Subtype /Widget /FT /Tx /T (nom) /Rect [150 20 250 40] >>")
        .bytes();
}

// Keeps the order of the results, so comparing the output checks the order of the elements as well
// as which ones were found.
std::vector<ElementRef> refs(const std::vector<pdf::ElementBounds>& found) {
    std::vector<ElementRef> out;
    for (const auto& f : found) out.push_back(f.element);
    return out;
}

class ElementBounds : public testing::Test {
protected:
    // The directory must be declared before the document: members are built in this order and doc_
    // needs dir_. Destruction runs backwards, so the document is gone before its directory.
    test::TempDir dir_;
    Document doc_ = test::open_document(dir_, mixed_page());
};

TEST_F(ElementBounds, RubberBandTakesWhatLiesWhollyInsideOfTheAllowedKinds) {
    const std::vector<ElementKind> all = {ElementKind::TextBlock, ElementKind::Annotation, ElementKind::GraphicObject,
                                          ElementKind::Image};
    struct Case {
        const char* name;
        pdf::Rect selection;
        std::vector<ElementKind> kinds;
        std::vector<ElementRef> want;
    };
    // Path 1 ends at x = 50, so a selection ending at 49.9 loses it but keeps path 3, which ends
    // at 40. The selection from 90 to 230 holds the image (100 to 140) and the note (200 to 220);
    // the text lies to its left.
    const Case cases[] = {
        {"whole page, every kind: popups, links and widgets stay out", {-1e6f, -1e6f, 1e6f, 1e6f}, all,
         {object(0), object(1), object(2), object(3), annotation(0)}},
        {"no kind allowed", {-1e6f, -1e6f, 1e6f, 1e6f}, {}, {}},
        {"graphic objects only", {-1e6f, -1e6f, 1e6f, 1e6f}, {ElementKind::GraphicObject}, {object(1), object(3)}},
        {"edges touching exactly are inside", {10, 10, 50, 50}, {ElementKind::GraphicObject}, {object(1), object(3)}},
        {"sticking out by a little is not", {10, 10, 49.9f, 50}, {ElementKind::GraphicObject}, {object(3)}},
        {"annotations come after the objects", {90, 90, 230, 230}, all, {object(2), annotation(0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto found = annotations::elements_in_rect(doc_, 0, c.selection, c.kinds, false);
        ASSERT_TRUE(found) << found.error().message();
        EXPECT_EQ(refs(*found), c.want);
    }
}

TEST_F(ElementBounds, BoundsOfObjectsAndAnnotations) {
    auto path = annotations::element_rect(doc_, 0, ElementRefKind::PageObject, 1);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, (pdf::Rect{10, 10, 50, 50}));
    // Links and popups are found by their index although a rubber band passes them over.
    auto link = annotations::element_rect(doc_, 0, ElementRefKind::Annotation, 1);
    ASSERT_TRUE(link);
    EXPECT_EQ(*link, (pdf::Rect{0, 0, 10, 10}));
    // The page has annotations 0 to 3, so index 9 is an error here. The list call below treats the
    // same index differently.
    auto missing = annotations::element_rect(doc_, 0, ElementRefKind::Annotation, 9);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "Annotation introuvable.");
    EXPECT_FALSE(annotations::element_rect(doc_, 0, ElementRefKind::PageObject, 40));

    // Asking for several elements is lenient: annotation 9 and object 77 do not exist and are
    // dropped without an error, so a result can be shorter than the request. Callers must match
    // results by their element and not by position.
    auto listed = annotations::element_rects(doc_, 0, {annotation(9), object(2), annotation(0), object(77)});
    ASSERT_TRUE(listed);
    EXPECT_EQ(refs(*listed), (std::vector<ElementRef>{object(2), annotation(0)}));
    EXPECT_EQ((*listed)[0].rect, (pdf::Rect{100, 100, 140, 140}));
    // A page that cannot be opened fails the call even for annotations only.
    auto beyond = annotations::element_rects(doc_, 4, {annotation(0)});
    ASSERT_FALSE(beyond);
    // Page indices start at 0 but messages count from 1, so index 4 is reported as page 5.
    EXPECT_EQ(beyond.error().message(), "Page 5 inexistante");
}

TEST_F(ElementBounds, ClickPicksTheGraphicObjectDrawnLastAndNeverAnImage) {
    struct Case {
        float x, y;
        std::optional<std::uint64_t> want;
    };
    // (35, 35) lies in both paths and the later one, 3, wins. (50, 50) is the corner of path 1, so
    // the edge counts as a hit. (120, 120) meets the image alone, and (280, 280) lies inside the
    // popup, which is an annotation and therefore no object to hit.
    const Case cases[] = {{35, 35, 3}, {12, 12, 1}, {50, 50, 1}, {120, 120, std::nullopt}, {280, 280, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        auto hit = annotations::object_at(doc_, 0, c.x, c.y);
        ASSERT_TRUE(hit);
        // Two layers are unpacked here: the outer result says whether the page could be examined,
        // the inner optional whether something was hit. An empty spot is a success with an empty
        // optional.
        EXPECT_EQ(hit->has_value() ? std::optional((*hit)->index) : std::nullopt, c.want);
    }
}

// The page measures 90,000 square units. The path of 240 by 300 covers 72,000, exactly 0.8, and is
// still found, so an object must cover more than that share to count as background. The image and
// the other path cover the whole page and are skipped; text is exempt from the rule.
TEST(PageBackground, LargeObjectsArePassedOverButParagraphsAndAnExactEightyPercentAreNot) {
    test::TempDir dir;
    // 0 a scanned page image, 1 a path of exactly 0.8 of the page, 2 a path over the whole page,
    // 3 a very large line of text.
    Document doc = test::open_document(dir, test::PdfBuilder()
                                                .page(300, 300)
                                                .image(0, 0, 300, 300)
                                                .rect(0, 0, 240, 300, {0, 1, 0})
                                                .rect(0, 0, 300, 300, {0, 0, 1})
                                                .text("MMMM", 0, 100, 200)
                                                .bytes());
    const pdf::Rect everywhere{-1e6f, -1e6f, 1e6f, 1e6f};
    const std::vector<ElementKind> all = {ElementKind::TextBlock, ElementKind::GraphicObject, ElementKind::Image};
    auto found = annotations::elements_in_rect(doc, 0, everywhere, all, false);
    ASSERT_TRUE(found);
    EXPECT_EQ(refs(*found), (std::vector<ElementRef>{object(1), object(3)}));
    // x = 270 is right of the first path, which ends at 240, so a hit could come only from an
    // object that counts as background.
    auto path = annotations::object_at(doc, 0, 270, 10);
    ASSERT_TRUE(path);
    EXPECT_FALSE(*path);  // only the full-page path lies there

    // The last argument, true here, lets a page-sized image be selected; the call above passed
    // false and left out the same object 0.
    found = annotations::elements_in_rect(doc, 0, everywhere, {ElementKind::Image}, true);  // the filter "Images"
    ASSERT_TRUE(found);
    EXPECT_EQ(refs(*found), (std::vector<ElementRef>{object(0)}));
    EXPECT_FALSE(*annotations::object_at(doc, 0, 270, 10));  // never for graphic objects
}

}  // namespace

namespace {

// The matrix maps the unit square to a 40 by 40 square turned by 30 degrees with one corner at
// (150, 150). Its upright box is 40 · (cos 30° + sin 30°), about 54.64, on both sides; a result of
// 40 would mean the turn was ignored. The position of the box is not checked.
TEST(TurnedImage, IsBoundedByTheBoxAroundItsTurnedCorners) {
    const double r = 30 * 3.14159265358979 / 180;
    test::TempDir dir;
    Document doc = test::open_document(
        dir, test::PdfBuilder()
                 .page(300, 300)
                 .image_matrix(40 * std::cos(r), 40 * std::sin(r), -40 * std::sin(r), 40 * std::cos(r), 150, 150)
                 .bytes());
    auto turned = annotations::element_rect(doc, 0, pdf::ElementRefKind::PageObject, 0);
    ASSERT_TRUE(turned);
    const float side = 40 * static_cast<float>(std::cos(r) + std::sin(r));
    EXPECT_NEAR(turned->right - turned->left, side, 0.1);
    EXPECT_NEAR(turned->top - turned->bottom, side, 0.1);
}

}  // namespace
