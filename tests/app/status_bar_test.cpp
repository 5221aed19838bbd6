// The status and navigation bar, clicked in whole frames of a real AppState.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "controls/chrome_frames.h"

namespace {

// Each test puts the state in place, draws at least one frame so that the bar exists, clicks a
// button by its icon or its text, then reads both the state and the status message.
class StatusBar : public test::ChromeFrames {};

// Pages are counted from 0 in the state and from 1 in the bar: with ten pages, the last index is
// 9. The steps begin at one end, where going back must leave 0, then jump to the other, where
// going forward must leave 9.
TEST_F(StatusBar, NavigationButtonsStayWithinTheDocument) {
    open("dix.pdf", 10);
    frame();
    EXPECT_TRUE(shows("/ 10"));
    click_icon("chevron-left");
    EXPECT_EQ(s().view.current_page, 0u);
    click_icon("move-down");
    EXPECT_EQ(s().view.current_page, 9u);
    click_icon("chevron-right");
    EXPECT_EQ(s().view.current_page, 9u);
    click_icon("chevron-left");
    EXPECT_EQ(s().view.current_page, 8u);
    click_icon("move-up");
    EXPECT_EQ(s().view.current_page, 0u);
}

// While a fit mode is on, view.zoom is not the zoom on screen, so the step must multiply
// effective_zoom. A fitted zoom of 1.2 would become 1.0 and read "Zoom : 100 %". The step also
// leaves the fit mode, or the next layout would override it.
TEST_F(StatusBar, ZoomButtonsStartFromTheZoomInUse) {
    s().view.fit_mode = app::FitMode::Width;
    frame();
    const float fitted = s().page_view.effective_zoom;
    click_icon("zoom-out");
    EXPECT_NEAR(s().view.zoom, fitted * 0.8333333f, 1e-4);
    EXPECT_EQ(s().view.fit_mode, app::FitMode::None);
    EXPECT_EQ(s().texts.status, fmt::format("Zoom : {:.0f} %", fitted * 0.8333333f * 100));

    // 8.0 is the upper bound: zooming in from there keeps 8.0 exactly, yet the message is still
    // written.
    s().view.zoom = 8.0f;
    frame();
    click_icon("zoom-in");
    EXPECT_EQ(s().view.zoom, 8.0f);
    EXPECT_EQ(s().texts.status, "Zoom : 800 %");
}

TEST_F(StatusBar, ReadoutShowsTheZoomInUse) {
    s().view.fit_mode = app::FitMode::None;
    s().view.zoom = 1.5f;
    frames(2);
    EXPECT_TRUE(shows("150 %"));
}

TEST_F(StatusBar, FitButtonsAndActualSize) {
    frame();
    click_icon("fit-page");
    EXPECT_EQ(s().view.fit_mode, app::FitMode::Page);
    EXPECT_EQ(s().texts.status, "Zoom : ajusté à la page.");
    click_icon("fit-width");
    EXPECT_EQ(s().view.fit_mode, app::FitMode::Width);
    EXPECT_EQ(s().texts.status, "Zoom : ajusté à la largeur.");
    s().view.zoom = 2.0f;
    frames(2);  // the readout shows no other "100 %"
    click_text("100 %");
    EXPECT_EQ(s().view.zoom, 1.0f);
    EXPECT_EQ(s().view.fit_mode, app::FitMode::None);
    // The zoom's message tells the zoom now shown.
    EXPECT_EQ(s().texts.status, "Zoom : 100 %");
}

// No frame() stands between the click and the checks, so the side choices must be up when
// click_text returns.
TEST_F(StatusBar, TwoPagesShowsTheSideChoicesInTheSameFrame) {
    frame();
    EXPECT_FALSE(shows("Impaire à gauche"));
    click_text("2 pages");
    EXPECT_TRUE(s().display.page_layout.two_pages);
    EXPECT_TRUE(shows("Impaire à gauche"));
    EXPECT_TRUE(shows("Paire à gauche"));
    EXPECT_EQ(s().texts.status, "Affichage : Défilement continu, deux pages côte à côte (page impaire à gauche)");

    click_text("Paire à gauche");
    EXPECT_TRUE(s().display.page_layout.even_left);
    // Going back to one page hides the side choice but keeps even_left, so two pages shown later
    // use the same side.
    click_text("1 page");
    EXPECT_FALSE(s().display.page_layout.two_pages);
    EXPECT_TRUE(s().display.page_layout.even_left);
    EXPECT_FALSE(shows("Paire à gauche"));
}

// The word set beforehand is a marker: handling the click on the choice already in force would
// overwrite it.
TEST_F(StatusBar, SelectedChoiceAgainCallsNothing) {
    s().set_status("avant");
    frame();
    click_text("Continu");
    EXPECT_EQ(s().texts.status, "avant");
    click_text("Page par page");
    EXPECT_TRUE(s().display.page_layout.page_by_page);
    EXPECT_EQ(s().texts.status, "Affichage : Page par page");
}

TEST_F(StatusBar, MarkFollowsUnsavedChanges) {
    frame();
    EXPECT_TRUE(shows("Enregistré"));
    modify();
    frame();
    EXPECT_TRUE(shows("Modifié"));
    EXPECT_FALSE(shows("Enregistré"));
}

TEST_F(StatusBar, MessageEndsAtTheRightEdgeOfTheWindow) {
    s().set_status("Ouvert : rapport.pdf");
    frame();
    EXPECT_NEAR(test::drawn_texts("rapport.pdf").back().max.x, 1400 - 8, 2.0f);
}

TEST_F(StatusBar, NarrowWindowKeepsEveryControlAndTheMessageOnTwoRows) {
    screen_ = {900, 600};
    s().display.page_layout.two_pages = true;
    s().set_status("Affichage : Défilement continu");
    frames(3);
    for (const char* label : {"Paire à gauche", "Enregistré", "Défilement continu"}) {
        SCOPED_TRACE(label);
        const test::DrawnText drawn = test::drawn_texts(label).back();
        EXPECT_LE(drawn.max.x, 900.0f);
        // y grows downwards, so a top edge at or below area.bottom means the text is in the bar
        // and does not cover the page.
        EXPECT_GE(drawn.min.y, s().page_view.area.bottom);
    }
    EXPECT_LT(text("/ 1").y, text("Paire à gauche").y);
}

}  // namespace
