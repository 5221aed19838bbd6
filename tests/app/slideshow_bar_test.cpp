// The presentation bar in full screen, clicked in whole frames of a real AppState.
#include <gtest/gtest.h>

#include "controls/chrome_frames.h"
#include "support/key_input.h"

namespace {

using platform::Key;

// Works on whole frames, so a button is reached by the icon it draws and its effect is read from
// the state.
class SlideshowBar : public test::ChromeFrames {
public:
    // The extra frame draws the full-screen layout, so the bar and its icons can be found
    // afterwards.
    void enter_fullscreen() {
        frame({test::press(Key::F11)});
        ASSERT_TRUE(s().display.fullscreen);
        frame();
    }
};

TEST_F(SlideshowBar, ShownAtFirstThenOnlyNearTheBottom) {
    open("dix.pdf", 10);
    // Parks the pointer high up, so that the bar's first appearance cannot be due to the pointer
    // being near the bottom.
    move(ImVec2(700, 300));
    enter_fullscreen();
    EXPECT_TRUE(shows("1 / 10"));
    ASSERT_TRUE(s().display.slideshow_bar_rect);
    const app::ScreenRect bar = *s().display.slideshow_bar_rect;
    EXPECT_NEAR((bar.left + bar.right) / 2, 700, 1);
    // The window is 900 high and the bar stands 18 above its lower edge, at 882.
    EXPECT_NEAR(bar.bottom, 900 - 18, 1);

    frame({}, 3.5f);
    frame();  // the first three seconds are over, the pointer is far from the bottom
    EXPECT_FALSE(shows("1 / 10"));
    // The rectangle is emptied with the bar, so it never describes a bar that is no longer drawn.
    EXPECT_FALSE(s().display.slideshow_bar_rect);

    move(ImVec2(100, 900 - 110));  // less than 120 points above the bottom
    frame();
    EXPECT_TRUE(shows("1 / 10"));
    move(ImVec2(100, 300));
    frame();
    EXPECT_FALSE(shows("1 / 10"));
}

TEST_F(SlideshowBar, ButtonsStepZoomFitAndLeave) {
    open("dix.pdf", 10);
    enter_fullscreen();
    click_icon("chevron-right");
    EXPECT_EQ(s().view.current_page, 1u);
    click_icon("move-down");
    // This icon jumps to the last page, index 9 of ten, rather than one page down.
    EXPECT_EQ(s().view.current_page, 9u);
    frame();
    EXPECT_TRUE(shows("10 / 10"));
    click_icon("chevron-left");
    EXPECT_EQ(s().view.current_page, 8u);
    click_icon("move-up");
    EXPECT_EQ(s().view.current_page, 0u);

    EXPECT_EQ(s().view.fit_mode, app::FitMode::Page);
    // Zooming in starts from the zoom that fitting produced, so it is read before the click: the
    // new zoom is 1.2 times that value, and fitting is switched off.
    const float fitted = s().page_view.effective_zoom;
    click_icon("zoom-in");
    EXPECT_NEAR(s().view.zoom, fitted * 1.2f, 1e-4);
    EXPECT_EQ(s().view.fit_mode, app::FitMode::None);
    click_icon("fit-page");
    EXPECT_EQ(s().view.fit_mode, app::FitMode::Page);

    click_icon("laser");
    EXPECT_TRUE(s().display.laser);
    click_icon("laser");
    EXPECT_FALSE(s().display.laser);

    click_icon("x");
    EXPECT_FALSE(s().display.fullscreen);
}

TEST_F(SlideshowBar, FitPageIsShownSelectedOnlyInFitPage) {
    open("dix.pdf", 10);
    enter_fullscreen();
    // A selected button draws its icon in another colour, so from another texture.
    const auto drawn_fit_icon = [&]() -> ImTextureID {
        // Both colour variants are uploaded under the same name with different ids. The name finds
        // the candidates, and the images of the current frame tell which one is in use.
        for (const auto& upload : uploads_->uploads) {
            if (upload.name != "icon-fit-page-20") continue;
            for (const test::DrawnImage& image : gui_.images()) {
                if (image.texture == upload.id) return image.texture;
            }
        }
        ADD_FAILURE() << "fit-page not drawn";
        return nullptr;
    };
    const ImTextureID selected = drawn_fit_icon();
    click_icon("zoom-in");
    frame();
    EXPECT_NE(drawn_fit_icon(), selected);
    click_icon("fit-page");
    frame();
    EXPECT_EQ(drawn_fit_icon(), selected);
}

}  // namespace
