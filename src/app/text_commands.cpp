// Text written on a page with the tools Ajouter texte, Texte libre and Éditer texte, and images
// placed with the tool Image: opening the inline edit, applying it, and keeping it in step with
// the document. Each words its own outcome (status line or Erreur dialog). Points are page points
// of the current page.
#include "app/app_state.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "annotations/text_box_operations.h"
#include "app/element_placement.h"
#include "app/image_files.h"
#include "objects/image_operations.h"
#include "pdf/file_io.h"
#include "pdf/font_program.h"
#include "pdf/unicode_space.h"
#include "platform/utf8.h"
#include "platform/window_requests.h"
#include "platform/image_codec.h"
#include "text/text_block_operations.h"
#include "view/upright_frame.h"

namespace app {

namespace {

constexpr float kDefaultWidth = 28.0f;      // a new text placed by a click, before it follows the text
constexpr float kNewLineDepth = 16.8f;      // 14-point text at line spacing 1.2
constexpr float kNewTextSize = 14.0f;
constexpr float kNewLineFactor = 1.2f;
constexpr float kImageWidthLimit = 240.0f;  // points, for an image placed by a click
constexpr float kUnknownImageWidth = 240.0f;
constexpr float kUnknownImageHeight = 180.0f;

// The status after a commit: the sentence, and a warning when the new text runs into the text
// below it.
std::string committed(std::string_view sentence, const pdf::ParagraphCommit& commit) {
    if (!commit.overlaps_text_below) return fmt::format("{}.", sentence);
    return fmt::format("{} ; il chevauche maintenant le texte en dessous.", sentence);
}

bool is_blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
}

// The block's edges as the edit shows them: the fixed ones, else the box's sides.
std::pair<float, float> edges(const pdf::TextBlock& block) {
    if (block.fixed_box) return *block.fixed_box;
    return {block.bounds.left, block.bounds.right};
}

// Whether the toolkit's font builder can be given the program: FreeType reads it with a Unicode
// map, it has the tables a TrueType builder needs, and FreeType loads the outline of every
// character of the paragraph it maps.
bool toolkit_can_read(const pdf::FontEntry& entry, const std::u32string& characters) {
    if (!entry.program || entry.program->empty()) return false;
    auto program = pdf::FontProgram::parse(*entry.program);
    if (!program || !program->has_unicode_map() || !program->maps_any_character()) return false;
    for (const char* tag : {"cmap", "head", "hhea", "hmtx", "loca", "glyf"}) {
        const char letters[5] = {tag[0], tag[1], tag[2], tag[3], 0};
        if (!program->table_length(pdf::font_table_tag(letters))) return false;
    }
    std::u32string seen;
    for (char32_t c : characters) {
        if (seen.find(c) != std::u32string::npos || pdf::is_unicode_white_space(c)) continue;
        seen.push_back(c);
        const std::uint32_t glyph = program->glyph_of(c);
        if (glyph != 0 && !program->outline_segment_count(glyph)) return false;
    }
    return true;
}

constexpr std::string_view kEditorOpen = "Saisie en cours : Ctrl+Entrée pour valider, Échap pour annuler.";

// Opens an inline edit of an existing paragraph.
void begin_paragraph_edit(AppState& state, pdf::TextBlock block) {
    ParagraphEdit edit;
    edit.block = std::move(block);
    edit.text = pdf::RichText::from_spans(edit.block.spans);
    edit.style = edit.block.spans.empty() ? pdf::CharStyle{} : edit.block.spans.front().style;
    if (edit.block.spans.empty()) edit.style.size = 12;
    edit.focus_pending = true;
    edit.editor.focus_request = true;
    edit.editor.caret = edit.editor.anchor = edit.text.styles.size();
    edit.auto_width = false;
    edit.target = EditTarget::Paragraph;
    edit.align = edit.block.align;
    state.work.selected_text_block.reset();
    state.work.paragraph_edit = std::move(edit);
    // What an earlier attempt said (no text there, a turned page) is no longer true.
    state.set_status(kEditorOpen);
}

}  // namespace

// Opens an inline edit of new text at (x, y), its upper-left corner as the page shows: page text
// (`text_box` false, Ajouter texte) or a text box annotation (Texte libre). Without a width the box
// follows the typed text. On a page turned by /Rotate the text is laid out as the page shows, so
// that it reads upright where it was placed.
void AppState::begin_new_text(float x, float y, std::optional<float> width, bool text_box) {
    const std::uint64_t page = view.current_page;
    std::optional<pdf::Matrix> placement;
    if (auto geometry = doc.page_size(page); geometry && geometry->rotation != 0) {
        const ViewPoint corner = page_to_upright(*geometry, ViewPoint{x, y});
        x = corner.x;
        y = corner.y;
        placement = upright_to_page(*geometry);
    }
    const float w = width.value_or(kDefaultWidth);
    ParagraphEdit edit;
    edit.block.layout.line_factor = kNewLineFactor;
    edit.block.line_count = 1;
    edit.block.page = page;
    edit.block.generation = doc.generation();
    edit.block.bounds = {x, y - kNewLineDepth, x + w, y};
    edit.block.fixed_box = std::pair{x, x + w};
    edit.block.placement = placement;
    edit.style = pdf::CharStyle{kNewTextSize, 0, 0, tools.tool_colour.r, tools.tool_colour.g, tools.tool_colour.b};
    edit.focus_pending = true;
    edit.editor.focus_request = true;
    edit.auto_width = !width.has_value();
    edit.target = text_box ? EditTarget::TextBox : EditTarget::NewText;
    edit.align = pdf::TextAlign::Left;
    work.selected_text_block.reset();
    work.paragraph_edit = std::move(edit);
    set_status(kEditorOpen);
}

// Opens an inline edit of the paragraph at (x, y) of the current page.
void AppState::open_paragraph_editor(float x, float y) {
    const std::uint64_t page = view.current_page;
    auto found = text::text_block_at(doc, page, x, y);
    if (!found) {
        show_error("Lecture du texte impossible : " + found.error().message());
        return;
    }
    if (!*found) {
        set_status("Aucun texte modifiable à cet endroit.");
        return;
    }
    begin_paragraph_edit(*this, std::move(**found));
}

// "Modifier le texte" of the properties panel: the selected text block in the editor on its page.
void AppState::edit_selected_text_block() {
    if (!work.selected_text_block) return;
    view.current_page = work.selected_text_block->page;
    begin_paragraph_edit(*this, *work.selected_text_block);
}

namespace {

// Whether the text holds a character that the face draws but its toolkit font was built without
// (a script typed since).
bool lacks_typed_script(ImFont* built, const pdf::FontEntry& entry, const pdf::RichText& text) {
    for (const char32_t c : platform::utf8_to_utf32(text.text)) {
        if (c < 0x370 || c > 0xFFFF || built->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr) continue;
        if (entry.has_glyph(c)) return true;
    }
    return false;
}

}  // namespace

// Asks the window to add the fonts (the faces an edit's text is written in) that the toolkit
// does not know yet, each checked first: a program that cannot be read is left out and its
// text shows in the interface font. A font built without a script typed since is asked again.
void AppState::request_block_fonts(const std::vector<pdf::FontEntry>& fonts, const pdf::RichText& text,
                                   platform::WindowRequests& window) {
    for (const pdf::FontEntry& entry : fonts) {
        std::string name = toolkit_font_name(entry);
        const std::vector<std::string>& this_frame = block_fonts.asked_this_frame;
        if (std::find(this_frame.begin(), this_frame.end(), name) != this_frame.end()) continue;
        if (block_fonts.asked.contains(name)) {
            // Still building, refused, or built with every character the text has.
            const auto built = block_fonts.built.find(name);
            if (built == block_fonts.built.end() || !lacks_typed_script(built->second, entry, text)) continue;
            block_fonts.built.erase(built);
        }
        block_fonts.asked_this_frame.push_back(name);
        const std::u32string characters = platform::utf8_to_utf32(text.text);
        if (!toolkit_can_read(entry, characters)) continue;  // known from now on, never built
        window.fonts.push_back({std::move(name), entry.program, {characters.begin(), characters.end()}});
    }
}

// Puts a refused edit back on its page, as typed: the error says what to change, the editor
// lets the user change it.
void AppState::reopen_refused_edit(ParagraphEdit edit, const pdf::AppError& error, std::string_view action) {
    edit.focus_pending = true;
    work.paragraph_edit = std::move(edit);
    show_error(std::string(action) + " impossible : " + error.message());
}

// Applies an inline edit (validated with Ctrl+Entrée or "Valider") by its target.
void AppState::commit_paragraph_edit(const ParagraphEdit& edit) {
    const std::vector<pdf::StyledSpan> spans = edit.text.to_spans();
    switch (edit.target) {
        case EditTarget::NewText: {
            if (is_blank(edit.text.text)) {
                set_status("Aucun texte saisi.");
                return;
            }
            auto done = text::commit_paragraph(doc, edit.block, spans, edit.align);
            if (!done) return reopen_refused_edit(edit, done.error(), "Édition");
            view.page_textures.clear();
            set_status_string(committed("Texte inséré dans la page", *done));
            return;
        }
        case EditTarget::TextBox: {
            const auto [left, right] = edges(edit.block);
            // Laid out upright on a turned page: the box turns with its corner where it was placed.
            ViewPoint corner{left, edit.block.bounds.top};
            float turn = 0;
            if (const auto& placement = edit.block.placement) {
                corner = upright_to_page(*placement, corner);
                turn = quarter_turns_of(*placement) * 90.0f;
            }
            auto added = annotations::add_text_box(doc, edit.block.page, corner.x, corner.y, right - left, spans,
                                                   edit.align, tools.shape_opacity, turn);
            if (!added) return reopen_refused_edit(edit, added.error(), "Texte libre");
            if (!*added) {
                // Nothing was created: the page's previous last annotation is not the new box.
                set_status("Aucun texte saisi.");
                return;
            }
            view.page_textures.clear();
            select_last_annotation(edit.block.page);
            return;
        }
        case EditTarget::Paragraph: {
            auto done = text::commit_paragraph(doc, edit.block, spans, edit.align);
            if (!done) return reopen_refused_edit(edit, done.error(), "Édition");
            view.page_textures.clear();
            set_status_string(committed("Paragraphe modifié", *done));
            return;
        }
    }
}

// The inline edit handed to the "Éditer le paragraphe" dialog.
void AppState::open_paragraph_dialog(ParagraphEdit edit) {
    ParagraphDraft draft;
    draft.block = std::move(edit.block);
    draft.text = std::move(edit.text);
    draft.typing = edit.style;
    draft.align = edit.align;
    draft.editor = std::move(edit.editor);
    draft.editor.focus_request = true;
    open_dialog(Dialog(Dialog::Paragraph{std::move(draft)}));
}

// "Appliquer" of the paragraph dialog. A refusal leaves the text as typed in the page's editor.
void AppState::apply_paragraph_draft(const ParagraphDraft& draft) {
    auto done = text::commit_paragraph(doc, draft.block, draft.text.to_spans(), draft.align);
    if (!done) {
        ParagraphEdit edit;
        edit.block = draft.block;
        edit.text = draft.text;
        edit.style = draft.typing;
        edit.align = draft.align;
        edit.editor = draft.editor;
        return reopen_refused_edit(std::move(edit), done.error(), "Édition");
    }
    view.page_textures.clear();
    set_status_string(committed("Paragraphe modifié", *done));
}

// Keeps an open inline edit in step with a document that changed under it: new text moves to
// the new generation while its page exists; an existing paragraph's edit closes, saying so.
void AppState::follow_document_under_edit() {
    if (!work.paragraph_edit || work.paragraph_edit->block.generation == doc.generation()) return;
    ParagraphEdit& edit = *work.paragraph_edit;
    if (edit.target != EditTarget::Paragraph && edit.block.page < doc.page_count()) {
        // New text is not written yet: it goes on the page as it is now.
        edit.block.generation = doc.generation();
        return;
    }
    work.paragraph_edit.reset();
    set_status("Édition abandonnée : le document a changé.");
}

// Asks for an image file and places it on `page`: in `zone` when both its sides exceed 4
// points (proportions kept, centred), else from (x, y) at its pixel size in points, at most
// 240 points wide.
void AppState::insert_image(std::uint64_t page, float x, float y, std::optional<pdf::Rect> zone, std::string title) {
    auto path = ask_open_file(std::move(title), image_file_filters());
    if (!path) return;
    // The header gives the size; when it cannot be read the document's decoder has the last word.
    std::optional<platform::PixelSize> size;
    if (auto bytes = pdf::read_whole_file(*path)) size = platform::image_size(*bytes);
    if (size && (size->width == 0 || size->height == 0)) {
        show_error("Dimensions de l'image invalides.");
        return;
    }
    const float w = size ? static_cast<float>(size->width) : kUnknownImageWidth;
    const float h = size ? static_cast<float>(size->height) : kUnknownImageHeight;
    pdf::Rect box;
    if (is_placement_zone(zone)) {
        box = fitted_in(*zone, w, h);
    } else {
        const float scale = std::min(kImageWidthLimit / w, 1.0f);
        box = kept_on_page(doc, page, {x, y, x + w * scale, y + h * scale});
    }
    if (auto inserted = objects::insert_image_file(doc, page, *path, box); !inserted) {
        show_error("Insertion de l'image impossible : " + inserted.error().message());
        return;
    }
    view.current_page = page;
    view.page_textures.clear();
    set_status("Image insérée dans la page.");
}

}  // namespace app
