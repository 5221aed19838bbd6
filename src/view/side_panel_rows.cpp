/*
 * Builds the texts and lists the side panels show. Comment rows are gathered page by page from the
 * annotations and carry their finished text, while outline and search rows are formatted one at a
 * time from an entry or hit. SidePanelLists keeps the outline and comment lists, each under its
 * own key, so asking for one never rebuilds the other.
 */
#include "view/side_panel_rows.h"

#include <fmt/format.h>

#include "annotations/listing.h"
#include "organise/bookmarks.h"
#include "organise/text_page.h"
#include "view/view_utilities.h"

namespace app {

namespace {

constexpr std::size_t kCommentChars = 30;
constexpr std::size_t kSearchChars = 48;

// Empty text counts as blank too. Only ASCII white space is looked for, so a lone no-break space
// still counts as contents.
bool blank(std::string_view text) { return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos; }

}  // namespace

std::vector<CommentRow> comment_rows(const Document& doc) {
    std::vector<CommentRow> rows;
    for (std::size_t page = 0; page < doc.page_count(); ++page) {
        auto records = annotations::annotations(doc, page);
        if (!records) continue;
        for (pdf::AnnotationInfo& record : *records) {
            if (record.form) continue;
            // The text has to be built before the record is moved into the row on the next line.
            std::string text = comment_row_text(page, record);
            rows.push_back(CommentRow{page, std::move(record), std::move(text)});
        }
    }
    return rows;
}

std::string comment_row_text(std::uint64_t page, const pdf::AnnotationInfo& record) {
    std::string label(pdf::annotation_kind_label(record.kind));
    if (!blank(record.contents)) label += " : " + elide_text(record.contents, kCommentChars);
    return fmt::format("p.{} — {}", page + 1, label);
}

std::string outline_row_text(const pdf::OutlineEntry& entry) {
    // Depth 0 gives no indent and depth 2 gives six spaces.
    return std::string(3 * entry.depth, ' ') + entry.title;
}

std::string search_row_text(const pdf::SearchHit& hit) {
    return fmt::format("p.{} — {}", hit.page + 1, elide_text(hit.text, kSearchChars));
}

std::string search_count_text(std::optional<std::uint64_t> current, std::uint64_t count) {
    // A list that stopped at its limit says so: the document may hold more.
    const char* noun = count >= pdf::kMaxSearchHits ? "premiers résultats" : "résultat(s)";
    // The current index counts from zero: 2 out of 12 shows as "3/12".
    if (current) return fmt::format("{}/{} {}", *current + 1, count, noun);
    return fmt::format("{} {}", count, noun);
}

const std::vector<pdf::OutlineEntry>& SidePanelLists::outline(const Document& doc) {
    // An unset key differs from any real one, so the first call always reads the list. The
    // returned reference stays the same object, but its contents are replaced at the next rebuild.
    if (outline_key_ != key_of(doc)) {
        outline_ = organise::bookmarks(doc);
        outline_key_ = key_of(doc);
    }
    return outline_;
}

const std::vector<CommentRow>& SidePanelLists::comments(const Document& doc) {
    if (comments_key_ != key_of(doc)) {
        comments_ = comment_rows(doc);
        comments_key_ = key_of(doc);
    }
    return comments_;
}

}  // namespace app
