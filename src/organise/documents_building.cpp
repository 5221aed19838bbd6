#include "pdf/document.h"

#include <algorithm>
#include <climits>

#include <fmt/format.h>

#include "organise/output_files.h"
#include "pdf/file_io.h"
#include "pdf/normalize.h"

// New PDF files made of pages: extracts, one file per page, merges; and replacing a document's
// whole content by given bytes. New files are built in a new engine document, which receives
// only pages: nothing else of the sources (outline, information) is carried over.

namespace {

pdf::Result<pdf::DocumentHandle> new_engine_document() {
    pdf::DocumentHandle document(pdf::engine().FPDF_CreateNewDocument());
    if (!document) return pdf::fail(pdf::engine_error("création d'un document"));
    return document;
}

}  // namespace

pdf::Result<pdf::Bytes> Document::extract_pages(const std::vector<std::size_t>& pages) const {
    if (pages.empty()) return pdf::fail(AppError::message("Aucune page sélectionnée."));
    const std::size_t count = page_count();
    for (std::size_t page : pages) {
        if (page >= count) return pdf::fail(AppError::format("Page {} inexistante", page + 1));
    }
    auto target = new_engine_document();
    if (!target) return pdf::fail(target.error());
    // One page per call: the list may be in any order and name a page more than once.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        int index = static_cast<int>(pages[i]);
        if (!pdf::engine().FPDF_ImportPagesByIndex(target->get(), handle(), &index, 1, static_cast<int>(i))) {
            return pdf::fail(pdf::engine_error("import de pages"));
        }
    }
    return pdf::save_created_document(target->get());
}

pdf::Status Document::save_pages_to(const std::vector<std::size_t>& pages, const std::filesystem::path& path) const {
    auto bytes = extract_pages(pages);
    if (!bytes) return pdf::fail(bytes.error());
    return pdf::write_new_file(path, *bytes);
}

pdf::Result<std::vector<std::filesystem::path>> Document::split_to_folder(const std::filesystem::path& folder,
                                                                          const std::string& stem) const {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return pdf::fail(AppError::from_file_system(error));
    std::vector<std::filesystem::path> written;
    const std::size_t count = page_count();
    for (std::size_t i = 0; i < count; ++i) {
        const std::filesystem::path path = folder / fmt::format("{}-{:03}.pdf", stem, i + 1);
        if (auto saved = save_pages_to({i}, path); !saved) return pdf::fail(saved.error());
        written.push_back(path);
    }
    return written;
}

pdf::Status Document::merge_files(const std::vector<std::filesystem::path>& sources,
                                  const std::filesystem::path& destination) const {
    auto target = new_engine_document();
    if (!target) return pdf::fail(target.error());
    std::size_t taken = 0;
    for (const std::filesystem::path& path : sources) {
        auto read = pdf::read_whole_file(path);
        if (!read) {
            return pdf::fail(AppError::context(fmt::format("lecture de {}", path.string()),
                                               AppError::from_file_system(read.error())));
        }
        auto source = pdf::EngineDocument::load(pdf::share(std::move(*read)));
        if (!source) return pdf::fail(source.error());
        const std::size_t pages = source->page_count();
        if (pages == 0) continue;
        // The whole file in one call: the engine then copies resources shared by its pages once.
        if (!pdf::engine().FPDF_ImportPagesByIndex(target->get(), source->handle(), nullptr, 0,
                                                   static_cast<int>(std::min<std::size_t>(taken, INT_MAX)))) {
            return pdf::fail(pdf::engine_error("import de pages"));
        }
        taken += pages;
    }
    if (taken == 0) return pdf::fail(AppError::message("Aucun PDF valide à fusionner."));
    auto bytes = pdf::save_created_document(target->get());
    if (!bytes) return pdf::fail(bytes.error());
    return pdf::write_new_file(destination, *bytes);
}

pdf::Status Document::load_bytes(pdf::Bytes bytes, std::optional<std::filesystem::path> path) {
    pdf::SharedBytes shared = pdf::share(std::move(bytes));
    auto loaded = pdf::EngineDocument::load(shared);
    if (!loaded) return pdf::fail(loaded.error());
    if (loaded->page_count() == 0) return pdf::fail(AppError::message("Le PDF ne contient aucune page."));
    install_new_content(std::move(*loaded), std::move(path));
    // Shown as given at once; normalised on a worker, like an opened file.
    start_normalisation(std::move(shared));
    return {};
}

void Document::forget_saved_state() {
    saved_position_.reset();
    update_modified();
}
