#pragma once
// Changing a document's pages: inserting, duplicating, deleting and moving pages, inserting
// another PDF's pages (page_operations.cpp), turning and cropping (rotate_crop.cpp).
//
// Each change is made in place in the engine document, so everything else in the file (outline,
// information, forms, page labels) stays, and is one undo step. A call that changes nothing, or
// whose check fails, leaves no step.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pdf/app_error.h"
#include "pdf/bytes.h"

class Document;

namespace organise {

// Inserts an empty page at min(index, page count); width and height in points, each clamped
// to 60 … 4000.
pdf::Status insert_blank_page(Document& document, std::size_t index, float width, float height);
// Inserts a copy of the page right after it; "Page {} inexistante" past the last page.
pdf::Status duplicate_page(Document& document, std::size_t index);
// "Un document doit conserver au moins une page." for a one-page document; "Page {}
// inexistante" past the last page.
pdf::Status delete_page(Document& document, std::size_t index);
// Deletes the listed pages; any order, repeats count once, indices past the last page are
// ignored. "Aucune page sélectionnée." when none is left; the message above when all would go.
pdf::Status delete_pages(Document& document, const std::vector<std::size_t>& indices);
// Moves the run first … first + count − 1 to the gap `target` of the numbering before the move
// (0 before the first page, page count after the last) and returns the index at which the run
// now starts. A target at either end of the run or inside it changes nothing. "Index de page
// invalide." for an empty run, a run past the end or a target past the end.
pdf::Result<std::size_t> move_pages(Document& document, std::size_t first, std::size_t count, std::size_t target);
// Moves one page so that it ends at index `to`; equal indices change nothing (checked first).
// "Index de page invalide." when either is past the last page.
pdf::Status move_page(Document& document, std::size_t from, std::size_t to);
// Inserts every page of the PDF file `bytes` (normalised as an opened file is) at
// min(index, page count); returns how many. "Le PDF source ne contient aucune page." for a
// file without pages; the engine's error for one it cannot read.
pdf::Result<std::size_t> insert_pdf_bytes(Document& document, pdf::Bytes bytes, std::size_t index);

// Rotation and cropping, in place, one undo step each.

// Turns the page by `degrees` (clockwise when positive) from its current rotation; a result
// that is not a quarter turn becomes 0.
pdf::Status rotate_page(Document& document, std::size_t index, std::int32_t degrees);
// Takes margins in millimetres (negative ones count as 0) off the page's crop box (its media
// box when it has none), in unrotated page space. "Le recadrage laisserait une page trop
// petite." when less than 20 points would be left either way.
pdf::Status crop_page(Document& document, std::size_t index, float top, float bottom, float left, float right);

}  // namespace organise
