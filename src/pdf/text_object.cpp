#include "pdf/text_object.h"

#include "pdf/engine_handles.h"
#include "pdf/page_object_insert.h"
#include "platform/utf8.h"

namespace pdf {

Result<FPDF_PAGEOBJECT> new_text_object(FPDF_DOCUMENT document, FPDF_PAGE page, float x, float y, FPDF_FONT font,
                                        std::string_view text, float size) {
    const PdfiumApi& api = engine();
    // Owned until the page takes it: a text object that never reaches the page is destroyed.
    FreePageObjectHandle object(api.FPDFPageObj_CreateTextObj(document, font, size));
    if (!object) return fail(engine_error("création d'un objet texte"));
    const std::u16string wide = platform::utf8_to_utf16(text);
    if (!api.FPDFText_SetText(object.get(), reinterpret_cast<FPDF_WIDESTRING>(wide.c_str()))) {
        return fail(engine_error("texte d'un objet texte"));
    }
    api.FPDFPageObj_Transform(object.get(), 1, 0, 0, 1, x, y);
    return give_to_page(page, std::move(object), "ajout d'un objet texte");
}

}  // namespace pdf
