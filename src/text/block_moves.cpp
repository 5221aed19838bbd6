// Moving and deleting the page objects of a text block.
#include "text/text_block_operations.h"

#include <algorithm>

#include "pdf/document.h"
#include "pdf/protect.h"
#include "text/block_objects.h"
#include "text/text_block.h"

namespace {

// Object indices in a block hold only for the document generation they were read from. Both
// operations compare generations first, since after another edit the same index could name a
// different object.
constexpr const char* kStaleSelection = "Le document a changé depuis la sélection du paragraphe.";

}  // namespace

namespace pdf {

// Works from the highest index down, because removing an object shifts those after it. For 2 and
// 5, removing 5 first leaves 2 in place. The indices must be distinct: a repeated one would hit
// whatever moved into the freed slot. An error stops the loop, with the objects already handled
// gone from the page.
Status remove_page_objects(FPDF_PAGE page, std::vector<std::uint64_t> indices) {
    std::sort(indices.begin(), indices.end(), std::greater<>());
    for (const std::uint64_t index : indices) {
        const int count = engine().FPDFPage_CountObjects(page);
        if (count < 0 || index >= static_cast<std::uint64_t>(count)) return fail(engine_error("accès à un objet de la page"));
        FPDF_PAGEOBJECT object = engine().FPDFPage_GetObject(page, static_cast<int>(index));
        if (object == nullptr || !engine().FPDFPage_RemoveObject(page, object)) {
            return fail(engine_error("suppression d'un objet de la page"));
        }
        // Removing an object from the page passes its ownership to the caller, so it must be
        // destroyed here or it would leak.
        engine().FPDFPageObj_Destroy(object);
    }
    return {};
}

}  // namespace pdf

namespace text {

pdf::Status move_text_block(Document& document, const pdf::TextBlock& block, float dx, float dy, pdf::PageEditRoad road) {
    if (block.generation != document.generation()) return pdf::fail(pdf::AppError::message(kStaleSelection));
    return document.edit(false, [&] {
        return pdf::edit_page_objects(document, block.page, [&](FPDF_PAGE page) -> pdf::Status {
            for (const std::uint64_t index : block.object_indices) {
                const int count = pdf::engine().FPDFPage_CountObjects(page);
                // A negative count is treated as zero, so a failed count ends in the same error as
                // an index out of range.
                FPDF_PAGEOBJECT object = index < static_cast<std::uint64_t>(std::max(count, 0))
                                             ? pdf::engine().FPDFPage_GetObject(page, static_cast<int>(index))
                                             : nullptr;
                if (object == nullptr) return pdf::fail(pdf::engine_error("accès à un objet de la page"));
                // The matrix 1, 0, 0, 1 keeps size and angle and only shifts by dx and dy. Moving
                // leaves the indices as they are, so the order doesn't matter here.
                pdf::engine().FPDFPageObj_Transform(object, 1, 0, 0, 1, dx, dy);
            }
            return {};
        }, {}, pdf::ChangeReach::Page, road);
    });
}

pdf::Status delete_text_block(Document& document, const pdf::TextBlock& block, pdf::PageEditRoad road) {
    if (block.generation != document.generation()) return pdf::fail(pdf::AppError::message(kStaleSelection));
    return document.edit(false, [&] {
        return pdf::edit_page_objects(
            document, block.page, [&](FPDF_PAGE page) { return pdf::remove_page_objects(page, block.object_indices); }, {},
            pdf::ChangeReach::Page, road);
    });
}

}  // namespace text
