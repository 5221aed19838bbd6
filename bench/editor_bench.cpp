// The rich-text editor of the inline paragraph editor against the toolkit's own multi-line field:
//   EditorTyping       one headless frame of app::rich_text_edit typing into a 2 000-character
//                      paragraph drawn in an embedded font (DejaVu Sans in the atlas)
//   InputTextTyping    one headless frame of ImGui::InputTextMultiline typing into the same text
//                      (reference)
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "view/rich_text_edit.h"
#include "pdf/system_fonts.h"
#include "platform/input.h"
#include "platform/toolkit_fonts.h"
#include "platform/utf8.h"
#include "platform/window_requests.h"
#include "support/headless_gui.h"

namespace {

// Shared by both benchmarks so that they wrap the text at the same width; their windows are 40
// wider.
constexpr float kWidth = 500;

// Counts code points, not bytes, since œ and î take two bytes each in UTF-8. Whole sentences of 54
// characters are appended until the limit is reached: 37 give 1998, so the result has 38, or 2052
// characters.
std::string two_thousand_characters() {
    std::string text;
    while (platform::utf8_to_utf32(text).size() < 2000) text += "Le c\u0153ur a ses raisons que la raison ne conna\u00EEt point. ";
    return text;
}

void EditorTyping(benchmark::State& state) {
    test::HeadlessGui gui(1400, 900);
    std::vector<pdf::FontEntry> fonts = pdf::find_system_font("DejaVu Sans");
    if (fonts.empty()) {
        state.SkipWithError("DejaVu Sans is not installed");
        return;
    }
    app::ToolkitFonts built;
    platform::ToolkitFontAdder adder;
    const std::string name = app::toolkit_font_name(fonts.front());
    // Fonts are filed under the name the adder returns, and the look below carries this map to the
    // editor.
    for (const auto& added : adder.add({{name, fonts.front().program, {}}}, 24, 0)) built[added.name] = added.font;
    pdf::GlyphMemo memo;
    pdf::CharStyle style;
    style.size = 11;
    style.font = 1;
    pdf::RichText text;
    text.set_text(two_thousand_characters(), style);
    app::RichTextEditor editor;
    editor.focus_request = true;
    // Caret and anchor coincide, so nothing is selected and typing starts at the end of the text.
    editor.caret = editor.anchor = text.styles.size();
    app::RichTextLook look;
    look.width = kWidth;
    look.fonts = &fonts;
    look.fonts_built = &built;
    look.glyphs = &memo;
    platform::WindowRequests window;
    bool erase = false;
    for (auto _ : state) {
        platform::FrameInput input;
        if (erase) {
            input.events.push_back(platform::KeyEvent{platform::Key::Backspace, -1, true, false, {}});
        } else {
            input.events.push_back(platform::TextEvent{U'x'});
        }
        // Alternating x and Backspace keeps the length within one character of the start, so the
        // cost of a frame does not grow with the number of iterations.
        erase = !erase;
        gui.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(kWidth + 40, 800));
            ImGui::Begin("éditeur");
            app::rich_text_edit("rich-edit-text", editor, text, style, look, input, window);
            ImGui::End();
        });
    }
}

void InputTextTyping(benchmark::State& state) {
    test::HeadlessGui gui(1400, 900);
    const std::string start = two_thousand_characters();
    std::vector<char> text(start.begin(), start.end());
    // InputTextMultiline edits this buffer in place; the extra zero bytes hold the terminator and
    // leave room for the typed character.
    text.resize(start.size() + 64, '\0');
    bool erase = false;
    bool focused = false;
    for (auto _ : state) {
        // The first frame only gives the field keyboard focus; input sent before that would not
        // reach it.
        if (focused) {
            if (erase) {
                gui.set_key(ImGui::GetKeyIndex(ImGuiKey_Backspace), true);
            } else {
                gui.type_text("x");
            }
            erase = !erase;
        }
        gui.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(kWidth + 40, 800));
            ImGui::Begin("champ");
            if (!focused) ImGui::SetKeyboardFocusHere();
            ImGui::InputTextMultiline("##text", text.data(), text.size(), ImVec2(kWidth, 700));
            ImGui::End();
        });
        // Releasing the key after each frame makes the next Backspace a fresh press rather than a
        // held key subject to repeat timing.
        gui.set_key(ImGui::GetKeyIndex(ImGuiKey_Backspace), false);
        focused = true;
    }
}

// The ratio table in bench_main.cpp finds these two by name, including the suffix that MinTime
// adds.
BENCHMARK(EditorTyping)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(InputTextTyping)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
