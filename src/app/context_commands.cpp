// The commands of a page's context menu, run by the page view after the pages were drawn, with the
// page the menu was opened on. The menu shows an entry only when its command is known here.
#include "app/app_state.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "app/dialog_dispatcher.h"
#include "pdf/unicode_space.h"
#include "platform/window_requests.h"

namespace app {

namespace {

using ContextCommand = void (*)(AppState&, Frame&, std::uint64_t page);

void copy_selection(AppState& s, Frame& f, std::uint64_t) { s.copy_selected_text(f); }

void copy_page_text(AppState& s, Frame& f, std::uint64_t page) {
    s.view.current_page = page;
    s.copy_page_text(f);
}

void rotate(AppState& s, std::uint64_t page, std::int32_t degrees) {
    s.view.current_page = page;
    s.rotate_page(degrees);
}

void copy_annotation(AppState& s, Frame& f, std::uint64_t) {
    const auto annotation = s.selected_annotation();
    if (!annotation || pdf::trim_unicode_space(annotation->contents).empty()) {
        s.set_status("Cette annotation ne contient pas de texte.");
        return;
    }
    f.window.clipboard_text = annotation->contents;  // as written, spaces and all
    s.set_status("Texte de l'annotation copié.");
}

// Commands whose dialog has no body yet are not offered.
bool available(std::string_view id) {
    if (id == "add_bookmark") return has_dialog_body<Dialog::Bookmark>();
    return true;
}

constexpr std::pair<std::string_view, ContextCommand> kContextCommands[] = {
    {"copy_selection", copy_selection},
    {"copy_page_text", copy_page_text},
    {"copy_annotation", copy_annotation},
    {"fit_width", [](AppState& s, Frame&, std::uint64_t) { s.set_fit_mode(FitMode::Width); }},
    {"fit_page", [](AppState& s, Frame&, std::uint64_t) { s.set_fit_mode(FitMode::Page); }},
    {"zoom_100", [](AppState& s, Frame&, std::uint64_t) { s.zoom_actual_size(); }},
    {"extract_page", [](AppState& s, Frame&, std::uint64_t page) { s.save_extract({page}); }},
    {"rotate_cw", [](AppState& s, Frame&, std::uint64_t page) { rotate(s, page, +90); }},
    {"rotate_ccw", [](AppState& s, Frame&, std::uint64_t page) { rotate(s, page, -90); }},
    {"copy_objects", [](AppState& s, Frame& f, std::uint64_t) { s.copy_elements(f, false); }},
    {"cut_objects", [](AppState& s, Frame& f, std::uint64_t) { s.copy_elements(f, true); }},
    // Both pastes aim at the point where the menu was opened.
    {"paste_objects", [](AppState& s, Frame&, std::uint64_t) { s.paste_elements(false, s.editing.context_menu_anchor); }},
    {"paste_objects_in_place", [](AppState& s, Frame&, std::uint64_t) { s.paste_elements(true, s.editing.context_menu_anchor); }},
    {"delete_selection", [](AppState& s, Frame&, std::uint64_t) { s.delete_selection(); }},
    {"layer_front", [](AppState& s, Frame&, std::uint64_t) { s.change_layer(pdf::LayerMove::Front); }},
    {"layer_forward", [](AppState& s, Frame&, std::uint64_t) { s.change_layer(pdf::LayerMove::Forward); }},
    {"layer_backward", [](AppState& s, Frame&, std::uint64_t) { s.change_layer(pdf::LayerMove::Backward); }},
    {"layer_back", [](AppState& s, Frame&, std::uint64_t) { s.change_layer(pdf::LayerMove::Back); }},
    {"copy_image", [](AppState& s, Frame&, std::uint64_t) { s.copy_image(); }},
    {"extract_image", [](AppState& s, Frame&, std::uint64_t) { s.extract_image(); }},
    {"add_bookmark", [](AppState& s, Frame&, std::uint64_t page) { s.open_bookmark_dialog(page); }},
    {"copy_block", [](AppState& s, Frame& f, std::uint64_t) { s.copy_text_block(f); }},
};

}  // namespace

// Whether run_context_command acts on `id`: the menu shows only such entries.
bool AppState::knows_context_command(CommandId id) {
    if (!available(id)) return false;
    return std::any_of(std::begin(kContextCommands), std::end(kContextCommands),
                       [id](const auto& command) { return command.first == id; });
}

// Runs a command chosen in the context menu of `page`; identifiers it does not know do nothing.
void AppState::run_context_command(Frame& frame, std::uint64_t page, CommandId id) {
    if (!available(id)) return;
    for (const auto& [name, command] : kContextCommands) {
        if (id == name) {
            command(*this, frame, page);
            return;
        }
    }
}

// Puts the text selected with the tool Texte on the clipboard ("Texte sélectionné copié.");
// false, with nothing said, when there is none.
bool AppState::copy_text_selection(Frame& frame) {
    if (!view.text_selection || view.text_selection->text.empty()) return false;
    frame.window.clipboard_text = view.text_selection->text;
    set_status("Texte sélectionné copié.");
    return true;
}

}  // namespace app
