// The page picker's rules, with a scripted window in place of the drawn one.
#include <gtest/gtest.h>

#include "dialogs/page_picker.h"
#include "organise/page_ranges.h"

namespace {

using app::PageClick;
using app::PickerOutcome;
using app::PickerReport;

// Over a document of ten pages.
class PagePicker : public testing::Test {
protected:
    // One picker frame in which the window reports `report`; remembers what the window was shown.
    PickerOutcome frame_with(PickerReport report) {
        // The lambda stands in for the window and runs while the picker does. It copies the view
        // before it returns `report`, so the `shown_` members tell what was on display before that
        // frame's click or confirmation took effect.
        return app::run_page_picker(10, "Extraire des pages", "Extraire…", picker_, pdf::parse_page_ranges,
                                    [&](const app::PickerView& view, app::PagePickerState&) {
                                        shown_title_ = std::string(view.title);
                                        shown_count_ = view.page_count;
                                        shown_reading_ = view.reading;
                                        return report;
                                    });
    }
    // An empty report: the frame only reads `range_text` again.
    PickerOutcome idle() { return frame_with({}); }
    // `page` counts from zero while the range text counts from one, so click(2) writes "3".
    PickerOutcome click(std::size_t page, bool shift = false) {
        PickerReport report;
        report.click = PageClick{page, shift};
        return frame_with(report);
    }

    app::PagePickerState picker_;
    std::string shown_title_;
    std::size_t shown_count_ = 0;
    pdf::Result<std::vector<std::size_t>> shown_reading_ = std::vector<std::size_t>{};
};

using Pages = std::vector<std::size_t>;

TEST_F(PagePicker, TypedTextBecomesTheSelection) {
    struct Case {
        std::string text;
        Pages selection;
    };
    // Selections come out zero-based, sorted and without duplicates: "5, 3, 3-4" names page 3
    // twice and yields {2, 3, 4}.
    const Case cases[] = {
        {"5, 3, 3-4", {2, 3, 4}},
        {"2-4, 3", {1, 2, 3}},
        {"7;1", {0, 6}},
        {"   ", {}},  // blank reads as no page, not as every page
        {"", {}},
        {"15", {}},   // beyond the document: no page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A page that no case names is chosen first, so an empty result proves that the frame
        // replaced the selection.
        picker_.selection = {9};
        picker_.range_text = c.text;
        EXPECT_EQ(idle().kind, PickerOutcome::Kind::StillOpen);
        EXPECT_EQ(picker_.selection, c.selection);
        // Blank and out-of-range texts still count as readable: the reading is an empty list, not
        // an error.
        ASSERT_TRUE(shown_reading_);
        EXPECT_EQ(*shown_reading_, c.selection);
        EXPECT_EQ(picker_.range_text, c.text);  // the typed text is never rewritten
    }
    EXPECT_EQ(shown_title_, "Extraire des pages");
    EXPECT_EQ(shown_count_, 10u);
}

TEST_F(PagePicker, UnreadableTextKeepsTheLastSelection) {
    picker_.range_text = "2-3";
    idle();
    // One bad item rejects the whole text, even though "2-3" alone is valid, and the error quotes
    // only that item.
    picker_.range_text = "2-3, x";
    idle();
    EXPECT_EQ(picker_.selection, (Pages{1, 2}));
    ASSERT_FALSE(shown_reading_);
    EXPECT_EQ(shown_reading_.error().message(), "Plage de pages invalide : « x »");
}

TEST_F(PagePicker, ClicksToggleAndShiftExtendsFromTheAnchor) {
    click(2);
    EXPECT_EQ(picker_.selection, (Pages{2}));
    EXPECT_EQ(picker_.anchor, 2u);
    EXPECT_EQ(picker_.range_text, "3");

    // From anchor 2, a shift click on 5 adds everything between, both ends included.
    click(5, true);
    EXPECT_EQ(picker_.selection, (Pages{2, 3, 4, 5}));
    EXPECT_EQ(picker_.range_text, "3-6");

    // A plain click on a chosen page removes it, yet that page still becomes the anchor.
    click(3);
    EXPECT_EQ(picker_.range_text, "3, 5-6");
    EXPECT_EQ(picker_.anchor, 3u);

    // The text written by a click reads back as exactly the clicked selection.
    idle();
    EXPECT_EQ(picker_.selection, (Pages{2, 4, 5}));
}

TEST_F(PagePicker, ShiftClickBackwardsAddsToWhatIsChosen) {
    picker_.range_text = "10";
    idle();
    click(6);  // anchor on page 7
    // The range runs from the anchor down to the click, indices 1 to 6, and page 10 stays chosen.
    click(1, true);
    EXPECT_EQ(picker_.range_text, "2-7, 10");
}

TEST_F(PagePicker, ShiftClickWithoutAnAnchorToggles) {
    picker_.range_text = "4";
    idle();
    // Typing sets no anchor, so this shift click acts as a plain one: page 4 is removed and
    // becomes the anchor.
    click(3, true);
    EXPECT_TRUE(picker_.selection.empty());
    EXPECT_EQ(picker_.range_text, "");
    EXPECT_EQ(picker_.anchor, 3u);
}

TEST_F(PagePicker, ConfirmNeedsAReadableNonEmptyText) {
    PickerReport confirm;
    confirm.confirm = true;
    struct Case {
        std::string text;
        PickerOutcome::Kind kind;
    };
    const Case cases[] = {
        {"", PickerOutcome::Kind::StillOpen},
        {"x", PickerOutcome::Kind::StillOpen},
        {"0", PickerOutcome::Kind::StillOpen},
        {"4, 2", PickerOutcome::Kind::Confirmed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        picker_.range_text = c.text;
        // Text and confirmation arrive in the same frame, so the outcome has to come from the text
        // as it reads now, not from the selection left by the previous case.
        const PickerOutcome outcome = frame_with(confirm);
        EXPECT_EQ(outcome.kind, c.kind);
        if (c.kind == PickerOutcome::Kind::Confirmed) EXPECT_EQ(outcome.pages, (Pages{1, 3}));
    }
}

TEST_F(PagePicker, CancelCloses) {
    picker_.range_text = "1";
    PickerReport cancel;
    cancel.cancel = true;
    EXPECT_EQ(frame_with(cancel).kind, PickerOutcome::Kind::Closed);
}

}  // namespace
