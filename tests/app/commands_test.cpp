/*
 * Runs commands by their text identifier, the way a key or a menu entry would, and checks what
 * they leave in the application's state. Effects on tools, pages, tabs and selections are there as
 * soon as run_command returns. What the window has to do, such as closing, is only noted in the
 * frame's requests, which the fixture keeps. The last test calls the size rule for redaction zones
 * directly, without any state.
 */
#include <gtest/gtest.h>

#include "support/app_state_fixture.h"

namespace {

using app::AppState;
using app::FitMode;
using app::Tool;

class Commands : public test::StateTest {
protected:
    void run(app::CommandId id) {
        app::Frame f = frame();
        s().run_command(f, id);
    }
};

TEST_F(Commands, ViewIdentifiersSetTheViewDirectly) {
    struct Case {
        std::string id;
        // The fit commands change the mode only and leave the stored zoom at 2.0; zoom_100 sets
        // the zoom and also has to end the fit, or the fit would go on deciding the size.
        float zoom;
        FitMode fit;
        const char* status;
    };
    const Case cases[] = {
        {"zoom_100", 1.0f, FitMode::None, "Zoom : 100 %"},
        {"fit_page", 2.0f, FitMode::Page, "Zoom : ajusté à la page."},
        {"fit_width", 2.0f, FitMode::Width, "Zoom : ajusté à la largeur."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        s().view.zoom = 2.0f;
        // fit_width starts in the mode it sets, so for that case the status line is what proves
        // that the command ran.
        s().view.fit_mode = FitMode::Width;
        // An earlier zoom's message would no longer tell the zoom shown.
        s().set_status("Zoom : 336 %");
        run(c.id);
        EXPECT_EQ(s().view.zoom, c.zoom);
        EXPECT_EQ(s().view.fit_mode, c.fit);
        EXPECT_EQ(s().texts.status, c.status);
    }
}

TEST_F(Commands, UnknownIdentifiersDoNothing) {
    open("a.pdf", 3);
    s().view.current_page = 1;
    // Near misses of real identifiers: a bare prefix, a capital, a trailing space, an extra
    // underscore. Matching is exact, with no trimming and no case folding.
    for (const char* id : {"", "tool_", "tool_rectangle", "Zoom_in", "zoom_in ", "next_page_", "inconnu"}) {
        SCOPED_TRACE(id);
        s().set_status("avant");
        run(id);
        EXPECT_EQ(s().texts.status, "avant");
        // The tool the state starts with; "tool_" and "tool_rectangle" must not have replaced it.
        EXPECT_EQ(s().tools.tool, Tool::Hand);
        EXPECT_EQ(s().view.current_page, 1u);
        EXPECT_FALSE(requests_.close);
    }
}

TEST_F(Commands, ToolIdentifiersChooseTheirToolOutsideFullScreen) {
    run("tool_note");
    EXPECT_EQ(s().tools.tool, Tool::Note);
    EXPECT_EQ(s().texts.status, "Outil : Note");
    // Choosing the note tool also brings its own colour, which the next annotation would take.
    EXPECT_EQ(s().tools.tool_colour, (pdf::Rgba{245, 158, 11, 255}));

    // In full screen the command is dropped without a word: the Note tool chosen above stays, and
    // so does the status.
    s().display.fullscreen = true;
    s().set_status("plein écran");
    run("tool_highlight");
    EXPECT_EQ(s().tools.tool, Tool::Note);
    EXPECT_EQ(s().texts.status, "plein écran");
}

// X and E choose the text tools, which write on the page.
TEST_F(Commands, TextToolKeysChooseTheirTools) {
    run("tool_freetext");
    EXPECT_EQ(s().tools.tool, Tool::FreeText);
    EXPECT_EQ(s().texts.status, "Outil : Texte libre");
    run("tool_edittext");
    EXPECT_EQ(s().tools.tool, Tool::EditText);
    EXPECT_EQ(s().texts.status, "Outil : Éditer texte");
}

TEST_F(Commands, QuitAsksTheWindowToCloseAndNothingElse) {
    // With unsaved changes quitting calls for a confirmation, so the missing dialog below shows
    // that the command itself does not ask.
    modify();
    run("quit");
    EXPECT_TRUE(requests_.close);
    EXPECT_TRUE(requests_.close_popups);
    EXPECT_FALSE(s().dialog);  // the confirmation comes with the next frame's close request
}

TEST_F(Commands, TabIdentifiersWrapAround) {
    open("a.pdf");
    open("b.pdf");
    open("c.pdf");
    // From the first of three tabs, going back wraps to index 2, and going forward from there
    // wraps to 0.
    s().switch_tab(0);
    run("prev_tab");
    EXPECT_EQ(s().tabs.active, 2u);
    run("next_tab");
    EXPECT_EQ(s().tabs.active, 0u);
}

TEST_F(Commands, PageIdentifiers) {
    // Four pages have the indices 0 to 3. The commands build on one another, 3, 2, 0, 1, so
    // changing their order changes the expected values.
    open("a.pdf", 4);
    run("last_page");
    EXPECT_EQ(s().view.current_page, 3u);
    run("prev_page");
    EXPECT_EQ(s().view.current_page, 2u);
    run("first_page");
    EXPECT_EQ(s().view.current_page, 0u);
    run("next_page");
    EXPECT_EQ(s().view.current_page, 1u);
    // Changing page is not enough for the view: the page must also be asked into sight and the
    // canvas redrawn for some frames.
    EXPECT_EQ(s().view.scroll_request, 1u);
    EXPECT_EQ(s().view.repaint_frames, 12);
}

TEST_F(Commands, SearchAsksForTheSearchFieldOnceThereIsOne) {
    run("search");
    // The command does not give the field the focus itself. It leaves a request behind, to be met
    // when the side panels are drawn.
    EXPECT_EQ(s().search.request, app::kSidePanelsDrawn);
}

TEST_F(Commands, EscapeClearsTheSelectionsAndGestures) {
    // Every kind of selection is set at once, because a single Escape has to clear them together.
    s().view.selected_annotation = app::AnnotationRef{0, 2};
    s().work.selected_image = app::SelectedImage{};
    s().work.selected_text_block.emplace();
    s().work.object_selection = app::ObjectSelection{{pdf::ElementRef{}}, {pdf::Rect{}}, 0, {}, 0};
    s().view.text_selection = pdf::TextSelection{.page = 0, .text = "mot", .boxes = {}, .lines = {}};
    s().work.key_nudge = app::KeyNudge{};
    s().view.pending_redactions = {{0, {}}, {0, {}}, {0, {}}};

    run("escape");
    EXPECT_FALSE(s().view.selected_annotation);
    EXPECT_FALSE(s().work.selected_image);
    EXPECT_FALSE(s().work.selected_text_block);
    // What Suppr would delete is gone too once "Sélection effacée." is shown.
    EXPECT_FALSE(s().work.object_selection);
    EXPECT_FALSE(s().view.text_selection);
    EXPECT_FALSE(s().work.key_nudge);
    EXPECT_TRUE(app::is_idle(s().work.interaction));
    EXPECT_EQ(s().texts.status, "Sélection effacée.");
    // The current tool is not Redact here, so the zones still wait. The second Escape differs only
    // in the tool, and drops them.
    EXPECT_EQ(s().view.pending_redactions.size(), 3u);  // only the redaction tool drops its zones

    s().tools.tool = Tool::Redact;
    run("escape");
    EXPECT_TRUE(s().view.pending_redactions.empty());
}

TEST(PushRectIfLarge, KeepsZonesOfAtLeastTwoPointsInOneDirection) {
    struct Case {
        // Left, bottom, right, top. A side of exactly 2 is enough, as 12 - 10 shows, while 1.9 in
        // both directions is not.
        pdf::Rect rect;
        bool kept;
    };
    const Case cases[] = {
        {{10, 10, 12, 10.5f}, true},    // 2 wide
        {{10, 10, 10.5f, 12}, true},    // 2 high
        {{10, 10, 11.9f, 11.9f}, false},
        {{10, 10, 5, 50}, true},        // negative width counts as 0, the height is enough
        {{10, 10, 5, 5}, false},        // both negative
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.bottom << "," << c.rect.right << ","
                                        << c.rect.top);
        // A new list for each case, so its size tells whether this very zone was added.
        std::vector<pdf::PendingRedaction> zones;
        EXPECT_EQ(app::push_rect_if_large(zones, 3, c.rect), c.kept);
        // Must stop the test on a mismatch, since zones[0] is read below. The returned flag and
        // the list have to agree.
        ASSERT_EQ(zones.size(), c.kept ? 1u : 0u);
        if (c.kept) {
            EXPECT_EQ(zones[0].page, 3u);
            EXPECT_EQ(zones[0].rect, c.rect);
        }
    }
}

}  // namespace
