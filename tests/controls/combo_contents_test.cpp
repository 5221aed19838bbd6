/*
 * Checks the choices offered by the app's drop-down lists and the stepping of its number fields.
 * The list tests build the entries directly and compare their labels in order, with a few stored
 * values beside them. Stepping is checked twice: as plain arithmetic with clamping, then through a
 * real field drawn in headless frames. There the key presses travel in a FrameInput that the field
 * may take them from, so the tests look at both the number and the presses left over.
 */
#include "controls/combo_contents.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <imgui.h>

#include "platform/input.h"
#include "support/headless_gui.h"
#include "support/key_input.h"

namespace {

using platform::Key;

template <typename T>
std::vector<std::string> labels(const std::vector<app::ComboEntry<T>>& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) out.push_back(entry.label);
    return out;
}

TEST(ComboContents, EntriesInOrder) {
    using Labels = std::vector<std::string>;
    EXPECT_EQ(labels(app::duplex_entries()), (Labels{"Désactivé", "Bord long", "Bord court"}));
    EXPECT_EQ(labels(app::stamp_text_entries()), (Labels{"APPROUVÉ", "REFUSÉ", "BROUILLON", "CONFIDENTIEL", "PAYÉ",
                                                         "RÉVISÉ", "ANNULÉ", "PRIORITAIRE"}));
    EXPECT_EQ(labels(app::field_kind_entries()),
              (Labels{"Zone de texte", "Case à cocher", "Liste déroulante", "Liste à sélection"}));
    EXPECT_EQ(labels(app::open_fit_entries()), (Labels{"Pleine largeur", "Page entière", "100 %"}));
    EXPECT_EQ(labels(app::paper_entries()), (Labels{"A4", "A3", "A5", "Lettre"}));
    EXPECT_EQ(labels(app::orientation_entries()), (Labels{"Orientation auto", "Portrait", "Paysage"}));
    // Labels alone would not notice a value attached to the wrong line, so one entry of this list
    // and one of the next are checked by position: index 3 is "Lettre".
    EXPECT_EQ(app::paper_entries()[3].value, printing::PaperSize::Letter);
    EXPECT_EQ(app::open_fit_entries()[2].value, app::OpenFit::Actual);
}

TEST(ComboContents, OcrLanguagesLeaveOutOsd) {
    EXPECT_EQ(labels(app::ocr_language_entries({"eng", "osd", "fra"})), (std::vector<std::string>{"eng", "fra"}));
    EXPECT_TRUE(app::ocr_language_entries({"osd"}).empty());
}

TEST(ComboContents, DefaultPrinterIsMarkedButStoredByName) {
    const auto entries = app::printer_entries({{"Atelier", false}, {"Bureau", true}});
    // Stops the test here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].label, "Bureau (par défaut)");
    // The mark belongs to the label only; the value stays the bare printer name.
    EXPECT_EQ(entries[1].value, "Bureau");
    EXPECT_EQ(entries[0].label, "Atelier");
}

TEST(ComboContents, StepsStayInRange) {
    struct Case {
        double value, delta, min, max, want;
    };
    // Results past an end are clamped: 34.5 + 2 = 36.5 gives 35, and 0.4 - 1 gives 0. The last
    // case uses the full 64-bit count range, where 0 - 1 must stay 0 and not wrap round to a huge
    // number.
    const Case cases[] = {
        {34.5, 2, 0, 35, 35},   {0.4, -1, 0, 35, 0},    {800, 1, 25, 800, 800}, {25, -1, 25, 800, 25},
        {1, 2, 1, 99, 3},       {3, -3, 1, 99, 1},      {0, -1, 0, double(std::numeric_limits<std::uint64_t>::max()), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " + " << c.delta);
        EXPECT_DOUBLE_EQ(app::stepped_value(c.value, c.delta, c.min, c.max), c.want);
    }
}

// The field in a window of its own, frame by frame.
class NumberFields : public testing::Test {
protected:
    template <typename Draw>
    void frame(platform::FrameInput& input, Draw&& draw, bool focus = false) {
        // The focus request applies to the next widget submitted, so it has to come directly
        // before the draw call.
        gui_.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(400, 200));
            ImGui::Begin("fields");
            if (focus) ImGui::SetKeyboardFocusHere();
            draw(input);
            ImGui::End();
        });
    }
    test::HeadlessGui gui_{800, 600};
};

TEST_F(NumberFields, ArrowsStepOnlyTheFocusedField) {
    std::uint64_t copies = 1;
    const auto draw = [&copies](platform::FrameInput& in) { app::number_field_count(in, "##copies", copies, 1, 99); };
    // Without focus the presses stay for others.
    platform::FrameInput ups = test::frame_with({test::press(Key::Up), test::press(Key::Up)});
    frame(ups, draw);
    EXPECT_EQ(copies, 1u);
    EXPECT_TRUE(test::holds_press(ups, Key::Up, test::kNone));
    // Focused: two Up presses, then three Down presses.
    platform::FrameInput none;
    // Focus is requested in a frame without keys, so the presses below arrive only once the field
    // has it.
    frame(none, draw, true);
    platform::FrameInput two = test::frame_with({test::press(Key::Up), test::press(Key::Up)});
    frame(two, draw);
    // 1 + 2 presses = 3, so two presses within one frame both count.
    EXPECT_EQ(copies, 3u);
    // The focused field removes the presses it used, so nothing handled later in the frame reacts
    // to them too.
    EXPECT_FALSE(test::holds_press(two, Key::Up, test::kNone));
    platform::FrameInput three = test::frame_with({test::press(Key::Down), test::press(Key::Down), test::press(Key::Down)});
    frame(three, draw);
    // 3 - 3 = 0, held at the minimum of 1.
    EXPECT_EQ(copies, 1u);
}

}  // namespace
