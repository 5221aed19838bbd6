// What the pages panel runs: dropping dragged pages, copying, cutting and deleting pages, and the
// commands of a thumbnail's context menu. The panel's selection is the tab's `view.page_selection`.
#include "app/app_state.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/document_job.h"
#include "controls/pages_grid.h"
#include "organise/documents_building.h"
#include "organise/page_operations.h"

namespace app {

namespace {

std::vector<std::size_t> as_indices(const std::vector<std::uint64_t>& pages) {
    return {pages.begin(), pages.end()};
}

constexpr std::string_view kNotContiguous = "Seules des pages contiguës peuvent être déplacées dans le volet.";

// Deletes the pages selected in the panel. Deleting many pages of a large document takes long, so
// it runs on a worker from a copy of the document's bytes; the result is one undo step.
void delete_selected_pages(AppState& state) {
    std::vector<std::size_t> pages = as_indices(state.view.page_selection);
    if (pages.empty()) return;
    auto current = job_bytes(state.doc);
    if (!current) {
        state.show_error("Suppression impossible : " + current.error().message());
        return;
    }
    const std::size_t count = pages.size();
    state.start_document_job(make_document_job<pdf::Bytes>(
        {"Suppression en cours", fmt::format("{} page(s) à supprimer", count), "Suppression", "Suppression annulée"},
        [bytes = *current, pages = std::move(pages)] {
            return changed_copy(*bytes, [&](Document& copy) { return organise::delete_pages(copy, pages); });
        },
        [count](AppState& s, pdf::Bytes rest) {
            if (auto installed = install_job_bytes(s.doc, std::move(rest), true); !installed) {
                s.show_error("Suppression impossible : " + installed.error().message());
                return;
            }
            s.after_page_change();
            s.set_status_string(fmt::format("{} page(s) supprimée(s).", count));
        }));
}

}  // namespace

// Empties the panel's selection, rubber band and page drag when the document's revision moved
// since the selection was made.
void AppState::check_page_selection() {
    if (view.page_selection_revision == doc.revision()) return;
    view.page_selection.clear();
    view.page_selection_anchor.reset();
    pages_panel.rubber_band.reset();
    pages_panel.page_drag.reset();
    view.page_selection_revision = doc.revision();
}

// Drops pages dragged in the panel before `index`: moves them (pages of this document, which
// must be one block) or inserts them (bytes carried from another tab); they become the
// selection and the current page is their first.
void AppState::drop_dragged_pages(const pdf::PageDragState& drag, std::uint64_t index) {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
    if (drag.extracted) {
        auto inserted = organise::insert_pdf_bytes(doc, *drag.extracted, index);
        if (!inserted) {
            show_error("Déplacement impossible : " + inserted.error().message());
            return;
        }
        first = std::min<std::uint64_t>(index, doc.page_count());
        count = *inserted;
    } else {
        if (!consecutive_pages(drag.pages)) {
            set_status(kNotContiguous);
            return;
        }
        auto moved = organise::move_pages(doc, drag.pages.front(), drag.pages.size(), index);
        if (!moved) {
            show_error("Déplacement impossible : " + moved.error().message());
            return;
        }
        first = *moved;
        count = drag.pages.size();
    }
    const std::uint64_t pages = doc.page_count();
    view.current_page = std::min<std::uint64_t>(first, pages > 0 ? pages - 1 : 0);
    drop_page_images(true, true);
    view.scroll_request = view.current_page;
    view.page_selection.clear();
    for (std::uint64_t p = first; p < first + count; ++p) view.page_selection.push_back(p);
    view.page_selection_anchor = first;
    view.page_selection_revision = doc.revision();
    set_status_string(drag.extracted ? fmt::format("{} page(s) insérée(s).", count)
                                     : fmt::format("{} page(s) déplacée(s).", count));
}

// The pages' PDF becomes the page clipboard.
void AppState::copy_pages(const std::vector<std::size_t>& pages) {
    auto bytes = organise::extract_pages(doc, pages);
    if (!bytes) {
        show_error("Copie impossible : " + bytes.error().message());
        return;
    }
    clipboards.copied_pages = Clipboards::CopiedPages{std::move(*bytes), pages.size()};
    set_status_string(fmt::format("{} page(s) copiée(s).", pages.size()));
}

// Copies the pages, then deletes them, on a worker from a copy of the document: many pages of a
// large document take long. The clipboard and the document change only when both succeed.
void AppState::cut_pages(const std::vector<std::size_t>& pages) {
    auto current = job_bytes(doc);
    if (!current) {
        show_error("Couper impossible : " + current.error().message());
        return;
    }
    // Each step's failure is worded as that step.
    struct Cut {
        pdf::Result<pdf::Bytes> copied;
        pdf::Result<pdf::Bytes> rest = pdf::fail(pdf::AppError::message(""));
    };
    start_document_job(make_document_job<Cut>(
        {"Couper en cours", fmt::format("{} page(s)", pages.size()), "Couper", "Couper annulé"},
        [bytes = *current, pages]() -> pdf::Result<Cut> {
            auto copy = document_copy(*bytes);
            if (!copy) return pdf::fail(copy.error());
            Cut cut{organise::extract_pages(*copy, pages)};
            if (!cut.copied) return cut;
            if (auto deleted = organise::delete_pages(*copy, pages); !deleted) {
                cut.rest = pdf::fail(deleted.error());
                return cut;
            }
            auto rest = copy->snapshot();
            cut.rest = rest ? pdf::Result<pdf::Bytes>(**rest) : pdf::fail(rest.error());
            return cut;
        },
        [count = pages.size()](AppState& state, Cut cut) {
            if (!cut.copied) {
                state.show_error("Copie impossible : " + cut.copied.error().message());
                return;
            }
            pdf::Status installed = cut.rest ? install_job_bytes(state.doc, std::move(*cut.rest), true)
                                             : pdf::fail(cut.rest.error());
            if (!installed) {
                state.show_error("Couper impossible : " + installed.error().message());  // the clipboard stays
                return;
            }
            state.clipboards.copied_pages = Clipboards::CopiedPages{std::move(*cut.copied), count};
            state.after_page_change();
            state.set_status_string(fmt::format("{} page(s) coupée(s).", count));
        }));
}

// A command of the thumbnail context menu on `page`; identifiers it does not know do nothing.
void AppState::run_thumbnail_command(std::uint64_t page, std::string_view id) {
    // The page commands act on the current page.
    const auto make_current = [this, page] {
        if (page == view.current_page) return;
        view.current_page = page;
        view.selected_annotation.reset();
    };
    const std::vector<std::size_t> selection = as_indices(view.page_selection);
    const std::vector<std::size_t> one{page};
    if (id == "extract_sel") {
        save_extract(selection);
    } else if (id == "tab_sel") {
        extract_pages_to_tab(selection);
    } else if (id == "copy_sel") {
        copy_pages(selection);
    } else if (id == "cut_sel") {
        cut_pages(selection);
    } else if (id == "delete_sel") {
        delete_selected_pages(*this);
    } else if (id == "goto") {
        panel_go_to_page(page);
    } else if (id == "rotate_cw" || id == "rotate_ccw") {
        make_current();
        rotate_page(id == "rotate_cw" ? 90 : -90);
    } else if (id == "duplicate") {
        make_current();
        duplicate_page();
    } else if (id == "move_up" || id == "move_down") {
        make_current();
        move_page(id == "move_up" ? -1 : +1);
    } else if (id == "copy") {
        copy_pages(one);
    } else if (id == "cut") {
        cut_pages(one);
    } else if (id == "paste_before" || id == "paste_after") {
        paste_pages_at(id == "paste_before" ? page : page + 1);
    } else if (id == "extract") {
        save_extract(one);
    } else if (id == "tab") {
        extract_pages_to_tab(one);
    } else if (id == "delete") {
        make_current();
        delete_page();
    }
}

}  // namespace app
