// What the canvas asks of the application: selecting annotations, the text selection, markup,
// notes and links, redaction zones, captures and the context menu's commands, with the words the
// user reads.
#include <gtest/gtest.h>

#include "annotations/annotation_types.h"
#include "annotations/link_operations.h"
#include "annotations/listing.h"
#include "annotations/markup_operations.h"
#include "pdf/file_io.h"
#include "platform/clipboard_image.h"
#include "support/app_state_fixture.h"

namespace {

using app::AnnotationRef;

// Stands in for the system clipboard and keeps what is copied. The application owns the recorder
// through a unique_ptr, so the images go into a vector of the fixture, where a test can still read
// them.
class Recorder final : public platform::ImageClipboard {
public:
    explicit Recorder(std::vector<platform::RgbaImage>& images) : images_(images) {}
    std::expected<void, platform::Failure> put(const platform::RgbaImage& image) override {
        images_.push_back(image);
        return {};
    }

private:
    // A reference, not a copy: the vector has to outlive every put.
    std::vector<platform::RgbaImage>& images_;
};

class CanvasActions : public test::StateTest {
protected:
    // Opens a document built in code.
    void open_built(const test::PdfBuilder& builder) {
        s().open_path(builder.write(dir_ / "built.pdf"));
        // open_path returns nothing that is looked at here; a failure would show as a dialog,
        // whose text is printed.
        ASSERT_FALSE(s().dialog) << error_shown();
        s().desktop.image_clipboard = std::make_unique<Recorder>(copied_);
    }

    // The result is dereferenced unchecked, so page, counted from 0, must exist.
    std::size_t count(std::uint64_t page) { return annotations::annotations(s().doc, page)->size(); }

    std::vector<platform::RgbaImage> copied_;
};

// The first page has an annotation and no text, the second has text and no annotation, so a test
// can reach both the found and the not-found outcome by choosing the page.
test::PdfBuilder two_pages_with_a_square() {
    test::PdfBuilder builder;
    builder.page(300, 300).annotation("<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] /Contents (Carré) >>");
    builder.page(300, 300).text("Bonjour", 72, 200);
    return builder;
}

TEST_F(CanvasActions, SelectingAnAnnotationFillsItsPropertiesAndNamesItsPage) {
    open_built(test::PdfBuilder().page(300, 300).page(300, 300).annotation(
        "<< /Type /Annot /Subtype /Text /Rect [10 10 28 28] /Contents (Relire) /C [1 0 0] /CA 0.5 >>"));
    // Both other selections are set beforehand, to show that they survive when the page has no
    // annotation and are dropped as soon as one is selected.
    s().work.selected_image = app::SelectedImage{};
    s().work.object_selection = app::ObjectSelection{};
    s().select_last_annotation(0);  // page 1 has none: nothing changes
    EXPECT_FALSE(s().view.selected_annotation);
    EXPECT_TRUE(s().work.selected_image);

    s().select_last_annotation(1);
    // Page and position within the page, both from 0, whereas the status line below says page 2.
    EXPECT_EQ(s().view.selected_annotation, (AnnotationRef{1, 0}));
    EXPECT_EQ(s().view.current_page, 1u);
    EXPECT_FALSE(s().work.selected_image);
    EXPECT_FALSE(s().work.object_selection);
    EXPECT_EQ(s().view.properties_edit, "Relire");
    // The file's /C [1 0 0] has components from 0 to 1; the view holds them as 0 to 255.
    EXPECT_EQ(s().view.annotation_colour, (pdf::Rgb{255, 0, 0}));
    EXPECT_FLOAT_EQ(s().editing.annotation_properties.opacity, 0.5f);
    EXPECT_EQ(s().texts.status, "Note sélectionné(e) - page 2");
    ASSERT_TRUE(s().selected_annotation());
    EXPECT_EQ(s().selected_annotation()->contents, "Relire");

    // Once the annotation is gone (undone here), the frame step lets the selection go.
    ASSERT_TRUE(annotations::add_note(s().doc, 1, {50, 50, 68, 68}, "Deux", {0, 0, 0}));
    s().select_last_annotation(1);
    s().cmd_undo();
    // Put back by hand after the undo: index 1 no longer exists on that page, and it must be
    // sync_with_document that notices, whatever the undo did to the selection.
    s().view.selected_annotation = AnnotationRef{1, 1};
    s().sync_with_document();
    EXPECT_FALSE(s().view.selected_annotation);
}

TEST_F(CanvasActions, TextSelectionOutcomes) {
    open_built(two_pages_with_a_square());
    s().select_text(0, {0, 0}, {300, 300});
    EXPECT_EQ(s().texts.status, "Aucun texte dans la sélection.");
    EXPECT_FALSE(s().view.text_selection);

    // The drag has no height at all, yet it passes over the word written at y = 200 and takes the
    // whole of it.
    s().select_text(1, {60, 205}, {130, 205});
    ASSERT_TRUE(s().view.text_selection);
    EXPECT_EQ(s().view.text_selection->text, "Bonjour");
    EXPECT_EQ(s().view.text_selection->page, 1u);

    // Index 5 is named "Page 6" to the user. A failed selection keeps the previous one instead of
    // emptying it.
    s().select_text(5, {0, 0}, {10, 10});
    EXPECT_EQ(error_shown(), "Sélection impossible : Page 6 inexistante");
    EXPECT_TRUE(s().view.text_selection);  // left as it was
}

TEST_F(CanvasActions, MarkupFailureIsReportedAndChangesNothing) {
    open_built(two_pages_with_a_square());
    s().add_text_markup(7, pdf::MarkupKind::Highlight, {0, 0, 4, 4});
    EXPECT_EQ(error_shown(), "Annotation impossible : Page 8 inexistante");
    // The page is looked up before anything is recorded: a failure leaves neither an undo step nor
    // a selection behind.
    EXPECT_TRUE(s().doc.undo_stack().empty());
    EXPECT_FALSE(s().view.selected_annotation);
}

TEST_F(CanvasActions, NoteDialogAddsANoteOnlyWhenItHasText) {
    open_built(two_pages_with_a_square());
    // The notes below go to page 0, so starting from page 1 makes the change of current page
    // visible.
    s().view.current_page = 1;
    // A blank note makes nothing: the square already on the page is not selected instead.
    s().add_note({" \n ", 0, 100, 200});
    EXPECT_FALSE(s().view.selected_annotation);
    EXPECT_TRUE(s().doc.undo_stack().empty());
    EXPECT_EQ(count(0), 1u);

    s().add_note({"Relire", 0, 100, 200});
    ASSERT_EQ(count(0), 2u);
    // New annotations are added at the end of the page's list, hence back() here and index 1 in
    // the selection below.
    const pdf::AnnotationInfo note = annotations::annotations(s().doc, 0)->back();
    EXPECT_EQ(note.kind, "Text");
    EXPECT_EQ(note.contents, "Relire");
    // The draft's point becomes the lower left corner of an 18 by 18 square: 100 + 18 = 118 and
    // 200 + 18 = 218.
    EXPECT_EQ(note.rect, (pdf::Rect{100, 200, 118, 218}));
    EXPECT_EQ(note.color, (pdf::Rgb{37, 99, 235}));  // the tool colour
    // The note's own page, even when another page was current.
    EXPECT_EQ(s().view.selected_annotation, (AnnotationRef{0, 1}));
    EXPECT_EQ(s().view.current_page, 0u);
    EXPECT_EQ(s().texts.status, "Note sélectionné(e) - page 1");
    // One step for the whole note, so a single undo takes it away; the blank note added none.
    EXPECT_EQ(s().doc.undo_stack().size(), 1u);

    s().add_note({"x", 9, 0, 0});
    EXPECT_EQ(error_shown(), "Note impossible : Page 10 inexistante");
}

TEST_F(CanvasActions, LinkDialogAddsWebAndPageLinks) {
    open_built(two_pages_with_a_square());
    app::LinkDraft draft;
    draft.page = 0;
    draft.rect = {100, 100, 260, 130};
    draft.url = "   ";
    s().add_link(draft);
    EXPECT_FALSE(s().view.selected_annotation);  // a blank address makes nothing
    EXPECT_TRUE(s().doc.undo_stack().empty());

    draft.url = "exemple.fr/page";
    s().add_link(draft);
    EXPECT_EQ(s().view.selected_annotation, (AnnotationRef{0, 1}));
    EXPECT_EQ(s().texts.status, "Lien sélectionné(e) - page 1");
    auto target = annotations::link_at(s().doc, 0, 150, 115);
    // Two layers have to be ruled out before the double dereference: an error while reading, and
    // no link under the point.
    ASSERT_TRUE(target && *target);
    EXPECT_EQ(**target, (pdf::LinkTarget{pdf::LinkTarget::WebAddress{"https://exemple.fr/page"}}));

    draft.url = "javascript:alert(1)";
    s().add_link(draft);
    EXPECT_EQ(error_shown(), "Lien impossible : Seules les adresses web http, https et mailto sont acceptées.");
    // The error dialog is removed so that the message checked at the end cannot be this one.
    s().dialog.reset();

    draft.to_page = true;
    // The dialog counts pages from 1, the stored target from 0: 2 becomes Page{1}.
    draft.target = 2;
    // Moved above the first link, so that the point (150, 215) can only hit the new one.
    draft.rect = {100, 200, 260, 230};
    s().add_link(draft);
    target = annotations::link_at(s().doc, 0, 150, 215);
    ASSERT_TRUE(target && *target);
    EXPECT_EQ(**target, (pdf::LinkTarget{pdf::LinkTarget::Page{1}}));
    // The square, the web link and the page link. The blank and the refused address added nothing.
    EXPECT_EQ(count(0), 3u);

    // One past the last page of a two-page document.
    draft.target = 3;
    s().add_link(draft);
    EXPECT_EQ(error_shown(), "Lien impossible : Page inexistante.");
}

TEST_F(CanvasActions, RedactionZonesAreKeptAndGivenUp) {
    open_built(two_pages_with_a_square());
    const struct Case {
        pdf::Rect rect;
        bool kept;
    } cases[] = {
        {{10, 10, 12, 10.5f}, true},   // 2 wide, 0.5 high
        {{10, 10, 10.5f, 12}, true},   // 0.5 wide, 2 high
        {{10, 10, 11.9f, 11.9f}, false},
        {{10, 10, 5, 5}, false},       // turned inside out: no size
    };
    // Follows the number of zones expected so far, which the status repeats: a refused zone
    // changes neither the list nor the count, and a kept one joins those before it.
    std::size_t kept = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.rect.right));
        s().add_redaction_zone(1, c.rect);
        if (c.kept) ++kept;
        EXPECT_EQ(s().view.pending_redactions.size(), kept);
        EXPECT_EQ(s().texts.status, c.kept ? fmt::format("{} zone(s) de caviardage en attente.", kept)
                                     : "Zone trop petite : glissez pour tracer un rectangle.");
    }
    // Leaving the tab gives them up.
    s().cmd_new();
    // The new document opened in a second tab, so the switch below really leaves it and returns to
    // the first.
    EXPECT_EQ(s().tabs.slots.size(), 2u);
    s().switch_tab(0);
    EXPECT_TRUE(s().view.pending_redactions.empty());

    // Zones of an older state are not added to: they go first.
    s().add_redaction_zone(0, {0, 0, 20, 20});
    modify();
    s().add_redaction_zone(0, {0, 0, 30, 30});
    ASSERT_EQ(s().view.pending_redactions.size(), 1u);
    // 30 tells the new zone from the old one, whose right side was at 20.
    EXPECT_EQ(s().view.pending_redactions.front().rect.right, 30);
}

TEST_F(CanvasActions, LeavingATabSaysTheZonesAreGivenUp) {
    open_built(two_pages_with_a_square());
    // The zone is drawn in the new tab, number 1. The message appears on leaving it, and going
    // back shows that the zone is really gone.
    s().cmd_new();
    s().add_redaction_zone(0, {0, 0, 20, 20});
    s().switch_tab(0);
    EXPECT_EQ(s().texts.status, "Zones de caviardage abandonnées : changement d'onglet.");
    s().switch_tab(1);
    EXPECT_TRUE(s().view.pending_redactions.empty());
}

TEST_F(CanvasActions, CaptureCopiesAtThePreferredSizeAndRefusesZonesOffThePage) {
    open_built(test::PdfBuilder().page(300, 200).rotate(90));
    // Without a zone the whole page is copied. The preference has not been touched yet, and one
    // point makes one pixel.
    s().capture(0, std::nullopt);
    ASSERT_EQ(copied_.size(), 1u);
    // Shown turned: 200 wide and 300 high.
    EXPECT_EQ(copied_[0].width, 200);
    EXPECT_EQ(copied_[0].height, 300);
    EXPECT_EQ(s().texts.status, "Page copiée dans le presse-papiers (200 × 300 px).");

    s().config.prefs.capture_percent = 50;
    // The zone is 100 by 50 in the page as shown, so at 50 % the image is 50 by 25.
    s().capture(0, app::ViewRect{20, 40, 120, 90});
    ASSERT_EQ(copied_.size(), 2u);
    EXPECT_EQ(copied_[1].width, 50);
    EXPECT_EQ(copied_[1].height, 25);
    EXPECT_EQ(s().texts.status, "Zone copiée dans le presse-papiers (50 × 25 px).");

    // A capture percentage of 0 counts as 1 %, which the renderer raises to 40 pixels.
    s().config.prefs.capture_percent = 0;
    s().capture(0, std::nullopt);
    EXPECT_EQ(copied_.back().width, 40);

    s().config.prefs.capture_percent = 100;
    // Zones wholly beyond a side of the page. The last one starts at x = 250: inside the unturned
    // page, which is 300 wide, but off the page as shown, which is 200 wide.
    for (const app::ViewRect zone : {app::ViewRect{-50, 10, -10, 40}, app::ViewRect{10, -80, 50, -20},
                                     app::ViewRect{250, 10, 300, 40}}) {
        s().dialog.reset();
        s().capture(0, zone);
        EXPECT_EQ(error_shown(), "Capture impossible : zone hors de la page");
    }
    s().dialog.reset();
    s().capture(4, std::nullopt);
    EXPECT_EQ(error_shown(), "Capture impossible : Page 5 inexistante");
    // The whole page, the zone and the 1 % capture; the refused ones put nothing on the clipboard.
    EXPECT_EQ(copied_.size(), 3u);
}

TEST_F(CanvasActions, ContextCommands) {
    open_built(test::PdfBuilder()
                   .page(300, 300)
                   .annotation("<< /Type /Annot /Subtype /Text /Rect [10 10 28 28] /Contents (  Bonjour ) >>")
                   .annotation("<< /Type /Annot /Subtype /Square /Rect [40 40 60 60] /Contents ( ) >>")
                   .page(300, 300)
                   .text("Deuxième", 72, 200));
    auto f = frame();
    // Requests are emptied before each command, so text found on the clipboard comes from that
    // command and not from an earlier one.
    const auto run = [&](app::CommandId id) {
        requests_ = {};
        s().run_context_command(f, 0, id);
    };

    run("copy_annotation");
    EXPECT_EQ(s().texts.status, "Cette annotation ne contient pas de texte.");
    // The last annotation is the square, whose contents are a single space: blank contents get the
    // same answer as no selection at all.
    s().select_last_annotation(0);
    run("copy_annotation");
    EXPECT_EQ(s().texts.status, "Cette annotation ne contient pas de texte.");
    EXPECT_FALSE(requests_.clipboard_text);
    // Set directly, because select_last_annotation can only reach the last one.
    s().view.selected_annotation = AnnotationRef{0, 0};
    run("copy_annotation");
    EXPECT_EQ(s().texts.status, "Texte de l'annotation copié.");
    // Copied exactly as stored. The spaces around the word are ignored only when deciding whether
    // there is any text.
    EXPECT_EQ(requests_.clipboard_text, "  Bonjour ");

    run("copy_selection");
    EXPECT_EQ(s().texts.status, "Aucun texte sélectionné (outil Texte, T).");
    s().view.text_selection = pdf::TextSelection{0, "mot", {}, {}};
    run("copy_selection");
    EXPECT_EQ(s().texts.status, "Texte sélectionné copié.");
    EXPECT_EQ(requests_.clipboard_text, "mot");

    run("fit_page");
    EXPECT_EQ(s().view.fit_mode, app::FitMode::Page);
    run("fit_width");
    EXPECT_EQ(s().view.fit_mode, app::FitMode::Width);
    // Away from 100 % first, so that zoom_100 has both a zoom and a fit mode to change.
    s().view.zoom = 2.0f;
    run("zoom_100");
    EXPECT_EQ(s().view.fit_mode, app::FitMode::None);
    EXPECT_FLOAT_EQ(s().view.zoom, 1.0f);

    // The page commands act on the page the menu was opened on, which becomes current.
    const auto run_on = [&](std::uint64_t page, app::CommandId id) {
        requests_ = {};
        s().run_context_command(f, page, id);
    };
    run_on(1, "copy_page_text");
    EXPECT_EQ(s().view.current_page, 1u);
    ASSERT_TRUE(requests_.clipboard_text);
    EXPECT_NE(requests_.clipboard_text->find("Deuxième"), std::string::npos);
    // Back to the first page, otherwise the rotation could not show that it makes its own page
    // current.
    s().view.current_page = 0;
    run_on(1, "rotate_ccw");
    EXPECT_EQ(s().view.current_page, 1u);
    // A quarter turn back from 0 wraps to 270, and the turn forward below wraps from 270 to 0
    // instead of reaching 360.
    EXPECT_EQ(s().doc.page_size(1)->rotation, 270u);
    EXPECT_EQ(s().texts.status, "Page 2 pivotée.");
    run_on(1, "rotate_cw");
    EXPECT_EQ(s().doc.page_size(1)->rotation, 0u);
    // The answer the scripted file chooser will give to the next request.
    script_->files.push_back({dir_ / "seule.pdf"});
    run_on(1, "extract_page");
    s().finish_document_job();  // the extract is made on a worker
    ASSERT_EQ(script_->requests.size(), 1u);
    // The name carries the page number the user sees, 2, not the index 1.
    EXPECT_EQ(script_->requests[0].proposed_name, "page-2.pdf");
    EXPECT_TRUE(std::filesystem::exists(dir_ / "seule.pdf"));

    // The selected annotation goes with "delete_selection".
    run("delete_selection");
    // The annotation selected for the copy, {0, 0}, is still selected after the page commands, so
    // there is something to delete.
    EXPECT_EQ(s().texts.status, "Annotation supprimée.");
    EXPECT_TRUE(app::AppState::knows_context_command("copy_annotation"));
    EXPECT_TRUE(app::AppState::knows_context_command("delete_selection"));
}

TEST_F(CanvasActions, ImageAndTextBlockCommands) {
    open_built(test::PdfBuilder().page(300, 300).image(50, 50, 100, 80));
    auto f = frame();
    const auto run = [&](app::CommandId id) {
        requests_ = {};
        // Cleared as well, so that a command which does nothing can be recognised by an empty
        // status.
        s().texts.status.clear();
        s().run_context_command(f, 0, id);
    };
    // A selection older than the document's last change names nothing any more.
    s().work.selected_image = app::SelectedImage{{}, 0, 0, s().doc.generation() + 1};
    // The generation stored with the selection differs from the document's, so neither command
    // copies an image, asks for a file name or writes a message.
    run("copy_image");
    run("extract_image");
    EXPECT_TRUE(copied_.empty());
    EXPECT_TRUE(script_->requests.empty());
    EXPECT_EQ(s().texts.status, "");

    s().work.selected_image = app::SelectedImage{{}, 0, 0, s().doc.generation()};
    run("copy_image");
    EXPECT_EQ(s().texts.status, "Image copiée.");
    ASSERT_EQ(copied_.size(), 1u);
    // The pixels of the image itself, 2 by 2, not the 100 by 80 passed to the builder when placing
    // it.
    EXPECT_EQ(copied_[0].width, 2);
    EXPECT_EQ(copied_[0].height, 2);

    // PNG data whatever the extension of the chosen name.
    script_->files.push_back({dir_ / "image.jpg"});
    run("extract_image");
    ASSERT_EQ(script_->requests.size(), 1u);
    EXPECT_EQ(script_->requests[0].title, "Extraire l'image");
    EXPECT_EQ(script_->requests[0].proposed_name, "image.png");
    // Only the beginning is compared, since the rest of the message depends on the test's folder.
    EXPECT_EQ(s().texts.status.rfind("Image extraite : ", 0), 0u) << s().texts.status;
    auto written = pdf::read_whole_file(dir_ / "image.jpg");
    ASSERT_TRUE(written);
    ASSERT_GE(written->size(), 8u);
    // A PNG file starts with the byte 0x89 followed by these three letters, so they are read from
    // position 1. The size assertion above keeps the iterators in range.
    EXPECT_EQ(std::string(written->begin() + 1, written->begin() + 4), "PNG");
    // The one queued answer has been used up, and a chooser without an answer counts as cancelled.
    run("extract_image");  // cancelled: nothing more
    EXPECT_EQ(s().texts.status, "");
    EXPECT_FALSE(s().dialog);
    // A folder cannot be written as a file: the user is told why.
    script_->files.push_back({dir_.path()});
    run("extract_image");
    EXPECT_EQ(error_shown().rfind("Extraction impossible : ", 0), 0u) << error_shown();
    s().dialog.reset();

    run("copy_block");
    EXPECT_FALSE(requests_.clipboard_text);
    pdf::TextBlock block;
    // The spans are joined with nothing between them; the space in the result comes from the end
    // of the first span.
    block.spans = {{"Bonjour ", {}}, {"le monde", {}}};
    s().work.selected_text_block = block;
    run("copy_block");
    EXPECT_EQ(requests_.clipboard_text, "Bonjour le monde");
    EXPECT_EQ(s().texts.status, "Texte du bloc copié.");
}

}  // namespace

namespace {

// A click on a link says where it leads, or why it goes nowhere.
TEST_F(CanvasActions, LinkClickSaysWhyItGoesNowhere) {
    // The first link has neither action nor destination, the second has an action that is never
    // carried out, and the third leads to the page with index 1, shown as page 2.
    open_built(test::PdfBuilder()
                   .page(300, 300)
                   .annotation("<< /Subtype /Link /Rect [10 10 50 50] >>")
                   .annotation("<< /Subtype /Link /Rect [60 10 100 50] /A << /S /Launch /F (calc.exe) >> >>")
                   .annotation("<< /Subtype /Link /Rect [110 10 150 50] /Dest [{page 1} /Fit] >>")
                   .page(300, 300));
    const struct Case {
        // The middle of each link from left to right: 30 in 10..50, 80 in 60..100, 130 in
        // 110..150.
        float x;
        const char* status;
    } cases[] = {
        {30, "La page de ce lien n'existe plus."},
        {80, "Destination de lien non prise en charge dans cette version."},
        {130, "Lien interne : page 2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Only a point is passed, so finding the link under it is tested along with the message.
        s().follow_link(0, app::ViewPoint{c.x, 30});
        EXPECT_EQ(s().texts.status, c.status);
    }
}

}  // namespace
