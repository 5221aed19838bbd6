/*
 * Checks the page context menu without drawing it: context_facts() reads the application state for
 * the clicked page, and context_rows() turns those facts and a command filter into rows. The tests
 * put selections straight into the state, then compare the groups of the resulting rows. Most
 * selections carry a page, and some also a document generation; both must match for their groups
 * to show. Other tests hold the entry table to its order, its unique labels and the commands the
 * runner knows.
 */
#include "controls/page_context_menu.h"
#include "app/page_context_facts.h"

#include <gtest/gtest.h>

#include <set>

#include "support/app_state_fixture.h"

// The page context menu's model: which groups show for what is selected and where, and the rows
// the menu draws.

namespace {

using app::ContextGroup;
using G = ContextGroup;

// Lets every command through, so that the rows depend on the selection alone and not on which
// commands the runner knows.
bool every_command(app::CommandId) { return true; }

// The groups of the rows, in order, each once.
std::vector<G> groups_of(const std::vector<app::ContextRow>& rows) {
    std::vector<G> out;
    for (const app::ContextRow& row : rows) {
        // Only neighbours are merged: View, View, Page gives View, Page, but View, Page, View
        // would give three. A group split in two therefore fails the comparison.
        if (out.empty() || out.back() != row.entry->group) out.push_back(row.entry->group);
    }
    return out;
}

class PageContextMenu : public test::StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        test::PdfBuilder builder;
        // Three pages, counted from 0 in the tests; the annotation goes on page 1, the middle one,
        // where most cases click.
        builder.page(300, 300).page(300, 300).annotation("<< /Subtype /Square /Rect [10 10 50 50] >>").page(300, 300);
        s().open_path(builder.write(dir_ / "trois.pdf"));
        // A dialog after opening would mean the document did not load normally, and the tests
        // would then run on the wrong state.
        ASSERT_FALSE(s().dialog);
    }
    std::vector<G> groups(std::uint64_t page) {
        return groups_of(app::context_rows(app::context_facts(page, s()), every_command));
    }
    std::uint64_t generation() { return s().doc.generation(); }
};

// The sizes add up to 25, and at runs on across the groups: group 3 starts at 2 + 2 + 2 = 6 and
// takes entries 6 to 8. The group's enum value must equal its position here.
TEST(PageContextEntries, HoldTheTwentyFiveEntriesInGroupOrder) {
    ASSERT_EQ(app::kPageContextEntries.size(), 25u);
    const std::size_t per_group[] = {2, 2, 2, 3, 2, 4, 2, 3, 5};
    std::size_t at = 0;
    for (std::size_t group = 0; group < std::size(per_group); ++group) {
        for (std::size_t n = 0; n < per_group[group]; ++n, ++at) {
            EXPECT_EQ(static_cast<std::size_t>(app::kPageContextEntries[at].group), group) << at;
        }
    }
    std::set<std::string_view> labels;
    for (const app::ContextEntry& entry : app::kPageContextEntries) labels.insert(entry.label);
    EXPECT_EQ(labels.size(), 25u);  // labels are the entries' identities in the menu
}

// The 8 rows are 3 of View and 5 of Page. The one separator follows the third row, between the
// groups; the last row has none after it.
TEST_F(PageContextMenu, NothingSelectedGivesTheViewAndPageGroupsOnly) {
    const auto rows = app::context_rows(app::context_facts(1, s()), every_command);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(groups_of(rows), (std::vector<G>{G::View, G::Page}));
    std::vector<bool> separators;
    for (const auto& row : rows) separators.push_back(row.separator_after);
    EXPECT_EQ(separators, (std::vector<bool>{false, false, true, false, false, false, false, false}));
}

TEST_F(PageContextMenu, GroupsFollowWhatIsSelectedAndWhere) {
    const struct Case {
        const char* name;
        // Receives the current generation so that a case can make its selection up to date, or
        // outdated by passing g - 1.
        std::function<void(app::AppState&, std::uint64_t generation)> select;
        std::uint64_t clicked;
        std::vector<G> want;
    } cases[] = {
        {"text selected on this page",
         [](app::AppState& s, std::uint64_t) { s.view.text_selection = pdf::TextSelection{.page = 1, .text = "x"}; },
         1, {G::TextSelection, G::View, G::Page}},
        {"text selected on another page",
         [](app::AppState& s, std::uint64_t) { s.view.text_selection = pdf::TextSelection{.page = 0, .text = "x"}; },
         1, {G::View, G::Page}},
        {"annotation of this page",
         [](app::AppState& s, std::uint64_t) { s.view.selected_annotation = app::AnnotationRef{1, 0}; },
         1, {G::Elements, G::Annotation, G::View, G::Page}},
        {"annotation of another page",
         [](app::AppState& s, std::uint64_t) { s.view.selected_annotation = app::AnnotationRef{0, 0}; },
         1, {G::View, G::Page}},
        {"image of this page, current",
         [](app::AppState& s, std::uint64_t g) { s.work.selected_image = app::SelectedImage{{}, 1, 3, g}; },
         1, {G::Elements, G::Image, G::Order, G::View, G::Page}},
        {"image of this page, document changed since",
         [](app::AppState& s, std::uint64_t g) { s.work.selected_image = app::SelectedImage{{}, 1, 3, g - 1}; },
         1, {G::View, G::Page}},
        {"text block of this page",
         [](app::AppState& s, std::uint64_t g) {
             // Page and generation are both set to current values, so the block counts as selected
             // on the clicked page.
             pdf::TextBlock block;
             block.page = 1;
             block.generation = g;
             block.object_indices = {0};
             s.work.selected_text_block = block;
         },
         // The page has no object 0 to copy: the block's menu stays, copying has nothing to take.
         1, {G::TextBlock, G::Order, G::View, G::Page}},
        {"one graphic object",
         [](app::AppState& s, std::uint64_t g) {
             s.work.object_selection = app::ObjectSelection{{pdf::ElementRef{}}, {pdf::Rect{}}, 1, {}, g};
         },
         1, {G::Elements, G::Order, G::View, G::Page}},
        {"objects selected on another page",
         [](app::AppState& s, std::uint64_t g) {
             s.work.object_selection = app::ObjectSelection{{pdf::ElementRef{}}, {pdf::Rect{}}, 2, {}, g};
         },
         1, {G::View, G::Page}},
        {"element clipboard filled",
         [](app::AppState& s, std::uint64_t) { s.clipboards.element_clipboard = pdf::ElementClipboard{}; },
         1, {G::Clipboard, G::View, G::Page}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one state, so what the last one selected is cleared first. Text
        // selection and element clipboard are reset separately from the element selection.
        s().clear_element_selection();
        s().view.text_selection.reset();
        s().clipboards.element_clipboard.reset();
        c.select(s(), generation());
        EXPECT_EQ(groups(c.clicked), c.want);
    }
}

TEST_F(PageContextMenu, OffersOnlyTheCommandsTheRunnerKnows) {
    s().view.selected_annotation = app::AnnotationRef{0, 0};
    // Here the runner's own check is the filter, so a row whose command it does not know must be
    // left out.
    for (const app::ContextRow& row : app::context_rows(app::context_facts(0, s()), &app::AppState::knows_context_command)) {
        EXPECT_TRUE(app::AppState::knows_context_command(row.entry->command)) << row.entry->label;
    }
    // Every entry's command is one the runner knows or will know: none is misspelt.
    const std::set<std::string_view> commands = {
        "copy_selection", "copy_page_text", "copy_objects", "cut_objects", "paste_objects", "paste_objects_in_place",
        "copy_image", "extract_image", "delete_selection", "copy_block", "layer_front", "layer_forward",
        "layer_backward", "layer_back", "copy_annotation", "fit_width", "fit_page", "zoom_100", "extract_page",
        "add_bookmark", "rotate_cw", "rotate_ccw"};
    // The list is written out by hand, so a new command in the table has to be added here too.
    for (const app::ContextEntry& entry : app::kPageContextEntries) EXPECT_TRUE(commands.contains(entry.command));
    // Every entry's command is built now: no row of the menu stays hidden for want of one.
    for (const app::ContextEntry& entry : app::kPageContextEntries) {
        EXPECT_TRUE(app::AppState::knows_context_command(entry.command)) << entry.label;
    }
}

}  // namespace
