/*
 * Checks that replacing opaque rectangles in the toolkit's draw data by recorded fills changes no
 * pixel. The fixture owns an OpenGL context, a toolkit context and an offscreen framebuffer;
 * frame() builds draw data, OpaqueFills::replace() edits it in place, and draw() renders it and
 * reads the pixels back. One test looks at which rectangles are accepted and with what box, the
 * other compares a full scene drawn with and without the replacement.
 */
#include "platform/opaque_fills.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include "support/gl_context.h"

namespace {

// Display size, renderbuffer, viewport and readback share these two sizes, so one toolkit unit is
// one framebuffer pixel and the expected boxes can be worked out by hand.
constexpr int kWidth = 320;
constexpr int kHeight = 200;

struct TestWindow {
    std::string name;
    ImVec2 pos;
    ImVec2 size;
    ImU32 background;
    float rounding = 0;
};

// A toolkit context drawing into an offscreen framebuffer with the toolkit's own OpenGL renderer.
class OpaqueFillsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.ready()) << gl_.failure();
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Without an ini file the toolkit neither loads nor saves window state, so runs can't
        // influence each other.
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(kWidth, kHeight);
        io.DeltaTime = 1.0f / 60;
        io.Fonts->Build();
        ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 130"));
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    }
    void TearDown() override {
        // A null context means SetUp stopped before creating anything, so there is nothing to
        // release.
        if (context_ == nullptr) return;
        // The renderer backend keeps its state in the current toolkit context, so it has to shut
        // down before that context is destroyed.
        ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext(context_);
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &colour_);
    }

    // One toolkit frame showing the windows in order, each with a line of text.
    ImDrawData& frame(const std::vector<TestWindow>& windows) {
        // On its first call the backend creates its device objects, including the font texture
        // whose id the tests pass to replace().
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        // A fill at fractional coordinates, under every window.
        ImGui::GetBackgroundDrawList()->AddRectFilled({3.3f, 7.8f}, {250.6f, 190.1f}, IM_COL32(120, 130, 140, 255));
        for (const TestWindow& w : windows) {
            ImGui::SetNextWindowPos(w.pos);
            ImGui::SetNextWindowSize(w.size);
            ImGui::PushStyleColor(ImGuiCol_WindowBg, w.background);
            ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, w.rounding);
            ImGui::Begin(w.name.c_str(), nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
            ImGui::TextUnformatted("Page 12");
            ImGui::End();
            ImGui::PopStyleVar();
            ImGui::PopStyleColor();
        }
        ImGui::Render();
        // The draw data belongs to the toolkit context and is overwritten by the next frame, so
        // callers must finish with it before calling frame() again.
        return *ImGui::GetDrawData();
    }

    std::vector<std::uint8_t> draw(ImDrawData& data) {
        glViewport(0, 0, kWidth, kHeight);
        // glClear honours the scissor box, so a scissor test left on by an earlier draw would
        // clear just part of the framebuffer.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(12 / 255.0f, 12 / 255.0f, 12 / 255.0f, 180 / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(&data);
        std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    test::GlContext gl_;
    ImGuiContext* context_ = nullptr;
    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
};

TEST_F(OpaqueFillsTest, OnlyExactOpaqueRectanglesBecomeClears) {
    const ImU32 grey = IM_COL32(219, 224, 232, 255);
    struct Case {
        const char* what;
        ImVec2 min, max;
        ImU32 colour;
        float rounding;
        // Holds the expected fill, or nullopt when the rectangle must be left to the toolkit's
        // renderer.
        std::optional<platform::PixelBox> box;  // OpenGL rows count from the bottom
    };
    // In the fractional case, x from 10.25 to 210.6 contains the centres 10.5 to 210.5, which is
    // 201 columns, and y from 20.75 to 120.2 contains 21.5 to 119.5, which is 99 rows. The last
    // row from the top is 119, so the box starts at row 200 - 120 = 80 from the bottom. An edge
    // exactly on pixel centres is refused, since coverage there hangs on the rasteriser's tie
    // rule.
    const Case cases[] = {
        {"whole pixels", {10, 20}, {210, 120}, grey, 0, platform::PixelBox{10, kHeight - 120, 200, 100}},
        {"fractions: the pixels whose centres are inside", {10.25f, 20.75f}, {210.6f, 120.2f}, grey, 0,
         platform::PixelBox{10, kHeight - 120, 201, 99}},
        {"an edge on pixel centres", {10.5f, 20}, {210, 120}, grey, 0, std::nullopt},
        {"partly off the framebuffer", {-50, 150}, {150, 250}, grey, 0, platform::PixelBox{0, 0, 150, 50}},
        {"translucent", {10, 20}, {210, 120}, IM_COL32(219, 224, 232, 200), 0, std::nullopt},
        {"rounded corners", {10, 20}, {210, 120}, grey, 6, std::nullopt},
        {"too small to pay", {10, 20}, {50, 60}, grey, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        ImGui::GetBackgroundDrawList()->AddRectFilled(c.min, c.max, c.colour, c.rounding);
        ImGui::Render();
        platform::OpaqueFills fills;
        const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
        // The toolkit draws solid shapes by sampling one white texel of the font atlas, so the
        // atlas texture and that texel's coordinates are what tell a plain fill from glyphs or
        // images.
        fills.replace(*ImGui::GetDrawData(), atlas.TexID, atlas.TexUvWhitePixel);
        if (!c.box) {
            EXPECT_TRUE(fills.fills().empty());
            continue;
        }
        ASSERT_EQ(fills.fills().size(), 1u);
        EXPECT_EQ(fills.fills()[0].box, *c.box);
        EXPECT_EQ(fills.fills()[0].colour, c.colour);
    }
}

TEST_F(OpaqueFillsTest, DrawsExactlyThePixelsOfTheToolkitsRenderer) {
    // A fill at fractional coordinates, overlapping windows, one translucent and one rounded on
    // top, text in each: the clears must keep the drawing order and every pixel.
    const std::vector<TestWindow> windows = {
        {"back", {0, 0}, {kWidth, 24}, IM_COL32(219, 224, 232, 255)},
        {"panel", {4.3f, 30.7f}, {150.2f, 160}, IM_COL32(250, 250, 251, 255)},
        {"over", {100.6f, 60.2f}, {180, 90.4f}, IM_COL32(17, 18, 20, 255)},
        {"veil", {60, 40}, {120, 120}, IM_COL32(91, 156, 248, 120)},
        {"round", {200, 120}, {100, 70}, IM_COL32(37, 99, 235, 255), 5},
    };
    // The reference is rendered and copied out before the second frame() call reuses the draw
    // data.
    const std::vector<std::uint8_t> expected = draw(frame(windows));

    ImDrawData& data = frame(windows);
    platform::OpaqueFills fills;
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    fills.replace(data, atlas.TexID, atlas.TexUvWhitePixel);
    // Of the six rectangles, the veil is left out for its alpha of 120 and the round window for
    // its corner radius of 5.
    EXPECT_EQ(fills.fills().size(), 4u);  // the fractional fill, back, panel, over
    const std::vector<std::uint8_t> drawn = draw(data);
    ASSERT_EQ(drawn.size(), expected.size());
    std::size_t different = 0;
    // Compares byte by byte, so a difference in alpha alone counts too.
    for (std::size_t i = 0; i < drawn.size(); ++i) different += drawn[i] != expected[i] ? 1 : 0;
    EXPECT_EQ(different, 0u);
}

}  // namespace
