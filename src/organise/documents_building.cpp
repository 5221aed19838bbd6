#include "organise/documents_building.h"

#include <algorithm>
#include <climits>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "organise/merge_navigation.h"
#include "organise/output_files.h"
#include "pdf/document.h"
#include "pdf/engine.h"
#include "pdf/engine_document.h"
#include "pdf/file_io.h"

// New PDF files made of pages: extracts, one file per page, merges. New files are built in a new
// engine document, which receives only pages; a merge then carries what leads into the pages
// (bookmarks, named destinations, links) over with the object model, nothing else (information).
// Pages come from each source in as few imports as the order allows, so that what they share is
// copied once.

namespace {

pdf::Result<pdf::DocumentHandle> new_engine_document() {
    pdf::DocumentHandle document(pdf::engine().FPDF_CreateNewDocument());
    if (!document) return pdf::fail(pdf::engine_error("création d'un document"));
    return document;
}

// Imports `pages` of `source` (any order, repeats allowed) into the empty `target` in that order.
// One import copies what its pages share (fonts, images) once, but would also give two copies of
// one page the same annotation objects: so the first occurrences of the pages go in one import,
// the second ones in another, and so on; one move then puts every page in its place.
pdf::Status import_in_rounds(FPDF_DOCUMENT target, FPDF_DOCUMENT source, const std::vector<std::size_t>& pages) {
    const pdf::PdfiumApi& api = pdf::engine();
    std::vector<std::vector<int>> rounds;      // the page indices each import takes
    std::vector<std::pair<std::size_t, std::size_t>> placed;  // (round, position in it) of each list entry
    std::map<std::size_t, std::size_t> seen;   // how often each page came so far
    for (std::size_t page : pages) {
        const std::size_t round = seen[page]++;
        if (round == rounds.size()) rounds.emplace_back();
        placed.emplace_back(round, rounds[round].size());
        rounds[round].push_back(static_cast<int>(page));
    }
    std::vector<int> first_of_round;
    int count = 0;
    for (std::vector<int>& round : rounds) {
        first_of_round.push_back(count);
        if (!api.FPDF_ImportPagesByIndex(target, source, round.data(), static_cast<unsigned long>(round.size()), count)) {
            return pdf::fail(pdf::engine_error("import de pages"));
        }
        count += static_cast<int>(round.size());
    }
    if (rounds.size() < 2) return {};
    std::vector<int> order;
    for (const auto& [round, position] : placed) order.push_back(first_of_round[round] + static_cast<int>(position));
    if (!api.FPDF_MovePages(target, order.data(), static_cast<unsigned long>(order.size()), 0)) {
        return pdf::fail(pdf::engine_error("déplacement de pages"));
    }
    return {};
}

}  // namespace

namespace organise {

pdf::Result<pdf::Bytes> extract_pages(const Document& document, const std::vector<std::size_t>& pages) {
    if (pages.empty()) return pdf::fail(pdf::AppError::message("Aucune page sélectionnée."));
    const std::size_t count = document.page_count();
    for (std::size_t page : pages) {
        if (page >= count) return pdf::fail(pdf::AppError::format("Page {} inexistante", page + 1));
    }
    auto target = new_engine_document();
    if (!target) return pdf::fail(target.error());
    if (auto imported = import_in_rounds(target->get(), document.handle(), pages); !imported) {
        return pdf::fail(imported.error());
    }
    return pdf::save_created_document(target->get());
}

pdf::Status save_pages_to(const Document& document, const std::vector<std::size_t>& pages,
                          const std::filesystem::path& path) {
    auto bytes = extract_pages(document, pages);
    if (!bytes) return pdf::fail(bytes.error());
    return pdf::write_new_file(path, *bytes);
}

pdf::Result<std::vector<std::filesystem::path>> split_to_folder(const Document& document,
                                                                const std::filesystem::path& folder,
                                                                const std::string& stem) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return pdf::fail(pdf::AppError::from_file_system(error));
    std::vector<std::filesystem::path> written;
    const std::size_t count = document.page_count();
    for (std::size_t i = 0; i < count; ++i) {
        const std::filesystem::path path = folder / fmt::format("{}-{:03}.pdf", stem, i + 1);
        if (auto saved = save_pages_to(document, {i}, path); !saved) return pdf::fail(saved.error());
        written.push_back(path);
    }
    return written;
}

pdf::Status merge_files(const std::vector<std::filesystem::path>& sources, const std::filesystem::path& destination) {
    // No document of the user's is involved: the engine may not be bound yet.
    if (auto bound = pdf::obtain_engine(); !bound) return pdf::fail(bound.error());
    auto target = new_engine_document();
    if (!target) return pdf::fail(target.error());
    std::size_t taken = 0;
    std::vector<MergedSource> merged;
    for (const std::filesystem::path& path : sources) {
        auto read = pdf::read_whole_file(path);
        if (!read) {
            return pdf::fail(pdf::AppError::context(fmt::format("lecture de {}", path.string()),
                                               pdf::AppError::from_file_system(read.error())));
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
        merged.push_back({path, taken, pages});
        taken += pages;
    }
    if (taken == 0) return pdf::fail(pdf::AppError::message("Aucun PDF valide à fusionner."));
    auto bytes = pdf::save_created_document(target->get());
    if (!bytes) return pdf::fail(bytes.error());
    auto navigated = carry_navigation(*bytes, merged);
    if (!navigated) return pdf::fail(navigated.error());
    return pdf::write_new_file(destination, *navigated ? **navigated : *bytes);
}

}  // namespace organise
