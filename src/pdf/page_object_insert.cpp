#include "pdf/page_object_insert.h"

namespace pdf {

Result<FPDF_PAGEOBJECT> give_to_page(FPDF_PAGE page, FreePageObjectHandle object, std::string_view action,
                                     std::optional<std::size_t> index) {
    const PdfiumApi& api = engine();
    // Released before the call: from here on the engine alone decides the object's fate.
    FPDF_PAGEOBJECT given = object.release();
    const bool taken = index ? api.FPDFPage_InsertObjectAtIndex(page, given, *index) != 0
                             : api.FPDFPage_InsertObject(page, given) != 0;
    if (!taken) return fail(engine_error(action));
    return given;
}

}  // namespace pdf
