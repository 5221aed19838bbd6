// The Pages tab of the left panel in whole frames of a real AppState: the orange frame of what the
// page view shows appears only when the view shows less than the whole page, the pointer shows an
// open hand over it and a closed hand while it is dragged; pages released go where the pointer is.
#include <gtest/gtest.h>

#include <imgui.h>

#include "controls/chrome_frames.h"

namespace {

constexpr ImU32 kViewFrameOutline = IM_COL32(234, 88, 12, 255);

class PagesPanel : public test::ChromeFrames {
protected:
    void SetUp() override {
        ChromeFrames::SetUp();
        test::PdfBuilder builder;
        for (int i = 0; i < 3; ++i) builder.page(595, 842).text("Page " + std::to_string(i + 1), 72, 720, 24);
        s().open_path(builder.write(dir_ / "pages.pdf"));
        ASSERT_FALSE(s().dialog) << error_shown();
        s().panels.left = true;
        s().view.left_panel_tab = app::LeftPanelTab::Pages;
    }

    // The box of the orange outline drawn in the last frame, if any.
    std::optional<ImVec4> view_frame() const {
        std::optional<ImVec4> box;
        const ImDrawData* data = ImGui::GetDrawData();
        for (int l = 0; data != nullptr && l < data->CmdListsCount; ++l) {
            for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
                if (v.col != kViewFrameOutline) continue;
                if (!box) box = ImVec4(v.pos.x, v.pos.y, v.pos.x, v.pos.y);
                box = ImVec4(std::min(box->x, v.pos.x), std::min(box->y, v.pos.y), std::max(box->z, v.pos.x),
                             std::max(box->w, v.pos.y));
            }
        }
        return box;
    }

    // Runs frames until the thumbnails are rendered and the view has settled.
    void settle() { frames(12); }
};

TEST_F(PagesPanel, TheViewFrameShowsOnlyWhenLessThanTheWholePageIsInView) {
    struct Case {
        const char* what;
        bool page_by_page;
        app::FitMode fit;
        float zoom;
        bool framed;
    };
    const Case cases[] = {
        {"the whole page, page by page", true, app::FitMode::Page, 1, false},
        {"the whole page and the top of the next", false, app::FitMode::Page, 1, true},
        {"fitted to the width: the page's top part", false, app::FitMode::Width, 1, true},
        {"at 20 %: several whole pages", false, app::FitMode::None, 0.2f, false},
        {"at 400 %", false, app::FitMode::None, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s().display.page_layout.page_by_page = c.page_by_page;
        s().view.fit_mode = c.fit;
        s().view.zoom = c.zoom;
        s().go_to_page(0);
        settle();
        EXPECT_EQ(view_frame().has_value(), c.framed);
    }
}

TEST_F(PagesPanel, TheViewFrameIsGrabbedWithAnOpenHandAndDraggedWithAClosedOne) {
    s().view.fit_mode = app::FitMode::None;
    s().view.zoom = 3;
    s().go_to_page(0);
    settle();
    const auto box = view_frame();
    ASSERT_TRUE(box);
    const ImVec2 inside((box->x + box->z) / 2, (box->y + box->w) / 2);
    move(inside);
    frames(2);
    EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);

    const float before = s().page_view.scroll_offset.y;
    buttons_[0] = true;
    frame();
    for (int i = 1; i <= 4; ++i) {
        move(ImVec2(inside.x, inside.y + 6.0f * float(i)));
        frame();
        EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_ResizeAll) << i;
    }
    buttons_[0] = false;
    frames(2);
    // Dragged down over the thumbnail: the view shows a lower part of the page.
    EXPECT_GT(s().page_view.scroll_offset.y, before + 50);
    EXPECT_NE(ImGui::GetMouseCursor(), ImGuiMouseCursor_ResizeAll);
}

TEST_F(PagesPanel, ReleasedPagesGoWhereThePointerIs) {
    settle();
    ASSERT_TRUE(s().pages_panel.grid_record);
    const app::PagesPanelState::GridRecord grid = *s().pages_panel.grid_record;
    const ImVec2 over_list(grid.left + s().pages_panel.thumbnail_width / 2, grid.top + grid.pitch / 2);
    const app::ScreenRect strip = s().tab_bar.rect;
    const ImVec2 beside_tabs(strip.right - 4, (strip.top + strip.bottom) / 2);
    const ImVec2 over_page_view(s().page_view.area.left + 100, s().page_view.area.top + 100);
    // Pages held since an earlier frame, released at `at`: the drag ends wherever they go.
    const auto release_at = [&](ImVec2 at, std::vector<std::uint64_t> pages) {
        s().pages_panel.page_drag = pdf::PageDragState{std::move(pages), std::nullopt};
        move(at);
        buttons_[0] = true;
        frame();
        buttons_[0] = false;
        frame();
        EXPECT_FALSE(s().pages_panel.page_drag);
    };

    release_at(over_page_view, {1});
    EXPECT_EQ(s().tabs.slots.size(), 1u);
    EXPECT_EQ(s().doc.page_count(), 3u);

    release_at(over_list, {0, 2});
    EXPECT_EQ(s().texts.status, "Seules des pages contiguës peuvent être déplacées dans le volet.");
    EXPECT_EQ(s().doc.page_count(), 3u);

    release_at(beside_tabs, {1});
    EXPECT_EQ(s().tabs.slots.size(), 2u);
}

}  // namespace
