/*
 * Runs the signature pad and its buttons for one frame. A drag on the pad is stored in the draft
 * as a stroke relative to the pad's corner, and the strokes are then repainted from the draft. The
 * dialog body clears the draft by itself but passes importing and using on to its caller as a
 * request.
 */
#include "dialogs/signature_dialog.h"

#include <imgui.h>

#include "inserts/signature_image.h"

namespace app {

namespace {

constexpr float kPadWidth = 560.0f;
constexpr float kPadHeight = 240.0f;
constexpr float kPenWidth = 2.5f;

ImU32 ink_colour() { return IM_COL32(signature::kInk[0], signature::kInk[1], signature::kInk[2], 255); }

}  // namespace

void signature_pad(SignatureDraft& draft) {
    // Read before the button is placed, because placing an item moves the cursor on.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 end(origin.x + kPadWidth, origin.y + kPadHeight);
    ImGui::InvisibleButton("##signature-pad", ImVec2(kPadWidth, kPadHeight));
    // True only in the frame where the press begins, so one drag makes one stroke.
    if (ImGui::IsItemActivated()) draft.strokes.emplace_back();
    // While the button is held, each frame adds a point, even with the mouse still or outside the
    // pad. The test for an empty list protects back().
    if (ImGui::IsItemActive() && ImGui::IsMousePosValid() && !draft.strokes.empty()) {
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        // Relative to the pad, so the drawing follows the window when it moves: the mouse at (130,
        // 90) over a pad at (100, 50) gives (30, 40).
        draft.strokes.back().push_back({mouse.x - origin.x, mouse.y - origin.y});
    }

    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(origin, end, IM_COL32_WHITE, 4.0f);
    draw->AddRect(origin, end, IM_COL32(160, 160, 160, 255), 4.0f, 0, 1.0f);
    draw->PushClipRect(origin, end, true);
    std::vector<ImVec2> points;
    for (const signature::Stroke& stroke : draft.strokes) {
        points.clear();
        for (const signature::StrokePoint& p : stroke) points.emplace_back(origin.x + p.x, origin.y + p.y);
        // A line needs two points; a stroke of one point stays in the draft unpainted.
        if (points.size() >= 2) {
            draw->AddPolyline(points.data(), static_cast<int>(points.size()), ink_colour(), ImDrawFlags_None, kPenWidth);
        }
    }
    draw->PopClipRect();
}

SignaturePadChoice signature_pad_buttons() {
    SignaturePadChoice choice = SignaturePadChoice::None;
    if (ImGui::Button("Effacer")) choice = SignaturePadChoice::Clear;
    ImGui::SameLine();
    if (ImGui::Button("Importer une image…")) choice = SignaturePadChoice::Import;
    return choice;
}

SignatureDialogChoice signature_dialog_buttons() {
    SignatureDialogChoice choice = SignatureDialogChoice::None;
    if (ImGui::Button("Utiliser cette signature")) choice = SignatureDialogChoice::Use;
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) choice = SignatureDialogChoice::Cancel;
    return choice;
}

SignatureRequest dialog_create_signature(SignatureDraft& draft, bool& keep) {
    SignatureRequest request = SignatureRequest::None;
    signature_pad(draft);
    switch (signature_pad_buttons()) {
        case SignaturePadChoice::Clear:
            // Clearing drops the imported picture along with the strokes.
            draft.strokes.clear();
            draft.imported.reset();
            break;
        case SignaturePadChoice::Import: request = SignatureRequest::ImportPicture; break;
        case SignaturePadChoice::None: break;
    }
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetColorU32(ImGuiCol_TextDisabled));
    ImGui::TextUnformatted(draft.imported ? "Image importée : le tracé sera superposé à l'image."
                                          : "Dessinez votre signature à la souris ou au stylet, puis validez.");
    ImGui::PopStyleColor();
    switch (signature_dialog_buttons()) {
        case SignatureDialogChoice::Use: request = SignatureRequest::Use; break;
        // Cancelling leaves the draft as it is and makes no request.
        case SignatureDialogChoice::Cancel: keep = false; break;
        case SignatureDialogChoice::None: break;
    }
    return request;
}

}  // namespace app
