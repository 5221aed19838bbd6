// Writing an edited paragraph back into its page.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "pdf/document.h"
#include "pdf/engine_handles.h"
#include "pdf/protect.h"
#include "pdf/text_encoding.h"
#include "pdf/text_object.h"
#include "pdf/unicode_space.h"
#include "platform/utf8.h"
#include "text/font_pruning.h"
#include "text/block_objects.h"
#include "text/font_subset.h"
#include "text/layout.h"
#include "text/text_block.h"

namespace {

using namespace pdf;

constexpr const char* kStaleParagraph = "Le document a changé depuis l'ouverture du paragraphe.";
constexpr const char* kBadStyle = "Taille de police ou espacement des lettres invalide dans le texte.";
constexpr int kTrueTypeFont = 2;
constexpr int kStrokeOnly = 0;  // FPDF_FILLMODE_NONE

fontsubset::FontKey key_of(const FontEntry& entry) {
    return {entry.name, entry.program ? entry.program->size() : 0};
}

// The width the paragraph is set in and its left edge.
std::pair<float, float> layout_box(const TextBlock& block) {
    if (block.fixed_box) {
        return {block.fixed_box->first, std::max(block.fixed_box->second - block.fixed_box->first, 10.0f)};
    }
    const float box = std::max(block.bounds.right - block.bounds.left, 0.0f);
    const float widened = std::max(block.line_count == 1 ? 1.03f * box : box, 20.0f);
    // The widest line as read that is not much wider than the box: the text's own measure.
    float natural = 0, line = 0;
    const auto close_line = [&] {
        if (line <= 1.15f * box) natural = std::max(natural, line);
        line = 0;
    };
    for (const auto& span : block.spans) {
        for (const char32_t c : platform::utf8_to_utf32(span.text)) {
            if (c == U'\n') {
                close_line();
            } else {
                line += block.char_advance(c, span.style);
            }
        }
    }
    close_line();
    return {block.bounds.left, std::max(widened, natural + 0.5f)};
}

// A standard-font character as written: its WinAnsi form, "?" for what the encoding lacks.
struct StandardText {
    std::string text;
    std::size_t replaced = 0;  // characters written as "?" though they were not "?"
};

StandardText standard_text(std::u32string_view chars) {
    StandardText out;
    for (const char32_t c : chars) {
        const char32_t mapped = c == 0x00AD ? U'-' : c == 0x2212 ? char32_t{0x2013} : c;
        for (char32_t w : standard_font_form(mapped)) {
            // The engine writes U+00A0 into a standard font as another code (read back as "ÿ");
            // the space it stands for has the same width.
            if (w == 0x00A0) w = U' ';
            if (w != U'?' && win_ansi_code(w) == '?') {
                out.text += '?';
                ++out.replaced;
            } else {
                platform::append_utf8(out.text, w);
            }
        }
    }
    return out;
}

bool is_white_space(std::u32string_view chars) {
    return std::all_of(chars.begin(), chars.end(), is_unicode_white_space);
}

class ParagraphWriter {
public:
    ParagraphWriter(const TextBlock& block, FPDF_DOCUMENT document, FPDF_PAGE page,
                    const std::map<fontsubset::FontKey, Bytes>& programs)
        : block_(block), document_(document), page_(page), programs_(programs) {}

    Status load_standard_fonts() {
        static constexpr std::array<const char*, 4> kNames = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique",
                                                              "Helvetica-BoldOblique"};
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            standard_[i].reset(engine().FPDFText_LoadStandardFont(document_, kNames[i]));
            if (!standard_[i]) return fail(engine_error("chargement d'une police standard"));
        }
        return {};
    }

    // Writes one run whose line's baseline is at `y`.
    Status write_run(const richtext::LayoutRun& run, float x, float y) {
        const CharStyle& s = run.style;
        const std::u32string chars = platform::utf8_to_utf32(run.text);
        float offset = 0;
        for (std::size_t start = 0; start < chars.size();) {
            const FontEntry* writer = block_.writer_for(chars[start], s);
            std::size_t end = start + 1;
            while (end < chars.size() && block_.writer_for(chars[end], s) == writer) ++end;
            const std::u32string_view piece(chars.data() + start, end - start);
            const bool spaced = std::abs(s.letter_spacing) > 0.001f;
            for (std::size_t i = 0; i < piece.size();) {
                const std::size_t length = spaced ? 1 : piece.size();
                const std::u32string_view text = piece.substr(i, length);
                if (!is_white_space(text)) {
                    auto written = write_text(text, writer, s, x + offset, y);
                    if (!written) return written;
                }
                for (const char32_t c : text) offset += block_.char_advance(c, s);
                i += length;
            }
            start = end;
        }
        if (s.underline) {
            if (auto line = decoration(x, x + run.width, y - 0.12f * s.size, s); !line) return line;
        }
        if (s.strike) {
            if (auto line = decoration(x, x + run.width, y + 0.28f * s.size, s); !line) return line;
        }
        return {};
    }

    std::size_t replaced() const { return replaced_; }

private:
    Status write_text(std::u32string_view text, const FontEntry* writer, const CharStyle& s, float x, float y) {
        FPDF_FONT font = nullptr;
        std::string utf8;
        if (writer != nullptr) {
            auto loaded = font_for(*writer);
            if (!loaded) return fail(loaded.error());
            font = *loaded;
            utf8 = platform::utf32_to_utf8(text);
        } else {
            font = standard_[(s.bold ? 1 : 0) + (s.italic ? 2 : 0)].get();
            StandardText standard = standard_text(text);
            replaced_ += standard.replaced;
            utf8 = std::move(standard.text);
        }
        if (utf8.empty()) return {};  // only invisible characters
        auto object = new_text_object(document_, page_, x, y, font, utf8, s.size);
        if (!object) return fail(object.error());
        if (!engine().FPDFPageObj_SetFillColor(*object, s.red, s.green, s.blue, 255)) {
            return fail(engine_error("couleur d'un objet texte"));
        }
        return {};
    }

    Result<FPDF_FONT> font_for(const FontEntry& entry) {
        const auto key = key_of(entry);
        if (auto known = loaded_.find(key); known != loaded_.end()) return known->second.get();
        const auto program = programs_.find(key);
        const Bytes& bytes = program != programs_.end() ? program->second : *entry.program;
        // The engine copies the program; its interface only lacks the const.
        FontHandle font(engine().FPDFText_LoadFont(document_, const_cast<std::uint8_t*>(bytes.data()),
                                                   static_cast<std::uint32_t>(bytes.size()), kTrueTypeFont, 1));
        if (!font) return fail(engine_error("chargement d'une police"));
        return loaded_.emplace(key, std::move(font)).first->second.get();
    }

    Status decoration(float x0, float x1, float y, const CharStyle& s) {
        const PdfiumApi& api = engine();
        FreePageObjectHandle path(api.FPDFPageObj_CreateNewPath(x0, y));
        if (!path || !api.FPDFPath_MoveTo(path.get(), x0, y) ||
            !api.FPDFPageObj_SetStrokeColor(path.get(), s.red, s.green, s.blue, 255) ||
            !api.FPDFPageObj_SetStrokeWidth(path.get(), std::max(0.07f * s.size, 0.5f)) ||
            !api.FPDFPath_SetDrawMode(path.get(), kStrokeOnly, 1) || !api.FPDFPath_LineTo(path.get(), x1, y)) {
            return fail(engine_error("tracé d'un soulignement"));
        }
        if (!api.FPDFPage_InsertObject(page_, path.get())) return fail(engine_error("ajout d'un soulignement"));
        path.release();
        return {};
    }

    const TextBlock& block_;
    FPDF_DOCUMENT document_;
    FPDF_PAGE page_;
    const std::map<fontsubset::FontKey, Bytes>& programs_;
    std::array<FontHandle, 4> standard_;
    std::map<fontsubset::FontKey, FontHandle> loaded_;
    std::size_t replaced_ = 0;
};

// Moves the objects appended from `first` on to `position`, keeping their order: new text takes
// the stacking place of the text it replaces instead of covering everything.
Status move_appended_objects(FPDF_PAGE page, int first, int position) {
    const PdfiumApi& api = engine();
    const int count = api.FPDFPage_CountObjects(page);
    if (position >= first) return {};
    std::vector<FPDF_PAGEOBJECT> added;
    for (int i = first; i < count; ++i) added.push_back(api.FPDFPage_GetObject(page, i));
    for (std::size_t k = 0; k < added.size(); ++k) {
        if (added[k] == nullptr || !api.FPDFPage_RemoveObject(page, added[k])) {
            return fail(engine_error("déplacement d'un objet de la page"));
        }
        if (!api.FPDFPage_InsertObjectAtIndex(page, added[k], static_cast<std::size_t>(position) + k)) {
            api.FPDFPageObj_Destroy(added[k]);
            return fail(engine_error("déplacement d'un objet de la page"));
        }
    }
    return {};
}

}  // namespace

pdf::Result<std::size_t> Document::commit_paragraph(const pdf::TextBlock& block,
                                                     const std::vector<pdf::StyledSpan>& spans, pdf::TextAlign align) {
    if (block.generation != generation()) return fail(AppError::message(kStaleParagraph));
    for (const auto& span : spans) {
        const CharStyle& s = span.style;
        if (!std::isfinite(s.size) || s.size <= 0 || !std::isfinite(s.letter_spacing)) {
            return fail(AppError::message(kBadStyle));
        }
    }

    const auto [left, width] = layout_box(block);
    const auto advance = [&](char32_t c, const CharStyle& s) { return block.char_advance(c, s); };
    const auto lines = richtext::layout_paragraphs(spans, width, align, advance, block.layout);
    const float box = std::max(block.bounds.right - block.bounds.left, 0.0f);
    const float growth = block.fixed_box ? 0.0f : std::max(width - box, 0.0f);
    const float shift = align == TextAlign::Centre  ? growth * 0.5f
                        : align == TextAlign::Right ? growth
                                                    : block.origin_offset;
    const float x0 = left - shift;
    const float drop = block.first_baseline && !lines.empty() ? *block.first_baseline - lines.front().baseline : 0.0f;

    std::map<fontsubset::FontKey, fontsubset::UsedFont> used;
    for (const auto& line : lines) {
        for (const auto& run : line.runs) {
            if (const FontEntry* entry = block.entry_for(run.style)) used.try_emplace(key_of(*entry), fontsubset::UsedFont{*entry, {}});
            for (const char32_t c : platform::utf8_to_utf32(run.text)) {
                if (const FontEntry* writer = block.writer_for(c, run.style)) {
                    used.try_emplace(key_of(*writer), fontsubset::UsedFont{*writer, {}}).first->second.characters.insert(c);
                }
            }
        }
    }
    // The engine writes a font's widths and Unicode table for every character the program's map
    // holds, and every later load of the page parses them again: a large font's whole map would
    // bring thousands of characters whose outlines the subset dropped.
    const auto programs = fontsubset::subset_fonts(std::move(used), fontsubset::CharacterMap::UsedOnly);

    return edit(false, [&]() -> pdf::Result<std::size_t> {
        return pdf::edit_page_objects(
            *this, block.page,
            [&](FPDF_PAGE page) -> pdf::Result<std::size_t> {
                if (auto removed = remove_page_objects(page, block.object_indices); !removed) return fail(removed.error());
                const int first_new = pdf::engine().FPDFPage_CountObjects(page);
                ParagraphWriter writer(block, engine_.handle(), page, programs);
                if (auto loaded = writer.load_standard_fonts(); !loaded) return fail(loaded.error());
                for (const auto& line : lines) {
                    const float y = block.bounds.top - line.baseline - drop;
                    for (const auto& run : line.runs) {
                        if (auto written = writer.write_run(run, x0 + run.x, y); !written) return fail(written.error());
                    }
                }
                if (!block.object_indices.empty()) {
                    const auto lowest = *std::min_element(block.object_indices.begin(), block.object_indices.end());
                    if (auto moved = move_appended_objects(page, first_new, static_cast<int>(lowest)); !moved) {
                        return fail(moved.error());
                    }
                }
                return writer.replaced();
            },
            // Fonts the new content no longer selects go in the same pass as restoration.
            text::prune_page_fonts_in,
            // The writer only adds objects to the page it is given and fonts to the engine document.
            pdf::ChangeReach::Page);
    });
}
