// The opacity of page objects: reading one object's, and setting it for several objects of a
// page as one undo step through the engine, with the page's content protected around the edit.
#include "objects/opacity.h"

#include <algorithm>
#include <cmath>

#include "objects/image_object.h"
#include "pdf/document.h"
#include "pdf/engine.h"
#include "pdf/page_object_bounds.h"
#include "pdf/pdfium_types.h"
#include "pdf/protect.h"

namespace {

// The lowest opacity set: an object never becomes wholly invisible this way.
constexpr float kLowestOpacity = 0.05f;

struct Colour {
    unsigned int r = 0, g = 0, b = 0, a = 255;
};

std::optional<Colour> read_colour(FPDF_PAGEOBJECT object, bool fill) {
    const pdf::PdfiumApi& api = pdf::engine();
    Colour c;
    const bool read = fill ? api.FPDFPageObj_GetFillColor(object, &c.r, &c.g, &c.b, &c.a)
                           : api.FPDFPageObj_GetStrokeColor(object, &c.r, &c.g, &c.b, &c.a);
    if (!read || c.r > 255 || c.g > 255 || c.b > 255 || c.a > 255) return std::nullopt;
    return c;
}

// The engine writes a colour back as DeviceRGB: a pattern cannot go through it and would come
// back as a flat colour. The engine renders a pattern paint on request and nothing otherwise.
bool painted_with_pattern(FPDF_DOCUMENT document, FPDF_PAGEOBJECT object, bool fill) {
    const pdf::PdfiumApi& api = pdf::engine();
    pdf::BitmapHandle pattern(fill ? api.FPDFPageObj_GetRenderedFillPattern(document, object)
                                   : api.FPDFPageObj_GetRenderedStrokePattern(document, object));
    return pattern != nullptr;
}

pdf::AppError paint_not_kept() {
    return pdf::AppError::message(
        "L'opacité de cet objet ne peut pas être changée sans altérer sa peinture (motif, dégradé, police Type3 "
        "ou objet de formulaire).");
}

// Gives the object the alpha on its fill and its stroke, each colour kept. An image draws with its
// own colours: only the alpha of its graphics state counts. The engine writes no graphics state
// for a form or a shading (protection turns pattern paths and Type3 text into forms): their
// opacity would stay as it is behind a success, so they are refused.
pdf::Status set_alpha(FPDF_DOCUMENT document, FPDF_PAGEOBJECT object, unsigned int alpha) {
    const pdf::PdfiumApi& api = pdf::engine();
    const int type = api.FPDFPageObj_GetType(object);
    if (type != pdf::pdfium::kPageObjectPath && type != pdf::pdfium::kPageObjectText &&
        type != pdf::pdfium::kPageObjectImage) {
        return pdf::fail(paint_not_kept());
    }
    const bool paints = type != pdf::pdfium::kPageObjectImage;
    for (const bool fill : {true, false}) {
        const auto colour = read_colour(object, fill);
        if (paints && (!colour || painted_with_pattern(document, object, fill))) return pdf::fail(paint_not_kept());
        const Colour kept = colour.value_or(Colour{});
        const bool set = fill ? api.FPDFPageObj_SetFillColor(object, kept.r, kept.g, kept.b, alpha)
                              : api.FPDFPageObj_SetStrokeColor(object, kept.r, kept.g, kept.b, alpha);
        if (!set) return pdf::fail(pdf::engine_error("changement de l'opacité"));
    }
    return {};
}

// Deepest nesting of form objects entered: a file can nest forms without end.
constexpr int kMaxFormDepth = 8;

// The opacity a form object shows: it has no colour of its own (pasted elements arrive as one),
// so that of the first object inside it that paints a colour, forms within it entered. Nothing
// when it draws nothing with a colour of its own (only images, or nothing at all).
std::optional<float> form_opacity(FPDF_PAGEOBJECT form, int depth) {
    const pdf::PdfiumApi& api = pdf::engine();
    if (depth > kMaxFormDepth) return std::nullopt;
    const int count = api.FPDFFormObj_CountObjects(form);
    for (int i = 0; i < count; ++i) {
        FPDF_PAGEOBJECT inner = api.FPDFFormObj_GetObject(form, static_cast<unsigned long>(i));
        if (inner == nullptr) continue;
        const int type = api.FPDFPageObj_GetType(inner);
        if (type == pdf::pdfium::kPageObjectForm) {
            if (auto nested = form_opacity(inner, depth + 1)) return nested;
        } else if (type == pdf::pdfium::kPageObjectPath || type == pdf::pdfium::kPageObjectText) {
            if (const auto colour = read_colour(inner, true)) return static_cast<float>(colour->a) / 255.0f;
        }
    }
    return std::nullopt;
}

}  // namespace

namespace objects {

pdf::Result<float> image_opacity(const Document& document, std::size_t page_index, std::uint64_t index) {
    auto page = document.page(page_index);
    if (!page) return pdf::fail(page.error());
    const pdf::PdfiumApi& api = pdf::engine();
    auto fetched = objects::page_object(page->get(), index);
    if (!fetched) return pdf::fail(fetched.error());
    FPDF_PAGEOBJECT object = *fetched;
    if (api.FPDFPageObj_GetType(object) == pdf::pdfium::kPageObjectForm) return form_opacity(object, 0).value_or(1.0f);
    if (api.FPDFPageObj_GetType(object) != pdf::pdfium::kPageObjectImage) {
        const auto colour = read_colour(object, true);
        return colour ? static_cast<float>(colour->a) / 255.0f : 1.0f;
    }
    // An image carries no colour of its own: its opacity is that of the graphics state the
    // content draws it in. The n-th image object is the n-th image the content draws.
    std::size_t before = 0;
    pdf::for_each_page_object(page->get(), [&](std::uint64_t i, FPDF_PAGEOBJECT o) {
        if (i >= index) return false;
        if (api.FPDFPageObj_GetType(o) == pdf::pdfium::kPageObjectImage) ++before;
        return true;
    });
    auto bytes = document.snapshot();
    if (!bytes) return pdf::fail(bytes.error());
    const std::vector<float> opacities = pdf::image_fill_opacities(**bytes, page_index);
    return before < opacities.size() ? opacities[before] : 1.0f;
}

pdf::Status set_opacity(Document& document, std::size_t page_index, const std::vector<std::uint64_t>& objects,
                        float opacity) {
    if (std::isnan(opacity)) return pdf::fail(pdf::AppError::message("Opacité invalide."));
    const float v = std::clamp(opacity, kLowestOpacity, 1.0f);
    const auto alpha = static_cast<unsigned int>(std::clamp(std::lround(v * 255.0f), 0L, 255L));
    return document.edit(false, [&] {
        return pdf::edit_page_objects(document, page_index, [&](FPDF_PAGE page) -> pdf::Status {
            for (std::uint64_t index : objects) {
                auto object = objects::page_object(page, index);
                if (!object) return pdf::fail(object.error());
                if (auto set = set_alpha(document.handle(), *object, alpha); !set) return set;
            }
            return {};
        });
    });
}

}  // namespace objects
