/*
 * Calls the view, full-screen and search commands on an app state directly, without clicks, and
 * checks the fields and the status text they leave. Zoom, page, selection and hits live in view,
 * while the layout and full screen live in display, and what is asked of the window gathers in
 * requests_. A search has two halves: run_search starts it from search.text and continue_search
 * takes in what was found, so a test that needs the whole list must call both. Fields are often
 * set by hand to give a command a precise start, and cleared before a call to prove that the call
 * filled them.
 */
#include <gtest/gtest.h>

#include "organise/text_page.h"
#include "support/app_state_fixture.h"

namespace {

using app::FitMode;
using app::PageLayout;
using app::Tool;

class ViewCommands : public test::StateTest {};

TEST_F(ViewCommands, ZoomStepsFromTheZoomInUseWithinItsLimits) {
    struct Case {
        std::string name;
        float effective;
        FitMode fit;
        float factor;
        float zoom;
        std::string status;
    };
    // The new zoom is the zoom in use times the factor, held between 0.08 and 8: 7.5 * 1.2 = 9
    // becomes 8, and 0.09 * 0.8333333 = 0.075 becomes 0.08. The status rounds to whole percents,
    // so 0.8333333 reads 83 %.
    const Case cases[] = {
        {"in from fit width at 1.5", 1.5f, FitMode::Width, 1.2f, 1.8f, "Zoom : 180 %"},
        {"in from 7.5", 7.5f, FitMode::None, 1.2f, 8.0f, "Zoom : 800 %"},
        {"out from 0.09", 0.09f, FitMode::None, 0.8333333f, 0.08f, "Zoom : 8 %"},
        {"out from 1.0", 1.0f, FitMode::Page, 0.8333333f, 0.8333333f, "Zoom : 83 %"},
        {"in from 8.0", 8.0f, FitMode::None, 1.2f, 8.0f, "Zoom : 800 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set by hand in place of the value a drawn page would give. With a fit mode on, this is
        // the zoom the user sees, and the step must start from it and not from view.zoom.
        s().page_view.effective_zoom = c.effective;
        s().view.fit_mode = c.fit;
        s().zoom_by(c.factor);
        EXPECT_FLOAT_EQ(s().view.zoom, c.zoom);
        EXPECT_EQ(s().view.fit_mode, FitMode::None);
        EXPECT_EQ(s().texts.status, c.status);
    }
}

TEST_F(ViewCommands, StepPageMovesByPageOrByRow) {
    struct Case {
        std::string name;
        PageLayout layout;
        int pages;
        std::uint64_t from;
        int direction;
        std::uint64_t to;
    };
    const PageLayout continuous{};
    // The flags are page_by_page, two_pages and even_left, in that order. With even_left the first
    // page stands alone, which shifts each pair after it by one.
    const PageLayout even_left{true, true, true};   // rows [0] [1 2] [3 4] [5]
    const PageLayout odd_left{true, true, false};   // rows [0 1] [2 3] [4]
    const PageLayout single{true, false, false};
    // With rows of two, a step goes to the first page of the next or previous row: from 2 in [1 2]
    // forwards to 3, and from 3 in [3 4] back to 1, not 2. Continuous scrolling ignores the rows,
    // so 4 goes to 5. At either end the page stays.
    const Case cases[] = {
        {"continuous, last page, next", continuous, 10, 9, +1, 9},
        {"continuous, first page, previous", continuous, 10, 0, -1, 0},
        {"continuous two pages moves by one", {false, true, false}, 10, 4, +1, 5},
        {"single page by page", single, 3, 1, +1, 2},
        {"even left, next from 0", even_left, 6, 0, +1, 1},
        {"even left, next from 2", even_left, 6, 2, +1, 3},
        {"even left, previous from 3", even_left, 6, 3, -1, 1},
        {"even left, previous from 1", even_left, 6, 1, -1, 0},
        {"even left, next from 5", even_left, 6, 5, +1, 5},
        {"odd left, previous from 4", odd_left, 5, 4, -1, 2},
        {"odd left, next from 1", odd_left, 5, 1, +1, 2},
        {"odd left, next from 3", odd_left, 5, 3, +1, 4},
    };
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a document of its own, with its own page count and a new file name, so
        // nothing is carried over from the row before.
        s().close_tab(0);
        open("doc" + std::to_string(file++) + ".pdf", c.pages);
        s().display.page_layout = c.layout;
        s().view.current_page = c.from;
        // Cleared so that the request found below can only come from this step.
        s().view.scroll_request.reset();
        s().step_page(c.direction);
        EXPECT_EQ(s().view.current_page, c.to);
        EXPECT_EQ(s().view.scroll_request, c.to);  // also when the page stays
        EXPECT_EQ(s().view.repaint_frames, 12);
    }
}

TEST_F(ViewCommands, PageMovesClearThePageBoundSelection) {
    open("a.pdf", 3);
    s().view.selected_annotation = app::AnnotationRef{0, 0};
    s().view.text_selection = pdf::TextSelection{.page = 0, .text = "mot", .boxes = {}, .lines = {}};
    s().go_to_page(0);  // the same page: nothing is cleared
    EXPECT_TRUE(s().view.selected_annotation);
    // 99 is limited to the last page, index 2 of three. That is another page than 0, so the
    // annotation and the text selected on page 0 are dropped.
    s().go_to_page(99);
    EXPECT_EQ(s().view.current_page, 2u);
    EXPECT_FALSE(s().view.selected_annotation);
    EXPECT_FALSE(s().view.text_selection);
}

TEST_F(ViewCommands, PageLayoutIsAnnounced) {
    struct Case {
        PageLayout layout;
        std::string status;
    };
    // The side of the even page is named only with two pages shown: the second row has even_left
    // set but says just "Page par page".
    const Case cases[] = {
        {{false, false, false}, "Affichage : Défilement continu"},
        {{true, false, true}, "Affichage : Page par page"},
        {{true, true, true}, "Affichage : Page par page, deux pages côte à côte (page paire à gauche)"},
        {{false, true, false}, "Affichage : Défilement continu, deux pages côte à côte (page impaire à gauche)"},
    };
    open("a.pdf", 4);
    s().view.current_page = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        s().view.scroll_request.reset();
        s().set_page_layout(c.layout);
        EXPECT_EQ(s().display.page_layout, c.layout);
        EXPECT_EQ(s().texts.status, c.status);
        // A new layout moves pages about, so the current page, index 2, is asked for again to keep
        // it in view.
        EXPECT_EQ(s().view.scroll_request, 2u);
    }
}

TEST_F(ViewCommands, FullScreenSavesAndRestoresTheView) {
    // Values that full screen replaces, so that each one restored later can be told from one that
    // was never touched.
    s().display.page_layout = {false, true, false};
    s().view.fit_mode = FitMode::Width;
    s().set_tool(Tool::Note);
    s().display.laser = true;
    s().work.key_nudge = app::KeyNudge{};
    // Set before the frame is made, so a clock reading of 42 can only come from the input's time.
    input_.time = 42.0;

    app::Frame f = frame();
    s().set_fullscreen(f, true);
    EXPECT_TRUE(s().display.fullscreen);
    // Full screen turns page_by_page on but keeps the two pages side by side.
    EXPECT_EQ(s().display.page_layout, (PageLayout{true, true, false}));
    EXPECT_EQ(s().view.fit_mode, FitMode::Page);
    EXPECT_EQ(s().tools.tool, Tool::Hand);
    EXPECT_FALSE(s().display.laser);
    EXPECT_FALSE(s().work.key_nudge);
    EXPECT_EQ(s().display.fullscreen_clock.since, 42.0);
    EXPECT_EQ(s().texts.status, "Plein écran : survolez le bas de l'écran pour les outils, Échap pour quitter.");
    EXPECT_EQ(requests_.fullscreen, true);
    EXPECT_EQ(requests_.repaint_after, 3.2);

    // Cleared so that the request checked below belongs to the second call and not to entering.
    requests_ = {};
    s().set_fullscreen(f, false);
    EXPECT_FALSE(s().display.fullscreen);
    EXPECT_EQ(s().display.page_layout, (PageLayout{false, true, false}));
    EXPECT_EQ(s().view.fit_mode, FitMode::Width);
    EXPECT_EQ(s().tools.tool, Tool::Note);
    // The saved view is used up on leaving, so it can't be put back a second time over later
    // changes.
    EXPECT_FALSE(s().display.fullscreen_saved);
    EXPECT_EQ(requests_.fullscreen, false);

    // Leaving again does nothing.
    requests_ = {};
    s().set_status("après");
    s().set_fullscreen(f, false);
    // This asks whether any request was made, as the field is optional. Above, after really
    // leaving, it holds a request whose value is false.
    EXPECT_FALSE(requests_.fullscreen);
    EXPECT_EQ(s().texts.status, "après");
}

TEST_F(ViewCommands, FullScreenCommandToggles) {
    app::Frame f = frame();
    s().run_command(f, "fullscreen");
    EXPECT_TRUE(s().display.fullscreen);
    s().run_command(f, "fullscreen");
    EXPECT_FALSE(s().display.fullscreen);
}

class SearchSteps : public test::StateTest {
protected:
    // Puts one hit on each of five pages by hand, with no search run, so hit i is on page i. The
    // base SetUp goes first because it prepares the state, and the document is opened before the
    // hits because they belong to the view in use.
    void SetUp() override {
        StateTest::SetUp();
        open("a.pdf", 5);
        for (std::uint64_t page = 0; page < 5; ++page) {
            s().view.search_results.push_back({"mot", page, {10, 10, 20, 20}});
        }
    }
};

TEST_F(SearchSteps, BackwardsFromTheFirstHitWrapsToTheLast) {
    s().show_search_result(0);
    app::Frame f = frame();
    s().run_command(f, "search_prev");
    // One step back from index 0 gives 4, the last of five. Indexes count from 0 and the status
    // from 1, hence "5/5".
    EXPECT_EQ(s().view.shown_search_result, 4u);
    EXPECT_EQ(s().texts.status, "Résultat 5/5.");
    EXPECT_EQ(s().view.current_page, 4u);
    EXPECT_EQ(s().search.reveal_result, 4u);
    s().run_command(f, "search_next");
    EXPECT_EQ(s().view.shown_search_result, 0u);
    EXPECT_EQ(s().texts.status, "Résultat 1/5.");
}

TEST_F(SearchSteps, WithoutACurrentHitTheFirstStepTakesAnEnd) {
    // With no current hit there is nothing to step from: backwards takes the last hit and forwards
    // the first.
    s().step_search_result(-1);
    EXPECT_EQ(s().view.shown_search_result, 4u);
    s().view.shown_search_result.reset();
    s().step_search_result(+1);
    EXPECT_EQ(s().view.shown_search_result, 0u);
    EXPECT_EQ(s().texts.status, "Résultat 1/5.");
}

TEST_F(SearchSteps, ShowingAHitFollowsTheLayout) {
    // Continuous: the page view scrolls to the hit itself.
    s().show_search_result(3);
    EXPECT_EQ(s().view.current_page, 3u);
    EXPECT_FALSE(s().view.scroll_request);
    EXPECT_EQ(s().view.repaint_frames, 12);
    // Page by page: the hit's page is moved to.
    s().display.page_layout.page_by_page = true;
    s().show_search_result(1);
    EXPECT_EQ(s().view.current_page, 1u);
    EXPECT_EQ(s().view.scroll_request, 1u);
    // Past the end: nothing.
    s().show_search_result(5);
    EXPECT_EQ(s().view.shown_search_result, 1u);
}

class Search : public test::StateTest {
protected:
    // "bonjour" stands once on the first page, not at all on the second and twice on the third,
    // where only "Au revoir, bonjour" has it in lower case. "encore" is on the third page alone.
    void SetUp() override {
        StateTest::SetUp();
        test::PdfBuilder builder;
        builder.page(300, 300).text("Bonjour le monde", 20, 200);
        builder.page(300, 300).text("Rien ici", 20, 200);
        builder.page(300, 300).text("Bonjour encore", 20, 200).text("Au revoir, bonjour", 20, 100);
        s().open_path(builder.write(dir_ / "texte.pdf"));
    }
    // Searches the field's text through to the last page.
    void search() {
        s().run_search();
        // The hour is only an upper limit; the call comes back once the search is over.
        s().continue_search(std::chrono::hours(1));
    }
};

TEST_F(Search, HitsReplaceTheTabsAndTheFirstIsShown) {
    // The blanks around the word are not part of the search and case is ignored at first, which
    // gives three hits: one on page 0 and two on page 2.
    s().search.text = "  bonjour ";
    search();
    EXPECT_TRUE(s().search.section_shown);
    ASSERT_EQ(s().view.search_results.size(), 3u);
    EXPECT_EQ(s().view.search_results[2].page, 2u);
    EXPECT_EQ(s().texts.status, "3 résultat(s).");
    EXPECT_EQ(s().view.shown_search_result, 0u);
    // The query is remembered as typed, blanks included, and not in its trimmed form.
    EXPECT_EQ(s().search.last_query, "  bonjour ");

    s().search.match_case = true;
    s().step_search_result(+1);  // hits exist: the option change does not search again
    EXPECT_EQ(s().texts.status, "Résultat 2/3.");
    search();
    EXPECT_EQ(s().texts.status, "1 résultat(s).");  // only the lower-case one
}

TEST_F(Search, NothingFoundTwice) {
    s().search.text = "absent";
    // The second round repeats the same query with an empty list, and must report again instead of
    // leaving "avant" in the status.
    for (int i = 0; i < 2; ++i) {
        s().set_status("avant");
        search();
        EXPECT_EQ(s().texts.status, "Aucun résultat.");
        EXPECT_FALSE(s().view.shown_search_result);
        EXPECT_TRUE(s().view.search_results.empty());
    }
}

// A search that finds nothing, or has nothing to find, empties the list: the hits of the word
// before must not stand under the word just searched.
TEST_F(Search, ASearchThatFindsNothingEmptiesTheList) {
    for (const char* text : {"absent", "   ", ""}) {
        SCOPED_TRACE(text);
        s().search.text = "bonjour";
        search();
        // Moves to the second hit, so that there is both a list and a current hit for the next
        // search to clear.
        s().step_search_result(+1);
        ASSERT_EQ(s().view.shown_search_result, 1u);
        s().search.text = text;
        s().set_status("avant");
        search();
        EXPECT_EQ(s().texts.status, "Aucun résultat.");
        EXPECT_TRUE(s().view.search_results.empty());
        EXPECT_FALSE(s().view.shown_search_result);
        EXPECT_FALSE(s().search.reveal_result);
        EXPECT_EQ(s().search.last_query, text);
    }
    // An ordinary search afterwards shows that the empty ones left nothing behind that blocks it.
    s().search.text = "encore";
    search();
    EXPECT_EQ(s().texts.status, "1 résultat(s).");
    ASSERT_EQ(s().view.search_results.size(), 1u);
    EXPECT_EQ(s().view.shown_search_result, 0u);
    EXPECT_EQ(s().search.last_query, "encore");
}

// 21 pages of 100 hits: the list stops at 2000 and the status says it holds the first ones.
TEST_F(Search, ACappedListSaysItHoldsTheFirstHits) {
    test::PdfBuilder builder;
    for (int page = 0; page < 21; ++page) {
        builder.page(595, 842);
        // Ten words on each of ten lines, from y = 800 down to 620, which all fit on a page 842
        // high.
        for (int line = 0; line < 10; ++line) builder.text("mot mot mot mot mot mot mot mot mot mot", 40, 800 - 20 * line);
    }
    s().open_path(builder.write(dir_ / "mots.pdf"));
    s().search.text = "mot";
    search();
    // The pages hold 21 * 100 = 2100 hits, so the last 100 are left out.
    EXPECT_EQ(s().view.search_results.size(), pdf::kMaxSearchHits);
    EXPECT_EQ(s().texts.status, "2000 premiers résultats.");
}

TEST_F(Search, StepWithoutHitsSearchesOnlyWithAText) {
    app::Frame f = frame();
    s().search.text = "   ";
    s().run_command(f, "search_next");
    // The status is still the one from opening the file: a text of blanks starts no search and
    // does not show the search section.
    EXPECT_EQ(s().texts.status, "Ouvert : " + (dir_ / "texte.pdf").string());
    EXPECT_FALSE(s().search.section_shown);
    s().search.text = "encore";
    s().run_command(f, "search_next");
    // With a text and no hits, the step has only started a search, which must be carried to its
    // end before its hits can be checked.
    s().continue_search(std::chrono::hours(1));
    EXPECT_EQ(s().texts.status, "1 résultat(s).");
    EXPECT_EQ(s().view.current_page, 2u);
}

TEST_F(Search, HitsArriveAsTheyAreFoundAndAChangeStopsIt) {
    s().search.text = "bonjour";
    s().run_search();
    // Frames take what the worker found so far, without waiting: the first hit is shown as soon
    // as it is taken. (Three short pages may all be searched within the start's own short wait
    // for the first hits: the search may already be over here.)
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The deadline makes a search that never delivers fail the test instead of hanging it.
    while (s().view.search_results.empty() && std::chrono::steady_clock::now() < give_up) {
        s().continue_search(std::chrono::nanoseconds(0));
    }
    ASSERT_FALSE(s().view.search_results.empty());
    EXPECT_EQ(s().view.shown_search_result, 0u);
    EXPECT_EQ(s().view.search_results[0].page, 0u);
    s().continue_search(std::chrono::hours(1));
    EXPECT_EQ(s().view.search_results.size(), 3u);

    // A search started, then the document changed: nothing the old state gave is taken after it.
    s().run_search();
    const std::size_t taken = s().view.search_results.size();  // what the start took at once
    modify();
    s().continue_search(std::chrono::hours(1));
    // The change drops the running search, so even an hour's wait adds no hit. Hits already taken
    // stay in the list.
    EXPECT_FALSE(s().work.search_progress);
    EXPECT_EQ(s().view.search_results.size(), taken);
}

TEST_F(Search, ASecondSearchOfTheSameStateFindsWhatTheFirstFound) {
    s().search.text = "bonjour";
    search();
    // A copy, because the second search replaces the list it is compared with.
    const std::vector<pdf::SearchHit> first = s().view.search_results;
    ASSERT_TRUE(s().work.kept_search_text);
    EXPECT_GT(s().work.kept_search_text->pages->memory(), 0u);  // the pages' text is kept
    search();  // now from the kept text
    ASSERT_EQ(s().view.search_results.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(s().view.search_results[i].text, first[i].text);
        EXPECT_EQ(s().view.search_results[i].page, first[i].page);
        EXPECT_EQ(s().view.search_results[i].rect, first[i].rect);
    }
    // A change makes the next search read the pages again.
    modify();
    search();
    // The kept text carries the generation of the document it was read from. After the change it
    // must match the new one, or the search would answer from old pages.
    EXPECT_EQ(s().work.kept_search_text->generation, s().doc.generation());
}

TEST_F(Search, SwitchingTabsStopsIt) {
    s().search.text = "bonjour";
    s().run_search();
    // Opening a file moves to its tab. The search and the kept text both belong to the document
    // left behind, so both must go.
    open("autre.pdf");
    EXPECT_FALSE(s().work.search_progress);
    EXPECT_FALSE(s().work.kept_search_text);
}

}  // namespace
