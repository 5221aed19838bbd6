// Page commands: rotate, move, duplicate, delete and insert pages of the active document, and paste
// copied pages. Each is one undo step of the document; afterwards the view is brought in line with
// the new pages. Each acts on the current page and words its outcome: a status sentence, or the
// Erreur dialog with "<Action> impossible : " and the error. A cancelled file dialog ends a command
// silently.
#include "app/app_state.h"

#include <algorithm>

#include <fmt/format.h>

#include "view/text_values.h"
#include "organise/page_operations.h"
#include "pdf/file_io.h"

namespace app {

// After a successful change, drops the rendered pages and, when asked, the thumbnails and the selected annotation.
void AppState::drop_page_images(bool thumbnails, bool annotation) {
    view.page_textures.clear();
    if (thumbnails) view.thumbnail_slots.clear();  // refilled by the next synchronisation
    if (annotation) view.selected_annotation.reset();
}

// Turns the current page by +90 or -90 degrees.
void AppState::rotate_page(std::int32_t degrees) {
    const std::uint64_t page = view.current_page;
    if (auto rotated = organise::rotate_page(doc, page, degrees); !rotated) {
        show_error("Rotation impossible : " + rotated.error().message());
        return;
    }
    drop_page_images(false, false);
    set_status_string(fmt::format("Page {} pivotée.", page + 1));
}

// Moves the current page one place up (-1) or down (+1); nothing with fewer than two pages.
void AppState::move_page(std::int32_t delta) {
    const std::size_t count = doc.page_count();
    if (count < 2) return;
    const std::uint64_t from = view.current_page;
    // Widened before adding: a delta near the limits must not wrap around.
    const std::int64_t wanted = std::int64_t(from) + delta;
    const std::uint64_t to = std::uint64_t(std::clamp<std::int64_t>(wanted, 0, std::int64_t(count - 1)));
    if (auto moved = organise::move_page(doc, from, to); !moved) {
        show_error("Déplacement impossible : " + moved.error().message());
        return;
    }
    drop_page_images(true, true);
    move_to_page(to);  // the page the user acted on, in its new place
    set_status_string(fmt::format("Page déplacée : {} → {}.", from + 1, to + 1));
}

void AppState::duplicate_page() {
    if (auto duplicated = organise::duplicate_page(doc, view.current_page); !duplicated) {
        show_error("Duplication impossible : " + duplicated.error().message());
        return;
    }
    drop_page_images(true, true);
    move_to_page(view.current_page + 1);  // the copy
    set_status("Page dupliquée.");
}

void AppState::delete_page() {
    const std::uint64_t page = view.current_page;
    if (auto deleted = organise::delete_page(doc, page); !deleted) {
        show_error("Suppression impossible : " + deleted.error().message());
        return;
    }
    sync_with_document();  // the current page may have been the last
    drop_page_images(true, true);
    set_status_string(fmt::format("Page {} supprimée.", page + 1));
}

// An empty A4 page after the current one.
void AppState::insert_blank_page() {
    const std::uint64_t at = view.current_page + 1;
    if (auto inserted = organise::insert_blank_page(doc, at, Document::kBlankPageWidth, Document::kBlankPageHeight);
        !inserted) {
        show_error("Insertion impossible : " + inserted.error().message());
        return;
    }
    // An annotation selected on a page after the new one would now be named by the wrong page.
    const bool moved = view.selected_annotation && view.selected_annotation->page >= at;
    drop_page_images(true, moved);
    follow_page(at);
    set_status("Page blanche insérée.");
}

// The pages of a chosen PDF after the current page.
void AppState::cmd_insert_pdf() {
    auto path = ask_open_file("Insérer un PDF", {{"Documents PDF", {"pdf"}}});
    if (!path) return;
    auto bytes = pdf::read_whole_file(*path);
    if (!bytes) {
        const pdf::AppError error =
            pdf::AppError::context("lecture de " + path_text(*path), pdf::AppError::from_file_system(bytes.error()));
        show_error("Insertion impossible : " + error.message());
        return;
    }
    const std::uint64_t at = view.current_page + 1;
    auto inserted = organise::insert_pdf_bytes(doc, std::move(*bytes), at);
    if (!inserted) {
        show_error("Insertion impossible : " + inserted.error().message());
        return;
    }
    after_page_change();
    move_to_page(at);
    set_status_string(fmt::format("{} page(s) insérée(s).", *inserted));
}

// The copied pages, the first of them at `position`; they become the page selection. Nothing
// without copied pages.
void AppState::paste_pages_at(std::uint64_t position) {
    if (!clipboards.copied_pages) return;
    // The document inserts past the last page at its end; the selection must name the pages there.
    const std::uint64_t at = std::min<std::uint64_t>(position, doc.page_count());
    auto inserted = organise::insert_pdf_bytes(doc, clipboards.copied_pages->pdf, at);  // a copy: the pages stay copied
    if (!inserted) {
        show_error("Coller impossible : " + inserted.error().message());
        return;
    }
    after_page_change();
    move_to_page(at);
    // The pasted pages become the selection, so that they can be moved or cut again at once.
    view.page_selection.clear();
    for (std::uint64_t page = at; page < at + *inserted; ++page) view.page_selection.push_back(page);
    view.page_selection_anchor = at;
    view.page_selection_revision = doc.revision();
    set_status_string(fmt::format("{} page(s) collée(s).", clipboards.copied_pages->count));
}

}  // namespace app
