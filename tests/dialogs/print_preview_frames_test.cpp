// The print dialog in whole frames while the user types in its page field: the preview's face
// count and the figures must describe the same settings in every frame, not the ones of the
// frame before.
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "controls/chrome_frames.h"

namespace {

using app::Dialog;

class PrintPreviewFrames : public test::ChromeFrames {
protected:
    const Dialog::Print& print() {
        const Dialog::Print* shown = s().dialog ? s().dialog->get<Dialog::Print>() : nullptr;
        EXPECT_NE(shown, nullptr);
        static const Dialog::Print none;
        return shown ? *shown : none;
    }
};

TEST_F(PrintPreviewFrames, FaceCountFollowsEachCharacterTyped) {
    open("cinq.pdf", 5);
    s().printers = std::vector<printing::PrinterInfo>{};
    s().dialog = Dialog(Dialog::Print{printing::PrintSettings{}, 0, std::nullopt});
    frames(2);
    ASSERT_TRUE(shows("Face 1 / 5"));
    click_text("ex. 1-3, 7, 10-");

    struct Step {
        char typed;
        std::size_t sheets;  // one page a sheet, one face a sheet
    };
    const Step steps[] = {{'2', 1}, {'-', 4}, {'4', 3}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(1, step.typed));
        frame({platform::TextEvent{static_cast<char32_t>(step.typed)}});
        ASSERT_TRUE(print().preview);
        EXPECT_EQ(print().preview->faces, step.sheets);
        EXPECT_TRUE(shows(fmt::format("Feuilles utilisées : {}", step.sheets)));
        EXPECT_TRUE(shows(fmt::format("Face 1 / {}", step.sheets)));
    }
    EXPECT_EQ(print().settings.pages, "2-4");
    EXPECT_EQ(print().settings.scope, printing::PrintScope::Custom);
}

}  // namespace
