// The page-extraction dialog in whole frames of the application: typing, clicking thumbnails,
// confirming and cancelling as a user would.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string_view>

#include "app/frame_cycle.h"
#include "controls/thumbnail_grid.h"
#include "support/app_state_fixture.h"
#include "support/gl_context.h"
#include "support/headless_gui.h"
#include "support/key_input.h"
#include "support/window_probe.h"

namespace {

namespace fs = std::filesystem;
using platform::Key;

// ImGui finds a window by its title, so the lookups below depend on this exact text.
constexpr const char* kWindow = "Extraire des pages";

// Feeds hand-made input to app::run_frame. The pointer and the left button persist between frames
// in members, while events and modifiers last for a single run(); what the dialog did is then read
// from its state or from ImGui's windows.
class PickerFrames : public test::StateTest {
protected:
    // Opens a document of `pages` pages on page `current` and the extraction dialog on it.
    void open_dialog(int pages, std::uint64_t current = 0) {
        open("doc.pdf", pages);
        // Counted from 0: a current page of 3 makes the dialog open with the range "4".
        s().view.current_page = current;
        s().open_extract_pages_dialog();
        run();
        run();
    }

    platform::WindowRequests run(std::vector<platform::InputEvent> events = {}, platform::Modifiers held = {}) {
        platform::FrameInput in;
        in.screen_size = {1400, 900};
        in.pointer = platform::Point{pointer_.x, pointer_.y};
        in.buttons_down[0] = down_;
        in.events = std::move(events);
        in.modifiers = held;
        platform::WindowRequests requests;
        app::run_frame(s(), in, toolkit_, requests);
        return requests;
    }

    void click(ImVec2 point, platform::Modifiers held = {}) {
        pointer_ = point;
        // Moving, pressing and releasing get a frame each, so that the widget is hovered before
        // the press and held before the release.
        run({}, held);
        down_ = true;
        run({}, held);
        down_ = false;
        run({}, held);
        pointer_ = ImVec2(5, 5);  // away, so that nothing stays hovered
        run();
    }

    void type(std::string_view text) {
        std::vector<platform::InputEvent> events;
        for (char c : text) events.push_back(platform::TextEvent{char32_t(c)});
        run(std::move(events));
    }

    void key(Key k, platform::Modifiers held = {}) {
        // Both events go in one frame, so no key is left held; the second frame lets the effect
        // reach the state.
        run({test::press(k, held), test::release(k, held)}, held);
        run();
    }

    const app::PagePickerState& picker() {
        // The reference points into the open dialog: it holds while that dialog is open, and
        // callers ask again after each step.
        const auto* extract = s().dialog->get<app::Dialog::ExtractPages>();
        EXPECT_NE(extract, nullptr);
        return extract->picker;
    }

    ImGuiWindow* area() {
        for (ImGuiWindow* window : GImGui->Windows) {
            // ImGui names a child window after its parent, then its own name and an id, hence a
            // match on the start and not on the whole name.
            if (std::string_view(window->Name).starts_with(std::string(kWindow) + "/page-picker")) return window;
        }
        return nullptr;
    }

    // The centre of a page's thumbnail box as the grid lays it out.
    ImVec2 thumbnail(std::size_t page) {
        // Repeats the grid's arithmetic with the application's own functions and constants, so the
        // point follows a change of thumbnail width. It relies on the layout of the last frame,
        // and a page scrolled out of view gives a point outside the list.
        ImGuiWindow* child = area();
        EXPECT_NE(child, nullptr);
        const float width = picker().thumbnail_width;
        const float available = child->ContentRegionRect.Max.x - child->DC.CursorStartPos.x;
        const std::size_t columns = app::grid_columns(available, width, app::kPickerGap);
        const float pitch = app::kPickerBoxRatio * width + app::kPickerRowExtra + ImGui::GetStyle().ItemSpacing.y;
        // Column and row come from the remainder and the quotient: with 4 columns, page 5 is in
        // column 5 % 4 = 1 and row 5 / 4 = 1, all counted from 0.
        const float x = child->DC.CursorStartPos.x + app::grid_first_column(available, columns, width, app::kPickerGap) +
                        float(page % columns) * (width + app::kPickerGap) + width / 2;
        const float y = child->DC.CursorStartPos.y + float(page / columns) * pitch + app::kPickerThumbTop +
                        app::kPickerBoxRatio * width / 2;
        return ImVec2(x, y);
    }

    // The range field: the first widget under the one-line hint.
    ImVec2 range_field() {
        ImGuiWindow* window = ImGui::FindWindowByName(kWindow);
        const ImGuiStyle& style = ImGui::GetStyle();
        // One text line, one spacing, then half a field height leads to the middle of the field; a
        // hint wrapped onto two lines would make the click miss.
        return ImVec2(window->DC.CursorStartPos.x + 120,
                      window->DC.CursorStartPos.y + ImGui::GetTextLineHeight() + style.ItemSpacing.y +
                          ImGui::GetFrameHeight() / 2);
    }

    // The enabled buttons in drawing order: "Toutes", "Aucune", the confirm button when enabled,
    // "Annuler".
    std::vector<test::Box> buttons() { return test::drawn_buttons(kWindow); }

    std::size_t rendered_thumbnails() {
        std::size_t count = 0;
        for (const auto& slot : s().page_picker_thumbnails) count += slot && slot->texture ? 1 : 0;
        return count;
    }

    test::GlContext gl_;  // thumbnails become real textures when a context can be made
    test::HeadlessGui gui_;
    platform::ImGuiInput toolkit_;
    ImVec2 pointer_{5, 5};
    bool down_ = false;
};

TEST_F(PickerFrames, TypedRangeIsExtractedWithEnter) {
    open_dialog(10, 3);
    ImGuiWindow* window = ImGui::FindWindowByName(kWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->WasActive);
    EXPECT_EQ(picker().range_text, "4");
    EXPECT_EQ(buttons().size(), 4u);  // the confirm button is enabled

    click(range_field());
    ASSERT_NE(GImGui->ActiveId, 0u) << "the range field did not take the focus";
    // Selects the whole text first, so that typing replaces the initial 4.
    key(Key::A, test::kCtrl);
    type("2-4, 3");
    EXPECT_EQ(picker().range_text, "2-4, 3");
    run();
    // Pages are typed from 1 and selected from 0, and the repeated 3 counts once: 2-4 gives 1, 2,
    // 3.
    EXPECT_EQ(picker().selection, (std::vector<std::size_t>{1, 2, 3}));

    const fs::path path = dir_ / "choix.pdf";
    script_->files.push_back({path});
    key(Key::Enter);
    ASSERT_EQ(script_->requests.size(), 1u);
    EXPECT_EQ(script_->requests[0].title, "Enregistrer l'extrait");
    EXPECT_EQ(script_->requests[0].proposed_name, "extrait.pdf");
    // The dialog is gone before the extract is finished; the status is read after the job has
    // ended.
    EXPECT_FALSE(s().dialog);
    s().finish_document_job();  // the extract is made on a worker, then written
    EXPECT_EQ(s().texts.status, "3 page(s) extraite(s) : " + path.string());
    auto extract = Document::open(path);
    ASSERT_TRUE(extract);
    EXPECT_EQ(extract->page_count(), 3u);
}

TEST_F(PickerFrames, ThumbnailClicksRewriteTheRange) {
    open_dialog(10, 3);
    // Adds index 5, which is page 6, to the page 4 already chosen.
    click(thumbnail(5));
    EXPECT_EQ(picker().range_text, "4, 6");
    // Shift selects from the last page clicked, index 5, to index 8: pages 6 to 9.
    click(thumbnail(8), test::kShift);
    EXPECT_EQ(picker().range_text, "4, 6-9");
    // A click on a selected page takes it out, yet still makes it the anchor.
    click(thumbnail(3));
    EXPECT_EQ(picker().range_text, "6-9");
    EXPECT_EQ(picker().anchor, 3u);
    run();
    EXPECT_EQ(picker().selection, (std::vector<std::size_t>{5, 6, 7, 8}));
}

TEST_F(PickerFrames, AllAndNoneWriteTheTextAndNoneDisablesTheConfirm) {
    open_dialog(10);
    auto found = buttons();
    ASSERT_EQ(found.size(), 4u);
    click(found[1].centre());  // "Aucune"
    EXPECT_EQ(picker().range_text, "");
    EXPECT_TRUE(picker().selection.empty());
    found = buttons();
    ASSERT_EQ(found.size(), 3u);  // "Extraire…" is disabled
    click(found[0].centre());     // "Toutes"
    EXPECT_EQ(picker().range_text, "1-10");
    EXPECT_EQ(picker().selection.size(), 10u);
    EXPECT_EQ(buttons().size(), 4u);

    click(buttons()[2].centre());  // "Extraire…"; the scripted save dialog is cancelled
    EXPECT_EQ(script_->requests.size(), 1u);
    EXPECT_EQ(script_->requests[0].proposed_name, "extrait.pdf");
    // Cancelling the save dialog closes the page dialog as well.
    EXPECT_FALSE(s().dialog);
}

TEST_F(PickerFrames, FailedExtractionOpensTheErrorInItsPlace) {
    open_dialog(3, 1);
    // The folder in this path does not exist, so writing the extract into it fails.
    script_->files.push_back({dir_ / "absent" / "page.pdf"});
    click(buttons().at(2).centre());  // "Extraire…"
    // A single page is proposed by its number, index 1 giving page-2; several pages get
    // extrait.pdf, as in the tests above.
    EXPECT_EQ(script_->requests.at(0).proposed_name, "page-2.pdf");
    s().finish_document_job();  // the extract is made on a worker, then written
    EXPECT_TRUE(error_shown().starts_with("Extraction impossible : ")) << error_shown();
}

TEST_F(PickerFrames, CancelCloseButtonAndEscapeCloseWithoutSaving) {
    open_dialog(3);
    click(buttons().back().centre());  // "Annuler"
    EXPECT_FALSE(s().dialog);

    s().open_extract_pages_dialog();
    run();
    run();
    click(test::title_bar_close(kWindow));
    EXPECT_FALSE(s().dialog);

    s().open_extract_pages_dialog();
    run();
    key(Key::Escape);
    EXPECT_FALSE(s().dialog);
    EXPECT_TRUE(script_->requests.empty());
}

TEST_F(PickerFrames, CtrlWheelOverTheThumbnailsResizesThemWithinLimits) {
    open_dialog(4);
    pointer_ = thumbnail(0);
    run({platform::ZoomEvent{1.5f}});
    // The width starts at 120, and 120 * 1.5 = 180. The next step, 180 * 1.5 = 270, is held at
    // 220, and 220 * 0.1 = 22 is raised to 48.
    EXPECT_FLOAT_EQ(picker().thumbnail_width, 180.0f);
    run({platform::ZoomEvent{1.5f}});
    EXPECT_FLOAT_EQ(picker().thumbnail_width, 220.0f);
    run({platform::ZoomEvent{0.1f}});
    EXPECT_FLOAT_EQ(picker().thumbnail_width, 48.0f);
    pointer_ = ImVec2(5, 5);  // outside the list: no change
    // Twice 48 is 96, well within the limits, so an unchanged width shows that the event was
    // ignored.
    run({platform::ZoomEvent{2.0f}});
    EXPECT_FLOAT_EQ(picker().thumbnail_width, 48.0f);
}

TEST_F(PickerFrames, ThumbnailsAppearThreePerFrameAndOnlyInView) {
    if (!gl_.ready()) GTEST_SKIP() << "no OpenGL context: " << gl_.failure();
    test::PdfBuilder builder;
    for (int i = 0; i < 500; ++i) builder.page(200, 280);
    s().open_path(builder.write(dir_ / "long.pdf"));
    s().open_extract_pages_dialog();

    auto requests = run();
    EXPECT_EQ(rendered_thumbnails(), 3u);
    EXPECT_TRUE(requests.repaint_after);  // the others follow without waiting for input
    run();
    EXPECT_EQ(rendered_thumbnails(), 6u);
    for (int i = 0; i < 30; ++i) run();
    const std::size_t shown = rendered_thumbnails();
    EXPECT_GT(shown, 6u);
    // Thirty more frames at three each could reach 6 + 90 = 96; staying under 40 shows that the
    // view sets the limit, not the rate.
    EXPECT_LT(shown, 40u);  // the rows in view, not the 500 pages
    EXPECT_FALSE(s().page_picker_thumbnails.at(499));
}

}  // namespace
