// The page view in a real window (run under Xvfb with Mesa, scripts/bench_page_view.sh):
//   - opening a generated 1000-page document to its first page drawn on screen, beside the time
//     PDFium alone takes to load the same file and render that page at the same size;
//   - scrolling continuously with the wheel from the first page to the last: the time of each frame
//     (median, 95th percentile, worst) and the process's resident memory along the way.
//
//   - when the document's normalisation (on a worker) ended and in which frame its bytes were
//     swapped in, how long a page turn right after opening takes (it does not wait for the
//     normalisation), and that its undo step holds the normalised bytes once they came in;
//
//   page_view_bench [pages] [wheel notches per frame] [tex]
//
// With "tex", every line of text sets its character and word spacing (Tc, Tw) as TeX output
// does, so that the normalisation has every page to rewrite.
//
//   page_view_bench turn [FILE]
//
// opens FILE (by default the PGF manual of TeX Live's documentation, 1,321 pages) in the window
// and turns page 1 one second after the first page shows, then again once the normalisation is in:
// the time the command takes to change the engine document (the title is marked in the same
// frame), and by its key (Ctrl+Maj+Right) to the end of the frame that draws the turned page.

#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/frame_cycle.h"
#include "app/run.h"
#include "organise/page_operations.h"
#include "pdf/engine.h"
#include "pdf/engine_handles.h"
#include "pdf/file_io.h"
#include "pdf/normalize.h"
#include "pdf/platform_messages.h"
#include "support/content_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"
#include "view/page_textures.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kManual = "/usr/share/doc/texlive-doc/generic/pgf/pgfmanual.pdf";

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Pages of running text with a coloured block, like a report.
test::PdfBuilder report(int pages) {
    test::PdfBuilder builder;
    for (int p = 0; p < pages; ++p) {
        builder.page(595, 842).rect(380, 640, 140, 110, {0.2, 0.4 + 0.05 * (p % 10), 0.8});
        builder.text("Chapitre " + std::to_string(p / 10 + 1) + ", page " + std::to_string(p + 1), 72, 780, 18);
        for (int line = 0; line < 44; ++line) {
            builder.text("Ligne " + std::to_string(line + 1) +
                             " : le texte courant de ce document de mesure, assez long pour remplir la ligne.",
                         72, 740 - 15.0 * line, 10);
        }
    }
    return builder;
}

// The same pages, each line justified by its own character and word spacing.
test::PdfBuilder spaced_report(int pages) {
    test::PdfBuilder builder;
    for (int p = 0; p < pages; ++p) {
        builder.page(595, 842).rect(380, 640, 140, 110, {0.2, 0.4 + 0.05 * (p % 10), 0.8});
        builder.text("Chapitre " + std::to_string(p / 10 + 1) + ", page " + std::to_string(p + 1), 72, 780, 18);
        std::string content;
        for (int line = 0; line < 44; ++line) {
            content += "BT /F1 10 Tf " + std::to_string(0.01 * (line % 7)) + " Tc " + std::to_string(0.3 * (line % 5)) +
                       " Tw 72 " + std::to_string(740 - 15 * line) + " Td (Ligne " + std::to_string(line + 1) +
                       " : le texte courant de ce document de mesure, assez long pour remplir la ligne.) Tj ET\n";
        }
        builder.content(content);
    }
    return builder;
}

double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// PDFium on its own: load the file, render page 1 at `width` pixels (with annotations, as the
// view does), free everything.
double bare_first_page_ms(const std::filesystem::path& path, int width) {
    const auto start = Clock::now();
    auto bytes = pdf::read_whole_file(path);
    if (!bytes) std::abort();
    const pdf::PdfiumApi& api = pdf::engine();
    FPDF_DOCUMENT doc = api.FPDF_LoadMemDocument64(bytes->data(), bytes->size(), nullptr);
    if (doc == nullptr) std::abort();
    FPDF_PAGE page = api.FPDF_LoadPage(doc, 0);
    const int height = int(std::lround(width * api.FPDF_GetPageHeightF(page) / api.FPDF_GetPageWidthF(page)));
    FPDF_BITMAP bitmap = api.FPDFBitmap_Create(width, height, 1);
    api.FPDFBitmap_FillRect(bitmap, 0, 0, width, height, 0xFFFFFFFF);
    api.FPDF_RenderPageBitmap(bitmap, page, 0, 0, width, height, 0, pdf::pdfium::kRenderAnnotations |
                                                                       pdf::pdfium::kRenderReverseByteOrder);
    api.FPDFBitmap_Destroy(bitmap);
    api.FPDF_ClosePage(page);
    api.FPDF_CloseDocument(doc);
    return ms_since(start);
}

// The program's window, frames not held to the display's refresh: measured here is the time a
// frame takes to make, so that wait is switched off, and the frame pacing's sleep before each frame
// is not counted.
std::optional<std::unique_ptr<platform::Window>> open_bench_window() {
    platform::WindowOptions options;
    options.title = "PDF-Zoxa mesure";
    options.app_id = "pdf-zoxa-bench";
    auto window = platform::Window::open(options);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", pdf::describe_platform_failure(window.error()).c_str());
        return std::nullopt;
    }
    glfwSwapInterval(0);
    return std::move(*window);
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const std::size_t at = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

}  // namespace

// One frame of the program; true when it sent a title.
bool title_sent(app::AppState& s, platform::Window& window, platform::FrameInput& input) {
    platform::WindowRequests requests;
    app::run_frame(s, input, window.toolkit_input(), requests);
    window.present(requests);
    return requests.title.has_value();
}

// Ctrl+Maj+Right pressed in one frame, then frames until the page turn shows in the title: the time
// from the key to the end of that frame, which also drew the turned page.
double turn_page_with_key(app::AppState& s, platform::Window& window) {
    const std::uint64_t generation = s.doc.generation();
    platform::FrameInput input = window.next_input(0.0);
    const auto start = Clock::now();
    const platform::Modifiers ctrl_shift{false, true, true, false};
    input.events.push_back(platform::KeyEvent{platform::Key::Right, -1, true, false, ctrl_shift});
    for (int frame = 0; frame < 100; ++frame) {
        title_sent(s, window, input);
        if (s.doc.generation() != generation && s.texts.sent_title.find(" *") != std::string::npos) {
            return ms_since(start);
        }
        input = window.next_input(0.0);
    }
    return -1;
}

// The page turn command alone, as the key runs it: the time until the engine document holds the
// turn and the document counts as modified (the title says so in the same frame).
double turn_page_command(app::AppState& s) {
    const std::uint64_t generation = s.doc.generation();
    const auto start = Clock::now();
    s.rotate_page(+90);
    const double ms = ms_since(start);
    return s.doc.generation() != generation && s.doc.modified() ? ms : -1;
}

// Opens `file` in the window and turns its first page one second after it shows, then again once
// the normalisation is in: each time by the command alone, then by its key with the frame that
// draws the turned page.
int measure_page_turns(platform::Window& window, const std::filesystem::path& file) {
    const auto open_start = Clock::now();
    auto state = app::create_app({file, std::nullopt});
    if (!state) {
        std::fprintf(stderr, "cannot open: %s\n", state.error().message().c_str());
        return 1;
    }
    app::AppState& s = **state;
    for (int frame = 0; frame < 1000; ++frame) {
        platform::FrameInput input = window.next_input(0.0);
        title_sent(s, window, input);
        const auto it = s.view.page_textures.find(0);
        if (it != s.view.page_textures.end() && it->second.texture) break;
    }
    const double first_page_ms = ms_since(open_start);
    const auto shown = Clock::now();
    while (ms_since(shown) < 1000.0) {
        platform::FrameInput input = window.next_input(0.0);
        title_sent(s, window, input);
    }
    const bool pending = s.doc.normalisation_pending();
    const double early_command_ms = turn_page_command(s);
    const double early_frame_ms = turn_page_with_key(s, window);
    while (s.doc.normalisation_pending()) {
        platform::FrameInput input = window.next_input(0.0);
        title_sent(s, window, input);
    }
    const double settled_ms = ms_since(open_start);
    const double later_command_ms = turn_page_command(s);
    const double later_frame_ms = turn_page_with_key(s, window);
    const auto verdict = [](double ms) { return ms >= 0 && ms <= 100.0 ? "ok" : "MISSED"; };
    std::printf("%s: %zu pages, first page shown after %.1f ms; normalisation in after %.1f ms\n",
                file.filename().c_str(), s.doc.page_count(), first_page_ms, settled_ms);
    std::printf("page turn 1 s after the first page (normalisation %s): %.1f ms (target <= 100: %s); "
                "by its key, to the end of the frame that draws the turned page: %.1f ms\n",
                pending ? "running" : "over", early_command_ms, verdict(early_command_ms), early_frame_ms);
    std::printf("page turn once the normalisation is in: %.1f ms (target <= 100: %s); by its key, to the end of "
                "the frame that draws the turned page: %.1f ms\n",
                later_command_ms, verdict(later_command_ms), later_frame_ms);
    const bool all_kept = s.doc.page_size(0) && s.doc.page_size(0)->rotation == 0 && s.doc.undo_stack().size() == 4;
    std::printf("page 1 turned four times, four undo steps: %s\n", all_kept ? "yes" : "NO");
    state->reset();
    return 0;
}

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // lines appear as they are written, even into a file
    if (argc > 1 && std::string(argv[1]) == "turn") {
        const std::filesystem::path file =
            argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::path(kManual);
        if (!std::filesystem::exists(file)) {
            std::printf("%s is not here: it comes with the Debian package texlive-pictures-doc (see\n"
                        "bench/tools/big_file_session.cpp for how to extract it). Nothing measured.\n",
                        file.c_str());
            return 0;
        }
        auto window = open_bench_window();
        if (!window) return 1;
        return measure_page_turns(**window, file);
    }
    const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
    const float notches = argc > 2 ? std::strtof(argv[2], nullptr) : 4.0f;
    const bool spaced = argc > 3 && std::string(argv[3]) == "tex";

    test::TempDir dir;
    const auto path = dir / "rapport.pdf";
    (spaced ? spaced_report(pages) : report(pages)).write(path);
    setenv("VIVEDAD_CONFIG_DIR", (dir / "config").c_str(), 1);
    std::printf("document: %d pages, %.1f MB\n", pages, double(std::filesystem::file_size(path)) / 1048576.0);

    auto window = open_bench_window();
    if (!window) return 1;
    const double rss_window = resident_mb();

    // What the window costs by itself: frames drawing nothing but the toolkit's background.
    std::vector<double> empty_ms;
    for (int i = 0; i < 60; ++i) {
        platform::FrameInput input = (*window)->next_input(0.0);
        const auto start = Clock::now();  // the window keeps frames 1/60 s apart: its wait is left out
        (*window)->toolkit_input().feed(input);
        ImGui::NewFrame();
        ImGui::Render();
        platform::WindowRequests requests;
        (*window)->present(requests);
        glFinish();
        empty_ms.push_back(ms_since(start));
    }

    // Opening to the first page on screen. The window keeps frames 1/60 s apart: past that interval
    // its first frame starts at once, as in the program after its start-up.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto open_start = Clock::now();
    auto state = app::create_app({path, std::nullopt});
    if (!state) {
        std::fprintf(stderr, "cannot open: %s\n", state.error().message().c_str());
        return 1;
    }
    app::AppState& s = **state;
    const double opened_ms = ms_since(open_start);
    int first_frames = 0;
    double first_update_ms = 0;
    double first_draw_ms = 0;
    for (; first_frames < 10; ++first_frames) {
        platform::FrameInput input = (*window)->next_input(0.0);
        platform::WindowRequests requests;
        const auto t0 = Clock::now();
        app::run_frame(s, input, (*window)->toolkit_input(), requests);
        const double t_update = ms_since(t0);
        (*window)->present(requests);
        glFinish();
        first_update_ms = t_update;
        first_draw_ms = ms_since(t0) - t_update;
        const auto it = s.view.page_textures.find(0);
        if (it != s.view.page_textures.end() && it->second.texture) break;
    }
    const double first_page_ms = ms_since(open_start);
    const auto& first = s.view.page_textures.at(0);
    const int width = first.texture->width();
    const bool normalising_at_first_page = s.doc.normalisation_pending();

    // Frames go on until the normalised bytes are swapped in (the frame asks for them while the
    // worker runs).
    int swap_frame = first_frames + 1;
    while (s.doc.normalisation_pending() && swap_frame < 100000) {
        platform::FrameInput input = (*window)->next_input(0.0);
        platform::WindowRequests requests;
        app::run_frame(s, input, (*window)->toolkit_input(), requests);
        (*window)->present(requests);
        ++swap_frame;
    }
    const double swap_ms = ms_since(open_start);

    // A page turn right after opening, before any frame: it goes before the normalisation, and is
    // made again on the normalised bytes when they come in.
    {
        auto fresh = Document::open(path);
        if (!fresh) std::abort();
        const bool pending = fresh->normalisation_pending();
        const auto edit_start = Clock::now();
        if (!organise::rotate_page(*fresh, 0, 90)) std::abort();
        const double edit_ms = ms_since(edit_start);
        fresh->settle_normalisation(true);
        // The original sets Tc in every line; the normalised bytes fold it into TJ arrays.
        const bool normalised =
            !spaced || test::page_content(*fresh->undo_stack().front().whole(), 0).find(" Tc") == std::string::npos;
        std::printf("page turn right after opening: %.1f ms (normalisation %s), its undo step %s once it came in\n",
                    edit_ms, pending ? "running" : "over", normalised ? "normalised" : "NOT normalised");
    }

    // The same page by PDFium alone, a few times: the median.
    std::vector<double> bare;
    for (int i = 0; i < 5; ++i) bare.push_back(bare_first_page_ms(path, width));
    const double bare_ms = percentile(bare, 0.5);
    // What opening costs in the document store, outside the page view.
    std::vector<double> open_ms;
    std::vector<double> normalize_ms;
    for (int i = 0; i < 3; ++i) {
        {
            const auto start = Clock::now();
            auto opened = Document::open(path);
            if (!opened) std::abort();
            open_ms.push_back(ms_since(start));
        }  // closed outside the time: closing waits for the normalisation worker to stop
        auto bytes = pdf::read_whole_file(path);
        const auto start = Clock::now();
        (void)pdf::normalize_document_bytes(*bytes);
        normalize_ms.push_back(ms_since(start));
    }

    // Scrolling to the end with the wheel.
    std::vector<double> frame_ms;
    std::vector<double> update_ms;  // the frame's own work, before drawing it
    double rss_max = 0;
    std::size_t cache_max = 0;
    std::size_t textures_max = 0;
    const auto scroll_start = Clock::now();
    for (int frame = 0; frame < 200000; ++frame) {
        platform::FrameInput input = (*window)->next_input(0.0);
        const auto start = Clock::now();
        input.pointer = platform::Point{input.screen_size.x / 2, input.screen_size.y / 2};
        input.events.push_back(platform::ScrollEvent{0, -notches, {}});
        platform::WindowRequests requests;
        const auto update_start = Clock::now();
        app::run_frame(s, input, (*window)->toolkit_input(), requests);
        update_ms.push_back(ms_since(update_start));
        (*window)->present(requests);
        glFinish();
        frame_ms.push_back(ms_since(start));
        rss_max = std::max(rss_max, resident_mb());
        cache_max = std::max(cache_max, app::cache_bytes(s.view.page_textures));
        textures_max = std::max(textures_max, s.view.page_textures.size());
        const auto& pv = s.page_view;
        // The toolkit keeps scroll offsets in whole points.
        if (pv.scroll_offset.y >= pv.content_size.y - pv.viewport_size.y - 1.0f && frame > 10) break;
    }
    const double scroll_s = ms_since(scroll_start) / 1000.0;
    // Let the last pages render, then close as the program does: the state before the window.
    for (int i = 0; i < 10; ++i) {
        platform::FrameInput input = (*window)->next_input(0.0);
        platform::WindowRequests requests;
        app::run_frame(s, input, (*window)->toolkit_input(), requests);
        (*window)->present(requests);
        if (!requests.repaint_after) break;
    }

    std::printf("empty frame (the window alone): median %.2f ms\n", percentile(empty_ms, 0.5));
    std::printf("opening (state and document): %.1f ms; first page drawn after %d frame(s): %.1f ms\n", opened_ms,
                first_frames + 1, first_page_ms);
    std::printf("  last of those frames: its work %.1f ms (page rendered and uploaded), drawing it %.1f ms\n",
                first_update_ms, first_draw_ms);
    std::printf("  Document::open alone: %.1f ms; normalising the file (on a worker) %.1f ms\n",
                percentile(open_ms, 0.5), percentile(normalize_ms, 0.5));
    std::printf("  normalisation %s when page 1 was drawn; its bytes swapped in at frame %d, %.1f ms after opening\n",
                normalising_at_first_page ? "still running" : "over", swap_frame, swap_ms);
    std::printf("PDFium alone, load and render page 1 at %d px: %.1f ms\n", width, bare_ms);
    const double target = 1.3 * bare_ms + 50.0;
    std::printf("first page: %.1f ms, target <= 1.3 x %.1f + 50 = %.1f ms: %s\n", first_page_ms, bare_ms, target,
                first_page_ms <= target ? "ok" : "MISSED");
    std::printf("scrolling %d pages at %.1f notches a frame: %zu frames in %.1f s (last page %llu)\n", pages, notches,
                frame_ms.size(), scroll_s, static_cast<unsigned long long>(s.view.current_page + 1));
    const double median = percentile(frame_ms, 0.5);
    std::printf("frame time: median %.2f ms (target <= 16: %s), 95th percentile %.2f ms, worst %.2f ms\n", median,
                median <= 16.0 ? "ok" : "MISSED", percentile(frame_ms, 0.95), percentile(frame_ms, 1.0));
    std::printf("of which the frame's work before drawing: median %.2f ms, 95th percentile %.2f ms, worst %.2f ms\n",
                percentile(update_ms, 0.5), percentile(update_ms, 0.95), percentile(update_ms, 1.0));
    std::printf("page textures: at most %zu, %.1f MB (budget %.0f MB)\n", textures_max,
                double(cache_max) / 1048576.0, double(app::kPageTextureBudget) / 1048576.0);
    // Budget: the window's own memory, the page textures' budget, and room for the page being
    // rendered (its image in the engine and on its way to the driver) and the engine's caches.
    const double rss_budget = rss_window + double(app::kPageTextureBudget) / 1048576.0 + 64.0;
    std::printf("resident memory: %.1f MB with the window, at most %.1f MB while scrolling (budget %.0f MB: %s)\n",
                rss_window, rss_max, rss_budget, rss_max <= rss_budget ? "ok" : "MISSED");
    state->reset();
    return 0;
}
