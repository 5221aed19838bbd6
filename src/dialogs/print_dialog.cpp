/*
 * Draws the print dialog in two rows of two columns: printer and pages beside the preview, then
 * layout beside paper. The controls edit the shared PrintSettings in place, and the page request
 * is worked out again wherever it is needed, so each part sees the edits drawn before it. The
 * preview comes before the layout and paper columns, so a change made in those reaches it one
 * frame later, and dialog_print asks for that frame. The rendered preview is kept in the dialog's
 * state and reused while its source stays equal. What the user asked for, an action or the page
 * picker, goes back to the caller in a PrintAnswer; nothing is printed or saved here.
 */
#include "dialogs/print_dialog.h"

#include <imgui.h>

#include <algorithm>

#include <fmt/format.h>

#include "controls/combo_contents.h"
#include "controls/text_fields.h"
#include "dialogs/dialog_text.h"
#include "dialogs/print_preview.h"
#include "organise/page_ranges.h"
#include "platform/input.h"
#include "platform/window_requests.h"
#include "services/imposition.h"

namespace app {

namespace {

constexpr float kLeftColumn = 330.0f;
constexpr float kRightColumn = 230.0f;
constexpr float kColumnGap = 12.0f;
// One point is 1/72 inch and an inch is 25.4 mm, so 25.4 / 72 gives this factor. Multiplying turns
// points into millimetres and dividing turns them back: 10 mm is about 28.35 points.
constexpr float kMillimetresPerPoint = 0.35277778f;
const ImU32 kFlipOrange = IM_COL32(249, 115, 22, 255);

using printing::PrintLayout;

void printer_rows(const PrintState& print_state, printing::PrintSettings& settings) {
    strong_text("Imprimante");
    // At least three text rows, whatever the printer search says: its answer comes after the
    // dialog has opened, and a failure takes up to three lines where the search took one; what
    // lies below must not move under the pointer.
    const float top = ImGui::GetCursorPosY();
    // A search not yet asked for looks the same to the user as one still running.
    if (std::holds_alternative<printing::PrintersPending>(print_state.printers) ||
        std::holds_alternative<printing::PrintersNotAsked>(print_state.printers)) {
        weak_text("Recherche des imprimantes…");
    } else if (const auto* list = std::get_if<std::vector<printing::PrinterInfo>>(&print_state.printers)) {
        if (list->empty()) {
            red_text("Impression impossible : aucune imprimante trouvée.", kLeftColumn);
        } else {
            ImGui::SetNextItemWidth(300.0f);
            if (ImGui::BeginCombo("##print-printer", settings.printer ? settings.printer->c_str() : "—")) {
                // The combo's contents work on a plain string, where empty stands for no choice.
                // It is stored back only when filled, so opening the list without choosing leaves
                // the printer unset and "Imprimer" disabled.
                std::string chosen = settings.printer.value_or("");
                combo_printers(chosen, *list);
                if (!chosen.empty()) settings.printer = chosen;
                ImGui::EndCombo();
            }
        }
    } else if (const auto* failed = std::get_if<printing::PrintersFailed>(&print_state.printers)) {
        red_text(fmt::format("Impression impossible : aucune imprimante trouvée ({}).", failed->text), kLeftColumn);
    }
    // Moves the cursor down to the end of three rows, or leaves it where it is when the content
    // was taller.
    ImGui::SetCursorPosY(std::max(ImGui::GetCursorPosY(), top + ImGui::GetTextLineHeightWithSpacing() * 3));
}

// The pages the settings choose as they stand now: every figure and the preview read it at the
// moment they are drawn, after the edits made above them in this frame.
pdf::Result<printing::ImpositionRequest> current_request(const PrintDialogContext& context,
                                                         const printing::PrintSettings& settings) {
    // The result is an error when the settings name no usable pages. The callers turn that into
    // dashes, a red message or disabled buttons.
    return printing::selected_pages(settings, context.doc.page_count(), context.current_page);
}

// The range text the page picker opens on when "Sélection visuelle…" was pressed.
std::optional<std::string> page_rows(const PrintDialogContext& context, platform::FrameInput& input,
                                     printing::PrintSettings& settings) {
    const std::size_t count = context.doc.page_count();
    std::optional<std::string> picker_text;
    strong_text("Pages");
    if (ImGui::RadioButton(fmt::format("Tout ({} pages)", count).c_str(), settings.scope == printing::PrintScope::All))
        settings.scope = printing::PrintScope::All;
    if (ImGui::RadioButton(fmt::format("Page en cours ({})", context.current_page + 1).c_str(),
                           settings.scope == printing::PrintScope::Current))
        settings.scope = printing::PrintScope::Current;
    if (ImGui::RadioButton("Sélection :", settings.scope == printing::PrintScope::Custom))
        settings.scope = printing::PrintScope::Custom;
    ImGui::SameLine();
    // Opens the picker on the pages chosen so far, whichever scope they come from. The scope is
    // left as it is here; the text is only handed to the caller.
    if (ImGui::Button("Sélection visuelle…")) {
        std::string text;
        if (settings.scope == printing::PrintScope::Current) {
            text = std::to_string(context.current_page + 1);
        } else if (settings.scope == printing::PrintScope::Custom) {
            text = settings.pages;
        } else {
            // "Tout" has no text of its own, so one is written from the full 0-based list: 3 pages
            // give 0, 1, 2, formatted as 1-based page numbers.
            std::vector<std::size_t> all(count);
            for (std::size_t i = 0; i < count; ++i) all[i] = i;
            text = pdf::format_page_ranges(all);
        }
        picker_text = std::move(text);
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Choisir les pages sur leurs vignettes");
    ImGui::SetNextItemWidth(kLeftColumn);
    // Editing the text selects the custom scope, and so does merely entering the field, which the
    // next test catches. That test asks about the last item drawn, so no other widget may come
    // between the two.
    if (input_text_with_hint("##print-pages", "ex. 1-3, 7, 10-", settings.pages)) settings.scope = printing::PrintScope::Custom;
    if (ImGui::IsItemActivated()) settings.scope = printing::PrintScope::Custom;
    weak_text("3x4 = la page 3 quatre fois  \u00B7  5-6x2 = 5, 5, 6, 6");

    ImGui::TextUnformatted("Copies");
    ImGui::SameLine();
    // The number field edits a 64-bit value while the setting has 32 bits, hence the local copy
    // and the narrowing when it is stored back.
    std::uint64_t copies = settings.copies;
    ImGui::SetNextItemWidth(90.0f);
    if (number_field_count(input, "##print-copies", copies, 1, printing::kMaxCopies))
        settings.copies = static_cast<std::uint32_t>(copies);
    // The note below comes and goes with the number of copies. Three rows are kept for it from
    // this point, so the figures under it do not jump while the user edits.
    const float note_top = ImGui::GetCursorPosY();
    // Copies are repeated inside the PDF only in the grid layout. With 3 copies in "Une page par
    // feuille", the note appears even if expand_copies is still set from an earlier grid choice.
    if (settings.copies >= 2 && !(settings.expand_copies && settings.kind == PrintLayout::Grid)) {
        weak_text(fmt::format("Le PDF n'est généré qu'une fois ; l'imprimante fait {} exemplaires (vérifiez le "
                              "nombre dans la fenêtre du lecteur).",
                              settings.copies),
                  kLeftColumn);
    }
    ImGui::SetCursorPosY(std::max(ImGui::GetCursorPosY(), note_top + ImGui::GetTextLineHeightWithSpacing() * 3));

    // Read after the scope, range and copies controls, so the figures match what was just entered.
    // If the pages cannot be read, the counts keep their defaults and each figure shows a dash
    // instead.
    const auto request = current_request(context, settings);
    const auto figure = [&](auto value) { return request ? std::to_string(value) : std::string("—"); };
    printing::PrintCounts counts;
    if (request) counts = printing::print_counts(settings, *request);
    ImGui::TextUnformatted(fmt::format("Exemplaires imprimés : {}", figure(counts.copies)).c_str());
    ImGui::SameLine(170.0f);
    ImGui::TextUnformatted(fmt::format("Feuilles utilisées : {}", figure(counts.sheets)).c_str());
    ImGui::TextUnformatted(fmt::format("Pages imprimées : {}", figure(counts.pages)).c_str());
    return picker_text;
}

// Shows one printed face and renders it again only when its source has changed, since rendering on
// each frame would be wasteful.
void preview_column(const PrintDialogContext& context, const platform::FrameInput& input, Dialog::Print& print) {
    strong_text("Aperçu");
    const auto request = current_request(context, print.settings);
    if (!request) {
        // Drops the cached image, so settings that no longer name pages do not leave an outdated
        // face behind; the next valid request renders from scratch.
        print.preview.reset();
        red_text(request.error().message(), kRightColumn);
        return;
    }
    const printing::PrintSettings& settings = print.settings;
    // This is the cache key: the settings, the face, the document's generation and the current
    // page. A new setting that affects the image belongs in PrintSettings, or a change to it would
    // not trigger a render.
    PreviewSource source{settings, print.face, context.doc.generation(), context.current_page};
    if (!print.preview || print.preview->source != source) {
        print.preview = render_preview_face(context.doc, input.pixels_per_point, *request, std::move(source));
    }
    const PreviewTexture& preview = *print.preview;
    // Settings that need fewer sheets can leave the face past the end: face index 5 with 3 faces
    // becomes 2. Zero faces is handled apart because faces - 1 would wrap around in unsigned
    // arithmetic.
    print.face = preview.faces == 0 ? 0 : std::min(print.face, preview.faces - 1);
    if (preview.image) {
        const float ppp = std::max(input.pixels_per_point, 1.0f);
        const ImVec2 area_origin = ImGui::GetCursorScreenPos();
        const float w = preview.width / ppp;
        const float h = preview.height / ppp;
        // The smaller ratio makes the whole face fit a box 220 wide and 200 high. A face of 400 ×
        // 600 points gets min(0.333, 0.55), so it is drawn about 133 × 200 and starts about 43
        // points from the left. Small images are enlarged by the same rule.
        const float scale = std::min(200.0f / h, 220.0f / w);
        const ImVec2 size(w * scale, h * scale);
        const ImVec2 top_left(area_origin.x + (220.0f - size.x) / 2, area_origin.y + (200.0f - size.y) / 2);
        const ImVec2 bottom_right(top_left.x + size.x, top_left.y + size.y);
        ImDrawList* draw = ImGui::GetWindowDrawList();
        draw->AddImage(preview.image->imgui_id(), top_left, bottom_right);
        draw->AddRect(top_left, bottom_right, IM_COL32(150, 150, 150, 255));
        // Drawing through the draw list takes no room in the layout. This reserves the full box
        // whatever the image's shape, so the controls below stay put when the orientation changes.
        ImGui::Dummy(ImVec2(220.0f, 200.0f));
        if (settings.duplex != printing::DuplexMode::Off || settings.kind == PrintLayout::Booklet) {
            // A booklet is turned on the short edge even if the stored duplex setting says long
            // edge.
            const bool long_edge = settings.duplex == printing::DuplexMode::LongEdge && settings.kind != PrintLayout::Booklet;
            const bool portrait = size.x <= size.y;
            // The line marks the edge the sheet turns on. It lies along the top for portrait on
            // the short edge or landscape on the long edge, and along the left side for the other
            // two cases. A square face counts as portrait.
            if ((portrait && !long_edge) || (!portrait && long_edge)) {
                draw->AddLine({top_left.x, top_left.y - 5}, {bottom_right.x, top_left.y - 5}, kFlipOrange, 3.0f);
            } else {
                draw->AddLine({top_left.x - 5, top_left.y}, {top_left.x - 5, bottom_right.y}, kFlipOrange, 3.0f);
            }
            weak_text(fmt::format("Trait orange : retournement de la feuille ({})", long_edge ? "bord long" : "bord court"));
        }
    }
    if (preview.error) red_text(*preview.error, kRightColumn);
    // Disabling at the first face also keeps the unsigned index from going below zero. The new
    // face is rendered on the next frame, when the source no longer matches.
    ImGui::BeginDisabled(print.face == 0);
    if (ImGui::Button("\u25C0")) --print.face;
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::TextUnformatted(fmt::format("Face {} / {}", print.face + 1, preview.faces).c_str());
    ImGui::SameLine();
    // Written as face + 1 rather than faces - 1, so that zero faces disables the button instead of
    // wrapping around.
    ImGui::BeginDisabled(print.face + 1 >= preview.faces);
    if (ImGui::Button("\u25B6")) ++print.face;
    ImGui::EndDisabled();
    weak_text(preview.caption);
}

// Offers the three layouts with the options of each indented under it. Options that do not apply
// are greyed out but keep their values, so returning to a layout brings its earlier choices back.
void layout_column(platform::FrameInput& input, printing::PrintSettings& s) {
    strong_text("Disposition");
    if (ImGui::RadioButton("Une page par feuille", s.kind == PrintLayout::Single)) s.kind = PrintLayout::Single;
    if (ImGui::RadioButton("Plusieurs pages par feuille", s.kind == PrintLayout::Grid)) s.kind = PrintLayout::Grid;
    ImGui::PushID("print-grid");
    ImGui::Indent();
    // Disabled blocks nest in ImGui: an inner block can disable more but cannot enable what an
    // outer one has disabled. Each BeginDisabled below therefore tests only its own condition and
    // needs its own EndDisabled.
    ImGui::BeginDisabled(s.kind != PrintLayout::Grid);
    ImGui::TextUnformatted("Grille");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(60.0f);
    number_field_count(input, "##cols", s.cols, 1, printing::kMaxGridCells);
    ImGui::SameLine();
    ImGui::TextUnformatted("×");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(60.0f);
    number_field_count(input, "##rows", s.rows, 1, printing::kMaxGridCells);
    ImGui::SameLine();
    weak_text("colonnes × lignes");
    ImGui::Checkbox("La même page dans chaque case", &s.same_page);
    // With the same page in each cell, the filling order makes no difference.
    ImGui::BeginDisabled(s.same_page);
    ImGui::Checkbox("Remplir colonne par colonne", &s.column_major);
    ImGui::EndDisabled();
    ImGui::Checkbox("Orienter chaque page pour remplir sa case", &s.auto_rotate);
    // Repeating needs at least two copies. The flag is not cleared when the count drops to 1, so
    // code that reads expand_copies has to look at the number of copies as well.
    ImGui::BeginDisabled(s.copies < 2);
    ImGui::Checkbox("Répéter les copies dans le PDF", &s.expand_copies);
    // ImGui reports no hover on disabled items by default; the flag lets the tooltip explain why
    // the box is grey.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("Les copies remplissent les cases libres des feuilles (plusieurs copies requises).");
    ImGui::PushID("print-collate");
    ImGui::Indent();
    // The order of copies matters only once they are written into the PDF.
    ImGui::BeginDisabled(!s.expand_copies);
    ImGui::Checkbox("Assemblées (1,2,3,1,2,3)", &s.collate);
    ImGui::EndDisabled();
    ImGui::Unindent();
    ImGui::PopID();
    ImGui::EndDisabled();
    ImGui::EndDisabled();
    ImGui::Unindent();
    ImGui::PopID();
    if (ImGui::RadioButton("Livret (recto verso)", s.kind == PrintLayout::Booklet)) s.kind = PrintLayout::Booklet;
    ImGui::PushID("print-booklet");
    ImGui::Indent();
    ImGui::BeginDisabled(s.kind != PrintLayout::Booklet);
    ImGui::Checkbox("Reliure à droite", &s.right_binding);
    // The text starts one indent to the right, so the wrap width is shortened by as much to end at
    // the column's edge.
    weak_text("Imprimez en recto verso, retournement sur le bord court.", kLeftColumn - ImGui::GetStyle().IndentSpacing);
    ImGui::EndDisabled();
    ImGui::Unindent();
    ImGui::PopID();
}

// Draws a combo whose closed face is the label of the entry equal to the value, or blank when none
// matches. The contents function draws the open list and writes the choice straight into the
// value.
template <typename Value>
void labelled_combo(const char* id, const std::vector<ComboEntry<Value>>& entries, Value& value,
                    void (*contents)(Value&)) {
    const char* face = "";
    for (const auto& entry : entries) {
        if (entry.value == value) face = entry.label.c_str();
    }
    ImGui::SetNextItemWidth(kRightColumn - 10.0f);
    if (ImGui::BeginCombo(id, face)) {
        contents(value);
        ImGui::EndCombo();
    }
}

void paper_column(platform::FrameInput& input, printing::PrintSettings& s) {
    strong_text("Papier");
    labelled_combo("##print-paper", paper_entries(), s.paper, combo_paper);
    labelled_combo("##print-orientation", orientation_entries(), s.orientation, combo_orientation);
    // Settings hold points and the fields show millimetres, so the fields edit local copies. The
    // upper limit of 35 mm is about 99.2 points.
    float margin = s.margin * kMillimetresPerPoint;
    float gap = s.gap * kMillimetresPerPoint;
    ImGui::TextUnformatted("Marge");
    ImGui::SameLine(120.0f);
    ImGui::SetNextItemWidth(100.0f);
    const bool margin_changed = number_field_mm(input, "##print-margin", margin, 0, 35);
    ImGui::TextUnformatted("Espace entre pages");
    ImGui::SameLine(120.0f);
    ImGui::SetNextItemWidth(100.0f);
    const bool gap_changed = number_field_mm(input, "##print-gap", gap, 0, 35);
    // Stored back only when edited, so a value typed in points is not rounded by the round trip.
    if (margin_changed) s.margin = margin / kMillimetresPerPoint;
    if (gap_changed) s.gap = gap / kMillimetresPerPoint;
    ImGui::Checkbox("Cadre autour de chaque page", &s.border);
    ImGui::Checkbox("Imprimer les annotations", &s.annotations);
    ImGui::TextUnformatted("Recto-verso");
    ImGui::SameLine();
    // The booklet layout fixes the turning edge, so a disabled combo shows it. The stored duplex
    // setting is left alone and reappears when another layout is chosen.
    if (s.kind == PrintLayout::Booklet) {
        ImGui::BeginDisabled();
        ImGui::SetNextItemWidth(120.0f);
        if (ImGui::BeginCombo("##print-duplex", "Bord court")) ImGui::EndCombo();
        ImGui::EndDisabled();
    } else {
        labelled_combo("##print-duplex", duplex_entries(), s.duplex, combo_duplex);
    }
}

}  // namespace

// Runs one frame of the dialog. The answer starts with its defaults and is filled by the controls
// as they are drawn; the settings are changed directly, even if the user then cancels.
PrintAnswer dialog_print(const PrintDialogContext& context, platform::FrameInput& input,
                         platform::WindowRequests& window, Dialog::Print& print) {
    const std::size_t count = context.doc.page_count();
    const PrintState& print_state = context.print_state;
    // Copied before any control is drawn, to tell at the end whether this frame changed a setting.
    const printing::PrintSettings before = print.settings;
    printing::PrintSettings& settings = print.settings;

    ImGui::BeginGroup();
    ImGui::PushItemWidth(kLeftColumn);
    // An invisible item as wide as the column gives the group a minimum width, so the column to
    // its right does not shift with the length of the texts.
    ImGui::Dummy(ImVec2(kLeftColumn, 0));
    printer_rows(print_state, settings);
    ImGui::Separator();
    PrintAnswer answer;
    answer.pick_pages = page_rows(context, input, settings);
    ImGui::PopItemWidth();
    ImGui::EndGroup();
    ImGui::SameLine(0.0f, kColumnGap);
    ImGui::BeginGroup();
    ImGui::Dummy(ImVec2(kRightColumn, 0));
    preview_column(context, input, print);
    ImGui::EndGroup();
    ImGui::Separator();
    ImGui::BeginGroup();
    ImGui::Dummy(ImVec2(kLeftColumn, 0));
    layout_column(input, settings);
    ImGui::EndGroup();
    ImGui::SameLine(0.0f, kColumnGap);
    ImGui::BeginGroup();
    ImGui::Dummy(ImVec2(kRightColumn, 0));
    paper_column(input, settings);
    ImGui::EndGroup();
    ImGui::Separator();
    // The preview and the page figures were drawn before the layout and paper controls, so a
    // change made there needs one more frame to show.
    if (!(settings == before)) window.repaint();

    // Worked out again after all the edits, so the buttons below follow the settings as they now
    // stand.
    const bool valid = current_request(context, settings).has_value();
    // True once the search has failed or returned an empty list. A search that is still running
    // does not count, so the hint about saving does not flash up while waiting.
    const bool no_printer = std::holds_alternative<printing::PrintersFailed>(print_state.printers) ||
                            (std::holds_alternative<std::vector<printing::PrinterInfo>>(print_state.printers) &&
                             std::get<std::vector<printing::PrinterInfo>>(print_state.printers).empty());
    if (no_printer && printing::differs_from_document(settings, count, context.current_page)) {
        ImGui::TextUnformatted("Le PDF d'impression, avec ces réglages, peut être enregistré à la place.");
    }
    if (print_state.job) ImGui::TextUnformatted("Un envoi à l'imprimante est en cours…");

    // Printing needs readable pages, a chosen printer and no job under way. Saving the PDF needs
    // only the pages, so it stays available without a printer and during a job.
    ImGui::BeginDisabled(!(valid && !print_state.job && settings.printer));
    if (ImGui::Button("Imprimer")) answer.action = PrintAction::Print;
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(!valid);
    if (ImGui::Button("Enregistrer le PDF d'impression…")) answer.action = PrintAction::SavePdf;
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) answer.action = PrintAction::Cancel;
    return answer;
}

}  // namespace app
