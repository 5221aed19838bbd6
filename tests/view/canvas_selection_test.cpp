// The tool Sélection through whole frames of the program: clicks, Shift-clicks, the rubber band
// and Tab stepping over a generated page whose elements are known.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "annotations/annotation_types.h"
#include "annotations/element_bounds.h"
#include "objects/object_reads.h"
#include "support/key_input.h"
#include "view/canvas_frames.h"
#include "view/page_transform.h"

namespace {

using app::SelectionFilter;
using app::Tool;
using platform::Key;

// A 595 × 842 page, everything in its top part (shown when fitted to the width): 0 an image at
// (100, 700) 80 × 80, 1 a path at (250, 700) 80 × 80, 2 a path at (400, 720) 40 × 40;
// annotations 0 a note, 1 a link, 2 a popup, 3 a second note.
test::PdfBuilder elements() {
    test::PdfBuilder builder;
    builder.page(595, 842)
        .image(100, 700, 80, 80)
        .rect(250, 700, 80, 80, {1, 0, 0})
        .rect(400, 720, 40, 40, {0, 0, 1})
        .annotation("<< /Type /Annot /Subtype /Text /Rect [480 780 500 800] /Contents (une) >>")
        .annotation("<< /Type /Annot /Subtype /Link /Rect [480 700 560 720] >>")
        .annotation("<< /Type /Annot /Subtype /Popup /Rect [480 640 560 690] >>")
        .annotation("<< /Type /Annot /Subtype /Text /Rect [530 780 550 800] /Contents (deux) >>");
    return builder;
}

class CanvasSelection : public test::CanvasFrames {
protected:
    void SetUp() override {
        CanvasFrames::SetUp();
        ASSERT_NO_FATAL_FAILURE(open(elements()));
        s().set_tool(Tool::Selection);
    }
    std::vector<pdf::ElementRef> group() {
        if (!s().work.object_selection) return {};
        return s().work.object_selection->elements;
    }
};

constexpr pdf::ElementRef object(std::uint64_t i) { return {pdf::ElementRefKind::PageObject, i}; }

TEST_F(CanvasSelection, AGraphicObjectIsAGroupOfOneAndShiftClickToggles) {
    s().tools.selection_filter = SelectionFilter::GraphicObjects;
    click(screen(0, 290, 740));
    EXPECT_EQ(group(), std::vector<pdf::ElementRef>{object(1)});
    EXPECT_EQ(s().texts.status, "Objet graphique sélectionné (Suppr pour le supprimer).");
    // The image under the pointer is not the filter's kind: nothing, and the selection goes.
    click(screen(0, 140, 740));
    EXPECT_TRUE(group().empty());
    EXPECT_EQ(s().texts.status, "Aucune sélection.");

    modifiers_.shift = true;
    click(screen(0, 290, 740));
    click(screen(0, 420, 740));
    EXPECT_EQ(group(), (std::vector<pdf::ElementRef>{object(1), object(2)}));
    EXPECT_EQ(s().texts.status, "2 élément(s) sélectionné(s).");
    click(screen(0, 290, 740));
    EXPECT_EQ(group(), std::vector<pdf::ElementRef>{object(2)});
    click(screen(0, 60, 820));  // empty page with Shift keeps the selection
    EXPECT_EQ(group(), std::vector<pdf::ElementRef>{object(2)});
}

TEST_F(CanvasSelection, AnImageClickSelectsTheImage) {
    s().tools.selection_filter = SelectionFilter::All;
    click(screen(0, 140, 740));
    ASSERT_TRUE(s().work.selected_image);
    EXPECT_EQ(s().work.selected_image->object, 0u);
    EXPECT_EQ(s().texts.status, "Image sélectionnée (Suppr pour la supprimer).");
}

TEST_F(CanvasSelection, RubberBandSelectsWhatLiesWhollyInside) {
    s().tools.selection_filter = SelectionFilter::All;
    drag(screen(0, 240, 690), screen(0, 450, 790));
    EXPECT_EQ(group(), (std::vector<pdf::ElementRef>{object(1), object(2)}));
    EXPECT_EQ(s().texts.status, "2 élément(s) sélectionné(s).");
    // Around the popup only: popups are never taken.
    drag(screen(0, 470, 630), screen(0, 565, 695));
    EXPECT_TRUE(group().empty());
    EXPECT_EQ(s().texts.status, "Aucun élément dans la sélection.");
}

TEST_F(CanvasSelection, TabStepsThroughObjectsAndNotesAndWraps) {
    s().tools.selection_filter = SelectionFilter::All;
    const auto annotation_selected = [&]() -> std::optional<std::uint64_t> {
        if (!s().view.selected_annotation) return std::nullopt;
        return s().view.selected_annotation->index;
    };
    // Image, path, path, note 0, note 3 (the link and the popup are skipped), then round again.
    frame({test::press(Key::Tab)});
    ASSERT_TRUE(s().work.selected_image);
    EXPECT_EQ(s().work.selected_image->object, 0u);
    frame({test::press(Key::Tab), test::press(Key::Tab, test::kNone, true)});  // two in one frame
    EXPECT_EQ(group(), std::vector<pdf::ElementRef>{object(2)});
    frame({test::press(Key::Tab)});
    EXPECT_EQ(annotation_selected(), 0u);
    frame({test::press(Key::Tab)});
    EXPECT_EQ(annotation_selected(), 3u);
    frame({test::press(Key::Tab)});
    ASSERT_TRUE(s().work.selected_image);  // wrapped to the first
    frame({test::press(Key::Tab, test::kShift)});
    EXPECT_EQ(annotation_selected(), 3u);  // and back to the last

    // Ctrl+Tab is a shortcut, and a focused text field keeps its Tab.
    platform::FrameInput ctrl = test::frame_with({test::press(Key::Tab, test::kCtrl)}, test::kCtrl);
    s().raw_input_hook(ctrl);
    EXPECT_TRUE(test::holds_press(ctrl, Key::Tab, test::kCtrl));
    platform::FrameInput typing = test::frame_with({test::press(Key::Tab)});
    typing.text_focus = true;
    s().raw_input_hook(typing);
    EXPECT_TRUE(test::holds_press(typing, Key::Tab, test::kNone));
    EXPECT_EQ(annotation_selected(), 3u);
}

TEST_F(CanvasSelection, TabWithOnlyAnnotationsAllowedNeverReachesLinksOrPopups) {
    for (int i = 0; i < 4; ++i) {
        frame({test::press(Key::Tab)});
        ASSERT_TRUE(s().view.selected_annotation);
        const auto index = s().view.selected_annotation->index;
        EXPECT_TRUE(index == 0u || index == 3u) << index;
    }
}

TEST_F(CanvasSelection, RestackingANoteSaysAnnotationsStayAbove) {
    click(screen(0, 490, 790));
    ASSERT_TRUE(s().view.selected_annotation);
    modifiers_ = test::kCtrl;
    frame({test::press(Key::Up, test::kCtrl)});
    modifiers_ = test::kNone;
    EXPECT_EQ(s().texts.status, "Les annotations sont toujours au-dessus du contenu de la page.");
}

TEST_F(CanvasSelection, ADraggedImageMovesAndAHandleNeverMakesItThinnerThanTwoPoints) {
    s().tools.selection_filter = SelectionFilter::All;
    click(screen(0, 140, 740));
    ASSERT_TRUE(s().work.selected_image);
    drag(screen(0, 140, 740), screen(0, 190, 720));
    EXPECT_EQ(s().texts.status, "Image déplacée.");
    ASSERT_TRUE(s().work.selected_image);
    // The move counts from where the drag was recognised, the first of the five steps: 4/5 of (50, -20).
    EXPECT_NEAR(s().work.selected_image->rect.left, 140.0f, 1.0f);
    EXPECT_NEAR(s().work.selected_image->rect.bottom, 684.0f, 1.0f);
    EXPECT_EQ(s().work.selected_image->generation, s().doc.generation());
    EXPECT_EQ(s().doc.undo_stack().size(), 1u);

    // The upper right handle dragged almost onto the lower left corner.
    const pdf::Rect r = s().work.selected_image->rect;
    drag(screen(0, r.right, r.top), screen(0, r.left + 0.2f, r.bottom + 0.2f));
    EXPECT_EQ(s().texts.status, "Image redimensionnée.") << error_shown();
    ASSERT_TRUE(s().work.selected_image);
    EXPECT_GE(s().work.selected_image->rect.right - s().work.selected_image->rect.left, 2.0f);
    EXPECT_GE(s().work.selected_image->rect.top - s().work.selected_image->rect.bottom, 2.0f);
    EXPECT_EQ(s().doc.undo_stack().size(), 2u);
}

// An image whose rotation handle lies over a line of text: the handle turns the image, the text
// under it stays where it is.
class ImageRotationHandle : public test::CanvasFrames {
protected:
    void SetUp() override {
        CanvasFrames::SetUp();
        test::PdfBuilder builder;
        builder.page(595, 842).image(100, 600, 120, 80).text("Une ligne au-dessus de l'image", 100, 688, 12);
        ASSERT_NO_FATAL_FAILURE(open(builder));
        s().set_tool(Tool::Selection);
        s().tools.selection_filter = SelectionFilter::All;
    }
};

TEST_F(ImageRotationHandle, TheHandleTurnsTheImageAndShiftSnapsToFifteenDegrees) {
    struct Turn {
        float pointer_turn;  // degrees the pointer goes round the image's centre, counter-clockwise
        bool shift;
        float want;          // the image's angle afterwards
    };
    const Turn turns[] = {
        {-37, false, -37},
        {-20, true, -60},  // -57 snapped
        {100, false, 40},
    };
    click(screen(0, 160, 640));
    ASSERT_TRUE(s().work.selected_image);
    const std::uint64_t image = s().work.selected_image->object;
    const pdf::Rect text_before = annotations::element_rect(s().doc, 0, pdf::ElementRefKind::PageObject, 1).value();
    for (const Turn& turn : turns) {
        ASSERT_TRUE(s().work.selected_image);
        const pdf::Rect r = s().work.selected_image->rect;
        const app::ViewPoint a = screen(0, r.left, r.top);
        const app::ViewPoint b = screen(0, r.right, r.bottom);
        const app::ViewRect frame = app::ViewRect{a.x, a.y, b.x, b.y}.grown(2);
        const app::ViewPoint handle = app::rotation_handle_centre(frame, screen(0, 0, 842).y);
        const app::ViewPoint centre{frame.centre_x(), frame.centre_y()};
        const app::ViewPoint to = app::turn_about(handle, centre, turn.pointer_turn);
        modifiers_.shift = turn.shift;
        drag(handle, to);
        modifiers_.shift = false;
        EXPECT_EQ(s().texts.status, fmt::format("Rotation : {:.0f}°.", turn.want)) << error_shown();
        auto angle = objects::image_angle(s().doc, 0, image);
        ASSERT_TRUE(angle);
        EXPECT_NEAR(*angle, turn.want, 0.5f);
    }
    EXPECT_FALSE(s().work.selected_text_block);
    EXPECT_EQ(annotations::element_rect(s().doc, 0, pdf::ElementRefKind::PageObject, 1).value(), text_before);
    EXPECT_EQ(s().doc.undo_stack().size(), 3u);
}

// A double click with Sélection on a paragraph opens the inline editor on it, unless an image or an
// annotation lies over the paragraph where the pointer is.
class ParagraphDoubleClick : public test::CanvasFrames {
protected:
    void SetUp() override {
        CanvasFrames::SetUp();
        test::PdfBuilder builder;
        builder.page(595, 842)
            .text("Un paragraphe que l'on modifie en place", 100, 760, 14)
            .image(300, 750, 60, 30)
            .annotation("<< /Type /Annot /Subtype /Square /Rect [110 750 150 780] >>");
        ASSERT_NO_FATAL_FAILURE(open(builder));
        s().set_tool(Tool::Selection);
        s().tools.selection_filter = SelectionFilter::All;
    }
};

TEST_F(ParagraphDoubleClick, OpensTheInlineEditorUnlessSomethingLiesOverTheWords) {
    struct Case {
        const char* where;
        app::ViewPoint at;  // page point
        bool opens;
    };
    const Case cases[] = {
        {"on the words", {220, 765}, true},
        {"under the image", {320, 765}, false},
        {"under the annotation", {130, 765}, false},
        {"beside the paragraph", {100, 500}, false},
    };
    for (const Case& c : cases) {
        s().work.paragraph_edit.reset();
        s().clear_element_selection();
        const app::ViewPoint at = screen(0, c.at.x, c.at.y);
        click(at);
        click(at);
        EXPECT_EQ(s().work.paragraph_edit.has_value(), c.opens) << c.where;
        if (!c.opens || !s().work.paragraph_edit) continue;
        EXPECT_EQ(s().work.paragraph_edit->target, app::EditTarget::Paragraph);
        EXPECT_EQ(s().work.paragraph_edit->text.text, "Un paragraphe que l'on modifie en place");
    }
    // Two single clicks far apart in time select the paragraph and open nothing.
    s().work.paragraph_edit.reset();
    const app::ViewPoint words = screen(0, 220, 765);
    click(words);
    frame({}, 1.0f);
    click(words);
    EXPECT_TRUE(s().work.selected_text_block);
    EXPECT_FALSE(s().work.paragraph_edit);
}

// A page covered by one image: the image is the page's background, which a click or Tab picks
// only while the filter is "Images".
class PageSizedImage : public test::CanvasFrames {
protected:
    void SetUp() override {
        CanvasFrames::SetUp();
        test::PdfBuilder builder;
        builder.page(595, 842).image(0, 0, 595, 842);
        ASSERT_NO_FATAL_FAILURE(open(builder));
        s().set_tool(Tool::Selection);
    }
};

TEST_F(PageSizedImage, OnlyTheImagesFilterPicksIt) {
    using F = SelectionFilter;
    for (const auto& [filter, picked] : {std::pair{F::Images, true}, std::pair{F::All, false}}) {
        SCOPED_TRACE(static_cast<int>(filter));
        s().tools.selection_filter = filter;
        s().work.selected_image.reset();
        click(screen(0, 300, 700));
        EXPECT_EQ(s().work.selected_image.has_value(), picked);
        s().work.selected_image.reset();
        frame({test::press(Key::Tab)});
        EXPECT_EQ(s().work.selected_image.has_value(), picked);
    }
}

}  // namespace
