#pragma once
// New files made from a document's pages or from other files: extracts, one file per page, merges
// (documents_building.cpp), a PDF of images (image_pages.cpp) and a page as an image
// (png_export.cpp). They only read the document. Files are written whole to a temporary file
// beside the destination and renamed over it, so a failure never leaves a half-written
// destination.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf/app_error.h"
#include "pdf/bytes.h"

class Document;

namespace organise {

// A new PDF holding the listed pages in that order (repeats give copies).
// "Aucune page sélectionnée." for an empty list; "Page {} inexistante" for a page past the end.
pdf::Result<pdf::Bytes> extract_pages(const Document& document, const std::vector<std::size_t>& pages);
pdf::Status save_pages_to(const Document& document, const std::vector<std::size_t>& pages,
                          const std::filesystem::path& path);
// Writes each page to "{stem}-{:03}.pdf" in `folder` (created with its parents; existing files
// replaced); returns the paths in page order. The first failure ends it; earlier files stay.
pdf::Result<std::vector<std::filesystem::path>> split_to_folder(const Document& document,
                                                                const std::filesystem::path& folder,
                                                                const std::string& stem);
// Writes the pages of every source, in order, to `destination`; sources without pages are
// skipped. Their bookmarks, named destinations and links come along (organise/merge_navigation.h). "lecture de {}" over the error of a source that cannot be read; "Aucun PDF valide à
// fusionner." when no page was taken (nothing is written then).
pdf::Status merge_files(const std::vector<std::filesystem::path>& sources, const std::filesystem::path& destination);
// One A4 portrait page per image, centred and reduced to fit 539 × 786 points (one pixel is one
// point). Each image is read as the format its extension names; "Impossible de lire l'image {}"
// over the reason otherwise. "Aucune image sélectionnée." for an empty list.
pdf::Status images_to_pdf(const std::vector<std::filesystem::path>& images, const std::filesystem::path& destination);
// Renders the page at `dpi` (pixel width = page width × dpi / 72, 40 … 6000, truncated) and
// writes it as an image of the format the path's extension names (PNG only).
pdf::Status export_page_png(const Document& document, std::size_t index, float dpi,
                            const std::filesystem::path& path);

}  // namespace organise
