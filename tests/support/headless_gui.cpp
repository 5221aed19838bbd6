#include "support/headless_gui.h"

#include <algorithm>
#include <string>

#include <imgui.h>

#include "platform/imgui_keys.h"

namespace test {

HeadlessGui::HeadlessGui(float width, float height) {
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(width, height);
    io.DeltaTime = 1.0f / 60.0f;
    platform::configure_imgui_key_map(io);
    unsigned char* pixels = nullptr;
    int tex_width = 0;
    int tex_height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &tex_width, &tex_height);
}

HeadlessGui::~HeadlessGui() { ImGui::DestroyContext(context_); }

void HeadlessGui::frame(const std::function<void()>& draw) {
    ImGui::SetCurrentContext(context_);
    ImGui::NewFrame();
    draw();
    ImGui::Render();
    // Text typed for this frame has been consumed.
    ImGui::GetIO().InputQueueCharacters.resize(0);
    ImGui::GetIO().MouseWheel = 0;
}

void HeadlessGui::move_mouse(float x, float y) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MousePos = ImVec2(x, y);
}

void HeadlessGui::set_mouse_button(int button, bool down) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MouseDown[button] = down;
}

void HeadlessGui::click(float x, float y, const std::function<void()>& draw, int button) {
    move_mouse(x, y);
    frame(draw);  // hover first, as a real pointer would
    set_mouse_button(button, true);
    frame(draw);
    set_mouse_button(button, false);
    frame(draw);
}

void HeadlessGui::set_key(int glfw_key, bool down) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().KeysDown[glfw_key] = down;
}

void HeadlessGui::set_modifiers(bool ctrl, bool shift, bool alt) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = ctrl;
    io.KeyShift = shift;
    io.KeyAlt = alt;
}

void HeadlessGui::tap_key(int glfw_key, const std::function<void()>& draw) {
    set_key(glfw_key, true);
    frame(draw);
    set_key(glfw_key, false);
    frame(draw);
}

void HeadlessGui::type_text(std::string_view utf8) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().AddInputCharactersUTF8(std::string(utf8).c_str());
}

void HeadlessGui::scroll(float wheel_y) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MouseWheel += wheel_y;
}

std::vector<DrawnImage> HeadlessGui::images() const {
    ImGui::SetCurrentContext(context_);
    std::vector<DrawnImage> found;
    const ImDrawData* data = ImGui::GetDrawData();
    if (data == nullptr) return found;
    const ImTextureID font_atlas = ImGui::GetIO().Fonts->TexID;
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback != nullptr || cmd.ElemCount == 0 || cmd.TextureId == font_atlas) continue;
            // An image is one quad: two triangles over four vertices.
            for (unsigned i = 0; i + 6 <= cmd.ElemCount; i += 6) {
                DrawnImage image{cmd.TextureId, ImVec2(1e30f, 1e30f), ImVec2(-1e30f, -1e30f), 0};
                for (unsigned k = 0; k < 6; ++k) {
                    const ImDrawVert& v = list->VtxBuffer[int(cmd.VtxOffset + list->IdxBuffer[int(cmd.IdxOffset + i + k)])];
                    image.min = ImVec2(std::min(image.min.x, v.pos.x), std::min(image.min.y, v.pos.y));
                    image.max = ImVec2(std::max(image.max.x, v.pos.x), std::max(image.max.y, v.pos.y));
                    image.tint = v.col;
                }
                found.push_back(image);
            }
        }
    }
    return found;
}

}  // namespace test
