#pragma once
// What the rows of the side panels say, and the lists they are made from, apart from drawing:
// the comment list, the outline rows, the search results and their count. The lists are read once
// per document generation and kept in `SidePanelLists`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "annotations/annotation_types.h"
#include "organise/search_hit.h"
#include "pdf/document.h"
#include "pdf/outline.h"

namespace app {

// One row of the comment list: an annotation that is not a form field.
struct CommentRow {
    std::uint64_t page = 0;
    pdf::AnnotationInfo record;
    std::string text;  // "p.3 — Note : …"
};

// Every annotation of the document except form fields, in page order then in each page's order;
// a page whose annotations cannot be read gives no row.
std::vector<CommentRow> comment_rows(const Document& doc);

// "p." page + 1, " — " and the kind's label, with " : " and the contents (cut to 30 characters)
// when they are not blank.
std::string comment_row_text(std::uint64_t page, const pdf::AnnotationInfo& record);
// Three spaces per level of depth, then the title.
std::string outline_row_text(const pdf::OutlineEntry& entry);
// "p." page + 1, " — " and the hit's text cut to 48 characters.
std::string search_row_text(const pdf::SearchHit& hit);
// "3/12 résultat(s)", or "12 résultat(s)" when none is current; "premiers résultats" in place of
// "résultat(s)" for a list that stopped at the search's limit.
std::string search_count_text(std::optional<std::uint64_t> current, std::uint64_t count);

// The outline and the comment list of one document generation. Rebuilt when the document or its
// generation changes, never in between: the lists of a long document are not read every frame.
class SidePanelLists {
public:
    const std::vector<pdf::OutlineEntry>& outline(const Document& doc);
    const std::vector<CommentRow>& comments(const Document& doc);

private:
    struct Key {
        const void* document = nullptr;  // the engine document: another tab's differs
        std::uint64_t generation = 0;
        bool operator==(const Key&) const = default;
    };
    static Key key_of(const Document& doc) { return {doc.handle(), doc.generation()}; }

    std::optional<Key> outline_key_;
    std::vector<pdf::OutlineEntry> outline_;
    std::optional<Key> comments_key_;
    std::vector<CommentRow> comments_;
};

}  // namespace app
