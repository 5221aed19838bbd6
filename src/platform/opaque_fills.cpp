#include "platform/opaque_fills.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <GL/gl.h>

namespace platform {

namespace {

// How close (in pixels) an edge may come to a pixel centre before the driver's fixed-point
// rasterisation, not this arithmetic, would decide whether that pixel is covered.
constexpr double kCentreMargin = 1.0 / 64.0;

// The pixels along one axis whose centres lie strictly between `lo` and `hi`, as [first, end);
// none when an edge lies too near a centre to tell.
std::optional<std::pair<int, int>> covered_pixels(double lo, double hi) {
    const auto near_centre = [](double edge) {
        const double f = (edge - 0.5) - std::floor(edge - 0.5);
        return f < kCentreMargin || f > 1.0 - kCentreMargin;
    };
    if (near_centre(lo) || near_centre(hi)) return std::nullopt;
    return std::make_pair(static_cast<int>(std::ceil(lo - 0.5)), static_cast<int>(std::ceil(hi - 0.5)));
}

bool same_point(ImVec2 a, ImVec2 b) { return a.x == b.x && a.y == b.y; }

void clear_box(const ImDrawList*, const ImDrawCmd* cmd) {
    const auto& fill = *static_cast<const OpaqueFill*>(cmd->UserCallbackData);
    const auto channel = [&fill](int shift) { return float((fill.colour >> shift) & 0xFFu) / 255.0f; };
    glEnable(GL_SCISSOR_TEST);
    glScissor(fill.box.x, fill.box.y, fill.box.width, fill.box.height);
    glClearColor(channel(IM_COL32_R_SHIFT), channel(IM_COL32_G_SHIFT), channel(IM_COL32_B_SHIFT),
                 channel(IM_COL32_A_SHIFT));
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

std::optional<OpaqueFill> leading_opaque_fill(const ImDrawList& list, const ImDrawCmd& cmd, const ImDrawData& data,
                                              ImTextureID white_texture, ImVec2 white_uv) {
    if (cmd.UserCallback != nullptr || cmd.ElemCount < 6 || cmd.TextureId != white_texture) return std::nullopt;
    if (std::size_t(cmd.IdxOffset) + 6 > std::size_t(list.IdxBuffer.Size)) return std::nullopt;
    const ImDrawIdx* index = list.IdxBuffer.Data + cmd.IdxOffset;
    // The toolkit's rectangle: corners a, b, c, d in turn, drawn as (a, b, c) and (a, c, d).
    if (index[3] != index[0] || index[4] != index[2]) return std::nullopt;
    const ImDrawIdx corners[4] = {index[0], index[1], index[2], index[5]};
    const ImDrawVert* v[4] = {};
    for (int i = 0; i < 4; ++i) {
        const std::size_t at = std::size_t(corners[i]) + cmd.VtxOffset;
        if (at >= std::size_t(list.VtxBuffer.Size)) return std::nullopt;
        v[i] = &list.VtxBuffer.Data[at];
    }
    for (const ImDrawVert* corner : v) {
        if (corner->col != v[0]->col || !same_point(corner->uv, white_uv)) return std::nullopt;
    }
    if (((v[0]->col >> IM_COL32_A_SHIFT) & 0xFFu) != 0xFFu) return std::nullopt;
    const bool axis_aligned = v[0]->pos.y == v[1]->pos.y && v[1]->pos.x == v[2]->pos.x &&
                              v[2]->pos.y == v[3]->pos.y && v[3]->pos.x == v[0]->pos.x;
    if (!axis_aligned) return std::nullopt;

    // Where the renderer's projection puts the rectangle: the display area onto the whole framebuffer.
    const int fb_width = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
    const int fb_height = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
    if (fb_width <= 0 || fb_height <= 0) return std::nullopt;
    const double sx = double(fb_width) / data.DisplaySize.x;
    const double sy = double(fb_height) / data.DisplaySize.y;
    const double x0 = (std::min(v[0]->pos.x, v[2]->pos.x) - data.DisplayPos.x) * sx;
    const double x1 = (std::max(v[0]->pos.x, v[2]->pos.x) - data.DisplayPos.x) * sx;
    // OpenGL counts rows from the bottom.
    const double bottom = data.DisplayPos.y + data.DisplaySize.y;
    const double y0 = (bottom - std::max(v[0]->pos.y, v[2]->pos.y)) * sy;
    const double y1 = (bottom - std::min(v[0]->pos.y, v[2]->pos.y)) * sy;
    const auto columns = covered_pixels(x0, x1);
    const auto rows = covered_pixels(y0, y1);
    if (!columns || !rows) return std::nullopt;

    // The scissor box exactly as the renderer computes it, in single precision.
    const ImVec2 clip_min((cmd.ClipRect.x - data.DisplayPos.x) * data.FramebufferScale.x,
                          (cmd.ClipRect.y - data.DisplayPos.y) * data.FramebufferScale.y);
    const ImVec2 clip_max((cmd.ClipRect.z - data.DisplayPos.x) * data.FramebufferScale.x,
                          (cmd.ClipRect.w - data.DisplayPos.y) * data.FramebufferScale.y);
    if (clip_max.x <= clip_min.x || clip_max.y <= clip_min.y) return std::nullopt;
    const int scissor_x = static_cast<int>(clip_min.x);
    const int scissor_y = static_cast<int>(float(fb_height) - clip_max.y);
    const int scissor_w = static_cast<int>(clip_max.x - clip_min.x);
    const int scissor_h = static_cast<int>(clip_max.y - clip_min.y);

    const int left = std::max({columns->first, scissor_x, 0});
    const int right = std::min({columns->second, scissor_x + scissor_w, fb_width});
    const int low = std::max({rows->first, scissor_y, 0});
    const int high = std::min({rows->second, scissor_y + scissor_h, fb_height});
    if (right <= left || high <= low) return std::nullopt;
    if ((right - left) * (high - low) < kMinClearPixels) return std::nullopt;
    return OpaqueFill{{left, low, right - left, high - low}, v[0]->col};
}

void OpaqueFills::replace(ImDrawData& data, ImTextureID white_texture, ImVec2 white_uv) {
    fills_.clear();
    std::vector<ImDrawList*> lists;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        ImDrawList* list = data.CmdLists[n];
        if (list == nullptr || list->CmdBuffer.Size == 0) continue;
        if (auto fill = leading_opaque_fill(*list, list->CmdBuffer[0], data, white_texture, white_uv)) {
            fills_.push_back(*fill);
            lists.push_back(list);
        }
    }
    // The callbacks point into fills_, which no longer grows.
    for (std::size_t i = 0; i < lists.size(); ++i) {
        ImVector<ImDrawCmd>& commands = lists[i]->CmdBuffer;
        ImDrawCmd clear = commands[0];
        clear.UserCallback = &clear_box;
        clear.UserCallbackData = &fills_[i];
        clear.ElemCount = 0;
        commands[0].IdxOffset += 6;
        commands[0].ElemCount -= 6;
        if (commands[0].ElemCount == 0) {
            commands[0] = clear;
        } else {
            commands.push_front(clear);
        }
    }
}

}  // namespace platform
