#include "platform/toolkit_fonts.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace platform {

namespace {

// The characters typing usually adds to a paragraph, besides its own: Latin letters with their
// accents, French quotes and dashes, the euro.
constexpr char32_t kTypingRanges[][2] = {{0x20, 0x7E}, {0xA0, 0x17F}, {0x2010, 0x2027}, {0x20AC, 0x20AC}};

std::vector<unsigned short> glyph_ranges(const std::vector<char32_t>& characters) {
    std::set<char32_t> wanted;
    for (const auto& range : kTypingRanges) {
        for (char32_t c = range[0]; c <= range[1]; ++c) wanted.insert(c);
    }
    for (char32_t c : characters) {
        if (c < 0x20 || c > 0xFFFF) continue;  // the toolkit's characters are 16-bit
        wanted.insert(c);
        // Past Latin, the neighbours of a character typed (its Greek or Cyrillic alphabet…), which
        // the same paragraph's typing is likely to add next.
        if (c >= 0x370) {
            for (char32_t n = c & ~char32_t{0x7F}; n <= (c | 0x7F); ++n) wanted.insert(n);
        }
    }
    std::vector<unsigned short> ranges;
    for (auto it = wanted.begin(); it != wanted.end();) {
        const char32_t first = *it;
        char32_t last = first;
        while (++it != wanted.end() && *it == last + 1) last = *it;
        ranges.push_back(static_cast<unsigned short>(first));
        ranges.push_back(static_cast<unsigned short>(last));
    }
    ranges.push_back(0);
    return ranges;
}

std::uint32_t read_u32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}
std::uint16_t read_u16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}

// The toolkit's TrueType reader trusts the offsets it reads: every table it uses must be present
// and lie inside the program, and so must the character maps it walks. A program that fails here
// is never handed to it.
bool tables_in_bounds(const std::vector<std::uint8_t>& b) {
    if (b.size() < 12) return false;
    const std::size_t count = read_u16(b, 4);
    if (12 + 16 * count > b.size()) return false;
    struct Needed {
        const char* tag;
        std::uint32_t minimum;
        std::size_t offset = 0;
        bool found = false;
    };
    Needed needed[] = {{"cmap", 4}, {"head", 54}, {"hhea", 36}, {"hmtx", 4}, {"loca", 4}, {"glyf", 1}, {"maxp", 6}};
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t record = 12 + 16 * i;
        const std::uint64_t offset = read_u32(b, record + 8);
        const std::uint64_t length = read_u32(b, record + 12);
        if (offset + length > b.size()) return false;
        for (Needed& n : needed) {
            if (std::memcmp(&b[record], n.tag, 4) != 0) continue;
            if (length < n.minimum) return false;
            n.offset = offset;
            n.found = true;
        }
    }
    for (const Needed& n : needed) {
        if (!n.found) return false;
    }
    const std::size_t cmap = needed[0].offset;
    const std::size_t maps = read_u16(b, cmap + 2);
    if (cmap + 4 + 8 * maps > b.size()) return false;
    for (std::size_t i = 0; i < maps; ++i) {
        if (cmap + read_u32(b, cmap + 4 + 8 * i + 4) + 4 > b.size()) return false;
    }
    return true;
}

ImFontConfig config_for(const FontToAdd& font, const unsigned short* ranges) {
    ImFontConfig config;
    config.FontDataOwnedByAtlas = true;
    config.GlyphRanges = ranges;
    config.OversampleH = 1;
    config.OversampleV = 1;
    const std::size_t n = std::min(font.name.size(), sizeof(config.Name) - 1);
    std::memcpy(config.Name, font.name.data(), n);
    config.Name[n] = 0;
    return config;
}

void* atlas_copy(const std::vector<std::uint8_t>& program) {
    void* data = IM_ALLOC(program.size());
    std::memcpy(data, program.data(), program.size());
    return data;
}

// Builds the font alone; whether it builds with glyphs and fits the texture limit.
bool builds_alone(const FontToAdd& font, const unsigned short* ranges, float pixel_size, int max_texture) {
    if (!tables_in_bounds(*font.program)) return false;
    ImFontAtlas trial;
    ImFontConfig config = config_for(font, ranges);
    ImFont* built = trial.AddFontFromMemoryTTF(atlas_copy(*font.program), static_cast<int>(font.program->size()),
                                               pixel_size, &config, ranges);
    if (built == nullptr || !trial.Build()) return false;
    if (max_texture > 0 && (trial.TexWidth > max_texture || trial.TexHeight > max_texture)) return false;
    return built->Glyphs.Size > 0;
}

// Takes a font added since the atlas was last built out of it again, with its configuration and
// the copy of its program the atlas owns.
void remove_font(ImFontAtlas& atlas, ImFont* font) {
    for (int i = atlas.ConfigData.Size - 1; i >= 0; --i) {
        ImFontConfig& config = atlas.ConfigData[i];
        if (config.DstFont != font) continue;
        if (config.FontDataOwnedByAtlas) IM_FREE(config.FontData);
        atlas.ConfigData.erase(atlas.ConfigData.Data + i);
    }
    for (int i = 0; i < atlas.Fonts.Size; ++i) {
        if (atlas.Fonts[i] != font) continue;
        atlas.Fonts.erase(atlas.Fonts.Data + i);
        break;
    }
    IM_DELETE(font);
    atlas.ClearTexData();
}

}  // namespace

std::vector<FrameInput::AddedFont> ToolkitFontAdder::add(const std::vector<FontToAdd>& fonts, float pixel_size,
                                                         int max_texture) {
    std::vector<FrameInput::AddedFont> added;
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    bool any = false;
    for (const FontToAdd& font : fonts) {
        FrameInput::AddedFont report{font.name, nullptr};
        if (font.program && !font.program->empty()) {
            std::vector<unsigned short>& ranges = ranges_.emplace_back(glyph_ranges(font.characters));
            if (builds_alone(font, ranges.data(), pixel_size, max_texture)) {
                ImFontConfig config = config_for(font, ranges.data());
                report.font = atlas.AddFontFromMemoryTTF(atlas_copy(*font.program),
                                                         static_cast<int>(font.program->size()), pixel_size, &config,
                                                         ranges.data());
                any = any || report.font != nullptr;
            } else {
                ranges_.pop_back();
            }
        }
        added.push_back(std::move(report));
    }
    if (!any) return added;
    atlas.Build();
    if (max_texture > 0 && (atlas.TexWidth > max_texture || atlas.TexHeight > max_texture)) {
        // Each font fits alone but not all together: the new ones go, so that the texture the
        // window draws every text with can still be made.
        for (FrameInput::AddedFont& report : added) {
            if (report.font != nullptr) remove_font(atlas, report.font);
            report.font = nullptr;
        }
        atlas.Build();
    }
    if (max_texture > 0) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    return added;
}

}  // namespace platform
