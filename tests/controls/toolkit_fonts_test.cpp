// Fonts of a paragraph added to the toolkit between frames: a program that cannot be built is
// left out and the atlas keeps every font it had.
#include "platform/toolkit_fonts.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "pdf/file_io.h"
#include "support/headless_gui.h"

namespace {

TEST(ToolkitFonts, ACorruptProgramIsLeftOutAndTheAtlasKeepsItsFonts) {
    test::HeadlessGui gui;
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    const int fonts_before = atlas.Fonts.Size;
    ASSERT_GT(fonts_before, 0);

    auto dejavu = pdf::read_whole_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_TRUE(dejavu);
    // A TrueType header followed by nonsense tables.
    std::vector<std::uint8_t> corrupt(dejavu->begin(), dejavu->begin() + 4096);
    for (std::size_t i = 300; i < corrupt.size(); ++i) corrupt[i] = static_cast<std::uint8_t>(i * 7);

    platform::ToolkitFontAdder adder;
    const auto added = adder.add({{"pdf:Corrompue:4096", std::make_shared<std::vector<std::uint8_t>>(corrupt), {}},
                                  {"pdf:DejaVuSans:1", std::make_shared<std::vector<std::uint8_t>>(*dejavu), {U'\u0153'}}},
                                 24, 0);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].font, nullptr);
    ASSERT_NE(added[1].font, nullptr);
    EXPECT_NE(added[1].font->FindGlyphNoFallback(0x0153), nullptr);  // œ, asked by the paragraph
    EXPECT_EQ(atlas.Fonts.Size, fonts_before + 1);
    EXPECT_NE(atlas.Fonts[0]->FindGlyphNoFallback('A'), nullptr);
    gui.frame([] {
        ImGui::Begin("encore");
        ImGui::TextUnformatted("Toujours lisible");
        ImGui::End();
    });
}

}  // namespace
