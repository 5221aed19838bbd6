// The signature and formula operations of the application state: what the dialogs' confirmations
// and the tools' clicks do to the document, the status line and signature.png.
#include <gtest/gtest.h>

#include <fstream>

#include "annotations/annotation_types.h"
#include "annotations/listing.h"
#include "app/app_state.h"
#include "app/canvas_tools.h"
#include "inserts/signature_image.h"
#include "objects/object_reads.h"
#include "pdf/file_io.h"
#include "platform/image_codec.h"
#include "support/app_state_fixture.h"
#include "support/exif_jpeg.h"
#include "support/tiff_writer.h"

namespace {

using app::Dialog;

// Calls the operations behind the signature, formula, stamp and image tools, then checks the
// status line, the dialog, the undo stack and the resulting page. A signature or stamp is first
// prepared and kept in the tool state, and later placed by a click; placing without a prepared one
// opens its dialog instead. Placement takes a page index, a point in page coordinates with y going
// up, and an optional drag rectangle. A refused operation must leave the undo stack as it was,
// which is why several tests count its steps.
class InsertCommands : public test::StateTest {
protected:
    // One horizontal stroke, the smallest drawing used here that has a length and so leaves ink.
    app::SignatureDraft drawn() {
        app::SignatureDraft draft;
        draft.strokes = {{{0, 0}, {10, 0}}};
        return draft;
    }
};

TEST_F(InsertCommands, UsingASignatureWritesItWholeAndChoosesTheTool) {
    // Two levels of this path do not exist yet, so saving has to create the folders too.
    s().config.signature_path = dir_ / "absent" / "folder" / "signature.png";
    ASSERT_TRUE(s().use_signature(drawn()));
    EXPECT_EQ(s().texts.status, "Signature prête : cliquez sur la page.");
    EXPECT_EQ(s().tools.tool, app::Tool::Signature);
    auto written = pdf::read_whole_file(*s().config.signature_path);
    ASSERT_TRUE(written);
    // The file and the signature kept in memory are the same bytes, so a later run places the same
    // picture.
    EXPECT_EQ(*written, *s().tools.saved_signature);
    auto image = platform::decode_image(*written);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 46);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(s().config.signature_path->parent_path()),
                            std::filesystem::directory_iterator()),
              1);  // no temporary file left beside it
}

TEST_F(InsertCommands, NothingToUseOrAnUnwritableFolder) {
    app::SignatureDraft dots;
    // A single point, and a stroke whose two points coincide: neither has any length, so there is
    // nothing to use.
    dots.strokes = {{{5, 5}}, {{1, 1}, {1, 1}}};
    EXPECT_FALSE(s().use_signature(dots));
    EXPECT_EQ(s().texts.status, "Dessinez ou importez une signature.");
    EXPECT_FALSE(s().tools.saved_signature);

    // A file where the folder should be: the signature is still used for this run.
    std::ofstream(dir_ / "blocked") << "x";
    s().config.signature_path = dir_ / "blocked" / "signature.png";
    // Still true: the result tells whether there is a signature to place, and a failed save shows
    // only in the status line.
    ASSERT_TRUE(s().use_signature(drawn()));
    EXPECT_TRUE(s().texts.status.starts_with("Signature non mémorisée sur disque : ")) << s().texts.status;
    EXPECT_TRUE(s().tools.saved_signature);
}

TEST_F(InsertCommands, AClickPlacesTheSignatureAtItsSizeFromThePoint) {
    open("page.pdf");
    ASSERT_TRUE(s().use_signature(drawn()));
    // The point is the lower-left corner of the signature, which therefore covers 100…146 by
    // 200…216.
    s().place_signature(0, {100, 200}, std::nullopt);
    EXPECT_EQ(s().texts.status, "Signature insérée dans la page.");
    EXPECT_EQ(s().doc.undo_stack().size(), 1u);
    // 46 × 16 pixels at one point each (under half the 300-point page): its ink row is dark.
    auto page = s().doc.render_page(0, 300);
    ASSERT_TRUE(page);
    // Pixel rows run from the top while page coordinates run from the bottom, hence the flip: y
    // 208 is row 91. The + 1 picks the green byte of the four, low on dark ink and 255 on white
    // paper.
    const auto green = [&](int x, int y_up) { return page->pixels[((300 - 1 - y_up) * 300 + x) * 4 + 1]; };
    // x 123 is the middle of the 46-pixel width.
    EXPECT_LT(green(123, 208), 100);  // the stroke, 7.75 pixels above the box's bottom
    EXPECT_EQ(green(123, 230), 255);  // above the box
}

TEST_F(InsertCommands, AnUnreadableSignatureIsForgottenWithItsFile) {
    open("page.pdf");
    s().config.signature_path = dir_ / "signature.png";
    std::ofstream(*s().config.signature_path) << "abîmé";
    // The damaged bytes are set both on disk and in memory, because the failure has to clear both;
    // otherwise the next click would meet the same error instead of opening the dialog.
    s().tools.saved_signature = pdf::to_bytes("abîmé");
    s().place_signature(0, {100, 200}, std::nullopt);
    EXPECT_EQ(error_shown(), "La signature mémorisée est illisible.");
    EXPECT_FALSE(s().tools.saved_signature);
    EXPECT_FALSE(std::filesystem::exists(*s().config.signature_path));
    EXPECT_TRUE(s().doc.undo_stack().empty());
}

TEST_F(InsertCommands, WithoutASignatureTheToolOpensTheDialog) {
    open("page.pdf");
    s().place_signature(0, {100, 200}, std::nullopt);
    ASSERT_TRUE(s().dialog);
    EXPECT_TRUE(s().dialog->is<Dialog::Signature>());
}

TEST_F(InsertCommands, TheSavedSignatureIsReadAgainAtStart) {
    const auto folder = dir_ / "config";
    s().config.signature_path = folder / "signature.png";
    ASSERT_TRUE(s().use_signature(drawn()));
    // The load reads its environment through this function. Every other variable is answered as
    // unset, so the settings of the machine running the test stay out of it.
    auto next = app::AppState::load(std::nullopt, [&](const char* name) -> std::optional<std::string> {
        // Wrapped in a string_view because comparing two C strings with == would compare their
        // addresses.
        if (std::string_view(name) == "VIVEDAD_CONFIG_DIR") return folder.string();
        return std::nullopt;
    });
    ASSERT_TRUE(next);
    ASSERT_TRUE(next->tools.saved_signature);
    EXPECT_EQ(*next->tools.saved_signature, *s().tools.saved_signature);
    // Drops the copy in memory and the file together.
    next->forget_signature();
    EXPECT_FALSE(next->tools.saved_signature);
    EXPECT_FALSE(std::filesystem::exists(folder / "signature.png"));
    EXPECT_EQ(next->texts.status, "Signature mémorisée effacée.");
}

TEST_F(InsertCommands, ASignatureFileThatCannotBeRemovedIsReported) {
    // A folder that is not empty stands where the file should be: removing it fails.
    const auto blocked = dir_ / "config" / "signature.png";
    std::filesystem::create_directories(blocked / "inside");
    s().config.signature_path = blocked;
    s().tools.saved_signature = pdf::Bytes{1, 2, 3};
    s().forget_signature();
    // The signature leaves memory even though its file could not be removed; only the status tells
    // the difference.
    EXPECT_FALSE(s().tools.saved_signature);
    EXPECT_TRUE(s().texts.status.starts_with("Signature non supprimée du disque : ")) << s().texts.status;
}

TEST_F(InsertCommands, TheFormulaToolOpensANewFormulaInTheToolColour) {
    s().tools.tool_colour = {10, 20, 30, 255};
    s().open_formula_dialog(0, 120, 340);
    ASSERT_TRUE(s().dialog);
    const auto* formula = s().dialog->get<Dialog::Formula>();
    ASSERT_TRUE(formula);
    EXPECT_EQ(s().dialog->title(""), "Formule LaTeX");
    EXPECT_EQ(formula->draft.size, 18);
    // The tool colour has an alpha value, the formula's colour has none: only the three colour
    // components are carried over.
    EXPECT_EQ(formula->draft.colour, (pdf::Rgb{10, 20, 30}));
    EXPECT_EQ(formula->draft.x, 120);
    EXPECT_TRUE(formula->draft.latex.empty());
}

// Drawn as a rectangle, the formula goes to the rectangle's centre, whichever way it was drawn.
TEST_F(InsertCommands, AFormulaDragOpensAtTheCentreOfItsRectangle) {
    open("page.pdf");
    // The same two corners in both directions. The centre is ((40 + 140) / 2, (200 + 260) / 2) =
    // (90, 230) either way.
    for (const auto& [start, release] : {std::pair{app::ViewPoint{40, 200}, app::ViewPoint{140, 260}},
                                         std::pair{app::ViewPoint{140, 260}, app::ViewPoint{40, 200}}}) {
        app::Gesture gesture;
        gesture.tool = app::Tool::Formula;
        gesture.start_point = start;
        gesture.dragged = true;
        app::apply_tool_gesture(s(), gesture, release, *s().doc.page_size(0));
        ASSERT_TRUE(s().dialog);
        const auto* formula = s().dialog->get<Dialog::Formula>();
        ASSERT_TRUE(formula);
        EXPECT_EQ(formula->draft.x, 90);
        EXPECT_EQ(formula->draft.y, 230);
    }
}

TEST_F(InsertCommands, TheStampToolPlacesThePreparedStamp) {
    open("page.pdf");
    s().place_stamp(0, {150, 150}, std::nullopt);  // nothing prepared: the dialog
    ASSERT_TRUE(s().dialog);
    EXPECT_TRUE(s().dialog->is<Dialog::Stamp>());
    EXPECT_TRUE(s().doc.undo_stack().empty());
    // Closed here because the loop below takes an open dialog as a sign of failure.
    s().dialog.reset();

    // The spaces around the text are trimmed, which the expected widths rely on: two letters at
    // size 20 give 40 + 24.8 = 64.8, where four characters would give 89.6.
    ASSERT_TRUE(s().prepare_stamp(app::StampDraft{" OK ", 20, {0, 0, 255}}));
    // A click centres the stamp on its point: 150 ± 32.4 gives 117.6…182.4 and 150 ± 18 gives
    // 132…168. The thin drag is only 3.9 wide, so its rectangle is ignored in favour of the point.
    // Near the edge, 290 + 32.4 would pass 300, so the box slides left to 235.2…300 and keeps its
    // width.
    const struct Case {
        const char* name;
        app::ViewPoint at;
        std::optional<pdf::Rect> drag;
        pdf::Rect want;
    } cases[] = {
        {"a click: 2 × 20 + 0.62 × 20 × 2 wide, 1.8 × 20 high", {150, 150}, std::nullopt, {117.6f, 132, 182.4f, 168}},
        {"a drag too thin counts as a click", {100, 100}, pdf::Rect{10, 10, 13.9f, 200}, {67.6f, 82, 132.4f, 118}},
        {"a drag gives the box", {0, 0}, pdf::Rect{20, 200, 120, 260}, {20, 200, 120, 260}},
        {"a click near the right edge keeps the stamp on the page", {290, 150}, std::nullopt,
         {235.2f, 132, 300, 168}},
    };
    // Stamps stay on the page from one case to the next, so this is the expected number of both
    // undo steps and annotations.
    std::size_t placed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s().place_stamp(0, c.at, c.drag);
        ASSERT_FALSE(s().dialog) << error_shown();
        EXPECT_EQ(s().texts.status, "Tampon ajouté.");
        EXPECT_EQ(s().doc.undo_stack().size(), ++placed);
        auto list = annotations::annotations(s().doc, 0);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->size(), placed);
        // A new annotation goes to the end of the list, which is also why the selected one is
        // expected at placed - 1.
        const pdf::AnnotationInfo& stamp = list->back();
        EXPECT_EQ(stamp.kind, "Stamp");
        EXPECT_EQ(stamp.contents, "OK");
        EXPECT_NEAR(stamp.rect.left, c.want.left, 0.01);
        EXPECT_NEAR(stamp.rect.bottom, c.want.bottom, 0.01);
        EXPECT_NEAR(stamp.rect.right, c.want.right, 0.01);
        EXPECT_NEAR(stamp.rect.top, c.want.top, 0.01);
        EXPECT_EQ(s().view.selected_annotation, (app::AnnotationRef{0, placed - 1}));
    }
    EXPECT_EQ(s().tools.tool, app::Tool::Stamp);  // the tool and the stamp stay for the next click

    // Page indices start at 0 and messages count from 1, so index 7 is reported as page 8.
    s().place_stamp(7, {150, 150}, std::nullopt);
    EXPECT_EQ(error_shown(), "Tampon impossible : Page 8 inexistante");
    EXPECT_EQ(s().doc.undo_stack().size(), placed);
}

// An image file placed by a click ("Insérer une image…", the tool Image): its size read from the
// header, at most 240 points wide, its lower-left corner at the point, kept on the page; a picture
// that states no size is refused, and the current page changes only when the image went in.
TEST_F(InsertCommands, AnImageFileIsPlacedFromItsHeaderAndKeptOnThePage) {
    const auto write = [&](const std::string& name, const pdf::Bytes& bytes) {
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this
        // lambda returns the path.
        EXPECT_TRUE(pdf::write_file_synced(dir_ / name, bytes, std::nullopt));
        return dir_ / name;
    };
    const auto picture = [](int w, int h) {
        // One grey level for every byte. The cast comes first so that the product is computed in
        // size_t and not in int.
        return platform::RgbaImage{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 90)};
    };
    // A PNG header stating a width of 0.
    pdf::Bytes no_width = platform::encode_png(picture(1, 1)).value();
    // The width is the four bytes after the 8-byte signature, the 4-byte chunk length and the
    // 4-byte chunk type, so it starts at offset 16.
    for (int i = 16; i < 20; ++i) no_width[std::size_t(i)] = 0;
    struct Case {
        const char* what;
        std::filesystem::path file;
        app::ViewPoint at;
        std::optional<pdf::Rect> want;  // none: refused
        std::string error;
    };
    // One pixel is one point up to the width limit: 100 × 50 at (20, 30) ends at (120, 80). At
    // (250, 250) the right side would reach 350, so the image moves left to 200; its top is
    // exactly 300 and needs no shift. The TIFF, 480 wide, is halved to 240 × 120, keeping its
    // proportions. The turned JPEG becomes 50 × 100.
    const Case cases[] = {
        {"a small PNG at the point", write("petit.png", platform::encode_png(picture(100, 50)).value()), {20, 30},
         pdf::Rect{20, 30, 120, 80}, ""},
        {"a PNG past the right edge", write("bord.png", platform::encode_png(picture(100, 50)).value()), {250, 250},
         pdf::Rect{200, 250, 300, 300}, ""},
        {"a wide TIFF at 240 points", write("scan.tiff", test::tiff_file({{picture(480, 240)}})), {10, 10},
         pdf::Rect{10, 10, 250, 130}, ""},
        // A phone's photograph stored on its side stands upright: its sides swap.
        {"a JPEG turned by its EXIF data", write("photo.jpg", test::with_exif_orientation(test::quadrant_jpeg(100, 50), 6)),
         {20, 30}, pdf::Rect{20, 30, 70, 130}, ""},
        {"a header stating no width", write("vide.png", no_width), {20, 30}, std::nullopt,
         "Dimensions de l'image invalides."},
        {"a file that is no image", write("faux.png", pdf::to_bytes("pas une image")), {20, 30}, std::nullopt,
         "Insertion de l'image impossible : Impossible de lire l'image " + (dir_ / "faux.png").string()},
    };
    // Two pages, so that inserting on the second while the first is shown makes a change of
    // current page visible.
    open("deux.pdf", 2);
    std::size_t placed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused case leaves its error dialog open, and the next case would take it for its
        // own.
        s().dialog.reset();
        // An accepted case ends on the second page, so each case has to start again from the
        // first.
        s().go_to_page(0);
        script_->files.push_back({c.file});
        s().insert_image(1, c.at.x, c.at.y, std::nullopt, "Insérer une image");
        const platform::FileDialogRequest& asked = script_->requests.back();
        EXPECT_EQ(asked.title, "Insérer une image");
        EXPECT_EQ(asked.filters.at(0).extensions,
                  (std::vector<std::string>{"png", "jpg", "jpeg", "webp", "bmp", "tif", "tiff"}));
        // A refusal shows its message, records no step and stays on the page that was current.
        if (!c.want) {
            EXPECT_EQ(error_shown(), c.error);
            EXPECT_EQ(s().doc.undo_stack().size(), placed);
            EXPECT_EQ(s().view.current_page, 0u);
            continue;
        }
        ASSERT_FALSE(s().dialog) << error_shown();
        EXPECT_EQ(s().texts.status, "Image insérée dans la page.");
        EXPECT_EQ(s().doc.undo_stack().size(), ++placed);
        EXPECT_EQ(s().view.current_page, 1u);
        // Looks at the centre of the expected rectangle, then compares the edges of the image
        // found there.
        auto image = objects::image_at(s().doc, 1, (c.want->left + c.want->right) / 2, (c.want->bottom + c.want->top) / 2, false);
        ASSERT_TRUE(image && *image);
        EXPECT_NEAR((*image)->rect.left, c.want->left, 0.01);
        EXPECT_NEAR((*image)->rect.bottom, c.want->bottom, 0.01);
        EXPECT_NEAR((*image)->rect.right, c.want->right, 0.01);
        EXPECT_NEAR((*image)->rect.top, c.want->top, 0.01);
        // Undone, so that the next image is looked for alone.
        ASSERT_TRUE(s().doc.undo().value_or(false));
        // Follows the undo, so the counter still equals the size of the undo stack when the next
        // case begins.
        --placed;
    }
}

}  // namespace
