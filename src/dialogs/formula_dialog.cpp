/*
 * Edits a LaTeX formula and keeps a typeset picture of it in step with the text. Each frame draws
 * the fields, compares a key of the inputs with the key of the last run, starts a run when they
 * differ, polls the one in progress, then draws the preview and the buttons. All state lives in
 * the draft: key, running job, typeset result, texture and error. The result keeps the request it
 * was made from, which lets the confirming button check that it still matches the inputs.
 */
#include "dialogs/formula_dialog.h"

#include <imgui.h>

#include <algorithm>

#include <fmt/format.h>

#include "annotations/pdf_numbers.h"
#include "controls/finite_drag.h"
#include "view/input_queries.h"
#include "controls/text_fields.h"
#include "platform/input.h"
#include "platform/window_requests.h"

namespace app {

namespace {

// The image is rendered at two pixels per point and laid out at half that size.
constexpr float kPixelsPerPoint = 2.0f;
constexpr float kPreviewWidth = 384.0f;
constexpr float kPreviewMinHeight = 60.0f;
constexpr float kPreviewMaxHeight = 160.0f;
constexpr float kPreviewMargin = 8.0f;
constexpr double kPollInterval = 0.03;  // seconds between frames while pdflatex runs
const ImU32 kErrorColour = IM_COL32(220, 38, 38, 255);

formula::FormulaRequest request_of(const FormulaDraft& draft) { return {draft.latex, draft.size, draft.colour}; }

bool blank(const std::string& text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

// Drops the former result and picture, so that a text that failed can't be confirmed with an older
// result. A blank text gets no message, whatever the failure was.
void show_failure(FormulaDraft& draft, std::string message) {
    draft.typeset.reset();
    draft.preview.reset();
    draft.preview_error = blank(draft.latex) ? std::nullopt : std::optional<std::string>(std::move(message));
}

void show_result(FormulaDraft& draft, formula::TypesetFormula typeset, bool make_texture) {
    auto image = formula::render_pdf(typeset.pdf, kPixelsPerPoint);
    if (!image) {
        show_failure(draft, image.error());
        return;
    }
    draft.preview_size = {static_cast<float>(image->width), static_cast<float>(image->height)};
    // The old texture goes first: if the new one can't be made, the preview stays empty rather
    // than showing the former formula at the new size. The typeset result is kept all the same.
    draft.preview.reset();
    if (make_texture) {
        platform::RgbaImage rgba{static_cast<int>(image->width), static_cast<int>(image->height),
                                 std::move(image->pixels)};
        if (auto texture = platform::Texture::create(rgba)) draft.preview = std::move(*texture);
    }
    draft.typeset = std::move(typeset);
    draft.preview_error.reset();
}

}  // namespace

std::string formula_preview_key(const FormulaDraft& draft) {
    // When the size can't be formatted, "?" takes its place, so there is always a key to compare.
    return fmt::format("{}|{}|{},{},{}", draft.latex, pdf::format_real(draft.size).value_or("?"), draft.colour.r,
                       draft.colour.g, draft.colour.b);
}

void update_formula_preview(FormulaDraft& draft, const formula::TypesetterOptions& options,
                            platform::WindowRequests& window, bool make_texture) {
    const std::string key = formula_preview_key(draft);
    if (key != draft.preview_key) {
        // Stored before the start, so that a start that fails is not tried again on every frame,
        // only after another change.
        draft.preview_key = key;
        draft.job.reset();  // an older run is killed: only the newest text matters
        auto job = formula::TypesetJob::start(request_of(draft), options);
        if (job) {
            draft.job = std::move(*job);
        } else {
            show_failure(draft, job.error());
        }
    }
    if (!draft.job) return;
    auto result = draft.job->poll();
    // The outer value is empty while the run goes on; once filled, it holds either the PDF or an
    // error. The repaint request is what brings the next poll when the user does nothing.
    if (!result) {
        window.repaint_in(kPollInterval);
        return;
    }
    // Taken out before the reset, which destroys the job holding it.
    formula::FormulaRequest request = draft.job->request();
    draft.job.reset();
    if (*result) {
        show_result(draft, formula::TypesetFormula{std::move(request), std::move(**result)}, make_texture);
    } else {
        show_failure(draft, result->error());
    }
}

bool formula_ready(const FormulaDraft& draft) {
    // An older result stays in the draft while a new run goes on, so having one is not enough: no
    // job may be running and its request must equal the current inputs.
    return !draft.job && draft.typeset && draft.typeset->request == request_of(draft) && !draft.preview_error;
}

bool dialog_formula(FormulaDraft& draft, const formula::TypesetterOptions& options, platform::FrameInput& input,
                    platform::WindowRequests& window, bool& keep) {
    ImGui::TextUnformatted("Formule en LaTeX (mode maths) :");
    const float rows = ImGui::GetTextLineHeight() * 3 + ImGui::GetStyle().FramePadding.y * 2;
    if (draft.latex.empty()) {
        // The hint of an empty field, drawn where its text would start.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const ImVec2 padding = ImGui::GetStyle().FramePadding;
        ImGui::GetWindowDrawList()->AddText(ImVec2(at.x + padding.x, at.y + padding.y),
                                            ImGui::GetColorU32(ImGuiCol_TextDisabled),
                                            "\\frac{a+b}{2} = \\sqrt{x}");
    }
    // The text field has the keyboard from the start: typing is the first thing the dialog is for.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    input_text_multiline("##latex", draft.latex, 400.0f, rows);
    ImGui::TextUnformatted("Taille");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(120.0f);
    drag_float_finite("##taille", draft.size, 0.2f, 6.0f, 200.0f, "%.0f pt");

    // Placed after both fields, so that an edit starts its run in the same frame, and before the
    // button, whose state then reflects that edit.
    update_formula_preview(draft, options, window);

    // The preview: white, an inner margin of 8 points, the image at half its pixel size, reduced
    // to fit 384 × 160 points, never enlarged.
    float width = 0;
    float height = 0;
    if (draft.preview) {
        width = draft.preview_size.x / kPixelsPerPoint;
        height = draft.preview_size.y / kPixelsPerPoint;
        // An image of 1600 × 200 pixels is 800 × 100 points; the factor is min(1, 0.48, 1.6) =
        // 0.48, which gives 384 × 48. The inner maximums avoid a division by zero.
        const float scale = std::min({1.0f, kPreviewWidth / std::max(width, 1.0f), kPreviewMaxHeight / std::max(height, 1.0f)});
        width *= scale;
        height *= scale;
    }
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // A low image still gets a 60-point area: the 384 × 48 one above sits in a frame of 400 × 76
    // with its margins.
    const float inner_height = std::clamp(height, kPreviewMinHeight, kPreviewMaxHeight);
    const ImVec2 frame_end(origin.x + kPreviewWidth + 2 * kPreviewMargin, origin.y + inner_height + 2 * kPreviewMargin);
    ImGui::GetWindowDrawList()->AddRectFilled(origin, frame_end, IM_COL32_WHITE, 4.0f);
    if (draft.preview) {
        const ImVec2 image_at(origin.x + kPreviewMargin, origin.y + kPreviewMargin);
        ImGui::GetWindowDrawList()->AddImage(draft.preview->imgui_id(), image_at,
                                             ImVec2(image_at.x + width, image_at.y + height));
    }
    // Draw-list calls don't move the layout cursor; this reserves the frame's space so that what
    // follows lands below it.
    ImGui::Dummy(ImVec2(frame_end.x - origin.x, frame_end.y - origin.y));
    if (draft.preview_error) {
        ImGui::PushStyleColor(ImGuiCol_Text, kErrorColour);
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kPreviewWidth + 2 * kPreviewMargin);
        ImGui::TextUnformatted(draft.preview_error->c_str());
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
    }

    const bool ready = formula_ready(draft);
    bool confirm = false;
    ImGui::BeginDisabled(!ready);
    if (ImGui::Button(draft.editing ? "Modifier" : "Insérer")) confirm = true;
    ImGui::EndDisabled();
    // A disabled item reports no hovering without this flag, and the shortcut should show in both
    // states.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("Ctrl+Entrée");
    // Taken whether or not it confirms, so that the text field never receives it.
    if (input_consume_ctrl_enter(input) && ready) confirm = true;
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) keep = false;
    return confirm;
}

}  // namespace app
