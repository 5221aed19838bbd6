// The print dialog in whole frames while the user types in its page field: the preview's face
// count and the figures must describe the same settings in every frame, not the ones of the
// frame before.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <fmt/format.h>

#include "controls/chrome_frames.h"
#include "organise/page_operations.h"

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
    s().print.printers = std::vector<printing::PrinterInfo>{};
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

// The preview is rendered again when anything it shows changes, and only then: each setting, the
// document's state and the face shown count, an idle frame keeps the texture it has.
TEST_F(PrintPreviewFrames, PreviewIsDrawnAgainExactlyWhenWhatItShowsChanges) {
    open("cinq.pdf", 5);
    s().print.printers = std::vector<printing::PrinterInfo>{};
    s().dialog = Dialog(Dialog::Print{printing::PrintSettings{}, 0, std::nullopt});
    frames(2);
    const auto texture = [&] {
        EXPECT_TRUE(print().preview && print().preview->image);
        return print().preview && print().preview->image ? print().preview->image->imgui_id() : nullptr;
    };
    const auto edit = [&] { return s().dialog->get<Dialog::Print>(); };

    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"border", [&] { edit()->settings.border = true; }},
        {"margin", [&] { edit()->settings.margin = 20; }},
        {"paper", [&] { edit()->settings.paper = printing::PaperSize::A3; }},
        {"annotations", [&] { edit()->settings.annotations = false; }},
        {"face", [&] { edit()->face = 2; }},
        {"document", [&] { ASSERT_TRUE(organise::rotate_page(s().doc, 0, 90)); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const auto before = texture();
        frame();
        EXPECT_EQ(texture(), before);  // nothing changed: the same texture
        change.make();
        frame();
        EXPECT_NE(texture(), before);
        EXPECT_EQ(print().preview->source.settings, print().settings);
    }
}

}  // namespace
