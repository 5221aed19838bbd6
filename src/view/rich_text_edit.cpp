/*
 * Runs one frame of an editable styled text field in ImGui. rich_text_edit builds an Editing,
 * which works on a UTF-32 copy of the text and writes changes back to the caller's text and
 * styles; caret, undo steps, scroll and layout cache stay in the RichTextEditor between frames.
 * Focus and pointer come first, then the input events in order, then scrolling and drawing. Edits
 * go through replace_selection or the history steps, which both drop the current layout so that
 * the next reader asks the cache for a new one.
 */
#include "view/rich_text_edit.h"

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <imgui_internal.h>

#include "platform/utf8.h"
#include "platform/input.h"
#include "platform/window_requests.h"

namespace app {

namespace {

using platform::Key;

// Every undo step holds a full copy of the text and its styles, so the depth bounds the memory a
// long session takes.
constexpr std::size_t kUndoDepth = 200;
constexpr float kItalicSlant = 0.2f;
constexpr float kWheelStep = 40.0f;

// Beyond ASCII, everything counts as part of a word except the listed spaces and punctuation, so
// accented letters do not break one. The typographic apostrophe does: "l’été" is the two words "l"
// and "été".
bool is_word_char(char32_t c) {
    if (c < 128) return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'_';
    return c != 0x00A0 && c != 0x2019 && c != 0x00AB && c != 0x00BB && !(c >= 0x2000 && c <= 0x206F);
}

// Text arriving from outside (clipboard): line ends become line feeds, tabs spaces, and other
// control characters go.
std::u32string clean_pasted(std::string_view utf8) {
    std::u32string out;
    const std::u32string in = platform::utf8_to_utf32(utf8);
    for (std::size_t i = 0; i < in.size(); ++i) {
        char32_t c = in[i];
        if (c == U'\r') {
            // The carriage return of a CR LF pair is skipped and the line feed that follows is
            // kept, so "a\r\nb" gives one line end, not two. A lone carriage return becomes a line
            // feed below.
            if (i + 1 < in.size() && in[i + 1] == U'\n') continue;
            c = U'\n';
        }
        // The tab must be turned into a space before the next test, which would otherwise drop it
        // as a control character.
        if (c == U'\t') c = U' ';
        if ((c < 0x20 && c != U'\n') || c == 0x7F) continue;
        out.push_back(c);
    }
    return out;
}

// These empty lists stand in when the look has no fonts. They live as long as the program, so a
// layout input can refer to them.
const std::vector<pdf::FontEntry> kNoFonts;
const ToolkitFonts kNoToolkitFonts;

// Without `known_change` the cache is told nothing about what differs from its last layout; with
// it, the caller vouches for the parts that stayed the same.
const RichLayout& cached_layout(RichTextEditor& editor, std::u32string_view characters, const pdf::RichText& text,
                                const pdf::CharStyle& typing, const RichTextLook& look,
                                std::optional<RichLayoutChange> known_change = std::nullopt) {
    return editor.layout_cache.layout({.characters = characters,
                                       .styles = text.styles,
                                       .fallback = typing,
                                       .scale = look.scale,
                                       .wrap_width = look.width,
                                       .align = look.align,
                                       .fonts = look.fonts != nullptr ? *look.fonts : kNoFonts,
                                       .fonts_built = look.fonts_built != nullptr ? *look.fonts_built : kNoToolkitFonts,
                                       .glyphs = look.glyphs,
                                       .empty_line_size = typing.size * look.scale,
                                       .known_change = known_change});
}

// One frame of editing on a text and its editor state.
class Editing {
public:
    // `as_laid_out`: the text is the one the editor's cache last laid out, so the changes this
    // frame makes are all the cache needs to know.
    Editing(RichTextEditor& editor, pdf::RichText& text, const pdf::CharStyle& typing, const RichTextLook& look,
            bool as_laid_out)
        : editor_(editor), text_(text), typing_(typing), look_(look), chars_(platform::utf8_to_utf32(text.text)) {
        // A style list out of step with its text is brought to its length, so every position has one.
        if (text_.styles.size() != chars_.size()) {
            // This alters the styles without setting changed_, and the cache has not seen it, so
            // the claim that the text is as laid out is withdrawn.
            text_.styles.resize(chars_.size(), typing_);
            as_laid_out = false;
        }
        // An empty change means that nothing differs from the cache's last layout. Left unset, the
        // first layout of the frame goes to the cache without a hint.
        if (as_laid_out) since_layout_ = RichLayoutChange{};
        clamp();
    }

    bool changed() const { return changed_; }
    // Asks the cache at most once for each state of the text. Afterwards the cache matches the
    // text, so the record of changes starts again from empty, even if it was unknown before.
    const RichLayout& layout() {
        if (layout_ == nullptr) {
            layout_ = &cached_layout(editor_, chars_, text_, typing_, look_, since_layout_);
            since_layout_ = RichLayoutChange{};
        }
        return *layout_;
    }
    std::size_t size() const { return chars_.size(); }

    // The caller may have shortened the text since the last frame, which would leave the caret or
    // the anchor past its end.
    void clamp() {
        editor_.caret = std::min(editor_.caret, chars_.size());
        editor_.anchor = std::min(editor_.anchor, chars_.size());
    }

    // ----- Moves -----
    void move_to(std::size_t position, bool extend, bool keep_column = false) {
        // The anchor follows the caret unless the selection is being extended. Resetting the run
        // makes typing after a move a new undo step.
        editor_.caret = std::min(position, chars_.size());
        if (!extend) editor_.anchor = editor_.caret;
        if (!keep_column) editor_.column.reset();
        editor_.run = 0;
    }
    // Skips separators first, then the word before them: in "foo bar", position 7 goes to 4, and 4
    // goes to 0.
    std::size_t word_left(std::size_t p) const {
        while (p > 0 && !is_word_char(chars_[p - 1])) --p;
        while (p > 0 && is_word_char(chars_[p - 1])) --p;
        return p;
    }
    // The mirror of word_left, so it stops at the end of a word and not at the start of the next:
    // in "foo bar", 0 goes to 3, and 3 goes to 7.
    std::size_t word_right(std::size_t p) const {
        const std::size_t n = chars_.size();
        while (p < n && !is_word_char(chars_[p])) ++p;
        while (p < n && is_word_char(chars_[p])) ++p;
        return p;
    }
    void horizontal(int direction, bool word, bool extend) {
        const auto [start, end] = editor_.range();
        // A plain arrow only closes the selection at the edge it points to: with 2 to 5 selected,
        // Left gives 2 and Right gives 5, wherever the caret was. With the word modifier the move
        // starts from the caret.
        if (!extend && editor_.has_selection() && !word) {
            move_to(direction < 0 ? start : end, false);
            return;
        }
        std::size_t p = editor_.caret;
        if (direction < 0) {
            p = word ? word_left(p) : (p > 0 ? p - 1 : 0);
        } else {
            p = word ? word_right(p) : std::min(p + 1, chars_.size());
        }
        move_to(p, extend);
    }
    void vertical(int direction, bool extend) {
        const RichLayout& l = layout();
        const std::size_t line = l.line_of(editor_.caret);
        // The x of the first vertical move is kept through the following ones, so passing a short
        // line does not pull the caret left for good. Other moves and edits forget it.
        const float x = editor_.column.value_or(l.caret_x(editor_.caret));
        std::size_t target = 0;
        if (direction < 0) {
            // Up on the first line goes to the start of the text, as Down on the last goes to its
            // end. The half unit added to the line's top puts the point inside that line, not on
            // the edge it shares with its neighbour.
            target = line == 0 ? 0 : l.position_at(x, l.lines[line - 1].top + 0.5f);
        } else {
            target = line + 1 >= l.lines.size() ? chars_.size() : l.position_at(x, l.lines[line + 1].top + 0.5f);
        }
        move_to(target, extend, true);
        editor_.column = x;
    }
    void line_edge(bool end, bool extend) {
        const RichLayout& l = layout();
        const RichLine& line = l.lines[l.line_of(editor_.caret)];
        std::size_t p = line.first;
        if (end) {
            p = line.end;
            const bool last = &line == &l.lines.back();
            // A line's end lies after its line feed or wrapping space, which is where the next
            // line starts. In "ab\ncd" the first line spans 0 to 3, so End must give 2; the last
            // line has no such character and End gives 5.
            if (p > line.first && !last) --p;  // before the line feed or the wrapping space
        }
        move_to(p, extend);
    }
    void select_all() {
        editor_.anchor = 0;
        editor_.caret = chars_.size();
        editor_.run = 0;
    }
    // On a separator only that one character is selected: position 3 in "foo, bar" gives 3 to 4.
    // At the end of the text the selection is empty.
    void select_word_at(std::size_t p) {
        std::size_t start = p;
        std::size_t end = p;
        if (p < chars_.size() && is_word_char(chars_[p])) {
            while (start > 0 && is_word_char(chars_[start - 1])) --start;
            while (end < chars_.size() && is_word_char(chars_[end])) ++end;
        } else if (p < chars_.size()) {
            end = p + 1;
        }
        editor_.anchor = start;
        editor_.caret = end;
    }

    // ----- Changes -----
    // `run`: 1 typing, 2 erasing one character, 0 any other change.
    void replace_selection(std::u32string_view inserted, int run) {
        const auto [start, end] = editor_.range();
        if (start == end && inserted.empty()) return;
        // The snapshot has to be taken before the first change below, since it copies the text,
        // caret and anchor as they stand.
        remember(run);
        chars_.replace(start, end - start, inserted);
        auto& styles = text_.styles;
        // The styles are cut and filled at the same positions as the characters, which keeps one
        // style for each character.
        styles.erase(styles.begin() + static_cast<std::ptrdiff_t>(start), styles.begin() + static_cast<std::ptrdiff_t>(end));
        styles.insert(styles.begin() + static_cast<std::ptrdiff_t>(start), inserted.size(), typing_);
        text_.text = platform::utf32_to_utf8(chars_);
        // Records how many characters at the start and at the end are untouched. Replacing 3 to 5
        // of ten characters by one leaves nine: 3 before, and 9 - (3 + 1) = 5 after.
        if (since_layout_) since_layout_->add(start, chars_.size() - (start + inserted.size()));
        editor_.caret = editor_.anchor = start + inserted.size();
        editor_.column.reset();
        editor_.run = run;
        touched();
    }
    void erase(int direction, bool word) {
        // Has to be read before the anchor moves below, which creates a selection. Only single
        // erasures join into one undo step; erasing a word or a selection is a step of its own.
        const bool single = !editor_.has_selection() && !word;
        if (!editor_.has_selection()) {
            const std::size_t p = editor_.caret;
            if (direction < 0) {
                // At the edge of the text there is nothing to erase, and returning here leaves the
                // history untouched.
                if (p == 0) return;
                editor_.anchor = word ? word_left(p) : p - 1;
            } else {
                if (p >= chars_.size()) return;
                editor_.anchor = word ? word_right(p) : p + 1;
            }
        }
        replace_selection({}, single ? 2 : 0);
    }
    std::string selected_utf8() const {
        const auto [start, end] = editor_.range();
        return platform::utf32_to_utf8(std::u32string_view(chars_).substr(start, end - start));
    }
    void undo() { step_history(editor_.undo, editor_.redo); }
    void redo() { step_history(editor_.redo, editor_.undo); }

private:
    void remember(int run) {
        // Typing "abc" stores one snapshot, the text before "a". Skipping the redo list here is
        // fine: the first change of the run emptied it, and an undo or redo ends the run.
        if (run != 0 && editor_.run == run && !editor_.undo.empty()) return;  // one step per run
        editor_.undo.push_back({text_, editor_.caret, editor_.anchor});
        if (editor_.undo.size() > kUndoDepth) editor_.undo.erase(editor_.undo.begin());
        editor_.redo.clear();
    }
    // Undo and redo are the same step with the lists swapped: the present state goes on one and
    // the last state of the other replaces it, so each can reverse the other.
    void step_history(std::vector<RichTextSnapshot>& from, std::vector<RichTextSnapshot>& to) {
        if (from.empty()) return;
        to.push_back({text_, editor_.caret, editor_.anchor});
        RichTextSnapshot snapshot = std::move(from.back());
        from.pop_back();
        text_ = std::move(snapshot.text);
        chars_ = platform::utf8_to_utf32(text_.text);
        text_.styles.resize(chars_.size(), typing_);
        // A snapshot may differ anywhere, so no character at the start or the end is reported as
        // unchanged.
        if (since_layout_) since_layout_->add(0, 0);
        editor_.caret = snapshot.caret;
        editor_.anchor = snapshot.anchor;
        editor_.run = 0;
        editor_.column.reset();
        clamp();
        touched();
    }
    void touched() {
        changed_ = true;
        // References obtained from layout() before this point may no longer describe the text and
        // must be fetched again.
        layout_ = nullptr;
    }

    RichTextEditor& editor_;
    pdf::RichText& text_;
    const pdf::CharStyle& typing_;
    const RichTextLook& look_;
    // The text by code points, kept equal to text_.text. Caret, anchor and styles count in these
    // positions, not in UTF-8 bytes: "é" is one position but two bytes.
    std::u32string chars_;
    const RichLayout* layout_ = nullptr;  // in the editor's cache, until the text changes
    // What changed since the cache's last layout; nothing when that is not known.
    std::optional<RichLayoutChange> since_layout_;
    bool changed_ = false;
};

void apply_key(Editing& e, RichTextEditor& editor, const platform::KeyEvent& key) {
    const platform::Modifiers& m = key.modifiers;
    // AltGr is reported as Ctrl with Alt on some keyboards and must not set off shortcuts while it
    // types a character. Alt alone is left to others by the return below.
    const bool ctrl = m.ctrl && !m.alt;
    const bool shift = m.shift;
    if (m.alt && !m.ctrl) return;
    switch (key.key) {
        case Key::Left: e.horizontal(-1, ctrl, shift); break;
        case Key::Right: e.horizontal(+1, ctrl, shift); break;
        case Key::Up: if (!ctrl) e.vertical(-1, shift); break;
        case Key::Down: if (!ctrl) e.vertical(+1, shift); break;
        case Key::Home:
            if (ctrl) e.move_to(0, shift); else e.line_edge(false, shift);
            break;
        case Key::End:
            if (ctrl) e.move_to(e.size(), shift); else e.line_edge(true, shift);
            break;
        case Key::Backspace: e.erase(-1, ctrl); break;
        case Key::Delete: if (!shift) e.erase(+1, ctrl); break;  // Maj+Suppr is a cut
        case Key::Enter: if (!m.ctrl) e.replace_selection(U"\n", 0); break;
        case Key::A: if (ctrl && !shift) e.select_all(); break;
        case Key::Z:
            if (ctrl && shift) e.redo();
            else if (ctrl) e.undo();
            break;
        case Key::Y: if (ctrl && !shift) e.redo(); break;
        default: break;
    }
    (void)editor;
}

void apply_events(Editing& e, RichTextEditor& editor, platform::FrameInput& input, platform::WindowRequests& window) {
    for (const platform::InputEvent& event : input.events) {
        if (const auto* key = std::get_if<platform::KeyEvent>(&event)) {
            if (key->pressed) apply_key(e, editor, *key);
        } else if (const auto* typed = std::get_if<platform::TextEvent>(&event)) {
            const char32_t c = typed->codepoint;
            // Control characters are dropped here, as Enter, Backspace and Delete do their work as
            // keys in apply_key.
            if (c >= 0x20 && c != 0x7F) e.replace_selection(std::u32string(1, c), 1);
        } else if (const auto* paste = std::get_if<platform::PasteEvent>(&event)) {
            const std::u32string pasted = clean_pasted(paste->text);
            if (!pasted.empty()) e.replace_selection(pasted, 0);
        } else if (std::holds_alternative<platform::CopyEvent>(event) ||
                   std::holds_alternative<platform::CutEvent>(event)) {
            // Copying or cutting without a selection leaves the clipboard as it was. With one, the
            // text is read out before the cut erases it.
            if (!editor.has_selection()) continue;
            window.clipboard_text = e.selected_utf8();
            if (std::holds_alternative<platform::CutEvent>(event)) e.replace_selection({}, 0);
        }
    }
}

void draw_text(ImDrawList& painter, const RichLayout& layout, ImVec2 origin, const RichTextEditor& editor,
               const RichTextLook& look, bool focused) {
    const auto [start, end] = editor.range();
    for (const RichLine& line : layout.lines) {
        // Only the overlap of line and selection is filled: a line of 10 to 20 with 15 to 30
        // selected fills 15 to 19. An empty selection gives no turns.
        for (std::size_t i = std::max(line.first, start); i < std::min(line.end, end); ++i) {
            // A line feed gets a fixed width, so that a selected empty line still shows.
            const float width = layout.sections[i].character == U'\n' ? 4.0f : layout.advance[i];
            const ImVec2 a(origin.x + layout.x[i], origin.y + line.top);
            painter.AddRectFilled(a, ImVec2(a.x + width, a.y + line.height), look.selection_colour);
        }
    }
    // Glyph quads are written straight into the draw list: they must sample the atlas that is
    // bound, the window's one. A font of another atlas (none should be) is drawn as the
    // proportional font instead of with texture coordinates of a texture not in use.
    ImFontAtlas* const atlas = ImGui::GetIO().Fonts;
    ImFont* proportional = ImGui::GetIO().FontDefault != nullptr ? ImGui::GetIO().FontDefault : ImGui::GetFont();
    painter.PushTextureID(atlas->TexID);
    const ImVec4 clip = painter._ClipRectStack.back();
    struct Stroke {
        ImVec2 from;
        ImVec2 to;
        ImU32 colour;
    };
    // They are collected because AddLine makes its own reservation in the draw list, which would
    // upset the write pointers between PrimReserve and PrimUnreserve.
    std::vector<Stroke> strokes;  // underlines and strike-throughs, drawn over the glyphs
    for (const RichLine& line : layout.lines) {
        // Lines scrolled out of a field of fixed height cost nothing.
        if (origin.y + line.top > clip.w || origin.y + line.top + line.height < clip.y) continue;
        const float baseline = origin.y + line.top + line.baseline;
        // The line's glyph quads written straight into the draw list, as the toolkit's own text
        // drawing does: room for every character, the unused part given back.
        const int room = static_cast<int>(line.end - line.first);
        // Each glyph needs four corners and six indices for two triangles. A line of ten
        // characters with two spaces reserves 40 corners, uses 32 and gives 8 back.
        painter.PrimReserve(room * 6, room * 4);
        int used = 0;
        for (std::size_t i = line.first; i < line.end; ++i) {
            const RichSection& s = layout.sections[i];
            if (s.character == U'\n') continue;
            const float left = origin.x + layout.x[i];
            const float right = left + layout.advance[i];
            if (s.underline) {
                const float y = baseline + std::max(1.0f, s.size * 0.1f);
                strokes.push_back({ImVec2(left, y), ImVec2(right, y), s.colour});
            }
            if (s.strike) {
                const float y = baseline - s.size * 0.3f;
                strokes.push_back({ImVec2(left, y), ImVec2(right, y), s.colour});
            }
            // Spaces leave only after the strokes above, so that an underline runs on between
            // words.
            if (s.character == U' ') continue;
            // Characters beyond the toolkit's 16-bit range show as the replacement character.
            ImFont* font = s.font != nullptr && s.font->ContainerAtlas == atlas ? s.font : proportional;
            const ImWchar shown = s.character > 0xFFFF ? static_cast<ImWchar>(IM_UNICODE_CODEPOINT_INVALID)
                                                       : static_cast<ImWchar>(s.character);
            const ImFontGlyph* glyph = font->FindGlyph(shown);
            if (glyph == nullptr || !glyph->Visible) continue;
            // Glyph measures are those of the size the font was built at: text of size 24 from a
            // font of size 16 is scaled by 1.5.
            const float scale = s.size / font->FontSize;
            const float x = IM_FLOOR(left);
            // Glyph corners are measured from the top of the font's line, so the ascent is taken
            // off the baseline. Rounding down to whole pixels keeps the glyphs sharp.
            const float y = IM_FLOOR(baseline - font->Ascent * scale);
            const float x0 = x + glyph->X0 * scale;
            const float x1 = x + glyph->X1 * scale;
            const float y0 = y + glyph->Y0 * scale;
            const float y1 = y + glyph->Y1 * scale;
            // Slanted about the baseline for italic in the proportional font.
            const float top_shift = s.italic ? (baseline - y0) * kItalicSlant : 0.0f;
            // An edge 10 above the baseline moves 2 to the right, and one below it moves left, so
            // the letter leans without leaving its place on the line.
            const float bottom_shift = s.italic ? (baseline - y1) * kItalicSlant : 0.0f;
            // A coloured glyph keeps its own colours: the tint becomes white and only the text's
            // opacity is applied.
            const ImU32 colour = glyph->Colored ? (s.colour | ~IM_COL32_A_MASK) : s.colour;
            const auto index = static_cast<ImDrawIdx>(painter._VtxCurrentIdx);
            ImDrawIdx* idx = painter._IdxWritePtr;
            idx[0] = index;
            idx[1] = static_cast<ImDrawIdx>(index + 1);
            idx[2] = static_cast<ImDrawIdx>(index + 2);
            idx[3] = index;
            idx[4] = static_cast<ImDrawIdx>(index + 2);
            idx[5] = static_cast<ImDrawIdx>(index + 3);
            ImDrawVert* v = painter._VtxWritePtr;
            v[0] = {ImVec2(x0 + top_shift, y0), ImVec2(glyph->U0, glyph->V0), colour};
            v[1] = {ImVec2(x1 + top_shift, y0), ImVec2(glyph->U1, glyph->V0), colour};
            v[2] = {ImVec2(x1 + bottom_shift, y1), ImVec2(glyph->U1, glyph->V1), colour};
            v[3] = {ImVec2(x0 + bottom_shift, y1), ImVec2(glyph->U0, glyph->V1), colour};
            // The pointers and the running index must advance together, or the next quad would
            // overwrite this one or refer to its corners.
            painter._IdxWritePtr += 6;
            painter._VtxWritePtr += 4;
            painter._VtxCurrentIdx += 4;
            ++used;
        }
        painter.PrimUnreserve((room - used) * 6, (room - used) * 4);
    }
    painter.PopTextureID();
    for (const Stroke& stroke : strokes) painter.AddLine(stroke.from, stroke.to, stroke.colour, 1.0f);
    if (focused) {
        const RichLine& line = layout.lines[layout.line_of(editor.caret)];
        const float x = origin.x + layout.caret_x(editor.caret);
        painter.AddLine(ImVec2(x, origin.y + line.top), ImVec2(x, origin.y + line.top + line.height), look.caret_colour,
                        1.0f);
    }
}

}  // namespace

// Lays the text out afresh without an editor or its cache, and returns a layout that the caller
// owns.
RichLayout rich_text_edit_layout(const pdf::RichText& text, const pdf::CharStyle& typing, const RichTextLook& look) {
    RichLayoutJob job = rich_text_layout_job(text.text, text.styles, typing, look.scale, look.width, look.align,
                                             look.fonts != nullptr ? *look.fonts : kNoFonts,
                                             look.fonts_built != nullptr ? *look.fonts_built : kNoToolkitFonts,
                                             look.glyphs);
    return rich_text_layouter(std::move(job), typing.size * look.scale);
}

// The layout returned belongs to the editor's cache, so read it before the next layout made for
// the same editor.
const RichLayout& rich_text_edit_layout(RichTextEditor& editor, const pdf::RichText& text, const pdf::CharStyle& typing,
                                        const RichTextLook& look) {
    return cached_layout(editor, platform::utf8_to_utf32(text.text), text, typing, look);
}

// Returns true only for changes made by this frame's input; one made by the caller between frames
// enters the history but does not count.
bool rich_text_edit(const char* id_text, RichTextEditor& editor, pdf::RichText& text, const pdf::CharStyle& typing,
                    const RichTextLook& look, platform::FrameInput& input, platform::WindowRequests& window) {
    ImGuiContext& g = *GImGui;
    ImGuiWindow* imgui_window = ImGui::GetCurrentWindow();
    const ImGuiID id = ImGui::GetID(id_text);

    // A change made from outside since the last frame (the format bar) is one undo step too.
    const bool as_seen = editor.started && editor.seen.text == text.text && editor.seen.styles == text.styles;
    if (editor.started && !as_seen) {
        // The state kept is the one last seen, as `text` already holds the change. The first frame
        // has nothing seen yet and adds no step.
        editor.undo.push_back({editor.seen, editor.caret, editor.anchor});
        editor.redo.clear();
        editor.run = 0;
    }
    editor.started = true;

    // Unchanged since the last frame, the text is the one the editor's cache last laid out.
    Editing editing(editor, text, typing, look, as_seen);
    const ImVec2 origin_pos = ImGui::GetCursorScreenPos();
    // Taken before this frame's events, so the space reserved by ItemSize follows a new line one
    // frame later; the box used for drawing is brought up to date further down.
    float height = look.height > 0 ? look.height : editing.layout().height;
    ImRect bb(origin_pos, ImVec2(origin_pos.x + look.width, origin_pos.y + height));
    ImGui::ItemSize(bb);
    ImGui::ItemAdd(bb, id);
    const bool hovered = ImGui::ItemHoverable(bb, id);
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_TextInput);

    const ImGuiIO& io = ImGui::GetIO();
    // Takes the layout anew at each call, since the text may have changed. The scroll is added
    // because the text is drawn shifted up by it: 30 below the top with a scroll of 100 is 130 in
    // the text.
    const auto pointer_position = [&] {
        const RichLayout& l = editing.layout();
        return l.position_at(io.MousePos.x - origin_pos.x, io.MousePos.y - origin_pos.y + editor.scroll);
    };
    if (editor.focus_request) {
        ImGui::SetActiveID(id, imgui_window);
        ImGui::SetFocusID(id, imgui_window);
        editor.focus_request = false;
    }
    if (hovered && io.MouseClicked[0]) {
        ImGui::SetActiveID(id, imgui_window);
        ImGui::SetFocusID(id, imgui_window);
        ImGui::FocusWindow(imgui_window);
        const std::size_t at = pointer_position();
        if (io.MouseDoubleClicked[0]) {
            editing.select_word_at(at);
            // Without this, holding the button after a double click would move the caret to the
            // pointer and lose the selected word.
            editor.dragging = false;
        } else {
            editing.move_to(at, io.KeyShift);
            editor.dragging = true;
        }
    } else if (g.ActiveId == id && io.MouseClicked[0] && !hovered) {
        ImGui::ClearActiveID();
    }
    // Read after the focus request and the click, so a field that has just gained the focus takes
    // this frame's events.
    const bool focused = g.ActiveId == id;
    if (!io.MouseDown[0]) editor.dragging = false;
    if (focused) {
        // ImGui releases an active item that is not kept alive in each frame.
        ImGui::KeepAliveID(id);
        // Other items stay clickable while the editor has the keyboard, as with the toolkit's fields.
        g.ActiveIdAllowOverlap = !io.MouseDown[0];
        g.WantTextInputNextFrame = 1;
        if (editor.dragging && io.MouseDown[0]) editing.move_to(pointer_position(), true);
        apply_events(editing, editor, input, window);
    }
    editor.has_focus = focused;

    // Fetched after the events, as they may have changed the text.
    const RichLayout& layout = editing.layout();
    if (look.height > 0) {
        // A field of fixed height scrolls: by the wheel, and so that the caret stays in view.
        if (hovered && io.MouseWheel != 0) editor.scroll -= io.MouseWheel * kWheelStep;
        if (focused && editing.changed()) {
            const RichLine& line = layout.lines[layout.line_of(editor.caret)];
            if (line.top < editor.scroll) editor.scroll = line.top;
            // Scrolls just enough to show the whole line: a line from 190 to 210 in a field of 100
            // scrolled by 80 ends below 180, so the scroll becomes 110.
            if (line.top + line.height > editor.scroll + look.height) editor.scroll = line.top + line.height - look.height;
        }
        // A text shorter than the field would give a negative upper limit, which std::clamp does
        // not allow; the inner maximum holds it at 0.
        editor.scroll = std::clamp(editor.scroll, 0.0f, std::max(0.0f, layout.height - look.height));
    } else {
        editor.scroll = 0;
        height = layout.height;
        bb.Max.y = bb.Min.y + height;
    }

    ImDrawList& painter = *ImGui::GetWindowDrawList();
    // The two extra units on the right leave room for a caret at the end of a full line.
    painter.PushClipRect(bb.Min, ImVec2(bb.Max.x + 2, bb.Max.y), true);
    draw_text(painter, layout, ImVec2(origin_pos.x, origin_pos.y - editor.scroll), editor, look, focused);
    painter.PopClipRect();

    // (The style list brought to the text's length counts as a change to remember too.)
    if (!as_seen || editing.changed() || editor.seen.styles.size() != text.styles.size()) editor.seen = text;
    return editing.changed();
}

}  // namespace app
