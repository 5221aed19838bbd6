/*
 * Adjusts the spacing of the current toolkit style and delays hover texts. The delay is measured
 * across frames: hover_text has to be called every frame, right after its item, because it asks
 * the toolkit about the last item submitted.
 */
#include "view/style.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace app {

void ctx_adjust_style() {
    ImGuiStyle& style = ImGui::GetStyle();
    style.ItemSpacing = ImVec2(8.0f, 6.0f);
    style.FramePadding = ImVec2(8.0f, 4.0f);
}

void hover_text(const char* text, bool when_disabled) {
    if (!ImGui::IsItemHovered(when_disabled ? ImGuiHoveredFlags_AllowWhenDisabled : ImGuiHoveredFlags_None)) return;
    // The item hovered in the previous frame and since when, kept in the window's own storage so
    // nothing outlives the toolkit context.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID item_key = ImHashStr("hover-text-item");
    const ImGuiID frame_key = ImHashStr("hover-text-frame");
    const ImGuiID since_key = ImHashStr("hover-text-since");
    ImGuiID item = ImGui::GetItemID();
    // Items without an ID, such as plain text, are told apart by their top left corner, so one
    // that moves starts its wait again.
    if (item == 0) {
        const ImVec2 corner = ImGui::GetItemRectMin();
        item = ImHashData(&corner, sizeof corner);
    }
    const int frame = ImGui::GetFrameCount();
    const float now = static_cast<float>(ImGui::GetTime());
    // A frame in which the item was not hovered breaks the run, and the wait starts over.
    const bool continued = storage->GetInt(item_key) == static_cast<int>(item) && storage->GetInt(frame_key) == frame - 1;
    if (!continued && storage->GetInt(frame_key) != frame) {
        storage->SetInt(item_key, static_cast<int>(item));
        storage->SetFloat(since_key, now);
    }
    storage->SetInt(frame_key, frame);
    if (now - storage->GetFloat(since_key) >= kHoverDelay) ImGui::SetTooltip("%s", text);
}

}  // namespace app
