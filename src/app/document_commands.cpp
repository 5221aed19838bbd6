// Document commands: new files made from the active document or from chosen files (merge, split,
// images to PDF, an extract, a page as PNG, the text), and the text copied to the clipboard. Except
// the copies, they only write files: the view is left as it is. Each words its outcome: a status
// sentence, or the Erreur dialog with "<Action> impossible : " and the error. A cancelled file
// dialog ends a command silently.
#include "app/app_state.h"

#include <fmt/format.h>

#include "app/document_job.h"
#include "app/image_files.h"
#include "view/text_values.h"
#include "organise/bookmarks.h"
#include "organise/documents_building.h"
#include "organise/output_files.h"
#include "organise/text_reading.h"
#include "pdf/file_io.h"
#include "platform/window_requests.h"

namespace app {

namespace {

std::vector<platform::FileFilter> pdf_documents() { return {{"Documents PDF", {"pdf"}}}; }

}  // namespace

// Writes chosen PDFs, in the order chosen, to a new file (not opened). Reading many or large files
// takes long, so the merge runs on a worker behind the progress window; it writes beside the
// destination, which is replaced only once the work is done and was not given up.
void AppState::cmd_merge_pdfs() {
    const auto sources = ask_open_files("Fusionner des PDF", pdf_documents());
    if (sources.empty()) return;
    auto destination = ask_save_file("Enregistrer la fusion", pdf_documents(), "fusion.pdf");
    if (!destination) return;
    auto merged = std::make_shared<const StagedFile>(pdf::temporary_save_path(*destination));
    start_document_job(make_document_job<std::shared_ptr<const StagedFile>>(
        {"Fusion en cours", fmt::format("{} fichier(s) PDF", sources.size()), "Fusion", "Fusion annulée"},
        [sources, merged]() -> pdf::Result<std::shared_ptr<const StagedFile>> {
            if (auto written = organise::merge_files(sources, merged->path); !written) return pdf::fail(written.error());
            return merged;
        },
        [destination = *destination](AppState& state, std::shared_ptr<const StagedFile> file) {
            state.merge_done(*file, destination);
        }));
}

// The merged file takes the destination's name, and the permissions of the file it replaces.
void AppState::merge_done(const StagedFile& merged, const std::filesystem::path& destination) {
    if (auto mode = pdf::file_mode(destination)) {
        std::error_code ignored;  // the merge is worth more than the bits
        std::filesystem::permissions(merged.path, std::filesystem::perms(*mode), ignored);
    }
    if (auto replaced = pdf::replace_file(merged.path, destination); !replaced) {
        show_error("Fusion impossible : " + pdf::AppError::from_file_system(replaced.error()).message());
        return;
    }
    set_status_string("Fusion enregistrée : " + path_text(destination));
}

// Writes each page to its own file "{stem}-{:03}.pdf" in a chosen folder.
void AppState::cmd_split_pages() {
    auto folder = ask_folder("Dossier de destination pour les pages séparées");
    if (!folder) return;
    auto written = organise::split_to_folder(doc, *folder, pdf::document_stem(doc.path(), "page"));
    if (!written) {
        show_error("Division impossible : " + written.error().message());
        return;
    }
    set_status_string(fmt::format("{} page(s) exportée(s) dans {}.", written->size(), path_text(*folder)));
}

// Writes chosen images, one A4 page each, to a new PDF (not opened).
void AppState::cmd_images_to_pdf() {
    const auto sources = ask_open_files("Choisir des images", image_file_filters());
    if (sources.empty()) return;
    auto destination = ask_save_file_with_extension("Enregistrer le PDF créé", {{"PDF", {"pdf"}}}, "images.pdf", "pdf");
    if (!destination) return;
    if (auto built = organise::images_to_pdf(sources, *destination); !built) {
        show_error("Création impossible : " + built.error().message());
        return;
    }
    set_status_string("PDF créé : " + path_text(*destination));
}

// Saves the pages, in the order given, as a new PDF. Taking many pages out of a large document
// takes long: the extract is made on a worker from a copy of the document, and written once done.
void AppState::save_extract(const std::vector<std::size_t>& pages) {
    const std::string proposed = pages.size() == 1 ? fmt::format("page-{}.pdf", pages.front() + 1) : "extrait.pdf";
    auto path = ask_save_file("Enregistrer l'extrait", pdf_documents(), proposed);
    if (!path) return;
    auto current = job_bytes(doc);
    if (!current) {
        show_error("Extraction impossible : " + current.error().message());
        return;
    }
    start_document_job(make_document_job<pdf::Bytes>(
        {"Extraction en cours", fmt::format("{} page(s)", pages.size()), "Extraction", "Extraction annulée"},
        [bytes = *current, pages]() -> pdf::Result<pdf::Bytes> {
            auto copy = document_copy(*bytes);
            if (!copy) return pdf::fail(copy.error());
            return organise::extract_pages(*copy, pages);
        },
        [path = *path, count = pages.size()](AppState& state, pdf::Bytes extract) {
            if (auto saved = pdf::write_new_file(path, extract); !saved) {
                state.show_error("Extraction impossible : " + saved.error().message());
                return;
            }
            state.set_status_string(fmt::format("{} page(s) extraite(s) : {}", count, path_text(path)));
        }));
}

// Opens "Extraire des pages" on the current page.
void AppState::open_extract_pages_dialog() {
    // Thumbnails left from an earlier picker may show another document or state.
    page_picker_thumbnails.clear();
    const std::uint64_t page = view.current_page;
    PagePickerState picker;
    picker.range_text = fmt::format("{}", page + 1);
    picker.selection = {page};
    open_dialog(Dialog(Dialog::ExtractPages{std::move(picker)}));
}

// Writes the current page as a PNG image at 150 dots per inch.
void AppState::cmd_export_png() {
    const std::uint64_t page = view.current_page;
    // The image is written in the format its extension names: a name typed without one gets ".png".
    auto path = ask_save_file_with_extension("Exporter la page en PNG", {{"Image PNG", {"png"}}},
                                             fmt::format("page-{}.png", page + 1), "png");
    if (!path) return;
    if (auto exported = organise::export_page_png(doc, page, 150.0f, *path); !exported) {
        show_error("Export impossible : " + exported.error().message());
        return;
    }
    set_status_string("Image exportée : " + path_text(*path));
}

// Writes the document's text as plain text, or as an HTML page.
void AppState::cmd_export_text(bool html) {
    const std::string_view extension = html ? "html" : "txt";
    std::vector<platform::FileFilter> filter{{html ? "HTML" : "Texte", {std::string(extension)}}};
    const std::string proposed = fmt::format("{}.{}", pdf::document_stem(doc.path(), "document"), extension);
    auto path = ask_save_file_with_extension("Exporter le texte", std::move(filter), proposed, extension);
    if (!path) return;
    if (auto exported = organise::export_text(doc, *path, html); !exported) {
        show_error("Export impossible : " + exported.error().message());
        return;
    }
    set_status_string("Texte exporté : " + path_text(*path));
}

// Put text on the clipboard through the frame's window requests.
void AppState::copy_page_text(Frame& frame) {
    auto text = organise::page_text(doc, view.current_page);
    if (!text) {
        show_error("Extraction impossible : " + text.error().message());
        return;
    }
    if (trim(*text).empty()) {
        set_status("Cette page ne contient pas de texte.");
        return;
    }
    frame.window.clipboard_text = std::move(*text);  // whole: the page's own line breaks and spacing
    set_status("Texte de la page copié.");
}

void AppState::copy_selected_text(Frame& frame) {
    if (!copy_text_selection(frame)) set_status("Aucun texte sélectionné (outil Texte, T).");
}

}  // namespace app

namespace app {

// The bookmark dialog's confirmation: the bookmark is added, and the left panel shows the
// outline ("Signet ajouté."), or the Erreur dialog says why not.
void AppState::add_bookmark(const BookmarkDraft& draft) {
    std::optional<std::vector<std::size_t>> parent;
    if (draft.parent) parent = draft.parent->index_path;
    if (auto added = organise::add_bookmark(doc, draft.page, draft.title, parent); !added) {
        show_error("Signet impossible : " + added.error().message());
        return;
    }
    panels.left = true;
    view.left_panel_tab = LeftPanelTab::Outline;
    set_status("Signet ajouté.");
}

// "Ajouter un signet ici…" (the Page menu and the page's context menu): the bookmark dialog,
// at the top level, for `page`, proposing the title "Page {n}".
void AppState::open_bookmark_dialog(std::uint64_t page) {
    open_dialog(Dialog(Dialog::Bookmark{BookmarkDraft{fmt::format("Page {}", page + 1), std::nullopt, page}}));
}

}  // namespace app
