// The commands on selected images and page objects: restacking, opacity, rotation, arrow nudges,
// deleting, copying and extracting images, on a real AppState without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "app/app_state.h"
#include "objects/object_reads.h"
#include "objects/opacity.h"
#include "platform/clipboard_image.h"
#include "support/app_state_fixture.h"

namespace {

using pdf::ElementRef;
using pdf::ElementRefKind;

// Runs commands on a two-page document and checks each from two sides: what the page now holds,
// read back through the object readers, and what the application remembers, meaning the selection,
// the status line and the undo stack. Page objects are addressed by their index in drawing order,
// so a restack changes the indices that a selection stores. Selections and pending nudges also
// carry the document generation they were made for, which has to match before a command uses them.
// The fixture opens the document and installs a recording clipboard before each test.
constexpr ElementRef object(std::uint64_t i) { return {ElementRefKind::PageObject, i}; }
constexpr ElementRef annotation(std::uint64_t i) { return {ElementRefKind::Annotation, i}; }

// Keeps a reference to the fixture's vector, so a test can still read the copied images after the
// recorder itself has been handed over to the state.
class Recorder final : public platform::ImageClipboard {
public:
    explicit Recorder(std::vector<platform::RgbaImage>& images) : images_(images) {}
    std::expected<void, platform::Failure> put(const platform::RgbaImage& image) override {
        images_.push_back(image);
        return {};
    }

private:
    std::vector<platform::RgbaImage>& images_;
};

// Page 1 (300 × 300): 0 an image at 100…140, 1 a path over its upper right part, 2 a path apart;
// a note. Page 2: the same image again.
test::PdfBuilder restack_pdf() {
    // The image covers 100…140 and the first path 120…160, so they share 120…140 and the tests
    // probe the overlap at (130, 130). The second path, at 200…220, touches neither, which lets a
    // test tell a move past an overlapping object from a move by one index.
    test::PdfBuilder builder;
    builder.page(300, 300)
        .image(100, 100, 40, 40)
        .rect(120, 120, 40, 40, {1, 0, 0})
        .rect(200, 200, 20, 20, {0, 1, 0})
        .annotation("<< /Type /Annot /Subtype /Text /Rect [250 20 270 40] /Contents (note) >>");
    builder.page(300, 300).image(10, 10, 50, 50);
    return builder;
}

class ImageCommands : public test::StateTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the lines below already use its state and its
        // temporary folder.
        StateTest::SetUp();
        s().open_path(restack_pdf().write(dir_ / "images.pdf"));
        ASSERT_FALSE(s().dialog) << error_shown();
        s().desktop.image_clipboard = std::make_unique<Recorder>(copied_);
    }
    // Object 0 of the first page, with the rectangle it is drawn in.
    void select_image() { s().select_image(0, {0, {100, 100, 140, 140}}); }
    std::size_t undo_depth() { return s().doc.undo_stack().size(); }
    // A frame with no arrow key held: the pending nudge is applied.
    void release_arrows() {
        auto f = frame();
        s().read_keys(f, {});
    }
    // The index of the image drawn under a page point of page 1.
    std::optional<std::uint64_t> image_under(float x, float y) {
        // The outer level is a failed read, the inner one a point with no image; both come back as
        // nullopt.
        auto hit = objects::image_at(s().doc, 0, x, y, false);
        if (!hit || !*hit) return std::nullopt;
        return (*hit)->index;
    }

    std::vector<platform::RgbaImage> copied_;
};

TEST_F(ImageCommands, RestackingAnImageFollowsItAndSaysWhatHappened) {
    select_image();
    s().change_layer(pdf::LayerMove::Front);
    EXPECT_EQ(s().texts.status, "Mis au premier plan.");
    ASSERT_TRUE(s().current_image());
    // The image was object 0 of three; moving it to the end shifts both paths down by one, and the
    // selection's index has to follow.
    EXPECT_EQ(s().work.selected_image->object, 2u);  // now the last object drawn
    EXPECT_EQ(image_under(130, 130), std::optional<std::uint64_t>(2));
    EXPECT_EQ(undo_depth(), 1u);

    // Already in front: nothing moves and no step is recorded.
    s().change_layer(pdf::LayerMove::Front);
    EXPECT_EQ(s().texts.status, "Ordre inchangé : aucun autre élément ne le recouvre dans ce sens.");
    EXPECT_EQ(undo_depth(), 1u);

    // One plan back means below the next object that overlaps. The order is now red path 0, green
    // path 1, image 2; the green path does not touch the image, so the image passes both and lands
    // at 0, not at 1.
    s().change_layer(pdf::LayerMove::Backward);
    EXPECT_EQ(s().texts.status, "Reculé d'un plan.");
    EXPECT_EQ(s().work.selected_image->object, 0u);
    // The stored generation must be that of the changed document, or the selection would count as
    // out of date.
    EXPECT_EQ(s().work.selected_image->generation, s().doc.generation());
}

TEST_F(ImageCommands, RestackingAGroupRebuildsItsReferencesAndKeepsItsAnnotations) {
    s().select_objects(0, {annotation(0), object(1)});
    s().change_layer(pdf::LayerMove::Back);
    EXPECT_EQ(s().texts.status, "Mis à l'arrière-plan.");
    ASSERT_TRUE(s().current_object_selection());
    // The path went from index 1 to 0 and its reference was rebuilt. The annotation keeps its
    // index, since annotations are not part of the drawing order.
    EXPECT_EQ(s().work.object_selection->elements, (std::vector<ElementRef>{annotation(0), object(0)}));
    // The image that was under the path is over it now.
    EXPECT_EQ(image_under(130, 130), std::optional<std::uint64_t>(1));

    s().select_objects(0, {object(2)});
    s().change_layer(pdf::LayerMove::Forward);  // nothing overlaps it
    EXPECT_EQ(s().texts.status, "Ordre inchangé : aucun autre élément ne le recouvre dans ce sens.");
}

TEST_F(ImageCommands, AnOpacityDragIsOneUndoStepAndAnotherObjectStartsANewOne) {
    select_image();
    // Starts outside the range of an opacity, so the first check also proves that the control was
    // called.
    float shown = -1;
    // Plays the slider: notes the value it was given, writes the new one and returns true for
    // "changed". The value is captured by copy because the parameter is gone when the callback
    // runs.
    const auto drag_to = [&](float value) {
        return [&shown, value](float& v) {
            shown = v;
            v = value;
            return true;
        };
    };
    const auto idle = [&shown](float& v) {
        shown = v;
        return false;
    };
    s().set_selection_opacity(idle, 0, {0});
    EXPECT_FLOAT_EQ(shown, 1.0f);
    // Three changes in a row to the same object merge into one step, from 1 down to 0.5.
    for (const float v : {0.8f, 0.6f, 0.5f}) s().set_selection_opacity(drag_to(v), 0, {0});
    EXPECT_EQ(undo_depth(), 1u);
    EXPECT_NEAR(*objects::image_opacity(s().doc, 0, 0), 0.5f, 0.01f);
    s().set_selection_opacity(idle, 0, {0});
    EXPECT_FLOAT_EQ(shown, 0.5f);
    EXPECT_TRUE(s().current_image()) << "the selection survives its own change";

    s().set_selection_opacity(drag_to(0.4f), 0, {1, 2});
    // The target list differs from the previous one, so this change cannot join the earlier step.
    EXPECT_EQ(undo_depth(), 2u);
    EXPECT_NEAR(*objects::image_opacity(s().doc, 0, 2), 0.4f, 0.01f);

    // After an undo the next change is a step of its own.
    ASSERT_TRUE(s().doc.undo());
    // The undo left one step. The targets are the same as before it, so a merge would keep the
    // depth at 1 instead of bringing it back to 2.
    s().set_selection_opacity(drag_to(0.3f), 0, {1, 2});
    EXPECT_EQ(undo_depth(), 2u);

    s().set_selection_opacity(drag_to(0.3f), 0, {});  // an empty list draws nothing
    EXPECT_FALSE(s().dialog);
}

TEST_F(ImageCommands, RotationControlsTurnTheImageAndFollowIt) {
    select_image();
    ASSERT_TRUE(s().selection_rotation().can_rotate);
    // The control returns the angle to reach, not a difference: it is given 0 and answers 30.
    s().rotation_controls([](std::string&, bool&, float angle) { return std::optional<float>(angle + 30); });
    EXPECT_EQ(s().texts.status, "Rotation : 30°.");
    EXPECT_NEAR(*objects::image_angle(s().doc, 0, 0), 30.0f, 0.1f);
    ASSERT_TRUE(s().current_image());
    // A square of 40 turned by 30° needs a box of 40 × (cos 30° + sin 30°), about 54.6 wide.
    EXPECT_GT(s().work.selected_image->rect.right - s().work.selected_image->rect.left, 40.0f);  // the turned box is wider
    EXPECT_NEAR(s().selection_rotation().angle, 30.0f, 0.1f);
    EXPECT_EQ(undo_depth(), 1u);
}

TEST_F(ImageCommands, AnImageNudgeMovesAndTurnsAsOneStep) {
    select_image();
    // The nudge is put in place directly, as if arrows had been held: 10 to the right and 5 down,
    // no turn.
    s().work.key_nudge = app::KeyNudge{{100, 100, 140, 140}, 0, 10, -5, 0, 0, s().doc.generation()};
    release_arrows();
    EXPECT_EQ(s().texts.status, "Sélection déplacée.");
    // This point is inside the moved box, 110…150 by 95…135, but below the old one, which began at
    // 100.
    EXPECT_EQ(image_under(145, 97), std::optional<std::uint64_t>(0));
    EXPECT_EQ(s().work.selected_image->rect.left, 110.0f);
    EXPECT_EQ(s().work.selected_image->rect.bottom, 95.0f);

    // A shift of 1 and a turn of 13° together: the status names the rotation, and the depth grows
    // by one only.
    s().work.key_nudge = app::KeyNudge{s().work.selected_image->rect, 0, 1, 0, 13, 0, s().doc.generation()};
    release_arrows();
    EXPECT_EQ(s().texts.status, "Rotation : 13°.");
    EXPECT_NEAR(*objects::image_angle(s().doc, 0, 0), 13.0f, 0.1f);
    EXPECT_EQ(undo_depth(), 2u);

    // A nudge begun before a change made meanwhile is dropped.
    s().work.key_nudge = app::KeyNudge{s().work.selected_image->rect, 0, 5, 0, 0, 0, s().doc.generation()};
    ASSERT_TRUE(s().doc.undo());
    // Selecting the image again where the undo put it back gives a valid selection, so the nudge's
    // old generation is the only reason left to drop it.
    s().select_image(0, {0, {110, 95, 150, 135}});
    release_arrows();
    EXPECT_EQ(undo_depth(), 1u);
}

TEST_F(ImageCommands, DeletingTheSelectedImage) {
    select_image();
    ASSERT_TRUE(s().can_delete_selection());
    s().delete_selection();
    EXPECT_EQ(s().texts.status, "Image supprimée.");
    EXPECT_FALSE(s().work.selected_image);
    // A point the image covered alone, as the path over it starts at 120.
    EXPECT_EQ(image_under(105, 105), std::nullopt);
    EXPECT_EQ(undo_depth(), 1u);
}

TEST_F(ImageCommands, CopyingAndExtractingTheSelectedImageLeaveTheDocumentAlone) {
    s().copy_image();  // without a selected image: nothing
    EXPECT_TRUE(copied_.empty());
    select_image();
    // Compared at the end, to show that neither copying nor extracting touched the document.
    const std::uint64_t generation = s().doc.generation();
    s().copy_image();
    EXPECT_EQ(s().texts.status, "Image copiée.");
    ASSERT_EQ(copied_.size(), 1u);
    // The stored picture is copied at its own size in pixels, not at the 40 × 40 points it is
    // drawn in.
    EXPECT_EQ(copied_[0].width, 2);
    EXPECT_EQ(copied_[0].height, 2);

    // Cancelled: nothing more happens.
    s().extract_image();
    // No answer was queued for the file dialog, which counts as a cancel; the request is recorded
    // all the same.
    ASSERT_EQ(script_->requests.size(), 1u);
    EXPECT_EQ(script_->requests.back().title, "Extraire l'image");
    EXPECT_EQ(script_->requests.back().proposed_name, "image.png");

    // PNG data whatever the extension.
    const std::filesystem::path target = dir_ / "picture.jpg";
    script_->files.push_back({target});
    s().extract_image();
    EXPECT_EQ(s().texts.status, "Image extraite : " + target.string());
    std::ifstream in(target, std::ios::binary);
    // Zeroed first, so that a short or missing file fails the comparison. A PNG file has these
    // three letters from its second byte on.
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_EQ(s().doc.generation(), generation);
    EXPECT_FALSE(s().doc.modified());
    EXPECT_EQ(undo_depth(), 0u);
}

TEST_F(ImageCommands, TheExtractionDialogProposesAFolderAndWritesEveryImage) {
    s().open_extract_images_dialog();
    ASSERT_TRUE(s().dialog);
    const auto* shown = s().dialog->get<app::Dialog::ExtractImages>();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->draft.folder, (dir_ / "images").string());
    EXPECT_TRUE(shown->draft.dedupe);
    EXPECT_EQ(shown->draft.min_width, 0u);

    // Copied before the reset, because the pointer leads into the dialog that is about to be
    // destroyed.
    app::ExtractImagesDraft draft = shown->draft;
    s().dialog.reset();
    s().extract_images(draft);
    EXPECT_EQ(s().texts.status, "1 image(s) extraite(s) dans " + draft.folder + ".");  // one image drawn twice
    // Without the merging of duplicates each drawing counts, one on each page.
    draft.dedupe = false;
    s().extract_images(draft);
    EXPECT_EQ(s().texts.status, "2 image(s) extraite(s) dans " + draft.folder + ".");

    draft.folder.clear();
    s().extract_images(draft);
    // Only the start of the message is compared, since what follows depends on the cause.
    EXPECT_EQ(error_shown().rfind("Extraction impossible : ", 0), 0u) << error_shown();

    // An untitled document proposes a folder under the working folder.
    s().cmd_new();
    s().open_extract_images_dialog();
    EXPECT_EQ(s().dialog->get<app::Dialog::ExtractImages>()->draft.folder, (std::filesystem::path(".") / "images").string());
}

}  // namespace
