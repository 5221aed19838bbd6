// The selection of page elements and the commands on it, on a real AppState without a window.
#include <gtest/gtest.h>

#include <cmath>

#include "annotations/annotation_types.h"
#include "annotations/listing.h"
#include "app/app_state.h"
#include "app/element_placement.h"
#include "support/app_state_fixture.h"

namespace {

using pdf::ElementBounds;
using pdf::ElementRef;
using pdf::ElementRefKind;

// The kind travels with the index because page objects and annotations are counted apart: on the
// first page below, object(0) is the image and annotation(0) the note.
constexpr ElementRef object(std::uint64_t i) { return {ElementRefKind::PageObject, i}; }
constexpr ElementRef annotation(std::uint64_t i) { return {ElementRefKind::Annotation, i}; }

// Page 1 (300 × 300): 0 an image at 100…140, 1 a path at 10…50, 2 a path at 200…220; a note.
// Page 2: a path.
test::PdfBuilder elements_pdf() {
    // The order of the calls fixes the indices the tests use, so an object inserted before another
    // shifts those after it. image and rect take x, y, width and height, while the bounds in the
    // tests are left, bottom, right and top: the rectangle 200, 200, 20, 20 is {200, 200, 220,
    // 220}.
    test::PdfBuilder builder;
    builder.page(300, 300)
        .image(100, 100, 40, 40)
        .rect(10, 10, 40, 40, {1, 0, 0})
        .rect(200, 200, 20, 20, {0, 1, 0})
        .annotation("<< /Type /Annot /Subtype /Text /Rect [250 20 270 40] /Contents (note) >>");
    builder.page(300, 300).rect(10, 10, 40, 40, {0, 0, 1});
    return builder;
}

class ElementSelection : public test::StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        s().open_path(elements_pdf().write(dir_ / "elements.pdf"));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its document.
        ASSERT_FALSE(s().dialog) << error_shown();
    }
    // Asks collect_selection instead of reading a field, because the selection may sit in
    // object_selection, selected_image or selected_annotation. The order is kept, and the tests
    // compare it.
    std::vector<ElementRef> selected() {
        std::vector<ElementRef> out;
        for (const ElementBounds& e : s().collect_selection().elements) out.push_back(e.element);
        return out;
    }
    // Exactly one annotation makes it certain that front() is the note. ASSERT returns from this
    // helper only, so the calling test goes on after a failure here.
    void select_note() {
        auto listed = annotations::annotations(s().doc, 0);
        ASSERT_TRUE(listed && listed->size() == 1u);
        s().select_annotation(0, listed->front());
    }
};

// If at least one of the added elements is not selected yet, the new ones are appended and those
// already in stay. Only when all of them are in are they taken out.
TEST_F(ElementSelection, ExtendingAddsNewElementsAndTakesOutRepeatedOnes) {
    const ElementBounds a{object(1), {10, 10, 50, 50}};
    const ElementBounds b{object(2), {200, 200, 220, 220}};
    const ElementBounds note{annotation(0), {250, 20, 270, 40}};
    struct Step {
        std::uint64_t page;
        std::vector<ElementBounds> added;
        std::vector<ElementRef> want;
        const char* status;
    };
    // The steps share one state: each starts from the selection the one before left, so their
    // order matters. In the second, b is passed twice but counted once, which gives 1 + 2 = 3. In
    // the fifth, object 1 is accepted although the second page holds only object 0:
    // extend_selection takes references and bounds as given.
    const Step steps[] = {
        {0, {a}, {object(1)}, "1 élément(s) sélectionné(s)."},
        {0, {b, b, note}, {object(1), object(2), annotation(0)}, "3 élément(s) sélectionné(s)."},
        {0, {a, b}, {annotation(0)}, "1 élément(s) sélectionné(s)."},  // both were in: both go
        {0, {note, a}, {annotation(0), object(1)}, "2 élément(s) sélectionné(s)."},  // a was not: a added
        {1, {a}, {object(1)}, "1 élément(s) sélectionné(s)."},  // another page starts afresh
        {1, {a}, {}, "0 élément(s) sélectionné(s)."},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.status);
        s().extend_selection(step.page, step.added);
        EXPECT_EQ(selected(), step.want);
        EXPECT_EQ(s().texts.status, step.status);
        // Extending also makes the step's page current: the fifth step moves it from 0 to 1.
        EXPECT_EQ(s().view.current_page, step.page);
    }
    EXPECT_FALSE(s().work.object_selection);  // an empty list is no selection
}

// Each selecting call replaces what the one before it had selected: the note, then the image, then
// a group. A group counts only for the document state it was made in.
TEST_F(ElementSelection, CollectedAndTargetedPartsFollowTheCascadeAndIgnoreStaleOnes) {
    // Nothing selected: the current page, no element, no target.
    EXPECT_TRUE(selected().empty());
    EXPECT_FALSE(s().selection_target());

    select_note();
    EXPECT_EQ(selected(), std::vector<ElementRef>{annotation(0)});
    auto target = s().selection_target();
    ASSERT_TRUE(target);
    EXPECT_FALSE(target->can_rotate);  // a note made elsewhere cannot turn

    s().select_image(0, {0, {100, 100, 140, 140}});
    EXPECT_EQ(selected(), std::vector<ElementRef>{object(0)});
    target = s().selection_target();
    ASSERT_TRUE(target && target->can_rotate);
    EXPECT_EQ(target->angle, 0.0f);

    s().select_objects(0, {object(2), object(9), annotation(0)});  // object 9 does not exist
    EXPECT_EQ(selected(), (std::vector<ElementRef>{object(2), annotation(0)}));
    // The group's bounds enclose the members that exist: left 200 and top 220 come from object 2,
    // bottom 20 and right 270 from the note.
    EXPECT_EQ(s().work.object_selection->bounds, (pdf::Rect{200, 20, 270, 220}));

    // After any change the group is stale: a selected annotation set beside it wins.
    ASSERT_TRUE(test::rotate_page(s().doc, 1, 90));
    // The rotated page is the second and the group lies on the first, so a change makes the group
    // stale even when it does not touch its page.
    EXPECT_TRUE(selected().empty());
    EXPECT_FALSE(s().selection_target());
    // Written straight into the view, so that nothing clears the stale group and both are present
    // when the selection is collected.
    s().view.selected_annotation = app::AnnotationRef{0, 0};
    EXPECT_EQ(selected(), std::vector<ElementRef>{annotation(0)});
}

TEST_F(ElementSelection, HitTestFollowsTheFilterInItsFixedOrder) {
    struct Case {
        app::SelectionFilter filter;
        float x, y;
        int want;  // 0 nothing, 1 image, 2 graphic object
    };
    using F = app::SelectionFilter;
    // 120, 120 lies in the image (100…140), 30, 30 in the path at 10…50, and 150, 280 on nothing.
    // The image is not a graphic object, so GraphicObjects misses it, just as Images misses the
    // path.
    const Case cases[] = {{F::All, 120, 120, 1},         {F::Images, 120, 120, 1}, {F::GraphicObjects, 120, 120, 0},
                          {F::GraphicObjects, 30, 30, 2}, {F::Images, 30, 30, 0},   {F::All, 150, 280, 0},
                          {F::TextAndAnnotations, 30, 30, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.filter) << " at " << c.x << "," << c.y);
        s().tools.selection_filter = c.filter;
        const app::PageHit hit = s().hit_test(0, c.x, c.y);
        // Any other alternative of the variant also becomes 0, so a 0 means only that neither an
        // image nor a graphic object was hit. The check after the loop asks for monostate itself.
        const int got = std::holds_alternative<app::ImageHit>(hit) ? 1 : std::holds_alternative<app::GraphicHit>(hit) ? 2 : 0;
        EXPECT_EQ(got, c.want);
    }
    // A page that cannot be opened hits nothing.
    s().tools.selection_filter = F::All;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(s().hit_test(7, 30, 30)));
}

TEST_F(ElementSelection, RestackingAnswersWhenNoPageObjectIsSelected) {
    s().change_layer(pdf::LayerMove::Front);
    EXPECT_EQ(s().texts.status, "Sélectionnez d'abord un bloc de texte, une image ou un objet.");
    select_note();
    s().change_layer(pdf::LayerMove::Forward);
    EXPECT_EQ(s().texts.status, "Les annotations sont toujours au-dessus du contenu de la page.");
    // The same note, now held in a group: a group without page objects gets the general message,
    // and the one about annotations belongs to a note selected on its own.
    s().select_objects(0, {annotation(0)});
    s().change_layer(pdf::LayerMove::Back);
    EXPECT_EQ(s().texts.status, "Sélectionnez d'abord un bloc de texte, une image ou un objet.");
}

TEST_F(ElementSelection, ATabSwitchDropsThePageObjectSelectionsButKeepsTheClipboard) {
    s().select_objects(0, {object(1)});
    // Default values are enough for the clipboard, the nudge and the gesture, since the checks
    // below ask only whether they are there.
    s().clipboards.element_clipboard = pdf::ElementClipboard{};
    s().work.key_nudge = app::KeyNudge{};
    s().work.interaction = app::Gesture{};
    // The new document becomes the current tab, so the next checks read the work of that tab.
    // Going back to tab 0 then shows what was stored for the first one.
    s().cmd_new();
    EXPECT_FALSE(s().work.object_selection);
    EXPECT_FALSE(s().work.key_nudge);
    EXPECT_TRUE(app::is_idle(s().work.interaction));
    s().switch_tab(0);
    EXPECT_FALSE(s().work.object_selection);  // the stored tab did not keep it either
    s().select_image(0, {0, {100, 100, 140, 140}});
    s().switch_tab(1);
    EXPECT_FALSE(s().work.selected_image);
    EXPECT_TRUE(s().clipboards.element_clipboard);
}

TEST_F(ElementSelection, DeleteTakesTheSelectedAnnotationEvenBesideAStaleGroup) {
    s().delete_selection();  // nothing selected: nothing happens
    // A deletion without a selection must not leave an empty undo step.
    EXPECT_EQ(s().doc.undo_stack().size(), 0u);
    EXPECT_FALSE(s().can_delete_selection());

    s().select_objects(0, {object(1)});
    ASSERT_TRUE(test::rotate_page(s().doc, 1, 90));  // the group is stale now
    s().view.selected_annotation = app::AnnotationRef{0, 0};
    ASSERT_TRUE(s().can_delete_selection());
    s().delete_selection();
    EXPECT_EQ(s().texts.status, "Annotation supprimée.");
    EXPECT_FALSE(s().view.selected_annotation);
    auto listed = annotations::annotations(s().doc, 0);
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->empty());
    // One step for the rotation that made the group stale, one for the deleted annotation. Object
    // 1 of the stale group added none.
    EXPECT_EQ(s().doc.undo_stack().size(), 2u);

    // An index that no longer exists: the Erreur dialog, the selection stays.
    s().view.selected_annotation = app::AnnotationRef{0, 0};
    s().delete_selection();
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // reason after it open.
    EXPECT_EQ(error_shown().rfind("Suppression impossible : ", 0), 0u) << error_shown();
    EXPECT_TRUE(s().view.selected_annotation);
}

TEST_F(ElementSelection, CopyWithNothingSelectedSaysSo) {
    auto f = frame();
    s().copy_elements(f, false);
    EXPECT_EQ(s().texts.status, "Rien à copier : sélectionnez d'abord un élément.");
}

TEST(PastePlacement, CentresOnTheAnchorOrFallsBackToTheCurrentPage) {
    const pdf::Rect copied{100, 100, 200, 140};  // centre 150, 120
    struct Case {
        const char* name;
        std::optional<app::PagePoint> anchor;
        std::uint64_t current;
        bool in_place;
        app::PastePlacement want;
    };
    // The document has 3 pages, so valid indices are 0 to 2. The offset is the anchor minus the
    // copied centre: 50 - 150 = -100 and 60 - 120 = -60. Pasting in place keeps the anchor's page
    // but not the offset. An anchor on page 4 is dropped for current page 1, and a current page of
    // 7 becomes 2.
    const Case cases[] = {
        {"anchor: centred on it", app::PagePoint{1, 50, 60}, 0, false, {1, -100, -60}},
        {"anchor in place", app::PagePoint{1, 50, 60}, 0, true, {1, 0, 0}},
        {"no anchor", std::nullopt, 2, false, {2, 0, 0}},
        {"anchor beyond the last page: current page, no offset", app::PagePoint{4, 50, 60}, 1, false, {1, 0, 0}},
        {"current page beyond the last page is limited", std::nullopt, 7, false, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const app::PastePlacement got = app::paste_placement(copied, c.anchor, 3, c.current, c.in_place);
        EXPECT_EQ(got.page, c.want.page);
        EXPECT_FLOAT_EQ(got.dx, c.want.dx);
        EXPECT_FLOAT_EQ(got.dy, c.want.dy);
    }
    // With a count of 0 there is no last index to limit to; the result is 0 instead of an unsigned
    // count - 1 that wraps around.
    EXPECT_EQ(app::paste_placement(copied, std::nullopt, 0, 3, false).page, 0u);  // no pages
}

// Only page objects use up the returned indices; an annotation keeps its own index and its place.
// With {7, 8}, object 3 becomes 7, annotation 1 is passed over, and object 5 becomes 8.
TEST(RestackedRefs, TakeTheReturnedIndicesInOrderAndDropThoseLeftWithout) {
    EXPECT_EQ(app::restacked_refs({object(3), annotation(1), object(5)}, {7, 8}),
              (std::vector<ElementRef>{object(7), annotation(1), object(8)}));
    // Fewer indices than objects: the rest are dropped, never pointed at object 0.
    EXPECT_EQ(app::restacked_refs({object(3), object(5), annotation(2)}, {9}),
              (std::vector<ElementRef>{object(9), annotation(2)}));
}

TEST(KeyNudge, PressesAddUpToMovesAndTurns) {
    struct Press {
        std::uint32_t left, right, up, down;
        bool shift, alt;
    };
    struct Case {
        const char* name;
        float base_angle;
        std::vector<Press> presses;
        float dx, dy, angle;  // angle = base + rotation
    };
    // Up and right are positive, and Shift makes a step 10 points: one left and two down give -10,
    // -20. Alt turns instead of moving, with left as the positive direction, one degree a press.
    // Alt+Shift goes to the next multiple of 15 that way, once per call: three presses in one call
    // from 0 give 15, not 45.
    const Case cases[] = {
        {"a point a press", 0, {{0, 3, 1, 0, false, false}}, 3, 1, 0},
        {"ten with Shift", 0, {{1, 0, 0, 2, true, false}}, -10, -20, 0},
        {"left then right is nothing", 0, {{1, 0, 0, 0, false, false}, {0, 1, 0, 0, false, false}}, 0, 0, 0},
        {"three Alt+Left from 10", 10, {{1, 0, 0, 0, false, true}, {1, 0, 0, 0, false, true}, {1, 0, 0, 0, false, true}}, 0, 0, 13},
        {"Alt+Shift+Left from 10 snaps to 15", 10, {{1, 0, 0, 0, true, true}}, 0, 0, 15},
        {"and again to 30", 10, {{1, 0, 0, 0, true, true}, {1, 0, 0, 0, true, true}}, 0, 0, 30},
        {"Alt+Shift+Right from 10 snaps to 0", 10, {{0, 1, 0, 0, true, true}}, 0, 0, 0},
        {"a snapping call moves one multiple whatever the count", 0, {{3, 0, 0, 0, true, true}}, 0, 0, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::KeyNudge nudge;
        // Set before the presses, because snapping works on base plus rotation: from a base of 10,
        // Alt+Shift+Left must add 5 to reach 15.
        nudge.base_angle = c.base_angle;
        for (const Press& p : c.presses) nudge.add_presses(p.left, p.right, p.up, p.down, p.shift, p.alt);
        EXPECT_FLOAT_EQ(nudge.dx, c.dx);
        EXPECT_FLOAT_EQ(nudge.dy, c.dy);
        EXPECT_NEAR(nudge.base_angle + nudge.rotation, c.angle, 1e-4);
    }
}

// The point 100, 50 is the centre, and 5, -5 is a shift applied after the turn, so the centre
// lands on 105, 45. Shifting first would turn the shift as well and put it at 105, 55.
TEST(RotationAbout, KeepsTheCentreAndTurnsCounterClockwise) {
    const app::Affine m = app::rotation_about(90, 100, 50, 5, -5);
    // Applies the matrix to a column of x and y: a and b are where the x axis goes, c and d the y
    // axis, e and f the translation.
    const auto apply = [&](float x, float y) { return std::pair{m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f}; };
    const auto [cx, cy] = apply(100, 50);
    EXPECT_NEAR(cx, 105, 1e-3);
    EXPECT_NEAR(cy, 45, 1e-3);
    const auto [rx, ry] = apply(110, 50);  // right of the centre goes above it
    EXPECT_NEAR(rx, 105, 1e-3);
    EXPECT_NEAR(ry, 55, 1e-3);
}

}  // namespace
