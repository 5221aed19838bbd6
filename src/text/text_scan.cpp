/*
 * Turns a page's top-level text objects into horizontal segments of text in which a point can be
 * looked up. scan_text_segments gathers the characters of each object, resolves its font to an
 * entry of the scan's own list, and sorts the objects into obstacles, blanks and pieces. It then
 * groups the pieces into lines by baseline and cuts each line where a wide gap or a drawing
 * separates neighbours. Cutting comes last because it needs the complete obstacle list. segment_at
 * searches the resulting segments, with y growing upwards.
 */
#include "text/text_scan.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "pdf/font_program.h"
#include "pdf/pdf_strings.h"
#include "pdf/system_fonts.h"
#include "pdf/unicode_space.h"
#include "platform/text_case.h"
#include "platform/utf8.h"
#include "text/writing_faces.h"

namespace pdf {

namespace {

constexpr float kObstacleShare = 0.8f;  // drawings larger than this share of the page are backgrounds
// Slack for comparing edges, so that boxes which miss each other or overlap by a rounding error
// still count as nested or apart.
constexpr float kTolerance = 0.5f;
constexpr float kUprightTolerance = 1e-3f;

// The first call, without a buffer, returns the size needed and the second fills the buffer. That
// size counts the closing NUL, so the text is cut at the first one. A size of 0, or a different
// size from the second call, gives an empty name.
std::string font_text(FPDF_FONT font, bool family) {
    const auto get = [&](char* buffer, std::size_t size) {
        return family ? engine().FPDFFont_GetFamilyName(font, buffer, size)
                      : engine().FPDFFont_GetBaseFontName(font, buffer, size);
    };
    const std::size_t needed = get(nullptr, 0);
    if (needed == 0) return {};
    std::string text(needed, '\0');
    if (get(text.data(), text.size()) != needed) return {};
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

std::string lower(std::string_view text) { return platform::to_lower_case(text); }

// An empty string is blank too, so an object for which the text page reports no characters ends up
// among the blanks.
bool is_blank(const std::string& text) {
    for (const char32_t c : platform::utf8_to_utf32(text)) {
        if (!is_unicode_white_space(c)) return false;
    }
    return true;
}

// Returns the index, counted from 1, of the entry with this name and program size, appending it
// when there is none; an entry without a program has size 0. Entries are only appended, so indices
// handed out earlier keep their meaning.
std::uint16_t add_entry(std::vector<FontEntry>& fonts, const FontEntry& entry) {
    for (std::size_t k = 0; k < fonts.size(); ++k) {
        const std::size_t a = fonts[k].program ? fonts[k].program->size() : 0;
        const std::size_t b = entry.program ? entry.program->size() : 0;
        if (fonts[k].name == entry.name && a == b) return static_cast<std::uint16_t>(k + 1);
    }
    fonts.push_back(entry);
    return static_cast<std::uint16_t>(fonts.size());
}

// What the scan takes from an engine font.
struct FontFacts {
    // 0 for the standard family, else an index counted from 1 into the scan's fonts.
    std::uint16_t block_font = 0;
    bool bold = false;
    bool italic = false;
};

// The block font of an engine font: its embedded program when usable, else installed faces of
// its family, else of the family that stands in for its kind, else the standard family (0).
std::uint16_t resolve_block_font(FPDF_FONT font, std::vector<FontEntry>& fonts) {
    const std::string name = untagged_font_name(font_text(font, false));
    const auto [bold, italic] = font_bold_italic(font);
    const std::string family = font_text(font, true);

    // The length is asked for first and the data read by a second call. A short read, a program
    // that does not parse or one that maps no character falls through to the search by name below.
    if (engine().FPDFFont_GetIsEmbedded(font) == 1) {
        std::size_t length = 0;
        if (engine().FPDFFont_GetFontData(font, nullptr, 0, &length) && length >= 12) {
            Bytes program(length);
            std::size_t written = 0;
            if (engine().FPDFFont_GetFontData(font, program.data(), program.size(), &written) && written == length) {
                const auto parsed = FontProgram::parse(program);
                if (parsed && parsed->maps_any_character()) {
                    return add_entry(fonts, FontEntry{.name = name, .family = family, .program = share(std::move(program)),
                                                      .bold = bold, .italic = italic, .system = false});
                }
            }
        }
    }
    const std::string key = base_family_key(name);
    // This test follows the embedded program, so a usable embedded Helvetica still gets its own
    // entry, and precedes the installed fonts, so any other Helvetica stays the standard family.
    if (lower(key).starts_with("helvetica")) return 0;
    // Last, the installed family of its kind (serif, sans, mono): text in a font that can be
    // neither read nor found keeps its kind of design and is embedded when written again, rather
    // than turning into the standard Helvetica that readers draw as they like.
    for (const std::string& candidate : {family, key, std::string(stand_in_family(key + " " + family))}) {
        if (candidate.empty()) continue;
        const std::vector<FontEntry> faces = system_fonts_for_block(candidate);
        if (faces.empty()) continue;
        std::optional<std::uint16_t> chosen;
        // All faces of the family are added, not just the matching one, so the list also holds the
        // faces for other bold and italic settings. If bold italic is wanted and only regular and
        // bold exist, nothing matches and the first face is used.
        std::uint16_t first = 0;
        for (const auto& face : faces) {
            const std::uint16_t index = add_entry(fonts, face);
            if (first == 0) first = index;
            if (!chosen && face.bold == bold && face.italic == italic) chosen = index;
        }
        return chosen.value_or(first);
    }
    return 0;
}

std::optional<Rect> object_bounds(FPDF_PAGEOBJECT object) {
    float l = 0, b = 0, r = 0, t = 0;
    if (!engine().FPDFPageObj_GetBounds(object, &l, &b, &r, &t)) return std::nullopt;
    return Rect{l, b, r, t};
}

// The upright box around the rotated quadrilateral; taking minimum and maximum over all four
// corners makes their order irrelevant.
std::optional<Rect> rotated_bounds(FPDF_PAGEOBJECT object) {
    FS_QUADPOINTSF q{};
    if (!engine().FPDFPageObj_GetRotatedBounds(object, &q)) return std::nullopt;
    return Rect{std::min({q.x1, q.x2, q.x3, q.x4}), std::min({q.y1, q.y2, q.y3, q.y4}),
                std::max({q.x1, q.x2, q.x3, q.x4}), std::max({q.y1, q.y2, q.y3, q.y4})};
}

// Whether `a` lies within `o`, where each edge may stick out by the tolerance.
bool inside(const Rect& a, const Rect& o) {
    return a.left + kTolerance >= o.left && o.right >= a.right - kTolerance && a.bottom + kTolerance >= o.bottom &&
           o.top >= a.top - kTolerance;
}

// Length in code points without the white space at both ends: " 1. " gives 2, and text of white
// space alone gives 0.
std::size_t trimmed_length(const std::string& text) {
    const std::u32string chars = platform::utf8_to_utf32(text);
    std::size_t first = 0, last = chars.size();
    while (first < last && is_unicode_white_space(chars[first])) ++first;
    while (last > first && is_unicode_white_space(chars[last - 1])) --last;
    return last - first;
}

Rect piece_rect(const TextPiece& p) { return {p.left, p.bottom, p.right, p.top}; }

// Whether the drawing `o` keeps `piece` from joining the segment to its left. Either it stands in
// the gap between them at the piece's height, like a vertical rule, or it encloses one of the two
// and not the other while the enclosed text has one to three characters. A frame around "12" thus
// cuts it off from the words beside it, but a frame around a four-letter word does not.
bool separates(const Rect& o, const LineSegment& segment, const TextPiece& piece) {
    const Rect s = segment_bounds(segment);
    const Rect p = piece_rect(piece);
    if (o.left >= s.right - kTolerance && o.right <= p.left + kTolerance && o.bottom < p.top && o.top > p.bottom) {
        return true;
    }
    std::string joined;
    for (const auto& q : segment.pieces) joined += q.text;
    const std::size_t n = trimmed_length(joined);
    if (inside(s, o) && n >= 1 && n <= 3 && !inside(p, o)) return true;
    const std::size_t m = trimmed_length(piece.text);
    return inside(p, o) && m >= 1 && m <= 3 && !inside(s, o);
}

}  // namespace

std::string untagged_font_name(std::string_view name) {
    std::string untagged(name);
    // "ABCDEF+Arial" becomes "Arial": the first plus sign must be at index 6, after six capitals,
    // and seven characters go. Other names are returned unchanged.
    if (untagged.find('+') == 6 && !has_non_capital(untagged.substr(0, 6))) untagged.erase(0, 7);
    return untagged;
}

Rect segment_bounds(const LineSegment& segment) {
    // Starting from inverted infinities lets the first piece set all four edges; a segment without
    // pieces keeps an inverted box that contains no point.
    Rect r{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const auto& p : segment.pieces) {
        r.left = std::min(r.left, p.left);
        r.bottom = std::min(r.bottom, p.bottom);
        r.right = std::max(r.right, p.right);
        r.top = std::max(r.top, p.top);
    }
    return r;
}

std::pair<bool, bool> font_bold_italic(FPDF_FONT font) {
    const std::string name = lower(font_text(font, false));
    bool bold = name.find("bold") != std::string::npos || name.find("black") != std::string::npos ||
                name.find("heavy") != std::string::npos;
    // The weight is asked for only when the name says nothing, and only these three values count,
    // so a weight of 600 is not bold.
    if (!bold) {
        int weight = engine().FPDFFont_GetWeight(font);
        bold = weight == 700 || weight == 800 || weight == 900;
    }
    const int flags = engine().FPDFFont_GetFlags(font);
    // -1 reports failure and has every bit set, so without the first test an unreadable font would
    // pass as italic.
    bool italic = flags != -1 && (flags & pdfium::kFontFlagItalic) != 0;
    if (!italic) italic = name.find("italic") != std::string::npos || name.find("oblique") != std::string::npos;
    return {bold, italic};
}

// Gives each text object its characters, with the objects in order of first appearance. Text is
// collected as UTF-16 units and converted only at the end, so that the two halves of a surrogate
// pair are together by then.
std::vector<std::pair<FPDF_PAGEOBJECT, std::string>> object_texts(FPDF_TEXTPAGE text_page) {
    std::vector<std::pair<FPDF_PAGEOBJECT, std::u16string>> units;
    std::unordered_map<FPDF_PAGEOBJECT, std::size_t> where;
    const int count = engine().FPDFText_CountChars(text_page);
    std::optional<std::size_t> last;  // the object of the last drawn character
    for (int i = 0; i < count; ++i) {
        const unsigned int unicode = engine().FPDFText_GetUnicode(text_page, i);
        if (engine().FPDFText_IsGenerated(text_page, i) == 1) {
            // A generated character, such as a space inferred from a gap, is credited to the
            // object drawn last. Line ends are dropped, and so is a generated character with no
            // such object before it.
            if (last && unicode != u'\r' && unicode != u'\n') units[*last].second += static_cast<char16_t>(unicode);
            continue;
        }
        FPDF_PAGEOBJECT object = engine().FPDFText_GetTextObject(text_page, i);
        if (object == nullptr) {
            // Forgetting the last object keeps the generated characters that follow from being
            // credited to text further back.
            last.reset();
            continue;
        }
        // An object keeps the slot of its first character, so one whose characters come in several
        // stretches still gets a single text.
        auto [it, fresh] = where.try_emplace(object, units.size());
        if (fresh) units.push_back({object, {}});
        units[it->second].second += static_cast<char16_t>(unicode);
        last = it->second;
    }
    std::vector<std::pair<FPDF_PAGEOBJECT, std::string>> texts;
    texts.reserve(units.size());
    for (auto& [object, text] : units) texts.emplace_back(object, platform::utf16_to_utf8(text));
    return texts;
}

Result<TextScan> scan_text_segments(const Document& document, std::size_t page_index) {
    auto page = document.page(page_index);
    if (!page) return fail(page.error());
    TextPageHandle text_page(engine().FPDFText_LoadPage(page->get()));
    if (!text_page) return fail(engine_error("lecture du texte de la page"));
    // On a page of 600 by 800 points the limit is 384000 square points.
    const float obstacle_limit = kObstacleShare * engine().FPDF_GetPageWidthF(page->get()) *
                                 engine().FPDF_GetPageHeightF(page->get());

    std::unordered_map<FPDF_PAGEOBJECT, std::string> texts;
    for (auto& [object, text] : object_texts(text_page.get())) texts.emplace(object, std::move(text));

    TextScan scan;
    std::unordered_map<FPDF_FONT, FontFacts> font_facts;  // objects share their engine fonts
    // Engine fonts with the same base name share one block font, so the costly resolution runs
    // once per name; bold and italic are still read for each engine font.
    std::unordered_map<std::string, std::uint16_t> block_font_by_name;
    std::vector<TextPiece> pieces;
    const int count = engine().FPDFPage_CountObjects(page->get());
    for (int i = 0; i < count; ++i) {
        FPDF_PAGEOBJECT object = engine().FPDFPage_GetObject(page->get(), i);
        if (object == nullptr) continue;
        const int type = engine().FPDFPageObj_GetType(object);
        if (type == pdfium::kPageObjectPath || type == pdfium::kPageObjectShading || type == pdfium::kPageObjectForm) {
            const auto b = object_bounds(object);
            // Inverted bounds count as zero area and stay obstacles. A form is one obstacle as a
            // whole, and text objects inside it are not visited by this loop.
            if (b && std::max(b->right - b->left, 0.0f) * std::max(b->top - b->bottom, 0.0f) <= obstacle_limit) {
                scan.obstacles.push_back(*b);
            }
            continue;
        }
        if (type != pdfium::kPageObjectText) continue;

        FPDF_FONT font = engine().FPDFTextObj_GetFont(object);
        FontFacts facts;
        if (font != nullptr) {
            auto known = font_facts.find(font);
            if (known == font_facts.end()) {
                const std::string base = font_text(font, false);
                auto by_name = block_font_by_name.find(base);
                if (by_name == block_font_by_name.end()) {
                    by_name = block_font_by_name.emplace(base, resolve_block_font(font, scan.fonts)).first;
                }
                const auto [bold, italic] = font_bold_italic(font);
                known = font_facts.emplace(font, FontFacts{by_name->second, bold, italic}).first;
            }
            facts = known->second;
        }

        const auto found = texts.find(object);
        // An object missing from the map gets empty text and so becomes a blank. No-break spaces
        // turn into plain ones here, before the text is measured and stored.
        const std::string text = replace_char(found == texts.end() ? std::string{} : found->second, U'\u00A0', " ");
        const auto bounds = rotated_bounds(object);
        if (!bounds) continue;
        // Set aside before the render mode and matrix are looked at, so invisible or turned blanks
        // are recorded as well.
        if (is_blank(text)) {
            scan.blanks.emplace_back(*bounds, static_cast<std::uint64_t>(i));
            continue;
        }
        const int mode = engine().FPDFTextObj_GetTextRenderMode(object);
        if (mode == pdfium::kTextRenderInvisible || mode == pdfium::kTextRenderClip) continue;

        // Turned, skewed or mirrored text cannot be set again as horizontal lines: not a piece.
        FS_MATRIX m{};
        if (!engine().FPDFPageObj_GetMatrix(object, &m)) continue;
        if (std::abs(m.b) > kUprightTolerance || std::abs(m.c) > kUprightTolerance || m.a <= 0 || m.d <= 0) continue;

        TextPiece piece;
        // The position among the page's objects, which is valid only while that list is unchanged.
        piece.object_index = static_cast<std::uint64_t>(i);
        piece.left = bounds->left;
        piece.bottom = bounds->bottom;
        piece.right = bounds->right;
        piece.top = bounds->top;
        piece.bold = facts.bold;
        piece.italic = facts.italic;
        unsigned int r = 0, g = 0, b = 0, a = 0;
        // Without a readable colour the piece keeps its default one. Alpha is checked but not
        // stored.
        if (engine().FPDFPageObj_GetFillColor(object, &r, &g, &b, &a) && r <= 255 && g <= 255 && b <= 255 && a <= 255) {
            piece.red = static_cast<std::uint8_t>(r);
            piece.green = static_cast<std::uint8_t>(g);
            piece.blue = static_cast<std::uint8_t>(b);
        }
        piece.origin_x = m.e;
        piece.origin_y = m.f;
        float font_size = 0;
        if (!engine().FPDFTextObj_GetFontSize(object, &font_size)) font_size = 0;
        // The matrix scales the nominal size: font size 1 with a vertical scale of 12 gives 12
        // points. The floor of 1 also covers a size that could not be read.
        piece.size = std::max(font_size * m.d, 1.0f);
        piece.font = facts.block_font;
        // The standard family has no entry to measure with, so such pieces keep the default
        // advance. So does a piece in which any character's advance is zero, negative or NaN,
        // because the sum would then be unreliable.
        if (facts.block_font >= 1 && facts.block_font <= scan.fonts.size()) {
            float sum = 0;
            bool positive = true;
            for (const char32_t c : platform::utf8_to_utf32(text)) {
                const float a_c = scan.font_cache->glyphs.advance(scan.fonts[facts.block_font - 1], c, piece.size);
                if (!(a_c > 0)) positive = false;
                sum += a_c;
            }
            if (positive) piece.advance = sum;
        }
        std::string trimmed = text;
        while (!trimmed.empty() && (trimmed.back() == '\r' || trimmed.back() == '\n')) trimmed.pop_back();
        piece.text = std::move(trimmed);
        pieces.push_back(std::move(piece));
    }

    // Top to bottom, so that each piece need only be compared with the latest line; equal
    // baselines keep their page order.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const TextPiece& a, const TextPiece& b) { return a.origin_y > b.origin_y; });
    std::vector<LineSegment> lines;
    for (auto& piece : pieces) {
        if (!lines.empty()) {
            LineSegment& line = lines.back();
            const float largest = std::max(line.max_size, piece.size);
            // The line's baseline stays that of its first, highest piece, so small steps cannot
            // add up and chain distant pieces together. At size 12 the reach is 4.8 points: after
            // a piece at 704, one at 700 joins and one at 699 starts a new line.
            if (std::abs(line.baseline - piece.origin_y) < 0.4f * largest) {
                line.max_size = largest;
                line.mid = line.baseline + 0.3f * largest;
                line.pieces.push_back(std::move(piece));
                continue;
            }
        }
        LineSegment line;
        line.baseline = piece.origin_y;
        line.max_size = piece.size;
        line.mid = piece.origin_y + 0.3f * piece.size;
        line.pieces.push_back(std::move(piece));
        lines.push_back(std::move(line));
    }

    for (auto& line : lines) {
        // Pieces arrive in baseline order and must run left to right before the gaps between
        // neighbours mean anything.
        std::stable_sort(line.pieces.begin(), line.pieces.end(),
                         [](const TextPiece& a, const TextPiece& b) { return a.left < b.left; });
        // Marks where this line's segments begin, so its first piece cannot join the last segment
        // of the line above.
        const std::size_t first_segment = scan.segments.size();
        for (auto& piece : line.pieces) {
            if (scan.segments.size() > first_segment) {
                LineSegment& s = scan.segments.back();
                // The gap may be up to twice the size of the incoming piece, 24 points at size 12;
                // overlapping pieces have a negative gap and pass.
                const bool near = piece.left - segment_bounds(s).right <= 2 * piece.size;
                const bool blocked = std::any_of(scan.obstacles.begin(), scan.obstacles.end(),
                                                 [&](const Rect& o) { return separates(o, s, piece); });
                if (near && !blocked) {
                    s.max_size = std::max(s.max_size, piece.size);
                    s.pieces.push_back(std::move(piece));
                    continue;
                }
            }
            // Baseline and middle come from the whole line, whereas the largest size covers only
            // this segment's own pieces.
            LineSegment s;
            s.baseline = line.baseline;
            s.mid = line.mid;
            s.max_size = piece.size;
            s.pieces.push_back(std::move(piece));
            scan.segments.push_back(std::move(s));
        }
    }
    return scan;
}

std::optional<std::size_t> segment_at(const std::vector<LineSegment>& segments, float x, float y) {
    std::optional<std::size_t> best;
    std::pair<int, float> best_key{2, 0};
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Rect b = segment_bounds(segments[i]);
        if (x < b.left || x > b.right) continue;
        const bool in = b.bottom <= y && y <= b.top;
        const float distance = std::abs(y - segments[i].mid);
        // A point above or below the box still counts when it is close to the middle: at size 12,
        // less than 8.4 points away.
        if (!in && !(distance < 0.7f * segments[i].max_size)) continue;
        // Pairs compare by first member, so a box that contains the point beats a merely near one
        // at any distance. Among equals the smaller distance wins, and on a tie the earlier
        // segment stays.
        const std::pair<int, float> key{in ? 0 : 1, distance};
        if (!best || key < best_key) {
            best = i;
            best_key = key;
        }
    }
    return best;
}

}  // namespace pdf
