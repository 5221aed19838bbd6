// The editors' kept layout: after any sequence of changes to the text, its styles, the look or
// the fonts the toolkit has built, it is the layout made from scratch for the same request.
#include "view/rich_text_layout_cache.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <string>
#include <vector>

#include "pdf/system_fonts.h"
#include "platform/utf8.h"
#include "platform/toolkit_fonts.h"
#include "support/headless_gui.h"

namespace {

// Everything a layout depends on, changed step by step.
struct Inputs {
    // One element per character, which lets a position here index the styles too.
    std::u32string text;
    // Normally as long as the text, but may be shorter or empty: characters without a style of
    // their own take the fallback.
    std::vector<pdf::CharStyle> styles;
    pdf::CharStyle fallback;
    float scale = 1.0f;
    // Narrow enough to wrap the sample sentence, so that an edit can move the line breaks after
    // it.
    float width = 120;
    pdf::TextAlign align = pdf::TextAlign::Left;
    std::vector<pdf::FontEntry> fonts;
    // The fonts ready in the toolkit, by name. It stays empty until a step fills it, so the
    // layouts before that are made with the block font not built.
    app::ToolkitFonts built;

    // Names no known change, so the cache has to find out by itself what differs from its last
    // request.
    app::RichLayoutRequest request() const {
        return {.characters = text,
                .styles = styles,
                .fallback = fallback,
                .scale = scale,
                .wrap_width = width,
                .align = align,
                .fonts = fonts,
                .fonts_built = built,
                .empty_line_size = fallback.size * scale};
    }
    // Goes straight to the layouter without the cache. The empty line size must follow the same
    // formula as in the request: with a fallback of 20 and a scale of 1.5, both give 30.
    app::RichLayout fresh() const {
        return app::rich_text_layouter(app::rich_text_layout_job(platform::utf32_to_utf8(text), styles, fallback, scale,
                                                                 width, align, fonts, built),
                                       fallback.size * scale);
    }
};

// A fatal check here ends only this comparison. The caller goes on with the next step, and the
// trace names the step that failed.
void expect_same(const app::RichLayout& kept, const app::RichLayout& fresh, const std::string& step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(kept.sections.size(), fresh.sections.size());
    for (std::size_t i = 0; i < fresh.sections.size(); ++i) {
        const app::RichSection& a = kept.sections[i];
        const app::RichSection& b = fresh.sections[i];
        EXPECT_EQ(a.character, b.character) << i;
        EXPECT_EQ(a.font, b.font) << i;
        EXPECT_EQ(a.size, b.size) << i;
        EXPECT_EQ(a.spacing, b.spacing) << i;
        EXPECT_EQ(a.colour, b.colour) << i;
        EXPECT_EQ(std::tie(a.italic, a.underline, a.strike), std::tie(b.italic, b.underline, b.strike)) << i;
    }
    // Positions are compared exactly, without a tolerance: reusing parts of a layout may not shift
    // a character even by a rounding error.
    EXPECT_EQ(kept.x, fresh.x);
    EXPECT_EQ(kept.advance, fresh.advance);
    ASSERT_EQ(kept.lines.size(), fresh.lines.size());
    for (std::size_t l = 0; l < fresh.lines.size(); ++l) {
        const app::RichLine& a = kept.lines[l];
        const app::RichLine& b = fresh.lines[l];
        EXPECT_EQ(std::tie(a.first, a.end), std::tie(b.first, b.end)) << l;
        // The vertical values matter as well: a taller character in one line moves the lines below
        // it, even where their own characters haven't changed.
        EXPECT_EQ(std::tie(a.top, a.height, a.baseline, a.left, a.width),
                  std::tie(b.top, b.height, b.baseline, b.left, b.width))
            << l;
    }
    EXPECT_EQ(kept.width, fresh.width);
    EXPECT_EQ(kept.height, fresh.height);
}

pdf::CharStyle plain() {
    pdf::CharStyle style;
    style.size = 12;
    return style;
}

TEST(RichLayoutCache, EverySequenceOfChangesGivesTheLayoutMadeFromScratch) {
    test::HeadlessGui gui;
    // The test needs this font on the machine and fails without it, since the block font steps use
    // its program.
    std::vector<pdf::FontEntry> dejavu = pdf::find_system_font("DejaVu Sans");
    ASSERT_FALSE(dejavu.empty());

    Inputs in;
    in.text = U"Le cœur a ses raisons que la raison ne connaît point.";
    in.styles.assign(in.text.size(), plain());
    in.fonts = dejavu;

    // Styles stay with their index, not their character. Going to the 14 characters of "aaaa bbbb
    // aaaa" keeps the bold set earlier on 5 to 11 and drops the styles at 20 to 22; added places
    // get the plain style.
    const auto set_text = [](Inputs& s, std::u32string text) {
        s.text = std::move(text);
        s.styles.resize(s.text.size(), plain());
    };
    // Inserts as many styles at the same index, so the characters after it keep theirs. The styles
    // must reach at least to that index, which is why set_text fills them up again after the steps
    // that shorten or clear them.
    const auto insert = [](Inputs& s, std::size_t at, std::u32string_view part) {
        s.text.insert(at, part);
        s.styles.insert(s.styles.begin() + static_cast<std::ptrdiff_t>(at), part.size(), plain());
    };
    // Removes the same range from both, which must lie within the styles as well as the text.
    const auto erase = [](Inputs& s, std::size_t at, std::size_t count) {
        s.text.erase(at, count);
        s.styles.erase(s.styles.begin() + static_cast<std::ptrdiff_t>(at),
                       s.styles.begin() + static_cast<std::ptrdiff_t>(at + count));
    };
    platform::ToolkitFontAdder adder;
    // The steps change one shared state in order, so moving or removing one changes what the later
    // ones start from.
    const struct {
        const char* step;
        std::function<void(Inputs&)> change;
    } steps[] = {
        {"first layout", [](Inputs&) {}},
        {"nothing changed", [](Inputs&) {}},
        {"typed at the end", [&](Inputs& s) { insert(s, s.text.size(), U"x"); }},
        {"erased at the end", [&](Inputs& s) { erase(s, s.text.size() - 1, 1); }},
        {"typed in the middle, re-wrapping the next lines", [&](Inputs& s) { insert(s, 10, U"WWWWWWWW "); }},
        {"erased at the start", [&](Inputs& s) { erase(s, 0, 3); }},
        {"bold in the middle, same characters", [](Inputs& s) {
             // The characters stay equal, so a cache that compared the text alone would miss this
             // change.
             for (std::size_t i = 5; i < 12; ++i) s.styles[i].bold = true;
         }},
        {"colour, size and spacing of one character", [](Inputs& s) {
             // Three neighbours each change in one property, so each property must be noticed on
             // its own. The size of 30 among 12s also makes its line taller.
             s.styles[20].red = 200;
             s.styles[21].size = 30;
             s.styles[22].letter_spacing = 4;
         }},
        {"a character replaced by the same one in a neighbour's place",
         [&](Inputs& s) { set_text(s, U"aaaa bbbb aaaa"); }},
        {"one of the repeated characters erased", [&](Inputs& s) { erase(s, 1, 1); }},
        {"line feeds and a trailing one", [&](Inputs& s) { insert(s, 4, U"\n\n"); insert(s, s.text.size(), U"\n"); }},
        {"styles shorter than the text", [](Inputs& s) { s.styles.resize(3); s.styles.back().italic = true; }},
        {"no styles: the fallback", [](Inputs& s) { s.styles.clear(); }},
        {"a different fallback", [](Inputs& s) { s.fallback.size = 20; s.fallback.underline = true; }},
        {"narrower", [&](Inputs& s) { set_text(s, U"Le cœur a ses raisons que la raison ne connaît point."); s.width = 60; }},
        {"centred", [](Inputs& s) { s.align = pdf::TextAlign::Centre; }},
        {"right", [](Inputs& s) { s.align = pdf::TextAlign::Right; }},
        {"zoomed", [](Inputs& s) { s.scale = 1.5f; }},
        {"in the block font, not yet built", [](Inputs& s) { for (auto& style : s.styles) style.font = 1; }},
        {"the block font built by the toolkit",
         [&](Inputs& s) {
             // The font is added under the name derived from its entry, and the returned name
             // becomes the key in the built fonts.
             for (const auto& added : adder.add({{app::toolkit_font_name(s.fonts.front()), s.fonts.front().program, {}}},
                                                24, 0)) {
                 // A font that couldn't be built comes back null and is left out, so the count
                 // below fails.
                 if (added.font != nullptr) s.built[added.name] = added.font;
             }
             // Leaves only this change function if it fails; the comparison for the step still
             // runs.
             ASSERT_EQ(s.built.size(), 1u);
         }},
        {"typed in the block font", [&](Inputs& s) { insert(s, 3, U"é"); s.styles[3].font = 1; }},
        {"the block's fonts gain a face", [](Inputs& s) {
             // A copy, taken before the list grows, since growing may move the entry it comes
             // from. It keeps the same font program and differs only in name and bold flag.
             pdf::FontEntry bold = s.fonts.front();
             bold.name += "-Bold";
             bold.bold = true;
             s.fonts.push_back(bold);
             // Gives the new face a user: the first character is already in the block font and now
             // asks for bold, while the toolkit has built only the regular face.
             s.styles[0].bold = true;
         }},
        {"emptied", [&](Inputs& s) { set_text(s, U""); }},
        {"typed into the empty text", [&](Inputs& s) { insert(s, 0, U"a\U0001F600"); }},
    };
    // One cache serves every step, so each layout starts from what the previous step left in it. A
    // new cache per step would test nothing but first layouts.
    app::RichLayoutCache cache;
    for (const auto& step : steps) {
        step.change(in);
        expect_same(cache.layout(in.request()), in.fresh(), step.step);
    }
}

}  // namespace
