// The sections of a selection in the properties panel, drawn alone: they edit only the drafts they
// are handed and report what the user did, leaving the rest to the caller.
#include "controls/selection_properties.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <string>

#include "support/headless_gui.h"
#include "support/icon_fakes.h"

namespace {

// Runs one section of the panel at a time and keeps its last report. A click spans several frames
// and the report comes in one of them, so the outcome has to be remembered across the quiet frames
// that follow.
class SelectionProperties : public ::testing::Test {
protected:
    // Draws `section` in a plain window for one frame, keeping the outcome of the last frame in which
    // the user did something.
    void draw(const std::function<app::PropertiesOutcome()>& section) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(500, 600));
        ImGui::Begin("propriétés");
        const app::PropertiesOutcome outcome = section();
        // A frame without a report must not overwrite the one that had it.
        if (reported(outcome)) last_ = outcome;
        ImGui::End();
    }
    // Says whether the user did anything in this frame. An outcome that is not named here is
    // dropped by draw, so a new kind of report must be added to this list. Optionals are tested
    // for presence: a check box asking for false counts as a report.
    static bool reported(const app::PropertiesOutcome& o) {
        return o.rotate_to || o.opacity || o.layer || o.command || o.remove || o.edit_text || o.copy_text || o.checked ||
               o.fill_field || o.annotation.any();
    }
    // Clicks `label` as drawn in the last frame and returns what the section reported.
    app::PropertiesOutcome click(const std::function<app::PropertiesOutcome()>& section, const char* label) {
        // Cleared first, so a click that has no effect returns an empty outcome and not the
        // previous one.
        last_ = {};
        const auto found = test::drawn_texts(label);
        EXPECT_FALSE(found.empty()) << label;
        // ASSERT cannot be used in a method that returns a value, so the missing label is recorded
        // as a failure above and the method leaves before reading an empty list.
        if (found.empty()) return {};
        gui_.click(found.back().centre().x, found.back().centre().y, [&] { draw(section); });
        return last_;
    }

    // As large as the window that draw opens, so the window fills the display.
    test::HeadlessGui gui_{500, 600};
    test::RecordingIcons cache_;
    app::PropertiesOutcome last_;
};

TEST_F(SelectionProperties, AnnotationFormEditsItsDraftsAndReportsWhichChanged) {
    pdf::AnnotationInfo record;
    record.kind = "FreeText";
    std::string contents = "Bonjour";
    pdf::Rgb colour{0, 0, 0};
    app::AnnotationProperties properties{1.0f, 1.0f};
    std::optional<app::TextBoxStyle> text_box = app::TextBoxStyle{12, 0, std::nullopt};
    // The drafts refer to the four locals above: the section writes through them, and the test
    // reads the changes from the locals. They must outlive the section.
    const app::AnnotationDrafts drafts{contents, colour, properties, text_box};
    const auto section = [&] { return app::annotation_section(0, record, drafts, false); };
    // Puts the labels on screen, since click searches the texts of the last frame.
    gui_.frame([&] { draw(section); });

    // The text box starts with alignment 0; the right-hand button sets 2 and reports a text
    // change, with no other kind of change alongside.
    app::PropertiesOutcome outcome = click(section, "Droite");
    EXPECT_TRUE(outcome.annotation.text);
    EXPECT_FALSE(outcome.annotation.fill || outcome.annotation.contents || outcome.remove);
    EXPECT_EQ(text_box->align, 2);

    // The box starts without a fill, and switching the background on gives it white.
    outcome = click(section, "Couleur de fond");
    EXPECT_TRUE(outcome.annotation.fill);
    EXPECT_EQ(text_box->fill, pdf::Rgb(255, 255, 255));

    outcome = click(section, "Supprimer");
    EXPECT_TRUE(outcome.remove);
    // Removing is reported apart from edits, and after all three clicks the contents and the
    // border width still hold their starting values.
    EXPECT_FALSE(outcome.annotation.any());
    EXPECT_EQ(contents, "Bonjour");
    EXPECT_EQ(properties.border_width, 1.0f);
}

TEST_F(SelectionProperties, CheckBoxReportsTheNewStateWithoutSettingIt) {
    pdf::AnnotationInfo record;
    record.kind = "Widget";
    record.form = pdf::FormFieldInfo{"Checkbox", {}, "accord", std::nullopt, true};
    std::string contents;
    pdf::Rgb colour;
    app::AnnotationProperties properties;
    std::optional<app::TextBoxStyle> text_box;
    const app::AnnotationDrafts drafts{contents, colour, properties, text_box};
    const auto section = [&] { return app::annotation_section(0, record, drafts, false); };
    gui_.frame([&] { draw(section); });
    // The record says checked, so the click asks for false. An empty optional is not equal to
    // false, so this also shows that the click was reported.
    EXPECT_EQ(click(section, "Coché").checked, false);
    // Still drawn from the record: a second click asks for the same.
    EXPECT_EQ(click(section, "Coché").checked, false);
}

TEST_F(SelectionProperties, TextBlockButtonsReportTheirActionAndUnbuiltCommandsAreDisabled) {
    pdf::TextBlock block;
    block.page = 2;
    std::string angle_text;
    bool editing = false;
    const app::SelectionRows rows{std::nullopt, angle_text, editing, std::nullopt};
    const app::PropertiesLook look{cache_.icons, false, 1.0f, app::panel_palette(false)};
    bool copy_known = true;
    const auto section = [&] {
        // The unary plus turns each lambda into a plain function pointer, which gives both
        // branches of the choice the same type. The flag is read again at each drawing, so
        // changing it later affects the next frame.
        return app::text_block_section(
            block, rows, copy_known ? +[](app::CommandId) { return true; } : +[](app::CommandId) { return false; }, look);
    };
    gui_.frame([&] { draw(section); });
    EXPECT_TRUE(test::drawn_texts("Rotation").empty()) << "no rotation row for a block that cannot turn";
    EXPECT_TRUE(click(section, "Modifier le texte").edit_text);
    EXPECT_EQ(click(section, "Copier").command, app::CommandId("copy_block"));
    copy_known = false;
    // Redraws with the command now unknown. The button must still be drawn, because click fails on
    // a missing label, but pressing it reports no command.
    gui_.frame([&] { draw(section); });
    EXPECT_FALSE(click(section, "Copier").command);
}

}  // namespace
