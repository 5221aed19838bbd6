/*
 * Runs Dear ImGui frames without a window and inspects the draw data they leave. Input methods
 * only write to the io state; nothing reacts until frame() runs NewFrame, the caller's drawing and
 * Render. images() and drawn_texts() then read the last frame's vertices, so they must be called
 * after a frame. Methods of the class that touch ImGui select their own context first, while
 * drawn_texts() is a free function and uses whichever context is current.
 */
#include "support/headless_gui.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include <imgui_internal.h>

#include <imgui.h>

#include "platform/imgui_keys.h"

namespace test {

HeadlessGui::HeadlessGui(float width, float height) {
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from reading or writing settings and log files, so one test cannot
    // affect another.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(width, height);
    // A fixed step makes time-dependent behaviour, such as double clicks, depend on the number of
    // frames and not on the clock.
    io.DeltaTime = 1.0f / 60.0f;
    platform::configure_imgui_key_map(io);
    unsigned char* pixels = nullptr;
    int tex_width = 0;
    int tex_height = 0;
    // Asking for the pixels builds the atlas, which NewFrame requires. The pixels themselves are
    // not used.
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
    // The wheel is an amount for one frame, so several scroll() calls add up only until the next
    // frame.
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

// Runs `draw` three times: with the pointer in place, with the button down, and with it up again.
// The pointer stays at (x, y) afterwards.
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
    // The copy supplies the terminating zero that a string_view may lack. The characters wait in
    // the queue until the next frame.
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
    // There is no draw data before the first Render.
    if (data == nullptr) return found;
    const ImTextureID font_atlas = ImGui::GetIO().Fonts->TexID;
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // Callbacks carry no triangles, and commands using the font atlas hold text and plain
            // shapes.
            if (cmd.UserCallback != nullptr || cmd.ElemCount == 0 || cmd.TextureId == font_atlas) continue;
            // An image is one quad: two triangles over four vertices.
            for (unsigned i = 0; i + 6 <= cmd.ElemCount; i += 6) {
                // The box starts inside out, so the first vertex sets both corners.
                DrawnImage image{cmd.TextureId, ImVec2(1e30f, 1e30f), ImVec2(-1e30f, -1e30f), 0};
                for (unsigned k = 0; k < 6; ++k) {
                    // Indices are relative to the command's vertex offset, so both offsets must be
                    // added to find the vertex.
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

namespace {

struct GlyphQuad {
    const ImFontGlyph* glyph;
    ImVec2 min;
    ImVec2 max;
};

// The glyph quads of one draw list, in vertex order: four vertices whose texture coordinates run
// through the corners of one glyph of the atlas, as ImFont::RenderText writes them.
std::vector<GlyphQuad> glyph_quads(const ImDrawList& list, const ImFont& font) {
    // Glyphs are looked up by their top-left texture corner; if two share a corner, the first is
    // kept.
    std::map<std::pair<float, float>, const ImFontGlyph*> by_corner;
    for (const ImFontGlyph& glyph : font.Glyphs) {
        if (glyph.Visible) by_corner.emplace(std::make_pair(glyph.U0, glyph.V0), &glyph);
    }
    std::vector<GlyphQuad> quads;
    const ImVector<ImDrawVert>& v = list.VtxBuffer;
    for (int i = 0; i + 3 < v.Size; ++i) {
        const auto found = by_corner.find(std::make_pair(v[i].uv.x, v[i].uv.y));
        if (found == by_corner.end()) continue;
        const ImFontGlyph& glyph = *found->second;
        // The third vertex is the opposite corner. Comparing it too rejects a vertex that only
        // happens to share the first corner. Exact comparison works because ImGui copies the
        // glyph's coordinates, but a glyph cut by clipping does not match.
        if (v[i + 2].uv.x != glyph.U1 || v[i + 2].uv.y != glyph.V1) continue;
        quads.push_back({&glyph, v[i].pos, v[i + 2].pos});
        // With the loop's own step this passes the four vertices of the quad. Without a match the
        // search moves on by one vertex, as other shapes need not use four.
        i += 3;
    }
    return quads;
}

}  // namespace

std::vector<DrawnText> drawn_texts(std::string_view utf8) {
    std::vector<DrawnText> found;
    const ImDrawData* data = ImGui::GetDrawData();
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    if (data == nullptr || font == nullptr) return found;
    std::vector<const ImFontGlyph*> wanted;
    const std::string text(utf8);
    for (const char* at = text.c_str(); *at != 0;) {
        unsigned int c = 0;
        at += ImTextCharFromUtf8(&c, at, nullptr);
        const ImFontGlyph* glyph = font->FindGlyph(static_cast<ImWchar>(c));
        // Invisible glyphs such as spaces produce no quad, so they must not be expected in the
        // sequence.
        if (glyph != nullptr && glyph->Visible) wanted.push_back(glyph);
    }
    // An empty sequence would otherwise match at every position.
    if (wanted.empty()) return found;
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const std::vector<GlyphQuad> quads = glyph_quads(*data->CmdLists[l], *font);
        // Looks for the glyphs as consecutive quads within one draw list. Starts advance by one,
        // so matches may overlap: "aa" is found twice in "aaa".
        for (std::size_t start = 0; start + wanted.size() <= quads.size(); ++start) {
            bool same = true;
            for (std::size_t k = 0; k < wanted.size() && same; ++k) same = quads[start + k].glyph == wanted[k];
            if (!same) continue;
            // Begins with the first glyph's box and widens it to cover the others, since glyphs
            // differ in height and place.
            DrawnText box{quads[start].min, quads[start].max};
            for (std::size_t k = 0; k < wanted.size(); ++k) {
                box.min = ImVec2(std::min(box.min.x, quads[start + k].min.x), std::min(box.min.y, quads[start + k].min.y));
                box.max = ImVec2(std::max(box.max.x, quads[start + k].max.x), std::max(box.max.y, quads[start + k].max.y));
            }
            found.push_back(box);
        }
    }
    return found;
}

}  // namespace test
