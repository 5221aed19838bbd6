#pragma once
// The properties panel's sections for the active tool when nothing is selected: the colour,
// stroke and opacity new marks get, the stamp's button, and the saved handwritten signature. They
// draw from what they are handed; the only values they change are the drafts they edit.

#include <optional>

#include "pdf/colour.h"
#include "platform/texture.h"
#include "view/theme.h"
#include "view/tools.h"

namespace app {

// What the tools draw new marks with, edited in place.
struct ToolDrafts {
    pdf::Rgba& colour;
    float& stroke_width;  // points
    float& opacity;       // 0 to 1
};

// What the sections ask for beyond their drafts.
enum class ToolPropertiesAction : std::uint8_t {
    NewStamp,         // "Nouveau tampon…"
    NewSignature,     // "Nouvelle signature…"
    ForgetSignature,  // "Oublier"
};

struct ToolOptionsLook {
    Tool tool;
    bool dark = false;
    bool stamp_dialog_available = false;
};

// The options of `look.tool` (any tool but Signature, which has its own section).
std::optional<ToolPropertiesAction> tool_options(const ToolOptionsLook& look, ToolDrafts drafts,
                                                 const PanelPalette& palette);

struct SavedSignatureLook {
    bool saved = false;                          // a signature is remembered
    const platform::Texture* preview = nullptr;  // its picture, when it could be made
    bool dialog_available = false;               // "Créer une signature" can be shown
};

// The saved handwritten signature: its preview, "Nouvelle signature…" and "Oublier".
std::optional<ToolPropertiesAction> saved_signature_section(const SavedSignatureLook& look,
                                                            const PanelPalette& palette);

}  // namespace app
