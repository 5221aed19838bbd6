#pragma once
// The print dialog's preview: one face of the imposition rendered into a texture.

#include "dialogs/dialog.h"
#include "pdf/document.h"
#include "services/imposition.h"

namespace app {

// The face `source.face` of the imposition of `doc` as a texture, with its caption; an error text
// instead of the image when it cannot be rendered. The caller owns the result.
PreviewTexture render_preview_face(const Document& doc, float pixels_per_point,
                                   const printing::ImpositionRequest& request, PreviewSource source);

}  // namespace app
