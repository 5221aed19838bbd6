// The properties panel in whole frames: annotation edits applied at once and merged into one undo
// step, values read again after an undo, text-box settings, the form-field controls.
#include <gtest/gtest.h>

#include <fstream>

#include <qpdf/QPDF.hh>

#include "annotations/annotation_dictionaries.h"
#include "annotations/annotation_edits.h"
#include "annotations/listing.h"
#include "annotations/shape_operations.h"
#include "annotations/text_box.h"
#include "controls/chrome_frames.h"
#include "app/properties_panel.h"
#include "objects/object_reads.h"
#include "pdf/object_model.h"
#include "support/form_fixtures.h"
#include "support/pdf_builder.h"
#include "text/text_block_operations.h"

namespace {

// Works on the panel as a user does: controls are found by the text drawn in the frame, clicked or
// dragged, and the result is read back from the document. Edits can shift what is drawn, so frames
// must run between a change and the next search for a text.
class PropertiesPanel : public test::ChromeFrames {
protected:
    void SetUp() override {
        test::ChromeFrames::SetUp();
        // A skip in the base set-up returns only from that function, so without this check the
        // code below would run on a fixture that is not ready.
        if (IsSkipped()) return;
        open("page.pdf");
        // The panel's controls are drawn, and so can be found and clicked, only while the right
        // panel is open.
        s().panels.right = true;
    }

    void open_form() {
        const auto path = dir_ / "formulaire.pdf";
        const pdf::Bytes bytes = test::hand_written_form();
        // Binary mode keeps the bytes as they are, since a PDF refers to its objects by byte
        // offset. The temporary stream closes at the end of the statement, before open_path reads
        // the file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        s().open_path(path);
        ASSERT_FALSE(s().dialog);
    }
    // Reads the annotation again from the document at each call, so a test sees stored values and
    // not the panel's copies. ASSERT cannot be used in a function that returns a value, hence the
    // EXPECT followed by an empty result.
    pdf::AnnotationInfo listed(std::size_t index) {
        auto list = annotations::annotations(s().doc, 0);
        EXPECT_TRUE(list && list->size() > index);
        if (!list || list->size() <= index) return {};
        return (*list)[index];
    }
    void select(std::size_t index) {
        s().select_annotation(0, listed(index));
        frames(2);
    }
    // Presses at `from`, moves `step` points right in each of `count` frames, releases.
    void drag(ImVec2 from, float step, int count) {
        // The pointer rests for one frame before the press, and the press and the release each get
        // a frame of their own, because ImGui notices a click by comparing the button between
        // frames.
        move(from);
        frame();
        buttons_[0] = true;
        frame();
        for (int i = 1; i <= count; ++i) {
            move(ImVec2(from.x + step * float(i), from.y));
            frame();
        }
        buttons_[0] = false;
        frame();
    }
    // Turns each char into one character event, so the text must be ASCII. All the events arrive
    // in a single frame.
    void type(std::string_view text) {
        std::vector<platform::InputEvent> events;
        for (char c : text) events.push_back(platform::TextEvent{static_cast<char32_t>(c)});
        frame(events);
    }
};

TEST_F(PropertiesPanel, BorderDraggedOverTwentyFramesIsOneUndoStep) {
    ASSERT_TRUE(annotations::add_box_shape(s().doc, 0, false, {20, 20, 120, 80}, {200, 0, 0}, 2, 1));
    // The second shape is there to show that edits reach only the selected one.
    ASSERT_TRUE(annotations::add_box_shape(s().doc, 0, true, {150, 150, 250, 250}, {0, 0, 200}, 2, 1));
    const float width_before = listed(0).width;
    const std::size_t undo_before = s().doc.undo_stack().size();
    select(0);
    ASSERT_TRUE(shows("Épaisseur"));
    // The drag starts on the value itself, so the format must match what the panel draws. Twenty
    // moves of 4 points take the pointer 80 points to the right.
    drag(text(fmt::format("{:.1f} pt", width_before)), 4.0f, 20);

    EXPECT_EQ(s().doc.undo_stack().size(), undo_before + 1);
    const float dragged = listed(0).width;
    EXPECT_GT(dragged, width_before + 1.0f);
    EXPECT_FLOAT_EQ(listed(1).width, width_before);  // the other shape is untouched

    // One undo takes the whole drag back; the panel then shows the restored width.
    s().cmd_undo();
    frames(2);
    EXPECT_FLOAT_EQ(listed(0).width, width_before);
    // The undo may leave the annotation selected or not, so it is selected again only if needed.
    // Both ways the panel must hold the restored width.
    if (!s().view.selected_annotation) select(0);
    EXPECT_FLOAT_EQ(s().editing.annotation_properties.border_width, width_before);

    // The next edit is a step of its own on the selected annotation, and writes no stale width.
    click(ImVec2(text("Contenu").x, text("Contenu").y + 30));
    type("vu");
    // The undo brought the stack back to undo_before, so typing adds exactly one step.
    EXPECT_EQ(s().doc.undo_stack().size(), undo_before + 1);
    EXPECT_EQ(listed(0).contents, "vu");
    EXPECT_FLOAT_EQ(listed(0).width, width_before);
    EXPECT_EQ(listed(1).contents, "");
}

TEST_F(PropertiesPanel, ValuesChangedElsewhereAreReadAgainBeforeAnyEdit) {
    ASSERT_TRUE(annotations::add_box_shape(s().doc, 0, false, {20, 20, 120, 80}, {200, 0, 0}, 2, 1));
    select(0);
    // Changes the annotation directly in the document, behind the panel's back. One frame must be
    // enough for the panel to load the new values, or its next edit would write the old ones back.
    ASSERT_TRUE(annotations::set_annotation_style(s().doc, 0, 0, 7.0f, 0.5f));
    frames(1);
    EXPECT_FLOAT_EQ(s().editing.annotation_properties.border_width, 7.0f);
    EXPECT_FLOAT_EQ(s().editing.annotation_properties.opacity, 0.5f);
}

TEST_F(PropertiesPanel, TextBoxAlignmentAndFill) {
    // Builds the text box as an object of its own, then makes it the only entry of the page's
    // annotation array, so it is listed at index 0.
    ASSERT_TRUE(pdf::edit_object_model(s().doc, [](QPDF& q) -> pdf::Status {
        auto id = pdf::build_text_box(q, {40, 40, 240, 100}, "Bonjour", {0, 0, 0}, 12, 0, 1, 1, std::nullopt);
        if (!id) return pdf::fail(id.error());
        auto page = pdf::page_object(q, 0);
        QPDFObjectHandle annots = QPDFObjectHandle::newArray();
        annots.appendItem(q.getObject(*id));
        page->replaceKey("/Annots", annots);
        return {};
    }));
    ASSERT_TRUE(listed(0).text_box);
    select(0);
    ASSERT_TRUE(s().view.text_box_style);
    EXPECT_TRUE(shows("Bordure"));
    click_text("Droite");
    // The edit rewrites the annotation, so it must still be recognised as a text box before its
    // settings are read.
    ASSERT_TRUE(listed(0).text_box);
    EXPECT_EQ(listed(0).text_box->alignment, 2);
    EXPECT_EQ(listed(0).contents, "Bonjour");
    click_text("Couleur de fond");
    EXPECT_EQ(listed(0).text_box->fill, pdf::Rgb(255, 255, 255));
}

TEST_F(PropertiesPanel, CheckedBoxReportsOnlyAChange) {
    open_form();
    select(2);  // "accord", ticked with its own on-state /On
    ASSERT_TRUE(listed(2).form->checked);
    click_text("Coché");
    EXPECT_FALSE(listed(2).form->checked);
    EXPECT_EQ(s().texts.status, "Formulaire mis à jour.");

    // A selected radio button is not unselected by itself: nothing changes, nothing is claimed.
    select(3);
    ASSERT_TRUE(listed(3).form->checked);
    // Counted after the check box was changed, so that edit is not mistaken for one made by the
    // radio button.
    const std::size_t steps = s().doc.undo_stack().size();
    click_text("Coché");
    EXPECT_TRUE(listed(3).form->checked);
    EXPECT_EQ(s().doc.undo_stack().size(), steps);
    EXPECT_EQ(s().texts.status, "Formulaire inchangé.");
}

TEST_F(PropertiesPanel, FillButtonOpensTheFillDialog) {
    open_form();
    select(0);
    EXPECT_TRUE(shows("Valeur : Ancien"));
    click_text("Remplir ce champ…");
    ASSERT_TRUE(s().dialog);
    // get returns null when the open dialog is of another kind, which the next check tells apart
    // from a wrong draft.
    const auto* fill = s().dialog->get<app::Dialog::FillField>();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->draft.field_name, "client.nom");
    EXPECT_EQ(fill->draft.value, "Ancien");
}

TEST_F(PropertiesPanel, TheImageSectionTurnsTheImageAndDrawsItsOpacity) {
    test::PdfBuilder builder;
    builder.page(300, 300).image(50, 50, 100, 100);
    s().open_path(builder.write(dir_ / "image.pdf"));
    ASSERT_FALSE(s().dialog);
    // The builder takes an origin and a size, the selection takes two corners: 50 plus 100 gives
    // 150.
    s().select_image(0, {0, {50, 50, 150, 150}});
    frames(2);
    ASSERT_TRUE(shows("Rotation"));
    ASSERT_TRUE(shows("Opacité"));
    click(text("+15°"));
    frames(1);
    EXPECT_EQ(s().texts.status, "Rotation : 15°.");
    // The angle is read back from what the document stores, hence the tolerance.
    EXPECT_NEAR(*objects::image_angle(s().doc, 0, 0), 15.0f, 0.1f);
    ASSERT_TRUE(s().current_image()) << "the selection follows the turned image";
    EXPECT_EQ(s().doc.undo_stack().size(), 1u);
    // The panel read the opacity once for this state and keeps it.
    ASSERT_TRUE(s().work.opacity_cache);
    // The cached opacity belongs to one generation of the document. It must match the generation
    // after the rotation, or the value would describe an earlier state.
    EXPECT_EQ(s().work.opacity_cache->generation, s().doc.generation());
    EXPECT_FLOAT_EQ(s().work.opacity_cache->opacity, 1.0f);
}

}  // namespace

namespace {

// "Supprimer" of a multiple selection deletes its elements in one step.
TEST_F(PropertiesPanel, MultipleSelectionIsDeleted) {
    ASSERT_TRUE(annotations::add_box_shape(s().doc, 0, false, {20, 20, 120, 80}, {200, 0, 0}, 2, 1));
    ASSERT_TRUE(annotations::add_box_shape(s().doc, 0, true, {150, 150, 250, 250}, {0, 0, 200}, 2, 1));
    const std::size_t undo_before = s().doc.undo_stack().size();
    const pdf::Rect a{20, 20, 120, 80};
    const pdf::Rect b{150, 150, 250, 250};
    // The elements and their rectangles are listed in the same order, followed by the page and the
    // rectangle enclosing both: 20, 20 to 250, 250. The generation is read after both shapes were
    // added, so the selection counts as current.
    s().work.object_selection = app::ObjectSelection{
        {pdf::ElementRef{pdf::ElementRefKind::Annotation, 0}, pdf::ElementRef{pdf::ElementRefKind::Annotation, 1}},
        {a, b}, 0, {20, 20, 250, 250}, s().doc.generation()};
    frames(2);
    ASSERT_TRUE(shows("Sélection multiple"));
    click_text("Supprimer");
    frames(1);
    auto list = annotations::annotations(s().doc, 0);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->empty());
    // Two annotations go but only one step is added, so a single undo would bring both back.
    EXPECT_EQ(s().doc.undo_stack().size(), undo_before + 1);
    EXPECT_EQ(s().texts.status, "2 élément(s) supprimé(s).");
}

}  // namespace

namespace {

// "Modifier le texte" opens the selected paragraph in the editor on its page.
TEST_F(PropertiesPanel, EditTextOpensTheSelectedBlockInTheEditor) {
    test::PdfBuilder builder;
    // An empty first page puts the text on page 1, so the final check of the current page shows
    // that the view really went there.
    builder.page(300, 300);
    builder.page(300, 300).text("Bonjour", 40, 200);
    s().open_path(builder.write(dir_ / "texte.pdf"));
    ASSERT_FALSE(s().dialog);
    // The point lies a little right of and above the text's origin at 40, 200, so that it falls
    // inside the letters.
    auto block = text::text_block_at(s().doc, 1, 45, 203);
    // The call can fail, or succeed without finding a block, so both levels are checked before the
    // block is moved out.
    ASSERT_TRUE(block && *block);
    s().work.selected_text_block = std::move(**block);
    frames(2);
    ASSERT_TRUE(shows("Bloc de texte"));
    click_text("Modifier le texte");
    frames(1);
    ASSERT_TRUE(s().work.paragraph_edit);
    EXPECT_EQ(s().work.paragraph_edit->target, app::EditTarget::Paragraph);
    EXPECT_EQ(s().work.paragraph_edit->text.text, "Bonjour");
    EXPECT_EQ(s().view.current_page, 1u);
    // The editor takes over from the selection, which must not stay beside it.
    EXPECT_FALSE(s().work.selected_text_block);
}

}  // namespace

namespace {

// The colour pop-up speaks French: the toolkit's own "Current" and "Original" are not shown.
TEST_F(PropertiesPanel, ColourPickerLabelsItsPreviewsInFrench) {
    ASSERT_TRUE(annotations::add_box_shape(s().doc, 0, false, {20, 20, 120, 80}, {200, 0, 0}, 2, 1));
    select(0);
    const ImVec2 label = text("Couleur");
    const ImGuiStyle& style = ImGui::GetStyle();
    // The colour button has no text to search for, so its centre is worked out from the label:
    // half the label's width reaches its right edge, then comes the item spacing, then half of the
    // square button, whose side is the frame height.
    open_popup(ImVec2(label.x + ImGui::CalcTextSize("Couleur").x / 2 + style.ItemSpacing.x + ImGui::GetFrameHeight() / 2,
                      label.y));
    ASSERT_TRUE(popup_open());
    EXPECT_TRUE(shows("Nouvelle"));
    EXPECT_TRUE(shows("Initiale"));
    EXPECT_FALSE(shows("Current"));
    EXPECT_FALSE(shows("Original"));
}

}  // namespace
