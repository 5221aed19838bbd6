#pragma once
// The text of a document's pages kept by a search, so that the next search of the same document
// state matches it without opening a page again. The matching follows the engine's own text
// search rule for rule (its case folding, its splitting of the query at spaces, its whole-word
// test) and gives the same hits: the same segments, the same text in each.
//
// Geometry is in PDF points in the page's user space, as the engine's text page reports it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "organise/search_hit.h"
#include "pdf/engine_handles.h"
#include "pdf/page_elements.h"

namespace pdf {

// One page's characters in the engine's order, as its text page holds them.
struct KeptPage {
    std::u32string text;               // the text the engine searches: one code point per character
    // The characters whose own value differs from their place in `text`, by position.
    std::vector<std::pair<std::uint32_t, char32_t>> characters;
    std::vector<Rect> boxes;           // each character's box, as the engine gives it
    std::vector<float> baselines;      // each character's origin, its vertical part
    std::vector<std::uint16_t> runs;   // which text object drew each character (0: none)

    std::size_t memory() const;
};

// Reads what a later search needs from an open text page. Nothing when the page cannot be kept
// faithfully: its searched text differs from its characters (the engine leaves some characters
// out of it), or it holds more text objects than a run number counts.
std::optional<KeptPage> read_kept_page(FPDF_TEXTPAGE text);

// The search of `needle` (already trimmed) on a kept page, with the engine's rules: its hits on
// page `index` appended to `hits`, up to kMaxSearchHits in all.
void search_kept_page(const KeptPage& page, std::size_t index, std::u16string_view needle, bool match_case,
                      bool whole_word, std::vector<SearchHit>& hits);

// The kept pages of one document state. Only one search uses it at a time: the search that
// follows starts once the one before has stopped.
class KeptText {
public:
    // A 1000-page document of dense text (2.7 million characters) keeps about 64 MB: that, and
    // room to spare.
    static constexpr std::size_t kBudget = std::size_t{160} << 20;

    explicit KeptText(std::size_t page_count, std::size_t budget = kBudget);

    const KeptPage* page(std::size_t index) const;
    // Whether another page may still be kept.
    bool has_room() const { return memory_ < budget_; }
    // Keeps the page unless the budget would be passed.
    void keep(std::size_t index, KeptPage page);
    std::size_t memory() const { return memory_; }

private:
    std::vector<std::optional<KeptPage>> pages_;
    std::size_t budget_ = 0;
    std::size_t memory_ = 0;
};

}  // namespace pdf
