// The second half of reading a paragraph: from the segment under a point to the whole paragraph,
// with its text, styles, alignment, spacing and objects.

#include <algorithm>
#include <cmath>

#include "pdf/document.h"
#include "pdf/unicode_space.h"
#include "platform/utf8.h"
#include "text/layout.h"
#include "text/paragraph_assembly.h"
#include "text/standard_metrics.h"
#include "text/text_block.h"
#include "text/text_block_operations.h"

namespace pdf {

namespace {

std::u32string trimmed(const std::string& text) {
    std::u32string chars = platform::utf8_to_utf32(text);
    std::size_t first = 0, last = chars.size();
    while (first < last && is_unicode_white_space(chars[first])) ++first;
    while (last > first && is_unicode_white_space(chars[last - 1])) --last;
    return chars.substr(first, last - first);
}

// The upper middle element of the values, nothing for none.
std::optional<float> median(std::vector<float> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

float spread(const std::vector<float>& values) {
    if (values.empty()) return 0;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    return *hi - *lo;
}

// Letters and digits, as far as a list marker has to be told from text: every character outside
// the punctuation, symbol and space blocks counts as one.
bool is_alphanumeric(char32_t c) {
    if (c < 0x80) return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    if (c <= 0xBF || c == 0xD7 || c == 0xF7) return false;
    if (c >= 0x2000 && c <= 0x2BFF) return false;  // punctuation, symbols, arrows, shapes
    if (c >= 0x3000 && c <= 0x303F) return false;
    if (c >= 0xFE30 && c <= 0xFE4F) return false;
    if (c >= 0xFF00 && c <= 0xFF0F) return false;
    return true;
}

constexpr char32_t kSoftHyphen = 0x00AD;

// Whether a line's text ends in a hyphen: a hyphen character, or a code the font maps to no
// character (TeX and Ghostscript fonts leave their hyphen without one), after a letter.
bool ends_in_hyphen(const std::string& text) {
    const std::u32string chars = platform::utf8_to_utf32(text);
    if (chars.size() < 2 || !is_alphanumeric(chars[chars.size() - 2])) return false;
    const char32_t c = chars.back();
    return c == U'-' || c == kSoftHyphen || c == 0x2010 || (c < 0x20 && c != U'\t') || c == 0xFFFD || c == 0xFFFE;
}

// Whether a line's text begins with the rest of a word (a letter).
bool starts_a_word_part(const std::string& text) {
    const std::u32string chars = platform::utf8_to_utf32(text);
    return !chars.empty() && is_alphanumeric(chars.front()) && !(chars.front() >= U'0' && chars.front() <= U'9');
}

std::size_t character_count(const std::vector<StyledSpan>& spans) {
    std::size_t n = 0;
    for (const StyledSpan& span : spans) n += platform::utf8_to_utf32(span.text).size();
    return n;
}

std::size_t trailing_spaces(const std::string& text) {
    std::size_t n = 0;
    while (n < text.size() && text[text.size() - 1 - n] == ' ') ++n;
    return n;
}

struct LineMeasure {
    std::optional<float> gap_median;
    float letter_spacing = 0;
    bool list_marker = false;
    // Single characters follow each other as in letter-spaced text ("T I T R E"), rather than
    // standing alone as one-letter words between words ("à", "3").
    bool spaced_letters = false;
};

LineMeasure measure_line(const LineSegment& line) {
    LineMeasure m;
    std::vector<float> gaps, spacings;
    for (std::size_t k = 0; k + 1 < line.pieces.size(); ++k) {
        const TextPiece& p = line.pieces[k];
        const TextPiece& q = line.pieces[k + 1];
        if (trimmed(p.text).size() != 1) {
            gaps.push_back(q.left - p.right);
        } else if (p.advance) {
            spacings.push_back(q.origin_x - p.origin_x - *p.advance);
        }
    }
    if (gaps.size() >= 3) m.gap_median = median(gaps);
    std::size_t single_pairs = 0;
    for (std::size_t k = 0; k + 1 < line.pieces.size(); ++k) {
        if (trimmed(line.pieces[k].text).size() == 1 && trimmed(line.pieces[k + 1].text).size() == 1) ++single_pairs;
    }
    m.spaced_letters = single_pairs >= 2;
    if (spacings.size() >= 3) m.letter_spacing = *median(spacings);
    if (std::abs(m.letter_spacing) < 0.03f * line.max_size) m.letter_spacing = 0;
    if (!line.pieces.empty()) {
        const std::u32string first = trimmed(line.pieces.front().text);
        m.list_marker = first.size() == 1 && !is_alphanumeric(first[0]);
    }
    return m;
}

// The baseline a line's text stands on: its longest piece's, a raised or lowered mark aside.
float line_baseline(const LineSegment& line) {
    const auto shorter = [](const TextPiece& a, const TextPiece& b) {
        return platform::utf8_to_utf32(a.text).size() < platform::utf8_to_utf32(b.text).size();
    };
    const auto longest = std::max_element(line.pieces.begin(), line.pieces.end(), shorter);
    return longest->origin_y;
}

constexpr float kRiseThreshold = 0.1f;

void append_pieces(const LineSegment& line, const LineMeasure& m, std::vector<StyledSpan>& spans,
                   std::vector<std::uint64_t>& objects) {
    for (std::size_t k = 0; k < line.pieces.size(); ++k) {
        const TextPiece& p = line.pieces[k];
        objects.push_back(p.object_index);
        std::string t = p.text;
        if (m.spaced_letters && trimmed(p.text).size() == 1 && t.ends_with(' ') && k + 1 < line.pieces.size() &&
            m.gap_median &&
            line.pieces[k + 1].left - p.right <= *m.gap_median + 0.17f * p.size) {
            const std::u32string chars = platform::utf8_to_utf32(t);
            std::size_t end = chars.size();
            while (end > 0 && is_unicode_white_space(chars[end - 1])) --end;
            t = platform::utf32_to_utf8(chars.substr(0, end));
        }
        if (k >= 1) {
            const float gap = p.left - line.pieces[k - 1].right;
            const float s = p.size;
            std::size_t wanted = 0;
            if (gap > s && !(k == 1 && m.list_marker)) {
                const float step = std::max(m.letter_spacing, 0.0f) + 0.226f * s;
                wanted = static_cast<std::size_t>(std::max(std::floor((gap - 0.1f * s) / step), 1.0f));
            } else {
                float threshold = 0.15f * s;
                if (m.gap_median) threshold = std::max(threshold, *m.gap_median + 0.17f * s);
                wanted = gap > threshold ? 1 : 0;
            }
            std::size_t present = spans.empty() ? 0 : trailing_spaces(spans.back().text);
            present += t.find_first_not_of(' ') == std::string::npos ? t.size() : t.find_first_not_of(' ');
            if (present < wanted) t.insert(0, wanted - present, ' ');
        }
        CharStyle style;
        // A piece clearly off the line's baseline keeps its raise (a footnote mark).
        const float rise = p.origin_y - line_baseline(line);
        if (std::abs(rise) > kRiseThreshold * p.size) style.rise = rise;
        style.size = p.size;
        style.letter_spacing = m.letter_spacing;
        style.font = p.font;
        style.red = p.red;
        style.green = p.green;
        style.blue = p.blue;
        style.bold = p.bold;
        style.italic = p.italic;
        if (!spans.empty() && spans.back().style == style) {
            spans.back().text += t;
        } else {
            spans.push_back({std::move(t), style});
        }
    }
}

// In justified text a gap's width is its line's stretch, not a count of spaces: each gap is read as
// one space. The lines' first characters move with the text.
void collapse_space_runs(TextBlock& block) {
    std::vector<std::size_t> kept_before;  // for each character, how many were kept before it
    std::size_t kept = 0;
    bool after_space = false;
    for (StyledSpan& span : block.spans) {
        std::u32string out;
        for (const char32_t c : platform::utf8_to_utf32(span.text)) {
            kept_before.push_back(kept);
            if (c == U' ' && after_space) continue;
            after_space = c == U' ';
            out.push_back(c);
            ++kept;
        }
        span.text = platform::utf32_to_utf8(out);
    }
    kept_before.push_back(kept);
    for (ReadLine& line : block.lines) line.begin = kept_before[std::min(line.begin, kept_before.size() - 1)];
}

// Lines more than this many of their sizes above or below a paragraph do not make its column.
constexpr float kColumnReach = 25.0f;

// A line of a paragraph run as the rules that cut it into paragraphs see it.
struct LineShape {
    float left = 0, right = 0;  // the bounds of its pieces
    float origin = 0;           // the text origin of its leftmost piece
    float baseline = 0;         // the origin of its middle piece: a raised or lowered piece aside
    float size = 0;
    std::optional<float> second_left;  // where its second piece starts (after a marker or a label)
    float first_word = 0;              // the estimated width of its first word
    float centre() const { return (left + right) / 2; }
};

// The estimated width of the first word of a line: its share of the first piece's width.
float first_word_width(const TextPiece& piece) {
    const std::u32string chars = platform::utf8_to_utf32(piece.text);
    const float total = static_cast<float>(std::max<std::size_t>(chars.size(), 1));
    std::size_t word = 0;
    for (std::size_t at = 0; at < chars.size();) {
        std::size_t end = chars.find(U' ', at);
        if (end == std::u32string::npos) end = chars.size();
        if (end > at) {
            word = end - at;
            break;
        }
        at = end + 1;
    }
    return static_cast<float>(word) * (piece.right - piece.left) / total;
}

LineShape shape_of(const LineSegment& line) {
    const Rect b = segment_bounds(line);
    LineShape shape{b.left, b.right, line.pieces.front().origin_x,
                    line.pieces[line.pieces.size() / 2].origin_y, line.max_size, std::nullopt,
                    first_word_width(line.pieces.front())};
    if (line.pieces.size() >= 2) shape.second_left = line.pieces[1].left;
    return shape;
}

// The text column across a paragraph: the widest line of the page's text that overlaps it
// horizontally, among the lines not far above or below it.
std::pair<float, float> text_column(const std::vector<LineSegment>& segments, const Rect& bounds, float size) {
    std::pair<float, float> column{bounds.left, bounds.right};
    const float reach = kColumnReach * size;
    for (const LineSegment& segment : segments) {
        const Rect b = segment_bounds(segment);
        if (b.right <= bounds.left || b.left >= bounds.right) continue;
        if (b.bottom > bounds.top + reach || b.top < bounds.bottom - reach) continue;
        if (b.right - b.left > column.second - column.first) column = {b.left, b.right};
    }
    return column;
}

// Whether a line stands centred in the column with room on both sides (a title, an abstract).
bool centred_in(const LineShape& line, std::pair<float, float> column, float tolerance) {
    return line.left > column.first + tolerance && line.right < column.second - tolerance &&
           std::abs(line.centre() - (column.first + column.second) / 2) <= tolerance;
}

}  // namespace

std::vector<bool> paragraph_starts(const std::vector<const LineSegment*>& lines, std::pair<float, float> column) {
    const std::size_t n = lines.size();
    std::vector<bool> starts(n, false);
    if (n == 0) return starts;
    starts[0] = true;
    std::vector<LineShape> shape;
    for (const LineSegment* line : lines) shape.push_back(shape_of(*line));

    // The line spacing: the closest two neighbouring lines of the run.
    std::optional<float> spacing;
    for (std::size_t j = 1; j < n; ++j) {
        const float step = shape[j - 1].baseline - shape[j].baseline;
        if (!spacing || step < *spacing) spacing = step;
    }
    // Indents only mean something in text set flush left: most lines start at the run's left.
    float body_left = INFINITY;
    for (const LineShape& line : shape) body_left = std::min(body_left, line.left);
    std::size_t flush = 0;
    for (const LineShape& line : shape) {
        if (line.left - body_left <= 0.5f * line.size) ++flush;
    }
    const bool flush_left = 2 * flush >= n;

    for (std::size_t j = 1; j < n; ++j) {
        const LineShape& up = shape[j - 1];
        const LineShape& line = shape[j];
        const float size = std::max(up.size, line.size);
        const float tolerance = 0.5f * size;
        // A change of size.
        if (std::abs(up.size - line.size) > std::max(0.5f, 0.04f * size)) starts[j] = true;
        // A gap clearly larger than the line spacing (seen only where there are two steps to compare).
        if (n >= 3 && spacing && up.baseline - line.baseline > *spacing + 0.35f * size) starts[j] = true;
        // A first-line indent: the line starts further right than the one above, which is not a
        // list item or a label whose text this line continues, in text set flush left.
        const bool centred_pair = std::abs(up.centre() - line.centre()) <= tolerance &&
                                  std::abs(up.right - line.right) > tolerance;
        const bool continues_label = up.second_left && std::abs(line.left - *up.second_left) <= tolerance;
        if (flush_left && !centred_pair && !continues_label && line.origin - up.origin > 0.6f * line.size) {
            starts[j] = true;
        }
        // Centred lines next to flush ones, unless the upper line is full: its text wrapped onto
        // this one (an indented first line can stand centred by chance).
        if (centred_in(up, column, tolerance) != centred_in(line, column, tolerance) &&
            column.second - up.right > 0.8f * line.size + line.first_word) {
            starts[j] = true;
        }
    }
    return starts;
}

bool continues_paragraph(const std::vector<Rect>& obstacles, const LineSegment& upper, const LineSegment& lower) {
    const Rect u = segment_bounds(upper), w = segment_bounds(lower);
    const float l = std::max(upper.max_size, lower.max_size);
    if (!(w.right > u.left && w.left < u.right)) return false;
    if (std::abs(upper.max_size - lower.max_size) > 0.15f * l) return false;
    const bool aligned = std::abs(u.left - w.left) < 3 * l ||
                         std::abs((u.left + u.right) / 2 - (w.left + w.right) / 2) < 1.5f * l ||
                         std::abs(u.right - w.right) < 1.5f * l;
    if (!aligned) return false;
    const Rect& hi = u.top >= w.top ? u : w;
    const Rect& lo = u.top >= w.top ? w : u;
    const float span_left = std::min(u.left, w.left), span_right = std::max(u.right, w.right);
    for (const Rect& o : obstacles) {
        if (o.left <= span_left && o.right >= span_right && o.bottom <= lo.bottom && o.top >= hi.top) continue;
        const float centre = (o.bottom + o.top) / 2;
        if (centre > lo.top + 0.15f * l && centre < hi.bottom - 0.15f * l && o.left < span_right && o.right > span_left) {
            return false;
        }
    }
    const float distance = std::abs(upper.mid - lower.mid);
    return 0.8f * l < distance && distance < 2 * l;
}

std::optional<std::size_t> adjacent_paragraph_segment(const std::vector<LineSegment>& segments,
                                                      const std::vector<Rect>& obstacles, std::size_t i, bool up) {
    const LineSegment& from = segments[i];
    for (std::size_t step = 1;; ++step) {
        if (up ? step > i : i + step >= segments.size()) return std::nullopt;
        const std::size_t c = up ? i - step : i + step;
        const LineSegment& candidate = segments[c];
        if (std::abs(candidate.mid - from.mid) >= 2 * std::max(candidate.max_size, from.max_size)) return std::nullopt;
        if (up ? continues_paragraph(obstacles, candidate, from) : continues_paragraph(obstacles, from, candidate)) {
            return c;
        }
    }
}

}  // namespace pdf

namespace text {

pdf::Result<std::optional<pdf::TextBlock>> text_block_at(const Document& document, std::size_t page, float x,
                                                         float y) {
    using namespace pdf;
    auto scanned = scan_text_segments(document, page);
    if (!scanned) return fail(scanned.error());
    TextScan& scan = *scanned;
    const auto hit = segment_at(scan.segments, x, y);
    if (!hit) return std::optional<TextBlock>{};

    std::vector<std::size_t> order{*hit};
    for (auto up = adjacent_paragraph_segment(scan.segments, scan.obstacles, *hit, true); up;
         up = adjacent_paragraph_segment(scan.segments, scan.obstacles, *up, true)) {
        order.insert(order.begin(), *up);
    }
    for (auto down = adjacent_paragraph_segment(scan.segments, scan.obstacles, *hit, false); down;
         down = adjacent_paragraph_segment(scan.segments, scan.obstacles, *down, false)) {
        order.push_back(*down);
    }
    // The run of lines that continue one another, cut where a paragraph begins: the block is the
    // paragraph of the line under the point.
    std::vector<const LineSegment*> lines;
    Rect run{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const std::size_t i : order) {
        lines.push_back(&scan.segments[i]);
        const Rect b = segment_bounds(scan.segments[i]);
        run = {std::min(run.left, b.left), std::min(run.bottom, b.bottom), std::max(run.right, b.right),
               std::max(run.top, b.top)};
    }
    const auto column = text_column(scan.segments, run, scan.segments[*hit].max_size);
    {
        const std::vector<bool> starts = paragraph_starts(lines, column);
        const auto at = static_cast<std::size_t>(std::find(order.begin(), order.end(), *hit) - order.begin());
        std::size_t first = at, end = at + 1;
        while (!starts[first]) --first;
        while (end < lines.size() && !starts[end]) ++end;
        lines = std::vector<const LineSegment*>(lines.begin() + static_cast<std::ptrdiff_t>(first),
                                                lines.begin() + static_cast<std::ptrdiff_t>(end));
    }
    const std::size_t n = lines.size();

    float right_edge = -INFINITY;
    for (const auto* line : lines) right_edge = std::max(right_edge, segment_bounds(*line).right);

    TextBlock block;
    std::vector<float> lefts, rights, centres;
    std::vector<std::size_t> starts{0};
    Rect bounds{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (std::size_t j = 0; j < n; ++j) {
        const LineSegment& line = *lines[j];
        const Rect b = segment_bounds(line);
        lefts.push_back(b.left);
        rights.push_back(b.right);
        centres.push_back((b.left + b.right) / 2);
        bounds = {std::min(bounds.left, b.left), std::min(bounds.bottom, b.bottom), std::max(bounds.right, b.right),
                  std::max(bounds.top, b.top)};
        if (j >= 1 && !block.spans.empty()) {
            const float estimate = first_word_width(line.pieces.front());
            std::string& last = block.spans.back().text;
            if (right_edge - rights[j - 1] > 0.8f * line.max_size + estimate) {
                starts.push_back(j);
                last.erase(last.size() - trailing_spaces(last));
                last += '\n';
            } else if (ends_in_hyphen(last) && starts_a_word_part(line.pieces.front().text)) {
                // A word cut at the line's end: one word again, with the place of its cut.
                std::u32string chars = platform::utf8_to_utf32(last);
                chars.back() = kSoftHyphen;
                last = platform::utf32_to_utf8(chars);
            } else if (!last.ends_with(' ')) {
                last += ' ';
            }
        }
        ReadLine read{character_count(block.spans), {}, line_baseline(line)};
        const std::size_t first_object = block.object_indices.size();
        append_pieces(line, measure_line(line), block.spans, block.object_indices);
        read.objects.assign(block.object_indices.begin() + static_cast<std::ptrdiff_t>(first_object),
                            block.object_indices.end());
        block.lines.push_back(std::move(read));
    }

    // Alignment, with a first line that starts further right than the others (a typeset
    // paragraph's indent) counted from where the others start. Two lines ending together are read
    // as right-aligned rather than as an indented paragraph whose last line is full.
    float largest = 0;
    for (const auto* line : lines) largest = std::max(largest, line->max_size);
    const float tol = 0.5f * largest;
    float indent = 0;
    if (n >= 2 && !measure_line(*lines.front()).list_marker) {
        float rest = INFINITY;
        for (std::size_t j = 1; j < n; ++j) rest = std::min(rest, lines[j]->pieces.front().origin_x);
        const float candidate = lines.front()->pieces.front().origin_x - rest;
        if (candidate > 0.6f * lines.front()->max_size && (n >= 3 || std::abs(rights[0] - rights[1]) > tol)) {
            indent = candidate;
            lefts[0] -= candidate;
        }
    }
    std::vector<float> full_rights;
    for (std::size_t j = 0; j + 1 < n; ++j) {
        if (std::find(starts.begin(), starts.end(), j + 1) == starts.end()) full_rights.push_back(rights[j]);
    }
    const LineShape alone = shape_of(*lines.front());
    if (n < 2) {
        // A line alone aligns with its column: centred in it, or against its right edge.
        if (centred_in(alone, column, tol)) {
            block.align = TextAlign::Centre;
        } else if (alone.left > column.first + tol && std::abs(column.second - alone.right) <= tol) {
            block.align = TextAlign::Right;
        } else {
            block.align = TextAlign::Left;
        }
    } else if (full_rights.size() >= 2 && spread(full_rights) <= 0.3f * tol && right_edge - full_rights.front() <= 0.3f * tol) {
        block.align = TextAlign::Justified;
    } else if (spread(lefts) <= tol && n != 2 && spread(rights) <= tol) {
        block.align = TextAlign::Justified;
    } else if (spread(lefts) <= tol) {
        block.align = TextAlign::Left;
    } else if (spread(centres) <= tol) {
        block.align = TextAlign::Centre;
    } else if (spread(rights) <= tol) {
        block.align = TextAlign::Right;
    } else {
        block.align = TextAlign::Left;
    }

    if (block.align == TextAlign::Justified) collapse_space_runs(block);

    const TextPiece& first_piece = lines.front()->pieces.front();
    const float depth = bounds.top - first_piece.origin_y;
    if (0.3f * first_piece.size < depth && depth < 1.5f * first_piece.size) block.first_baseline = depth;

    const TextPiece* leftmost = nullptr;
    for (const auto* line : lines) {
        for (const auto& p : line->pieces) {
            if (leftmost == nullptr || p.left < leftmost->left) leftmost = &p;
        }
    }
    const float offset = leftmost->left - leftmost->origin_x;
    block.origin_offset = std::abs(offset) < 0.3f * lines.front()->max_size ? offset : 0.0f;

    // Spacing.
    const float size = std::max(1.0f, largest);
    std::vector<float> baselines;
    for (const auto* line : lines) baselines.push_back(line->pieces[line->pieces.size() / 2].origin_y);
    std::vector<float> steps;
    for (std::size_t j = 1; j < n; ++j) {
        if (std::find(starts.begin(), starts.end(), j) == starts.end()) steps.push_back(baselines[j - 1] - baselines[j]);
    }
    const auto step = median(steps);
    block.layout.line_factor = step ? std::clamp(*step / size, 1.0f, 2.5f) : 1.2f;
    const float advance = size * block.layout.line_factor;
    for (const std::size_t j : starts) {
        if (j == 0) {
            block.layout.paragraph_gaps.push_back(0);
            continue;
        }
        const float extra = baselines[j - 1] - baselines[j] - advance;
        block.layout.paragraph_gaps.push_back(extra > 0.35f * size ? extra : 0.0f);
    }
    std::vector<float> indents;
    for (const auto* line : lines) {
        const std::u32string first = trimmed(line->pieces.front().text);
        if (first.size() == 1 && richtext::is_list_marker(first[0]) && line->pieces.size() >= 2) {
            indents.push_back(line->pieces[1].origin_x - line->pieces[0].origin_x);
        }
    }
    block.layout.list_indent = median(indents).value_or(0.0f);
    if (block.align == TextAlign::Left || block.align == TextAlign::Justified) block.layout.first_line_indent = indent;

    for (const auto& [rect, index] : scan.blanks) {
        const float cx = (rect.left + rect.right) / 2, cy = (rect.bottom + rect.top) / 2;
        if (cx >= bounds.left && cx <= bounds.right && cy >= bounds.bottom && cy <= bounds.top) {
            block.object_indices.push_back(index);
        }
    }
    block.column = column;
    block.line_room = column;
    for (const LineSegment& segment : scan.segments) {
        // Other text on the first line's height, to the left or to the right of the paragraph.
        const Rect b = segment_bounds(segment);
        if (std::abs(segment.mid - lines.front()->mid) >= 0.5f * lines.front()->max_size) continue;
        const float gap = 0.5f * segment.max_size;
        if (b.left >= bounds.right) block.line_room.second = std::min(block.line_room.second, b.left - gap);
        if (b.right <= bounds.left) block.line_room.first = std::max(block.line_room.first, b.right + gap);
    }
    // The nearest text below, within the column, that grown text could run into.
    const LineSegment& last = *lines.back();
    for (const LineSegment& segment : scan.segments) {
        const Rect b = segment_bounds(segment);
        if (segment.mid >= last.baseline || b.right <= column.first || b.left >= column.second) continue;
        if (!block.text_below || b.top > *block.text_below) block.text_below = b.top;
    }
    block.fonts = std::move(scan.fonts);
    block.font_cache = std::move(scan.font_cache);
    // Each piece ends where its advances end, when they are known: in the document's own font
    // program; else where its glyphs end (an installed face found for a font the document does not
    // embed measures another design).
    for (const auto* line : lines) {
        float start = INFINITY, end = -INFINITY;
        for (const TextPiece& p : line->pieces) {
            float set = p.right;
            if (p.advance && p.font >= 1 && p.font <= block.fonts.size() && !block.fonts[p.font - 1].system) {
                set = p.origin_x + *p.advance;
            }
            start = std::min(start, p.origin_x);
            end = std::max(end, set);
        }
        block.set_width = std::max(block.set_width, end - start);
    }
    block.page = page;
    block.generation = document.generation();
    block.bounds = bounds;
    block.line_count = n;
    return std::optional<TextBlock>(std::move(block));
}

}  // namespace text
