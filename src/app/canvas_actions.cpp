// What a gesture or a click on a page asks of the document: the text selection, text markup,
// following a link, the note and link dialogs and what their "Ajouter" makes, the pending
// redaction zones. Each operation words its own outcome (status line or Erreur dialog). Points and
// rectangles are page points unless said otherwise.
#include "app/app_state.h"

#include <algorithm>

#include <fmt/format.h>

#include "annotations/link_operations.h"
#include "annotations/listing.h"
#include "annotations/markup_operations.h"
#include "annotations/web_address.h"
#include "organise/text_reading.h"
#include "organise/text_selection.h"
#include "platform/utf8.h"

namespace app {

namespace {

constexpr std::uint8_t kLinkRepaintFrames = 12;

bool contains(const pdf::Rect& r, ViewPoint p) { return p.x >= r.left && p.x <= r.right && p.y >= r.bottom && p.y <= r.top; }

pdf::Rgb rgb(const pdf::Rgba& c) { return {c.r, c.g, c.b}; }

}  // namespace

// How many annotations `page` lists now (0 when it cannot be listed).
std::size_t AppState::annotation_count(std::uint64_t page) const {
    auto listed = annotations::annotations(doc, page);
    return listed ? listed->size() : 0;
}

// After a creating operation succeeded, the pages are drawn again and the page's new annotation, if one was made, is selected.
void AppState::finish_creation(std::uint64_t page, std::size_t annotations_before) {
    view.page_textures.clear();
    // Only a new annotation is selected: an operation that made nothing (a blank text) must not
    // select one that was there before.
    if (annotation_count(page) > annotations_before) select_last_annotation(page);
}

// The text from the character nearest to `from` to the one nearest to `to` becomes the text
// selection.
void AppState::select_text(std::uint64_t page, ViewPoint from, ViewPoint to) {
    auto selection = organise::text_selection(doc, page, from.x, from.y, to.x, to.y);
    if (!selection) {
        show_error("Sélection impossible : " + selection.error().message());
        return;
    }
    if (!*selection) {
        view.text_selection.reset();
        set_status("Aucun texte dans la sélection.");
        return;
    }
    const std::size_t count = platform::character_count((*selection)->text);
    view.text_selection = std::move(**selection);
    set_status_string(fmt::format("{} caractères sélectionnés. Ctrl+C pour copier.", count));
}

// A highlight, underline, strike-out or squiggly line over the text lines meeting `rect`.
void AppState::add_text_markup(std::uint64_t page, pdf::MarkupKind kind, const pdf::Rect& rect) {
    // Without readable characters the markup covers the rectangle itself.
    std::vector<pdf::Rect> lines{rect};
    if (auto found = organise::text_in_rect(doc, page, rect); found && !found->empty()) lines = std::move(*found);
    pdf::Rect bounds = lines.front();
    for (const pdf::Rect& line : lines) {
        bounds = {std::min(bounds.left, line.left), std::min(bounds.bottom, line.bottom),
                  std::max(bounds.right, line.right), std::max(bounds.top, line.top)};
    }
    const std::size_t before = annotation_count(page);
    if (auto added = annotations::add_markup(doc, page, kind, lines, bounds, rgb(tools.tool_colour), ""); !added) {
        show_error("Annotation impossible : " + added.error().message());
        return;
    }
    finish_creation(page, before);
}

// Follows the link drawn on top at (x, y), unless another annotation covers it there.
void AppState::follow_link(std::uint64_t page, ViewPoint at) {
    auto listed = annotations::annotations(doc, page);
    if (!listed) return;
    // The annotation drawn on top decides: a link under a highlight is not followed.
    const auto top = std::find_if(listed->rbegin(), listed->rend(),
                                  [&](const pdf::AnnotationInfo& a) { return contains(a.rect, at); });
    if (top == listed->rend() || top->kind != "Link") return;

    auto target = annotations::link_at(doc, page, at.x, at.y);
    if (!target) {
        show_error("Lecture du lien impossible : " + target.error().message());
        return;
    }
    if (!*target) {
        set_status("Destination de lien non prise en charge dans cette version.");
        return;
    }
    if (std::holds_alternative<pdf::LinkTarget::Nowhere>((*target)->value)) {
        // Its page was deleted (the link lost its destination with it) or was never there.
        set_status("La page de ce lien n'existe plus.");
        return;
    }
    if (const auto* internal = std::get_if<pdf::LinkTarget::Page>(&(*target)->value)) {
        const std::uint64_t count = doc.page_count();
        if (count == 0) return;
        const std::uint64_t shown = std::min<std::uint64_t>(internal->index, count - 1);
        view.scroll_request = shown;
        view.repaint_frames = kLinkRepaintFrames;
        if (shown != view.current_page) {
            view.current_page = shown;
            view.selected_annotation.reset();
            view.text_selection.reset();
        }
        // The page actually shown: a target past the end of the document is its last page.
        set_status_string(fmt::format("Lien interne : page {}.", shown + 1));
        return;
    }
    const auto& web = std::get<pdf::LinkTarget::WebAddress>((*target)->value);
    auto opened = pdf::open_web_address(web.uri);
    if (!opened) {
        show_error("Ouverture du lien impossible : " + opened.error().message());
    } else if (*opened == pdf::LinkOpening::Refused) {
        set_status(pdf::kLinkNotOpened);
    } else {
        set_status("Lien web ouvert.");
    }
}

void AppState::open_note_dialog(std::uint64_t page, ViewPoint anchor) {
    open_dialog(Dialog(Dialog::Note{NoteDraft{"", page, anchor.x, anchor.y}}));
}

void AppState::open_link_dialog(std::uint64_t page, const pdf::Rect& rect) {
    LinkDraft draft;
    draft.page = page;
    draft.rect = rect;
    draft.target = static_cast<std::uint32_t>(std::min<std::uint64_t>(page + 1, UINT32_MAX));
    open_dialog(Dialog(Dialog::Link{std::move(draft)}));
}

// "Ajouter" of the note and link dialogs.
void AppState::add_note(const NoteDraft& draft) {
    const pdf::Rect rect{std::min(draft.x, draft.x + 18), std::min(draft.y, draft.y + 18),
                         std::max(draft.x, draft.x + 18), std::max(draft.y, draft.y + 18)};
    const std::size_t before = annotation_count(draft.page);
    auto added = annotations::add_note(doc, draft.page, rect, draft.contents, rgb(tools.tool_colour));
    if (!added) {
        show_error("Note impossible : " + added.error().message());
        return;
    }
    if (*added) finish_creation(draft.page, before);
}

void AppState::add_link(const LinkDraft& draft) {
    const std::size_t before = annotation_count(draft.page);
    pdf::Result<bool> added = false;
    if (draft.to_page) {
        const std::size_t target = draft.target > 0 ? draft.target - 1 : 0;
        if (auto done = annotations::add_page_link(doc, draft.page, draft.rect, target); !done) {
            added = pdf::fail(done.error());
        } else {
            added = true;
        }
    } else {
        added = annotations::add_web_link(doc, draft.page, draft.rect, draft.url);
    }
    if (!added) {
        show_error("Lien impossible : " + added.error().message());
        return;
    }
    if (*added) finish_creation(draft.page, before);
}

// Keeps a redaction zone pending when it is at least 2 points wide or high.
void AppState::add_redaction_zone(std::uint64_t page, const pdf::Rect& rect) {
    // Zones drawn on an older state of the document no longer say what to remove.
    if (!view.pending_redactions.empty() && view.pending_redactions_generation != doc.generation()) {
        drop_redaction_zones("le document a changé.");
    }
    if (!push_rect_if_large(view.pending_redactions, page, rect)) {
        set_status("Zone trop petite : glissez pour tracer un rectangle.");
        return;
    }
    view.pending_redactions_generation = doc.generation();
    set_status_string(fmt::format("{} zone(s) de caviardage en attente.", view.pending_redactions.size()));
}

// Drops the pending redaction zones, saying so with `reason` in the status line.
void AppState::drop_redaction_zones(std::string_view reason) {
    if (view.pending_redactions.empty()) return;
    view.pending_redactions.clear();
    set_status_string("Zones de caviardage abandonnées : " + std::string(reason));
}

}  // namespace app
