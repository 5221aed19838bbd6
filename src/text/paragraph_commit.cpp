// Writing an edited paragraph back into its page.
#include "text/text_block_operations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include <fmt/format.h>

#include "pdf/document.h"
#include "pdf/engine_handles.h"
#include "pdf/page_object_insert.h"
#include "pdf/protect.h"
#include "pdf/text_encoding.h"
#include "pdf/text_object.h"
#include "pdf/unicode_space.h"
#include "platform/utf8.h"
#include "text/font_pruning.h"
#include "text/block_objects.h"
#include "text/content_splice.h"
#include "text/font_subset.h"
#include "text/layout.h"
#include "text/line_reflow.h"
#include "text/paragraph_box.h"
#include "text/text_block.h"
#include "text/writing_faces.h"

namespace {

using namespace pdf;

constexpr const char* kStaleParagraph = "Le document a changé depuis l'ouverture du paragraphe.";
constexpr const char* kBadStyle = "Taille de police ou espacement des lettres invalide dans le texte.";
constexpr const char* kOffPage = "Le paragraphe dépasserait de la page : raccourcissez le texte ou élargissez le cadre.";
// How far past the page's box a line may start (rounding, a glyph's side bearing).
constexpr float kPageSlack = 1.0f;
// Never shown: it only undoes a first attempt that could not leave the rest of the page as it was.
constexpr const char* kUnspliced = "Texte de la page non remplaçable sur place.";

fontsubset::FontKey key_of(const FontEntry& entry) {
    return {entry.name, entry.program ? entry.program->size() : 0};
}

// "« 中 » (U+4E2D), …": the characters a refusal names.
std::string named_characters(std::u32string_view chars) {
    std::string out;
    for (const char32_t c : chars) {
        if (!out.empty()) out += ", ";
        out += "« ";
        platform::append_utf8(out, c);
        out += fmt::format(" » (U+{:04X})", static_cast<std::uint32_t>(c));
    }
    return out;
}

// Standard-font text as written: its WinAnsi forms (every character of it has one: the writing
// faces send the others to installed fonts).
std::string standard_text(std::u32string_view chars) {
    std::string out;
    for (const char32_t c : chars) {
        const char32_t mapped = c == 0x00AD ? U'-' : c == 0x2212 ? char32_t{0x2013} : c;
        for (char32_t w : standard_font_form(mapped)) {
            // The engine writes U+00A0 into a standard font as another code (read back as "ÿ");
            // the space it stands for has the same width.
            if (w == 0x00A0) w = U' ';
            platform::append_utf8(out, w);
        }
    }
    return out;
}

bool is_white_space(std::u32string_view chars) {
    return std::all_of(chars.begin(), chars.end(), is_unicode_white_space);
}

class ParagraphWriter {
public:
    ParagraphWriter(const WritingFaces& faces, FPDF_DOCUMENT document, FPDF_PAGE page,
                    const std::map<fontsubset::FontKey, Bytes>& programs)
        : faces_(faces), document_(document), page_(page), programs_(programs) {}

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
            const FontEntry* writer = faces_.face(chars[start], s);
            std::size_t end = start + 1;
            while (end < chars.size() && faces_.face(chars[end], s) == writer) ++end;
            const std::u32string_view piece(chars.data() + start, end - start);
            const bool spaced = std::abs(s.letter_spacing) > 0.001f;
            for (std::size_t i = 0; i < piece.size();) {
                const std::size_t length = spaced ? 1 : piece.size();
                const std::u32string_view text = piece.substr(i, length);
                if (!is_white_space(text)) {
                    auto written = write_text(text, writer, s, x + offset, y + s.rise);
                    if (!written) return written;
                }
                for (const char32_t c : text) offset += faces_.advance(c, s);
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
            utf8 = standard_text(text);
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
                                                   static_cast<std::uint32_t>(bytes.size()), pdfium::kFontTrueType, 1));
        if (!font) return fail(engine_error("chargement d'une police"));
        return loaded_.emplace(key, std::move(font)).first->second.get();
    }

    Status decoration(float x0, float x1, float y, const CharStyle& s) {
        const PdfiumApi& api = engine();
        FreePageObjectHandle path(api.FPDFPageObj_CreateNewPath(x0, y));
        if (!path || !api.FPDFPath_MoveTo(path.get(), x0, y) ||
            !api.FPDFPageObj_SetStrokeColor(path.get(), s.red, s.green, s.blue, 255) ||
            !api.FPDFPageObj_SetStrokeWidth(path.get(), std::max(0.07f * s.size, 0.5f)) ||
            !api.FPDFPath_SetDrawMode(path.get(), pdfium::kFillModeNone, 1) || !api.FPDFPath_LineTo(path.get(), x1, y)) {
            return fail(engine_error("tracé d'un soulignement"));
        }
        if (auto given = give_to_page(page_, std::move(path), "ajout d'un soulignement"); !given) {
            return fail(given.error());
        }
        return {};
    }

    const WritingFaces& faces_;
    FPDF_DOCUMENT document_;
    FPDF_PAGE page_;
    const std::map<fontsubset::FontKey, Bytes>& programs_;
    std::array<FontHandle, 4> standard_;
    std::map<fontsubset::FontKey, FontHandle> loaded_;
};

// `content` followed by what the forms that protection made of the page draw (read before
// restoration puts them back inline): what the page draws once restored.
std::vector<pdf::ContentOperation> with_protected_forms(QPDFObjectHandle page, std::vector<pdf::ContentOperation> content) {
    QPDFObjectHandle xobjects = protect::entry_dictionary(protect::page_resources(page), "/XObject");
    for (const std::string& key : xobjects.getKeys()) {
        QPDFObjectHandle form = xobjects.getKey(key);
        if (!form.isStream() || !form.getDict().hasKey(std::string(protect::kFormKey))) continue;
        auto data = form.getStreamData(qpdf_dl_generalized);
        auto operations = pdf::decode_content(std::string_view(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
        if (operations) content.insert(content.end(), operations->begin(), operations->end());
    }
    return content;
}

// The page's objects as the engine has them: kind, and font size for text.
std::vector<text::EngineObject> engine_objects(FPDF_PAGE page) {
    const PdfiumApi& api = engine();
    std::vector<text::EngineObject> objects;
    const int count = api.FPDFPage_CountObjects(page);
    for (int i = 0; i < count; ++i) {
        FPDF_PAGEOBJECT object = api.FPDFPage_GetObject(page, i);
        text::EngineObject seen{object != nullptr ? api.FPDFPageObj_GetType(object) : 0, 0};
        if (seen.type == 1 && !api.FPDFTextObj_GetFontSize(object, &seen.font_size)) seen.font_size = -1;
        objects.push_back(seen);
    }
    return objects;
}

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
        auto given = give_to_page(page, FreePageObjectHandle(added[k]), "déplacement d'un objet de la page",
                                  static_cast<std::size_t>(position) + k);
        if (!given) return fail(given.error());
    }
    return {};
}

}  // namespace

namespace text {

pdf::Result<pdf::ParagraphCommit> commit_paragraph(Document& document, const pdf::TextBlock& block,
                                                   const std::vector<pdf::StyledSpan>& spans, pdf::TextAlign align,
                                                   pdf::PageEditRoad road) {
    if (block.generation != document.generation()) return fail(pdf::AppError::message(kStaleParagraph));
    for (const auto& span : spans) {
        const CharStyle& s = span.style;
        if (!std::isfinite(s.size) || s.size <= 0 || !std::isfinite(s.letter_spacing)) {
            return fail(pdf::AppError::message(kBadStyle));
        }
    }
    const WritingFaces faces(block, spans);
    if (!faces.missing().empty()) {
        return fail(pdf::AppError::message(fmt::format("Aucune police installée ne contient ces caractères : {}.",
                                                  named_characters(faces.missing()))));
    }

    const auto advance = [&](char32_t c, const CharStyle& s) { return faces.advance(c, s); };
    const ParagraphBox box = paragraph_box(block, spans, align, advance);
    const float x0 = box.origin;
    // Only the lines the edit touches are set again, in the measure the paragraph was set in;
    // else the whole paragraph, its first baseline where it was read.
    const float measure = align == TextAlign::Justified && block.set_width > 0 ? block.set_width : box.width;
    std::optional<Reflow> reflow = reflow_touched_lines(block, spans, align, measure, advance);
    if (reflow && reflow->lines.empty()) return pdf::ParagraphCommit{};
    if (!reflow) {
        Reflow whole;
        whole.lines = richtext::layout_paragraphs(spans, box.width, align, advance, block.layout);
        const float drop = block.first_baseline && !whole.lines.empty()
                               ? *block.first_baseline - whole.lines.front().baseline
                               : 0.0f;
        for (const auto& line : whole.lines) whole.baselines.push_back(block.bounds.top - line.baseline - drop);
        whole.removed = block.object_indices;
        whole.to_end = true;
        reflow = std::move(whole);
    }
    const std::vector<richtext::LayoutLine>& lines = reflow->lines;
    // Text is never written where the page does not show it: below its box, above it or beside it.
    if (auto page = document.page_size(block.page)) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].runs.empty()) continue;
            double x = x0 + lines[i].runs.front().x, y = reflow->baselines[i];
            // New text on a turned page is laid out upright: the page holds it where that frame maps it.
            if (const auto& m = block.placement) {
                const double laid_x = x;
                x = m->a * laid_x + m->c * y + m->e;
                y = m->b * laid_x + m->d * y + m->f;
            }
            if (y < page->origin_y - kPageSlack || y > page->origin_y + page->height + kPageSlack ||
                x < page->origin_x - kPageSlack || x > page->origin_x + page->width + kPageSlack) {
                return fail(pdf::AppError::message(kOffPage));
            }
        }
    }

    std::map<fontsubset::FontKey, fontsubset::UsedFont> used;
    for (const auto& line : lines) {
        for (const auto& run : line.runs) {
            for (const char32_t c : platform::utf8_to_utf32(run.text)) {
                if (const FontEntry* face = faces.face(c, run.style)) {
                    used.try_emplace(key_of(*face), fontsubset::UsedFont{*face, {}}).first->second.characters.insert(c);
                }
            }
        }
    }
    // The engine writes a font's widths and Unicode table for every character the program's map
    // holds, and every later load of the page parses them again: a large font's whole map would
    // bring thousands of characters whose outlines the subset dropped.
    const auto programs = fontsubset::subset_fonts(std::move(used), fontsubset::CharacterMap::UsedOnly);

    pdf::ParagraphCommit outcome;
    if (block.text_below && !lines.empty() && reflow->to_end) {
        outcome.overlaps_text_below = reflow->baselines.back() < *block.text_below;
    }
    const auto write_text = [&](FPDF_PAGE page) -> pdf::Status {
        const pdf::PdfiumApi& api = pdf::engine();
        const int first_new = api.FPDFPage_CountObjects(page);
        ParagraphWriter writer(faces, document.handle(), page, programs);
        if (auto loaded = writer.load_standard_fonts(); !loaded) return loaded;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const float y = reflow->baselines[i];
            for (const auto& run : lines[i].runs) {
                if (auto written = writer.write_run(run, x0 + run.x, y); !written) return written;
            }
        }
        if (const auto& m = block.placement) {
            for (int i = first_new; i < api.FPDFPage_CountObjects(page); ++i) {
                api.FPDFPageObj_Transform(api.FPDFPage_GetObject(page, i), m->a, m->b, m->c, m->d, m->e, m->f);
            }
        }
        return {};
    };

    // First the engine only adds the new text, in a content stream of its own, and the old text
    // is taken out of the page's content on the object model: everything else on the page keeps
    // its operations. The engine's objects before the new ones tell which operations are the old
    // text's (content_splice.h).
    const std::set<std::size_t> removed(reflow->removed.begin(), reflow->removed.end());
    std::vector<text::EngineObject> before;
    int added = 0;
    bool spliced = false;
    auto done = document.edit(false, [&]() -> pdf::Status {
        auto edited = pdf::edit_page_objects(
            document, block.page,
            [&](FPDF_PAGE page) -> pdf::Status {
                before = engine_objects(page);
                spliced = false;
                if (auto written = write_text(page); !written) return written;
                added = pdf::engine().FPDFPage_CountObjects(page) - static_cast<int>(before.size());
                return {};
            },
            [&](QPDF& q, QPDFObjectHandle page, pdf::FileUpdate* update) -> pdf::Result<bool> {
                auto content = text::splice_page_text(q, page, update, before, removed, added > 0);
                if (!content) return false;
                spliced = true;
                // Fonts the new content no longer selects go in the same pass, once the forms that
                // protected the page are inline again: they name the page's fonts too. (The page's
                // content written through `update` cannot be read back: it is given.)
                std::vector<pdf::ContentOperation> drawn = with_protected_forms(page, std::move(*content));
                if (auto restored = protect::restore_page_in(q, page, update); !restored) return true;
                (void)text::prune_page_fonts_in(q, page, update, &drawn);
                return true;
            },
            // The writer only adds objects to the page it is given and fonts to the engine document.
            pdf::ChangeReach::Page, road);
        if (!edited) return edited;
        // The page kept its old text: the change is undone, and made again the engine's way below.
        if (!spliced) return fail(pdf::AppError::message(kUnspliced));
        return {};
    });
    if (done || spliced) {
        if (!done) return fail(done.error());
        return outcome;
    }
    if (done.error().message() != kUnspliced) return fail(done.error());

    // The engine removes the old objects and writes the page's whole content again.
    done = document.edit(false, [&]() -> pdf::Status {
        return pdf::edit_page_objects(
            document, block.page,
            [&](FPDF_PAGE page) -> pdf::Status {
                if (auto gone = remove_page_objects(page, reflow->removed); !gone) return gone;
                const int first_new = pdf::engine().FPDFPage_CountObjects(page);
                if (auto written = write_text(page); !written) return written;
                if (reflow->removed.empty()) return {};
                // Removing the objects before the last one moved it down by as many places.
                const auto last = *std::max_element(reflow->removed.begin(), reflow->removed.end());
                return move_appended_objects(page, first_new, static_cast<int>(last + 1 - reflow->removed.size()));
            },
            [](QPDF& q, QPDFObjectHandle page, pdf::FileUpdate* update) {
                return text::prune_page_fonts_in(q, page, update);
            },
            pdf::ChangeReach::Page, road);
    });
    if (!done) return fail(done.error());
    return outcome;
}

}  // namespace text
