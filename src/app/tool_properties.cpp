// The properties panel's tool sections composed from the state: the drafts are the tool settings'
// own, and the buttons open the stamp or signature dialog or forget the saved signature.
#include "app/properties_panel.h"

#include <string>
#include <utility>

#include "app/dialog_dispatcher.h"
#include "controls/tool_properties.h"
#include "platform/image_codec.h"

namespace app {

namespace {

void apply_tool_properties(AppState& state, ToolPropertiesAction action) {
    switch (action) {
        case ToolPropertiesAction::NewStamp: state.open_stamp_dialog(); break;
        case ToolPropertiesAction::NewSignature: state.open_dialog(Dialog(Dialog::Signature{})); break;
        case ToolPropertiesAction::ForgetSignature:
            state.forget_signature();
            state.tools.preview_texture.reset();
            break;
    }
}

// The saved signature's picture, made again only when its bytes change; none without a signature
// or when the bytes cannot be shown.
const platform::Texture* signature_preview(ToolSettings& tools) {
    if (!tools.saved_signature) {
        tools.preview_texture.reset();
        return nullptr;
    }
    const std::string key(tools.saved_signature->begin(), tools.saved_signature->end());
    if (!tools.preview_texture || tools.preview_texture->first != key) {
        tools.preview_texture.reset();
        if (auto image = platform::decode_image(*tools.saved_signature)) {
            if (auto texture = platform::Texture::create(*image)) tools.preview_texture.emplace(key, std::move(*texture));
        }
    }
    if (!tools.preview_texture || !tools.preview_texture->second.valid()) return nullptr;
    return &tools.preview_texture->second;
}

}  // namespace

void tool_section(AppState& state, const PanelPalette& palette) {
    if (state.tools.tool == Tool::Signature) {
        signature_section(state, palette);
        return;
    }
    const ToolOptionsLook look{.tool = state.tools.tool,
                               .dark = state.config.dark_theme,
                               .stamp_dialog_available = has_dialog_body<Dialog::Stamp>()};
    ToolSettings& tools = state.tools;
    const auto action =
        tool_options(look, ToolDrafts{tools.tool_colour, tools.shape_stroke_width, tools.shape_opacity}, palette);
    if (action) apply_tool_properties(state, *action);
}

void signature_section(AppState& state, const PanelPalette& palette) {
    const SavedSignatureLook look{.saved = state.tools.saved_signature.has_value(),
                                  .preview = signature_preview(state.tools),
                                  .dialog_available = has_dialog_body<Dialog::Signature>()};
    const auto action = saved_signature_section(look, palette);
    if (action) apply_tool_properties(state, *action);
}

}  // namespace app
