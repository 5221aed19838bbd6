// Whole frames of the page view through the program's own frame order, without a window: the
// toolkit runs headless and the page textures live in a surfaceless OpenGL context.
#include "organise/text_reading.h"
#include "view/page_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <imgui.h>

#include "app/app_state.h"
#include "app/frame_cycle.h"
#include "support/document_fixture.h"
#include "support/gl_context.h"
#include "support/headless_gui.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"
#include "view/page_layout.h"
#include "view/page_textures.h"

namespace {

constexpr float kScreenWidth = 1400;
constexpr float kScreenHeight = 900;

// A document of `pages` A4 pages, each with a coloured block and its number; the page
// `annotated` (0-based) also holds a square annotation.
test::PdfBuilder a4_document(int pages, int annotated = -1) {
    test::PdfBuilder builder;
    for (int i = 0; i < pages; ++i) {
        builder.page(595, 842)
            .rect(60 + 10 * i, 600, 200, 150, {0.1 * (i % 10), 0.5, 0.9})
            .text("Page " + std::to_string(i + 1), 72, 720, 24);
        if (i == annotated) builder.annotation("<< /Type /Annot /Subtype /Square /Rect [100 300 200 400] >>");
    }
    return builder;
}

class PageViewFrames : public testing::Test {
protected:
    void SetUp() override {
        if (!with_gl()) return;
        gl_.emplace();
        ASSERT_TRUE(gl_->ready()) << gl_->failure();
    }
    virtual bool with_gl() const { return true; }

    void open(int pages, int annotated = -1) {
        const auto path = dir_ / "document.pdf";
        test::PdfBuilder builder = a4_document(pages, annotated);
        builder.write(path);
        auto state = app::AppState::create(path, [](const char*) { return std::optional<std::string>(); });
        ASSERT_TRUE(state);
        state_.emplace(std::move(*state));
        // The page view alone: the side panels are collapsed to their strips.
        state_->panels.left = false;
        state_->panels.right = false;
        ASSERT_EQ(state_->doc.page_count(), std::size_t(pages));
    }

    platform::FrameInput input() {
        platform::FrameInput in;
        in.screen_size = {kScreenWidth, kScreenHeight};
        in.pointer = pointer_;
        in.buttons_down[0] = button_;
        return in;
    }

    platform::WindowRequests frame(platform::FrameInput in) {
        platform::WindowRequests requests;
        app::run_frame(*state_, in, toolkit_, requests);
        return requests;
    }
    platform::WindowRequests frame() { return frame(input()); }

    // Runs frames until no render is pending (at most `limit`).
    void settle(int limit = 20) {
        for (int i = 0; i < limit; ++i) {
            if (!frame().repaint_after) return;
        }
    }

    // The page's rectangle of the last frame on screen (content origin at the window's corner).
    app::ViewRect page_rect(std::uint64_t page) const {
        for (const auto& entry : state_->page_view.page_rects) {
            if (entry.page == page) return entry.rect.moved(-state_->page_view.scroll_offset.x, -state_->page_view.scroll_offset.y);
        }
        ADD_FAILURE() << "page " << page << " not laid out";
        return {};
    }

    void scroll_to(float y) {
        state_->page_view.pending_offset = app::ViewPoint{0, y};
        frame();
    }

    test::TempDir dir_;
    std::optional<test::GlContext> gl_;  // outlives the state, whose textures it holds
    test::HeadlessGui gui_{kScreenWidth, kScreenHeight};
    platform::ImGuiInput toolkit_;
    std::optional<app::AppState> state_;
    std::optional<platform::Point> pointer_;
    bool button_ = false;
};

TEST_F(PageViewFrames, FitWidthDrawsThePagesWhereTheLayoutSaysWithTheEnginesPixels) {
    open(3);
    state_->view.fit_mode = app::FitMode::Width;
    frame();

    // The side panels take their share of the width.
    const float area_width = state_->page_view.area.right - state_->page_view.area.left;
    const float z = (area_width - 32) / 595;
    EXPECT_FLOAT_EQ(state_->page_view.effective_zoom, z);
    const float bar = ImGui::GetStyle().ScrollbarSize;
    const float x0 = app::round_to_32nd(((area_width - bar) - 595 * z) / 2);
    const app::ViewRect want{x0, 10, x0 + 595 * z, 10 + 842 * z};
    const app::ViewRect got = page_rect(0);
    EXPECT_NEAR(got.x0, want.x0, 0.01);
    EXPECT_NEAR(got.y0, want.y0, 0.01);
    EXPECT_NEAR(got.x1, want.x1, 0.01);
    EXPECT_NEAR(got.y1, want.y1, 0.01);
    EXPECT_FLOAT_EQ(page_rect(1).y0, want.y1 + 12);

    // The first page's texture is drawn over exactly that rectangle, in the area the bars leave.
    const app::ScreenRect area = state_->page_view.area;
    const auto& entry = state_->view.page_textures.at(0);
    ASSERT_TRUE(entry.texture);
    const auto images = gui_.images();
    const auto drawn = std::find_if(images.begin(), images.end(),
                                    [&](const test::DrawnImage& i) { return i.texture == entry.texture->imgui_id(); });
    ASSERT_NE(drawn, images.end());
    EXPECT_NEAR(drawn->min.x, area.left + want.x0, 0.01);
    EXPECT_NEAR(drawn->min.y, area.top + want.y0, 0.01);
    EXPECT_NEAR(drawn->max.x, area.left + want.x1, 0.01);
    EXPECT_NEAR(drawn->max.y, area.top + want.y1, 0.01);

    // Its pixels are the engine's own render of page 1 at that width.
    const std::uint32_t width = app::page_pixel_width(595, 842, z, 1.0f, platform::Texture::max_side());
    EXPECT_EQ(width, std::uint32_t(area_width - 32));
    auto reference = state_->doc.render_page(0, float(width));
    ASSERT_TRUE(reference);
    EXPECT_EQ(entry.texture->width(), reference->pixel_width);
    EXPECT_EQ(test::read_pixels(*entry.texture), reference->pixels);
}

TEST_F(PageViewFrames, TwoPagesWithTheEvenPageLeftShareARow) {
    open(3);
    state_->display.page_layout = app::PageLayout{false, true, true};
    state_->view.fit_mode = app::FitMode::Width;
    frame();
    const auto first = page_rect(0);
    const auto second = page_rect(1);
    const auto third = page_rect(2);
    EXPECT_FLOAT_EQ(second.y0, third.y0);
    EXPECT_FLOAT_EQ(third.x0, second.x1 + 12);
    EXPECT_GT(second.y0, first.y1);
    // Page 1 alone is centred over the spread below it.
    EXPECT_NEAR(first.centre_x(), (second.x0 + third.x1) / 2, 0.05);
}

// Moving a page follows it: the view and the page commands stay with the page the user acted on,
// so moving the first page down twice puts it third.
TEST_F(PageViewFrames, PageCommandsFollowThePageTheyMoved) {
    open(4);
    state_->view.fit_mode = app::FitMode::Width;
    settle();
    for (int i = 0; i < 2; ++i) {
        state_->move_page(1);
        settle(40);
    }
    EXPECT_EQ(state_->view.current_page, 2u);
    EXPECT_NE(organise::page_text(state_->doc, 2).value_or("").find("Page 1"), std::string::npos);
    state_->duplicate_page();
    settle(40);
    EXPECT_EQ(state_->view.current_page, 3u);
    state_->insert_blank_page();
    settle(40);
    EXPECT_EQ(state_->view.current_page, 4u);

    // A new tab opens at its first page, wherever the former tab was scrolled to.
    state_->cmd_new();
    settle(40);
    EXPECT_EQ(state_->view.current_page, 0u);
    EXPECT_EQ(state_->page_view.scroll_offset.y, 0.0f);
}

// Small pages before a large one cannot be scrolled to the viewport's centre: the large page must
// not take the current page from them.
TEST_F(PageViewFrames, ALargeLaterPageDoesNotTakeTheCurrentPage) {
    const auto path = dir_ / "grande.pdf";
    test::PdfBuilder().page(595, 842).page(595, 842).page(14400, 14400).write(path);
    auto state = app::AppState::create(path, [](const char*) { return std::optional<std::string>(); });
    ASSERT_TRUE(state);
    state_.emplace(std::move(*state));
    state_->view.fit_mode = app::FitMode::Page;
    settle(40);
    EXPECT_EQ(state_->view.current_page, 0u);
    state_->go_to_page(2);
    settle(40);
    EXPECT_EQ(state_->view.current_page, 2u);
    state_->go_to_page(0);
    settle(40);
    EXPECT_EQ(state_->view.current_page, 0u);
    state_->rotate_page(90);
    EXPECT_EQ(state_->texts.status, "Page 1 pivotée.");
}

// A document just opened has the sizes of the pages it shows read in its first frame and the rest
// in the next frames; the page shown does not move when they come, and the layout ends as a
// whole reading gives it.
TEST_F(PageViewFrames, ADocumentJustOpenedReadsThePageSizesItShowsFirst) {
    const auto path = dir_ / "long.pdf";
    test::PdfBuilder builder;
    for (int i = 0; i < 120; ++i) builder.page(595, i < 80 ? 842 : 1200);  // taller pages at the end
    builder.write(path);
    auto state = app::AppState::create(path, [](const char*) { return std::optional<std::string>(); });
    ASSERT_TRUE(state);
    state_.emplace(std::move(*state));
    state_->view.fit_mode = app::FitMode::Width;
    state_->view.current_page = 60;  // as VIVEDAD_INITIAL_PAGE or a handed-over tab asks
    state_->view.scroll_request = 60;

    const platform::WindowRequests first = frame();
    ASSERT_TRUE(state_->view.page_scan);
    const app::PageScan& scan = *state_->view.page_scan;
    EXPECT_FALSE(scan.complete());
    EXPECT_GE(scan.read(), 62u);  // every page up to the one shown, and the one beside it
    EXPECT_LT(scan.read(), 80u);
    EXPECT_EQ(first.repaint_after, 0.0);  // the rest comes in the next frames
    const app::ViewRect shown = page_rect(60);
    const app::ViewPoint scroll = state_->page_view.scroll_offset;

    settle(40);
    ASSERT_TRUE(state_->view.page_scan->complete());
    EXPECT_EQ(state_->view.current_page, 60u);
    EXPECT_EQ(state_->page_view.scroll_offset, scroll);
    const app::ViewRect after = page_rect(60);
    EXPECT_FLOAT_EQ(after.y0, shown.y0);
    EXPECT_FLOAT_EQ(after.x0, shown.x0);
    const auto whole = app::lay_out_pages(app::layout_rows(state_->display.page_layout, 120, 60), app::scan_pages(state_->doc),
                                          state_->page_view.effective_zoom, state_->page_view.viewport_size, false);
    EXPECT_FLOAT_EQ(state_->page_view.content_size.y, whole.size.y);
    EXPECT_FLOAT_EQ(page_rect(119).y1 + state_->page_view.scroll_offset.y, whole.pages.back().rect.y1);
}

TEST_F(PageViewFrames, CurrentPageFollowsTheViewportButKeepsAVisibleSelection) {
    open(3, 1);
    state_->view.fit_mode = app::FitMode::Width;
    frame();
    const float page_1_top = state_->page_view.page_rects[1].rect.y0;
    const float page_1_bottom = state_->page_view.page_rects[1].rect.y1;

    scroll_to(page_1_top);
    EXPECT_EQ(state_->view.current_page, 1u);

    // The selected annotation lives on page 2 (1-based), still in view above the centre.
    state_->view.selected_annotation = app::AnnotationRef{1, 0};
    scroll_to(page_1_bottom - 300);
    EXPECT_EQ(state_->view.current_page, 1u);
    EXPECT_EQ(state_->view.selected_annotation, (app::AnnotationRef{1, 0}));

    // Once its page is out of view the page under the centre becomes current.
    scroll_to(page_1_bottom + 100);
    EXPECT_EQ(state_->view.current_page, 2u);
    EXPECT_FALSE(state_->view.selected_annotation);
}

TEST_F(PageViewFrames, ScrollRequestsAndSearchReveals) {
    open(3);
    state_->view.fit_mode = app::FitMode::Width;
    frame();
    state_->view.scroll_request = 2;
    state_->view.repaint_frames = 30;
    frame();
    EXPECT_FALSE(state_->view.scroll_request);
    const auto& pv = state_->page_view;
    const auto centred = app::offset_centring(pv.page_rects[2].rect, pv.viewport_size, pv.content_size);
    EXPECT_NEAR(pv.scroll_offset.y, centred.y, 1.0f);  // whole points

    // A reveal index equal to the number of results is out of range: dropped, nothing moves.
    state_->search.reveal_result = 0;
    frame();
    EXPECT_FALSE(state_->search.reveal_result);
    EXPECT_NEAR(pv.scroll_offset.y, centred.y, 1.0f);

    // A hit near the top of page 1 is brought to the middle of the view.
    state_->view.search_results = {{"Page 1", 0, {72, 715, 150, 740}}};
    state_->search.reveal_result = 0;
    frame();
    EXPECT_FALSE(state_->search.reveal_result);
    EXPECT_EQ(pv.scroll_offset.y, 0);  // as high as the view goes
}

TEST_F(PageViewFrames, CtrlWheelZoomsAroundThePointer) {
    open(3);
    state_->view.fit_mode = app::FitMode::None;
    state_->view.zoom = 1.0f;
    pointer_ = platform::Point{700, 450};
    frame();
    scroll_to(500);
    ASSERT_EQ(state_->page_view.scroll_offset.y, 500);

    auto in = input();
    in.events.push_back(platform::ZoomEvent{1.2f});
    frame(std::move(in));
    EXPECT_FLOAT_EQ(state_->view.zoom, 1.2f);
    // The point that was under the pointer (content y 500 + the pointer's height in the view) is
    // under it again at the new zoom.
    const float in_view = 450 - state_->page_view.area.top;
    EXPECT_NEAR(state_->page_view.scroll_offset.y, (500 + in_view) * 1.2f - in_view, 1.0f);
    EXPECT_EQ(state_->view.fit_mode, app::FitMode::None);
    EXPECT_EQ(state_->texts.status, "Zoom : 120 %");
    EXPECT_FLOAT_EQ(state_->page_view.effective_zoom, 1.2f);

    // A ratio this close to 1 changes nothing.
    auto tiny = input();
    tiny.events.push_back(platform::ZoomEvent{1.0005f});
    frame(std::move(tiny));
    EXPECT_FLOAT_EQ(state_->view.zoom, 1.2f);
}

// Zoom commands, buttons and the fit modes keep the point at the view's centre where it was: the
// page shown stays the current page, deep in a long document too.
TEST_F(PageViewFrames, ZoomStepsKeepThePointAtTheCentreOfTheView) {
    struct Step {
        const char* what;
        std::function<void(app::AppState&)> change;
    };
    const std::vector<Step> steps = {
        {"zoom in from fit width", [](app::AppState& s) { s.zoom_by(1.2f); }},
        {"zoom in", [](app::AppState& s) { s.zoom_by(1.2f); }},
        {"zoom in again", [](app::AppState& s) { s.zoom_by(1.2f); }},
        {"zoom out", [](app::AppState& s) { s.zoom_by(0.8333333f); }},
        {"zoom 100 %", [](app::AppState& s) { s.view.zoom = 1.0f, s.view.fit_mode = app::FitMode::None; }},
        {"fit page", [](app::AppState& s) { s.view.fit_mode = app::FitMode::Page; }},
        {"zoom out from fit page", [](app::AppState& s) { s.zoom_by(0.8333333f); }},
    };
    open(40);
    state_->view.fit_mode = app::FitMode::Width;
    settle();
    state_->go_to_page(30);
    settle(40);
    ASSERT_EQ(state_->view.current_page, 30u);
    const auto& pv = state_->page_view;
    const auto before = app::anchor_at_centre(pv.page_rects, pv.scroll_offset, pv.viewport_size);
    ASSERT_TRUE(before);
    ASSERT_EQ(before->page, 30u);
    for (const Step& step : steps) {
        const float zoom_before = state_->page_view.effective_zoom;
        step.change(*state_);
        settle(40);
        ASSERT_NE(state_->page_view.effective_zoom, zoom_before) << step.what;
        const auto after = app::anchor_at_centre(pv.page_rects, pv.scroll_offset, pv.viewport_size);
        ASSERT_TRUE(after) << step.what;
        EXPECT_EQ(after->page, 30u) << step.what;
        // In page points: the scroll offsets are whole screen points, a few steps add up.
        EXPECT_NEAR(after->fx * 595, before->fx * 595, 3.0f) << step.what;
        EXPECT_NEAR(after->fy * 842, before->fy * 842, 3.0f) << step.what;
        EXPECT_EQ(state_->view.current_page, 30u) << step.what;
    }
}

// A dialog over the pages takes the gesture: Ctrl+wheel above it leaves the zoom behind it alone.
TEST_F(PageViewFrames, CtrlWheelOverADialogLeavesTheZoomAlone) {
    open(3);
    state_->view.fit_mode = app::FitMode::None;
    state_->view.zoom = 1.0f;
    state_->open_dialog(app::Dialog(app::Dialog::About{}));
    frame();
    frame();  // the dialog is measured, then shown at the centre of the window
    pointer_ = platform::Point{700, 450};
    frame();
    auto in = input();
    in.events.push_back(platform::ZoomEvent{1.2f});
    frame(std::move(in));
    EXPECT_FLOAT_EQ(state_->view.zoom, 1.0f);
}

TEST_F(PageViewFrames, PageByPageFlipsAfterEnoughWheelAtTheEdge) {
    open(3);
    state_->display.page_layout.page_by_page = true;
    state_->view.fit_mode = app::FitMode::Page;
    pointer_ = platform::Point{700, 450};
    frame();
    auto wheel = [&](float notches_towards_end) {
        auto in = input();
        in.events.push_back(platform::ScrollEvent{0, -notches_towards_end, {}});
        frame(std::move(in));
    };
    // 65 points a notch: half-notches add up, the flip comes when they reach 80.
    wheel(0.5f);
    EXPECT_EQ(state_->view.current_page, 0u);
    frame();  // the wheel rested in between: the sum stays
    wheel(0.5f);
    EXPECT_EQ(state_->view.current_page, 0u);
    wheel(0.5f);
    EXPECT_EQ(state_->view.current_page, 1u);
    EXPECT_EQ(state_->page_view.scroll_offset.y, 0);
    // Further wheel in the same gesture does not flip again.
    wheel(2);
    wheel(2);
    EXPECT_EQ(state_->view.current_page, 1u);
    frame();
    // Backwards: the previous page, its bottom shown.
    wheel(-1.5f);
    EXPECT_EQ(state_->view.current_page, 0u);
    frame();
    const auto& pv = state_->page_view;
    EXPECT_EQ(pv.scroll_offset.y, std::max(pv.content_size.y - pv.viewport_size.y, 0.0f));
}

TEST_F(PageViewFrames, PendingRedactionsGoWhenThePagesChange) {
    open(2);
    frame();
    state_->add_redaction_zone(0, {10, 10, 50, 50});
    frame();
    EXPECT_EQ(state_->view.pending_redactions.size(), 1u);
    ASSERT_TRUE(test::rotate_page(state_->doc, 1, 90));
    frame();
    EXPECT_TRUE(state_->view.pending_redactions.empty());
    EXPECT_EQ(state_->texts.status, "Zones de caviardage abandonnées : le document a changé.");
}

TEST_F(PageViewFrames, HandDragPansAndKeepsGoingAfterRelease) {
    open(3);
    state_->view.fit_mode = app::FitMode::Width;
    state_->tools.tool = app::Tool::Hand;
    pointer_ = platform::Point{700, 600};
    frame();
    button_ = true;
    frame();
    for (int i = 1; i <= 5; ++i) {
        pointer_ = platform::Point{700, 600.0f - 30.0f * i};
        frame();
    }
    button_ = false;
    frame();
    const float released = state_->page_view.scroll_offset.y;
    EXPECT_GT(released, 100.0f);
    EXPECT_GT(std::hypot(state_->page_view.pan_velocity.x, state_->page_view.pan_velocity.y), 20.0f);
    EXPECT_TRUE(frame().repaint_after);  // the kinetic pan asks for the next frame
    EXPECT_GT(state_->page_view.scroll_offset.y, released);
}

TEST_F(PageViewFrames, TexturesStayNearTheViewAndWithinTheBudget) {
    open(40);
    state_->view.fit_mode = app::FitMode::Width;
    frame();
    std::size_t most = 0;
    for (int step = 0; step < 20; ++step) {
        scroll_to(state_->page_view.page_rects[2 * step].rect.y0);
        most = std::max(most, state_->view.page_textures.size());
        EXPECT_LE(app::cache_bytes(state_->view.page_textures), app::kPageTextureBudget);
    }
    // Only the pages about the view keep a texture: one viewport height either way.
    EXPECT_LE(most, 4u);
    for (const auto& [page, texture] : state_->view.page_textures) EXPECT_GE(page, 36u);
}

// No OpenGL context: no texture can be made.
// Whether the page view drew anything in this exact colour in the last frame (the bars around it
// have colours of their own).
bool drew_colour(ImU32 colour) {
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        if (list->_OwnerName == nullptr || std::string_view(list->_OwnerName).rfind("##page-view", 0) != 0) continue;
        for (const ImDrawVert& v : list->VtxBuffer) {
            if (v.col == colour) return true;
        }
    }
    return false;
}

TEST_F(PageViewFrames, FormFieldsAreOutlinedAndTheSelectedAnnotationFramed) {
    const auto path = dir_ / "form.pdf";
    test::PdfBuilder()
        .page(595, 842)
        .field("<< /Type /Annot /Subtype /Widget /FT /Tx /T (nom) /Rect [100 600 300 630] >>")
        .annotation("<< /Type /Annot /Subtype /Square /Rect [100 300 200 400] >>")
        .write(path);
    auto state = app::AppState::create(path, [](const char*) { return std::optional<std::string>(); });
    ASSERT_TRUE(state);
    state_.emplace(std::move(*state));
    const ImU32 outline = IM_COL32(37, 99, 235, 255);
    const ImU32 accent = IM_COL32(14, 165, 233, 255);

    frame();
    EXPECT_TRUE(drew_colour(outline));
    EXPECT_FALSE(drew_colour(accent));
    state_->tools.field_outlines = false;
    state_->view.selected_annotation = app::AnnotationRef{0, 1};
    frame();
    EXPECT_FALSE(drew_colour(outline));
    EXPECT_TRUE(drew_colour(accent));
}

class PageViewWithoutGl : public PageViewFrames {
protected:
    bool with_gl() const override { return false; }
};

TEST_F(PageViewWithoutGl, AFailedRenderIsReportedOnceAndShownAsUnavailable) {
    open(1);
    frame();
    EXPECT_EQ(state_->texts.status, "Échec du rendu : texture OpenGL indisponible");
    state_->set_status("Prêt.");
    frame();
    EXPECT_EQ(state_->texts.status, "Prêt.");  // remembered: not rendered again every frame
    // "Rendu indisponible" is drawn in dark red over the page.
    EXPECT_TRUE(drew_colour(IM_COL32(139, 0, 0, 255)));
}

TEST_F(PageViewFrames, ADocumentWithoutPagesShowsWhyAndLaysNothingOut) {
    open(2);
    state_->view.current_page = 1;
    state_->display.page_layout = app::PageLayout{true, true, true};
    frame();
    for (int i = 0; i < 2; ++i) pdf::engine().FPDFPage_Delete(state_->doc.edit_handle(), 0);
    ASSERT_EQ(state_->doc.page_count(), 0u);
    auto in = input();
    in.events.push_back(platform::ScrollEvent{0, -3, {}});
    frame(std::move(in));
    EXPECT_EQ(state_->view.current_page, 0u);
    EXPECT_TRUE(state_->page_view.page_rects.empty());
}

}  // namespace
