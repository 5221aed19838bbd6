/*
 * Checks the progress display of a text recognition job and the formatting of byte sizes. The
 * text, fraction and size functions are compared with expected values directly. The window is
 * drawn in a headless interface, where a test runs frames, looks up the texts drawn in the last
 * one and clicks at their position. Each frame must therefore be drawn before its texts can be
 * searched.
 */
#include "controls/progress_window.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <string>

#include "controls/byte_size.h"
#include "support/headless_gui.h"

namespace {

TEST(OcrProgressText, NamesThePageBeingReadElseTheNextElseTheCountDone) {
    // The stored pages count from 0 and the text from 1: page 3 being read shows as 4, and a next
    // page of 6 shows as 7. With neither, the count done is shown as it is, without adding 1.
    struct Case {
        app::OcrProgress job;
        std::uint64_t done, total;
        std::string want;
    };
    const Case cases[] = {
        {{3, 4, 812}, 3, 10, "Page 4 — 3/10 traitée(s), 812 mot(s)"},
        {{std::nullopt, 6, 90}, 5, 10, "Page 7 — 5/10 traitée(s), 90 mot(s)"},
        {{std::nullopt, std::nullopt, 0}, 2, 2, "Page 2 — 2/2 traitée(s), 0 mot(s)"},
        {{std::nullopt, std::nullopt, 0}, 0, 0, "Page 0 — 0/0 traitée(s), 0 mot(s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(app::ocr_progress_text(c.job, c.done, c.total), c.want);
    }
}

// A total of 0 must not lead to a division by zero: nothing done gives 0, and anything done gives
// 1 through the cap. The cap also covers a count that runs past its total, as in 12 of 10.
TEST(OcrProgressFraction, IsDoneOverTotalCappedAtOne) {
    EXPECT_FLOAT_EQ(app::ocr_progress_fraction(3, 10), 0.3f);
    EXPECT_FLOAT_EQ(app::ocr_progress_fraction(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(app::ocr_progress_fraction(4, 0), 1.0f);
    EXPECT_FLOAT_EQ(app::ocr_progress_fraction(12, 10), 1.0f);
}

TEST(OcrProgressWindow, CentredWithItsTextAndCancelOnlyWhenClicked) {
    test::HeadlessGui gui(1200, 800);
    const app::OcrProgress job{3, 4, 812};
    int cancels = 0;
    // Counts the frames that report a cancel, so the 1 expected after the click also shows that a
    // click is reported in one frame and not repeated.
    const auto draw = [&] {
        if (app::ocr_progress_window(job, 3, 10)) ++cancels;
    };
    gui.frame(draw);
    gui.frame(draw);  // auto-sized windows take their size from the frame after their first
    ImGuiWindow* window = ImGui::FindWindowByName("Reconnaissance de texte en cours");
    ASSERT_NE(window, nullptr);
    // The middle of the 1200 by 800 display, with one point of tolerance for rounding.
    EXPECT_NEAR(window->Pos.x + window->Size.x / 2, 600, 1);
    EXPECT_NEAR(window->Pos.y + window->Size.y / 2, 400, 1);
    EXPECT_FALSE(test::drawn_texts("Page 4 — 3/10 traitée(s), 812 mot(s)").empty());
    EXPECT_EQ(cancels, 0);

    const auto cancel = test::drawn_texts("Annuler");
    ASSERT_FALSE(cancel.empty());
    gui.click(cancel.front().centre().x, cancel.front().centre().y, draw);
    EXPECT_EQ(cancels, 1);
}

TEST(FormatByteSize, WholeBytesThenOneDecimalWithAComma) {
    struct Case {
        std::uint64_t bytes;
        std::string want;
    };
    // The unit is chosen before rounding: 1048575 is below 1048576 and stays in Ko, although
    // 1023,999 rounds to 1024,0. Go is the largest unit, so bigger values keep growing in it, up
    // to 2^64 / 2^30 = 17179869184.
    const Case cases[] = {
        {0, "0 o"},
        {1023, "1023 o"},
        {1024, "1,0 Ko"},
        {1536, "1,5 Ko"},
        {1048575, "1024,0 Ko"},  // rounding may show 1024,0 below the next unit
        {1048576, "1,0 Mo"},
        {1572864, "1,5 Mo"},
        {1073741824, "1,0 Go"},
        {1099511627776, "1024,0 Go"},
        {UINT64_MAX, "17179869184,0 Go"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(app::format_byte_size(c.bytes), c.want);
    }
}

}  // namespace
