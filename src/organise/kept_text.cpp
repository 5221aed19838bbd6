#include "organise/kept_text.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "organise/text_page.h"
#include "pdf/engine.h"
#include "pdf/text_encoding.h"
#include "pdf/unicode_space.h"
#include "platform/text_case.h"
#include "platform/utf8.h"

namespace pdf {

namespace {

constexpr char32_t kNonBreakingSpace = 0xA0;
// The engine leaves out of a match's rectangles the characters narrower or lower than this.
constexpr float kSizeEpsilon = 0.01f;

// Characters the engine's search treats as words of their own (scripts written without spaces):
// a query splits around them, and they match without a space before or after.
bool stands_alone(char32_t c) {
    const bool spaced = c < 255 || (c >= 0x0600 && c <= 0x06FF) || (c >= 0xFE70 && c <= 0xFEFF) ||
                        (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0x0400 && c <= 0x04FF) ||
                        (c >= 0x0500 && c <= 0x052F) || (c >= 0xA640 && c <= 0xA69F) ||
                        (c >= 0x2DE0 && c <= 0x2DFF) || c == 0x2113 || (c >= 0x2000 && c <= 0x206F);
    return !spaced;
}

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// The engine's simple lower-case folding; ASCII, most of any page, without the table look-up.
char32_t folded(char32_t c) {
    if (c < 0x80) return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
    return platform::lower_case_char(c);
}

// What may stand between two words of a query in the page text.
bool is_gap(char32_t c) { return c == U'\n' || c == U' ' || c == U'\r' || c == kNonBreakingSpace; }

// The engine's whole-word test of the match text[start…end]. Its letter ranges are its own (they
// leave out 'A', 'a', 'Z' and 'z' on the first test, which the second one catches): kept as they
// are so that both searches agree.
bool whole_word_at(std::u32string_view text, std::size_t start, std::size_t end) {
    if (start > end) return false;
    const std::size_t count = end - start + 1;
    if (count == 1 && text[start] > 255) return true;
    const char32_t left = start >= 1 ? text[start - 1] : 0;
    const char32_t right = start + count < text.size() ? text[start + count] : 0;
    const auto joins = [](char32_t c) {
        return (c > U'A' && c < U'a') || (c > U'a' && c < U'z') || (c > 0xFB00 && c < 0xFB06) || is_digit(c);
    };
    if (joins(left) || joins(right)) return false;
    const auto outside_letters = [](char32_t c) { return (c < U'A' || c > U'Z') && (c < U'a' || c > U'z'); };
    if (!(outside_letters(left) && outside_letters(right))) return false;
    if (is_digit(left) && is_digit(text[start])) return false;
    if (is_digit(right) && is_digit(text[end])) return false;
    return true;
}

// The query's words: split at runs of spaces, and around every character that stands alone.
std::vector<std::u32string> query_words(std::u32string_view query) {
    std::vector<std::u32string> words;
    std::size_t at = 0;
    while (at < query.size()) {
        while (at < query.size() && query[at] == U' ') ++at;
        if (at == query.size()) break;
        std::size_t end = query.find(U' ', at);
        if (end == std::u32string_view::npos) end = query.size();
        std::size_t piece = at;
        for (std::size_t i = at; i < end; ++i) {
            if (!stands_alone(query[i])) continue;
            if (i > piece) words.emplace_back(query.substr(piece, i - piece));
            words.emplace_back(1, query[i]);
            piece = i + 1;
        }
        if (piece < end) words.emplace_back(query.substr(piece, end - piece));
        at = end;
    }
    return words;
}

struct Match {
    std::size_t start = 0;
    std::size_t length = 0;
};

// Every match of `words` in `text`, in the engine's order: the next search starts after the end
// of the last match, and a failed attempt starts again one first-word length after its start.
std::vector<Match> find_matches(std::u32string_view text, const std::vector<std::u32string>& words,
                                bool whole_word) {
    std::vector<Match> matches;
    if (words.empty()) return matches;
    std::size_t next = 0;
    while (next < text.size()) {
        std::size_t start = next;
        std::size_t first = 0;
        std::size_t last = 0;
        bool found = true;
        for (std::size_t w = 0; w < words.size(); ++w) {
            const std::size_t at = text.find(words[w], start);
            if (at == std::u32string_view::npos) {
                found = false;
                break;
            }
            const std::size_t end = at + words[w].size() - 1;
            if (w == 0) first = at;
            bool match = true;
            if (w != 0) {
                if (start == at && !(stands_alone(words[w - 1].back()) || stands_alone(words[w].front()))) {
                    match = false;
                }
                for (std::size_t d = start; d < at && match; ++d) match = is_gap(text[d]);
            }
            if (whole_word && match) match = whole_word_at(text, at, end);
            last = at;
            if (match) {
                start = end + 1;
            } else {
                start = first + words.front().size();
                w = static_cast<std::size_t>(-1);  // the loop's increment makes it 0
            }
        }
        if (!found) break;
        const std::size_t end = last + words.back().size() - 1;
        matches.push_back(Match{first, end - first + 1});
        next = end + 1;
    }
    return matches;
}

Rect normalised(const Rect& r) {
    return Rect{std::min(r.left, r.right), std::min(r.bottom, r.top), std::max(r.left, r.right),
                std::max(r.bottom, r.top)};
}

// The match's line segments: one rectangle per run of characters drawn by one text object.
std::vector<Rect> match_rects(const KeptPage& page, const Match& match) {
    std::vector<Rect> rects;
    std::uint16_t run = 0;
    Rect rect;
    bool fresh = true;
    for (std::size_t i = match.start; i < match.start + match.length && i < page.text.size(); ++i) {
        const Rect& box = page.boxes[i];
        if (box.right - box.left < kSizeEpsilon || box.top - box.bottom < kSizeEpsilon) continue;
        if (run == 0) run = page.runs[i];
        if (run != page.runs[i]) {
            rects.push_back(rect);
            run = page.runs[i];
            fresh = true;
        }
        const Rect n = normalised(box);
        if (fresh) {
            fresh = false;
            rect = n;
            continue;
        }
        rect = Rect{std::min(rect.left, n.left), std::min(rect.bottom, n.bottom), std::max(rect.right, n.right),
                    std::max(rect.top, n.top)};
    }
    rects.push_back(rect);
    return rects;
}

bool overlaps(const Rect& a, const Rect& b) {
    const Rect m = normalised(a);
    const Rect n = normalised(b);
    return std::max(m.left, n.left) < std::min(m.right, n.right) &&
           std::max(m.bottom, n.bottom) < std::min(m.top, n.top);
}

// The text of the characters whose boxes meet `rect`, as the engine gives it for a rectangle:
// separate groups on other baselines are put on lines of their own.
std::u32string text_in(const KeptPage& page, const Rect& rect) {
    float baseline = 0;
    bool after_char = false;
    bool line_feed = false;
    std::u32string out;
    auto differs = page.characters.begin();
    for (std::size_t i = 0; i < page.text.size(); ++i) {
        char32_t c = page.text[i];
        if (differs != page.characters.end() && differs->first == i) c = (differs++)->second;
        if (overlaps(rect, page.boxes[i])) {
            if (std::fabs(baseline - page.baselines[i]) > 0 && !after_char && line_feed) {
                baseline = page.baselines[i];
                if (!out.empty()) out += U"\r\n";
            }
            after_char = true;
            line_feed = false;
            if (c != 0) out += c;
        } else if (c == U' ') {
            if (after_char) {
                out += U' ';
                after_char = false;
                line_feed = false;
            }
        } else {
            after_char = false;
            line_feed = true;
        }
    }
    return out;
}

}  // namespace

std::size_t KeptPage::memory() const {
    return sizeof(KeptPage) + text.capacity() * sizeof(char32_t) + boxes.capacity() * sizeof(Rect) +
           baselines.capacity() * sizeof(float) + runs.capacity() * sizeof(std::uint16_t) +
           characters.capacity() * sizeof(characters[0]);
}

std::optional<KeptPage> read_kept_page(FPDF_TEXTPAGE text) {
    const PdfiumApi& api = engine();
    // Thousands of small calls: the lock is taken once for the page, not once for each of them.
    const EngineLockHold hold;
    const int count = api.FPDFText_CountChars.held(hold, text);
    if (count < 0) return std::nullopt;
    const auto n = static_cast<std::size_t>(count);
    KeptPage page;
    page.boxes.reserve(n);
    page.baselines.reserve(n);
    page.runs.reserve(n);
    std::u32string characters;
    characters.reserve(n);
    std::unordered_map<FPDF_PAGEOBJECT, std::uint16_t> runs;
    FPDF_PAGEOBJECT last_object = nullptr;
    std::uint16_t last_run = 0;
    for (int i = 0; i < count; ++i) {
        characters.push_back(api.FPDFText_GetUnicode.held(hold, text, i));
        double left = 0, right = 0, bottom = 0, top = 0;
        if (!api.FPDFText_GetCharBox.held(hold, text, i, &left, &right, &bottom, &top)) left = right = bottom = top = 0;
        double x = 0, y = 0;
        if (!api.FPDFText_GetCharOrigin.held(hold, text, i, &x, &y)) y = 0;
        FPDF_PAGEOBJECT object = api.FPDFText_GetTextObject.held(hold, text, i);
        if (object != last_object) {
            last_object = object;
            if (object == nullptr) {
                last_run = 0;
            } else {
                auto [it, added] = runs.try_emplace(object, static_cast<std::uint16_t>(runs.size() + 1));
                if (added && runs.size() > 0xFFFF) return std::nullopt;
                last_run = it->second;
            }
        }
        page.boxes.push_back(Rect{static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(right),
                                  static_cast<float>(top)});
        page.baselines.push_back(static_cast<float>(y));
        page.runs.push_back(last_run);
    }
    if (count == 0) return page;
    // The engine searches its page text, not its characters. Both must agree position for
    // position, or a match found here would land on other characters than the engine's. They may
    // differ in value: a hyphen ending a line is U+FFFE in the text and 2 as a character.
    // A character past U+FFFF takes two units, and the engine adds a terminator.
    std::u16string searched(2 * n + 1, u'\0');
    const int written =
        api.FPDFText_GetText.held(hold, text, 0, count, reinterpret_cast<unsigned short*>(searched.data()));
    if (written <= 0) return std::nullopt;
    searched.resize(std::min(static_cast<std::size_t>(written), searched.size()));
    while (!searched.empty() && searched.back() == u'\0') searched.pop_back();
    page.text = platform::utf16_to_utf32(searched);
    if (page.text.size() != n) return std::nullopt;
    const auto same_place = [&](std::size_t i) {
        return api.FPDFText_GetTextIndexFromCharIndex.held(hold, text, static_cast<int>(i)) == static_cast<int>(i);
    };
    if (!same_place(n - 1)) return std::nullopt;
    for (std::size_t i = 0; i < n; ++i) {
        if (page.text[i] == characters[i]) continue;
        if (!same_place(i)) return std::nullopt;
        page.characters.emplace_back(static_cast<std::uint32_t>(i), characters[i]);
    }
    return page;
}

void search_kept_page(const KeptPage& page, std::size_t index, std::u16string_view needle, bool match_case,
                      bool whole_word, std::vector<SearchHit>& hits) {
    if (needle.empty() || hits.size() >= kMaxSearchHits) return;
    std::u32string query = platform::utf16_to_utf32(needle);
    std::u32string lower;
    std::u32string_view text = page.text;
    if (!match_case) {
        for (char32_t& c : query) c = folded(c);
        lower.resize(page.text.size());
        std::transform(page.text.begin(), page.text.end(), lower.begin(), folded);
        text = lower;
    }
    for (const Match& match : find_matches(text, query_words(query), whole_word)) {
        for (const Rect& segment : match_rects(page, match)) {
            const float width = segment.right - segment.left;
            const float height = segment.top - segment.bottom;
            if (!(width >= kMinSegmentSide && height >= kMinSegmentSide)) continue;  // as the engine search
            std::string found(trim_unicode_space(platform::utf32_to_utf8(text_in(page, segment))));
            hits.push_back(SearchHit{std::move(found), index, segment});
            if (hits.size() == kMaxSearchHits) return;
        }
    }
}

KeptText::KeptText(std::size_t page_count, std::size_t budget) : pages_(page_count), budget_(budget) {}

const KeptPage* KeptText::page(std::size_t index) const {
    if (index >= pages_.size() || !pages_[index]) return nullptr;
    return &*pages_[index];
}

void KeptText::keep(std::size_t index, KeptPage page) {
    if (index >= pages_.size() || pages_[index]) return;
    const std::size_t size = page.memory();
    if (memory_ + size > budget_) return;
    memory_ += size;
    pages_[index] = std::move(page);
}

}  // namespace pdf
