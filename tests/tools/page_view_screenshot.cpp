// Test tool, run under Xvfb: opens a generated 3-page document in a real window through the
// program's start-up and frame loop, takes screenshots of the window from the X server and checks
//   1. at fit width, page 1 stands where the layout puts it in the area the bars leave and shows PDFium's own render of the
//      page at that size (within rendering tolerance);
//   2. with two pages side by side and the even page on the left, pages 2 and 3 stand in one row,
//      each showing its own render.
// Writes the screenshots as PNG files into the output folder; exit code 0 when both hold.
//
//   page_view_screenshot <output folder>

#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/frame_cycle.h"
#include "app/run.h"
#include "pdf/file_io.h"
#include "pdf/platform_messages.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"
#include "view/page_layout.h"

// Last: Xlib defines macros (Status, None) that the program's own headers use as names.
#include "x11_lookup.h"

namespace {

constexpr float kPageWidth = 595;
constexpr float kPageHeight = 842;

// Three pages, each with its number and coloured blocks at places of its own.
void write_document(const std::filesystem::path& path) {
    test::PdfBuilder builder;
    const test::Rgb colours[] = {{0.85, 0.15, 0.1}, {0.1, 0.55, 0.2}, {0.15, 0.3, 0.85}};
    for (int i = 0; i < 3; ++i) {
        builder.page(kPageWidth, kPageHeight)
            .rect(60 + 120 * i, 560, 180, 140, colours[i])
            .rect(330 - 100 * i, 120, 120, 200, {0.95, 0.75, 0.1})
            .text("Page " + std::to_string(i + 1), 72, 760, 36);
        for (int line = 0; line < 20; ++line) {
            builder.text("Ligne " + std::to_string(line + 1) + " du texte de la page " + std::to_string(i + 1), 72,
                         520 - 18.0 * line, 12);
        }
    }
    builder.info("Title", "Vérification de la vue");
    builder.write(path);
}

// What the X server shows of the window, as RGBA.
platform::RgbaImage screenshot(Display* display, Window window) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    platform::RgbaImage out{attributes.width, attributes.height, {}};
    out.pixels.reserve(std::size_t(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            out.pixels.insert(out.pixels.end(), {std::uint8_t((p >> 16) & 0xFF), std::uint8_t((p >> 8) & 0xFF),
                                                 std::uint8_t(p & 0xFF), 255});
        }
    }
    XDestroyImage(image);
    return out;
}

// Mean absolute difference per channel between the page's render (stretched to the page's
// rectangle on screen) and the screenshot, over the part of the rectangle inside `clip`.
double difference(const platform::RgbaImage& shot, const pdf::RenderedPage& page, const app::ViewRect& rect,
                  const app::ViewRect& clip) {
    const int x0 = int(std::ceil(std::max(rect.x0, clip.x0)));
    const int y0 = int(std::ceil(std::max(rect.y0, clip.y0)));
    const int x1 = int(std::floor(std::min(rect.x1, clip.x1)));
    const int y1 = int(std::floor(std::min(rect.y1, clip.y1)));
    double total = 0;
    std::size_t count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // The texel under the screen pixel's centre.
            const int u = std::clamp(int((x + 0.5f - rect.x0) / rect.width() * page.pixel_width), 0, page.pixel_width - 1);
            const int v = std::clamp(int((y + 0.5f - rect.y0) / rect.height() * page.pixel_height), 0, page.pixel_height - 1);
            const std::uint8_t* a = &shot.pixels[(std::size_t(y) * shot.width + x) * 4];
            const std::uint8_t* b = &page.pixels[(std::size_t(v) * page.pixel_width + u) * 4];
            for (int c = 0; c < 3; ++c) total += std::abs(int(a[c]) - int(b[c]));
            count += 3;
        }
    }
    return count == 0 ? 1e9 : total / double(count);
}

// Runs frames until the view has nothing left to render, then waits for the X server.
void settle(app::AppState& state, platform::Window& window, Display* display) {
    for (int i = 0; i < 30; ++i) {
        platform::FrameInput input = window.next_input(0.0);
        platform::WindowRequests requests;
        app::run_frame(state, input, window.toolkit_input(), requests);
        window.present(requests);
        if (!requests.repaint_after && i > 2) break;
    }
    XSync(display, False);
}

bool check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: page_view_screenshot <output folder>\n");
        return 2;
    }
    const std::filesystem::path output = argv[1];
    std::filesystem::create_directories(output);
    test::TempDir dir;
    const auto path = dir / "verification.pdf";
    write_document(path);
    setenv("VIVEDAD_CONFIG_DIR", (dir / "config").c_str(), 1);

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "page_view_screenshot: no display\n");
        return 2;
    }
    platform::WindowOptions options;
    options.title = "PDF-Zoxa";
    options.app_id = "pdf-zoxa";
    auto window = platform::Window::open(options);
    if (!window) {
        std::fprintf(stderr, "page_view_screenshot: %s\n", pdf::describe_platform_failure(window.error()).c_str());
        return 2;
    }
    auto created = app::create_app({path, std::nullopt});
    if (!created) {
        std::fprintf(stderr, "page_view_screenshot: %s\n", created.error().message().c_str());
        return 2;
    }
    app::AppState& state = **created;
    state.view.fit_mode = app::FitMode::Width;
    settle(state, **window, display);
    const auto x_window = find_window(display, DefaultRootWindow(display), "PDF-Zoxa", nullptr);
    if (!x_window) {
        std::fprintf(stderr, "page_view_screenshot: window not found\n");
        return 2;
    }

    bool ok = true;
    const float bar = ImGui::GetStyle().ScrollbarSize;

    // 1. Fit width.
    const platform::RgbaImage first = screenshot(display, *x_window);
    (void)pdf::write_file_synced(output / "page_view_fit_width.png", *platform::encode_png(first), std::nullopt);
    // The view fills what the window's bars leave free.
    const app::ScreenRect area = state.page_view.area;
    const float w = area.right - area.left;
    const float h = area.bottom - area.top;
    const float z = (w - 32) / kPageWidth;
    const float x0 = app::round_to_32nd(((w - bar) - kPageWidth * z) / 2);
    const app::ViewRect page_1 = app::ViewRect{x0, 10, x0 + kPageWidth * z, 10 + kPageHeight * z}.moved(area.left, area.top);
    const app::ViewRect view{area.left, area.top, area.left + w - bar, area.bottom};
    auto render_1 = state.doc.render_page(0, std::floor(kPageWidth * z));
    if (!check(render_1.has_value(), "PDFium renders page 1")) return 1;
    const double d1 = difference(first, *render_1, page_1, view);
    std::printf("page 1 at (%.1f, %.1f) %.1f × %.1f: mean difference %.2f\n", page_1.x0, page_1.y0, page_1.width(),
                page_1.height(), d1);
    ok &= check(d1 < 3.0, "at fit width page 1 shows PDFium's render where the layout puts it");
    // One point off to the side the same comparison fails: the position is checked, not just the look.
    ok &= check(difference(first, *render_1, page_1.moved(6, 4), view) > d1 + 3.0, "a shifted page does not match");

    // 2. Two pages side by side, the even page on the left; page 2 brought into view.
    state.display.page_layout = app::PageLayout{false, true, true};
    state.view.current_page = 1;
    state.view.scroll_request = 1;
    settle(state, **window, display);
    const platform::RgbaImage second = screenshot(display, *x_window);
    (void)pdf::write_file_synced(output / "page_view_two_pages.png", *platform::encode_png(second), std::nullopt);
    const float z2 = (w - 32) / (2 * kPageWidth + 12);
    const float row_width = 2 * kPageWidth * z2 + 12;
    const float row_x = app::round_to_32nd(((w - bar) - row_width) / 2);
    const float row_y = 10 + kPageHeight * z2 + 12;
    const float content = row_y + kPageHeight * z2 + 12;
    // The row is centred in the view, as far as the content allows; the toolkit scrolls by whole points.
    const float scroll = std::floor(std::clamp(row_y + kPageHeight * z2 / 2 - h / 2, 0.0f, std::max(content - h, 0.0f)));
    const app::ViewRect page_2 = app::ViewRect{row_x, row_y - scroll, row_x + kPageWidth * z2, row_y - scroll + kPageHeight * z2}
                                     .moved(area.left, area.top);
    const app::ViewRect page_3 = page_2.moved(kPageWidth * z2 + 12, 0);

    auto render_2 = state.doc.render_page(1, std::floor(kPageWidth * z2));
    auto render_3 = state.doc.render_page(2, std::floor(kPageWidth * z2));
    if (!check(render_2 && render_3, "PDFium renders pages 2 and 3")) return 1;
    const double d2 = difference(second, *render_2, page_2, view);
    const double d3 = difference(second, *render_3, page_3, view);
    std::printf("pages 2 and 3 at y %.1f, x %.1f and %.1f: mean differences %.2f and %.2f\n", page_2.y0, page_2.x0,
                page_3.x0, d2, d3);
    ok &= check(d2 < 6.0 && d3 < 6.0, "pages 2 and 3 stand side by side in one row with their own renders");
    ok &= check(difference(second, *render_3, page_2, view) > d2 + 3.0, "page 3's render does not match page 2's place");

    created->reset();  // textures belong to the window's context: the state goes first
    XCloseDisplay(display);
    return ok ? 0 : 1;
}
