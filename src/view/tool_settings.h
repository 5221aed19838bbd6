#pragma once
// The active tool and what the tools draw with: colour, stroke, opacity, what Sélection picks, the
// prepared stamp, field and signature, the formula typesetter's options.

#include <optional>
#include <string>
#include <utility>

#include "forms/field_spec.h"
#include "inserts/formula_typesetter.h"
#include "pdf/bytes.h"
#include "pdf/colour.h"
#include "platform/texture.h"
#include "view/selection_filter.h"
#include "view/tools.h"

namespace app {

// The prepared stamp of the tool Tampon; its label is never empty once prepared.
struct StampDraft {
    std::string text = "APPROUVÉ";
    float size = 20;  // points, 8 to 96
    pdf::Rgb colour{185, 28, 28};
};

struct ToolSettings {
    Tool tool = Tool::Hand;
    pdf::Rgba tool_colour{37, 99, 235, 255};
    float shape_stroke_width = 2.0f;               // passed to the operations that draw new shapes
    float shape_opacity = 1.0f;
    SelectionFilter selection_filter = SelectionFilter::TextAndAnnotations;
    bool field_outlines = true;
    std::optional<StampDraft> stamp_draft;
    std::optional<pdf::FieldSpec> field_draft;
    std::optional<pdf::Bytes> saved_signature;     // PNG bytes of signature.png
    formula::TypesetterOptions typesetter;         // pdflatex from PATH; tests name a program
    std::optional<std::pair<std::string, platform::Texture>> preview_texture;
};

}  // namespace app
