#include "platform/renderer_warm_up.h"

#include <GL/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <cstdint>

#include "platform/texture.h"

namespace platform {

void warm_up_renderer(int framebuffer_width, int framebuffer_height) {
    if (framebuffer_width <= 0 || framebuffer_height <= 0) return;
    // Sides that are not powers of two, as those of pages and icons: the driver's code differs.
    const RgbaImage image{3, 3, std::vector<std::uint8_t>(3 * 3 * 4, 255)};
    auto texture = Texture::create(image);

    ImDrawList list(ImGui::GetDrawListSharedData());
    list._ResetForNewFrame();
    list.PushClipRect(ImVec2(0, 0), ImVec2(4, 4));
    list.AddRectFilled(ImVec2(0, 0), ImVec2(2, 2), IM_COL32(255, 255, 255, 255));  // the atlas's white pixel
    if (texture) list.AddImage(texture->imgui_id(), ImVec2(2, 2), ImVec2(4, 4));
    list.PopClipRect();

    ImDrawList* lists[] = {&list};
    ImDrawData data;
    data.Valid = true;
    data.CmdLists = lists;
    data.CmdListsCount = 1;
    data.TotalVtxCount = list.VtxBuffer.Size;
    data.TotalIdxCount = list.IdxBuffer.Size;
    data.DisplayPos = ImVec2(0, 0);
    data.DisplaySize = ImVec2(static_cast<float>(framebuffer_width), static_cast<float>(framebuffer_height));
    data.FramebufferScale = ImVec2(1, 1);
    ImGui_ImplOpenGL3_RenderDrawData(&data);
    // The work is done now, not when the first frame's drawing waits on it.
    glFinish();
}

}  // namespace platform
