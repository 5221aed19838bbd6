/*
 * Turns one face of a print imposition into a captioned texture. The caption comes from the sheet
 * plan and is filled before rendering starts, so a preview that ends in an error still carries it.
 * Rendering to pixels and uploading them follow in that order, and a failure of either returns
 * early with an error text.
 */
#include "dialogs/print_preview.h"

#include <algorithm>
#include <string>
#include <utility>

#include "pdf/platform_messages.h"
#include "services/imposition.h"
#include "services/print_document.h"

namespace app {

PreviewTexture render_preview_face(const Document& doc, float pixels_per_point,
                                   const printing::ImpositionRequest& request, PreviewSource source) {
    const printing::SheetPlan plan = printing::plan_sheets(request);
    const std::size_t face = source.face;
    PreviewTexture preview;
    preview.source = std::move(source);
    preview.faces = plan.size();
    preview.caption = "Pages :";
    if (!plan.empty()) {
        // The caption falls back to the last face when the index is past the end: index 5 in a
        // plan of 3 faces reads plan[2].
        const printing::SheetFace& shown = plan[std::min(face, plan.size() - 1)];
        for (std::size_t i = 0; i < shown.size(); ++i) {
            preview.caption += i == 0 ? " " : ", ";
            // Page indexes count from 0, so index 4 is captioned 5; an empty slot reads "blanc".
            preview.caption += shown[i] ? std::to_string(*shown[i] + 1) : "blanc";
        }
    }
    auto rendered = services::render_print_preview(doc, request, face, 230.0f * std::max(pixels_per_point, 1.0f));
    if (!rendered) {
        preview.error = "Aperçu impossible : " + rendered.error().message();
        return preview;
    }
    platform::RgbaImage image{rendered->pixel_width, rendered->pixel_height, std::move(rendered->pixels)};
    auto texture = platform::Texture::create(image);
    if (!texture) {
        preview.error = "Aperçu impossible : " + pdf::describe_platform_failure(texture.error());
        return preview;
    }
    preview.image = std::move(*texture);
    preview.width = static_cast<float>(image.width);
    preview.height = static_cast<float>(image.height);
    return preview;
}

}  // namespace app
