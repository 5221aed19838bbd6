// The side panels in a real window (run under Xvfb with Mesa, scripts/bench_panels.sh):
//   - the pages tab of a generated 1000-page document: the time until every thumbnail in view is
//     drawn, beside pdftoppm rendering the same pages at the same width in the same run; then the
//     list scrolled with the wheel to the last page: frame times and the thumbnails' memory;
//   - the search section: a word on every page of a 1000-page text document typed then Enter, the
//     time to the first hit drawn and to the last, beside `pdftotext FILE - | grep -c WORD`, the
//     worst frame meanwhile; then a second word searched the same way.
//
//   panels_bench [pages] [wheel notches per frame]

#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <fmt/format.h>

#include "app/frame_cycle.h"
#include "app/run.h"
#include "organise/text_pages_serve.h"
#include "organise/text_pages_wire.h"
#include "pdf/platform_messages.h"
#include "platform/frame_pacer.h"
#include "search_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"
#include "view/page_textures.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t at = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// Pages of running text with a coloured block, like a report.
test::PdfBuilder report(int pages) {
    test::PdfBuilder builder;
    for (int p = 0; p < pages; ++p) {
        builder.page(595, 842).rect(380, 640, 140, 110, {0.2, 0.4 + 0.05 * (p % 10), 0.8});
        builder.text("Chapitre " + std::to_string(p / 10 + 1) + ", page " + std::to_string(p + 1), 72, 780, 18);
        for (int line = 0; line < 44; ++line) {
            builder.text("Ligne " + std::to_string(line + 1) + " : le texte courant de ce document de mesure.", 72,
                         740 - 15.0 * line, 10);
        }
    }
    return builder;
}

double shell_ms(const std::string& command) {
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
    return ms_since(start);
}

struct Bench {
    platform::Window& window;
    app::AppState& s;
    std::vector<double> frame_ms;
    std::vector<double> toolkit_ms;  // of each frame, the part before drawing: the toolkit frame
    std::optional<double> repaint_after;  // what the last frame asked for, as the window's pacer reads it
    // When set, each frame first waits as the window's loop does: for the pacer's time, or until
    // input or a wake from a worker arrives. Otherwise frames follow back to back.
    std::optional<platform::FramePacer> pacer;

    // One frame with these events; its time is recorded.
    double frame(std::vector<platform::InputEvent> events = {}, std::optional<platform::Point> pointer = {}) {
        const bool had_input = !events.empty();
        platform::FrameInput input = window.next_input(pacer ? pacer->wait_time(platform::Window::now()) : 0.0);
        const double frame_start = platform::Window::now();
        const auto start = Clock::now();
        if (pointer) input.pointer = *pointer;
        for (auto& event : events) input.events.push_back(std::move(event));
        platform::WindowRequests requests;
        app::run_frame(s, input, window.toolkit_input(), requests);
        toolkit_ms.push_back(ms_since(start));
        window.present(requests);
        glFinish();
        repaint_after = requests.repaint_after;
        if (pacer) pacer->frame_done(frame_start, had_input, requests.repaint_after);
        const double ms = ms_since(start);
        frame_ms.push_back(ms);
        return ms;
    }
    void key(platform::Key key) {
        frame({platform::KeyEvent{key, -1, true, false, {}}});
        frame({platform::KeyEvent{key, -1, false, false, {}}});
    }
};

// Every slot of the pages in view holds a current thumbnail.
bool thumbnails_in_view_drawn(const app::AppState& s, std::size_t first, std::size_t last, std::uint32_t width) {
    for (std::size_t page = first; page <= last; ++page) {
        auto cached = app::cached_page_texture(s.view.thumbnail_slots, s.doc, page, width);
        if (!cached || !cached->second) return false;
    }
    return true;
}

// The pages whose thumbnails were shown in the last frame, and their pixel width.
struct InView {
    std::size_t first = 0, last = 0;
    std::uint32_t width = 0;
    bool any = false;
};
InView pages_in_view(const app::AppState& s) {
    std::uint64_t frame = 0;
    for (const auto& slot : s.view.thumbnail_slots) {
        if (slot) frame = std::max(frame, slot->last_shown);
    }
    InView view;
    for (std::size_t page = 0; page < s.view.thumbnail_slots.size(); ++page) {
        const auto& slot = s.view.thumbnail_slots[page];
        if (!slot || slot->last_shown != frame) continue;
        if (!view.any) view.first = page;
        view.any = true;
        view.last = page;
        view.width = slot->pixel_width;
    }
    return view;
}

std::size_t thumbnail_bytes(const app::AppState& s) {
    std::size_t total = 0;
    for (const auto& slot : s.view.thumbnail_slots) {
        if (slot && slot->texture) total += slot->bytes();
    }
    return total;
}

// Runs frames until the thumbnails in view are drawn: once a few frames in a row render nothing
// more. The time is taken at the end of the last frame that rendered one.
struct Drawn {
    double ms = 0;
    std::vector<double> frame_ms;  // each frame until then
};
Drawn draw_thumbnails(Bench& b) {
    b.frame_ms.clear();
    const auto start = Clock::now();
    Drawn drawn;
    std::size_t rendered = 0;
    std::size_t frames = 0;
    for (int quiet = 0, i = 0; i < 600 && quiet < 3; ++i) {
        b.frame();
        std::size_t now = 0;
        for (const auto& slot : b.s.view.thumbnail_slots) now += slot && slot->texture ? 1 : 0;
        if (now == rendered && now > 0) {
            ++quiet;
            continue;
        }
        quiet = 0;
        rendered = now;
        drawn.ms = ms_since(start);
        frames = b.frame_ms.size();
    }
    drawn.frame_ms.assign(b.frame_ms.begin(), b.frame_ms.begin() + std::ptrdiff_t(frames));
    const InView view = pages_in_view(b.s);
    if (!view.any || !thumbnails_in_view_drawn(b.s, view.first, view.last, view.width)) {
        std::fprintf(stderr, "the thumbnails in view were not drawn\n");
        std::abort();
    }
    return drawn;
}

std::string listed(const std::vector<double>& values) {
    std::string text;
    for (double v : values) text += fmt::format(" {:.1f}", v);
    return text;
}

void thumbnails(platform::Window& window, const std::filesystem::path& dir, int pages, float notches) {
    const auto path = dir / "rapport.pdf";
    report(pages).write(path);
    std::printf("pages tab: %d pages, %.1f MB\n", pages, double(std::filesystem::file_size(path)) / 1048576.0);
    auto state = app::create_app({path, std::nullopt});
    if (!state) {
        std::fprintf(stderr, "cannot open: %s\n", state.error().message().c_str());
        std::abort();
    }
    Bench b{window, **state, {}, {}, {}};
    b.s.panels.left = true;
    b.s.view.left_panel_tab = app::LeftPanelTab::Pages;

    // The window's first frames with the tab shown: the page view's first page comes first.
    const Drawn at_start = draw_thumbnails(b);
    // The tab chosen on the document already shown, from the panel's Signets tab (the page view
    // keeps its size), its thumbnails not rendered yet.
    b.s.view.left_panel_tab = app::LeftPanelTab::Outline;
    for (auto& slot : b.s.view.thumbnail_slots) slot.reset();
    for (int i = 0; i < 5; ++i) b.frame();
    b.s.view.left_panel_tab = app::LeftPanelTab::Pages;
    const Drawn opened = draw_thumbnails(b);
    InView view = pages_in_view(b.s);

    // What a frame of this window costs when it renders nothing: the floor under every figure below.
    b.frame_ms.clear();
    b.toolkit_ms.clear();
    for (int i = 0; i < 30; ++i) b.frame();
    std::printf("a frame rendering no thumbnail: median %.2f ms, of which the toolkit frame %.2f ms (the rest is "
                "drawing it)\n",
                percentile(b.frame_ms, 0.5), percentile(b.toolkit_ms, 0.5));
    const auto& slot = b.s.view.thumbnail_slots[view.first];
    const int w = slot->texture->width();
    std::vector<double> poppler;
    for (int i = 0; i < 3; ++i) {
        poppler.push_back(shell_ms(fmt::format("pdftoppm -r 72 -scale-to-x {} -scale-to-y -1 -f {} -l {} -png {} {}", w,
                                               view.first + 1, view.last + 1, path.string(),
                                               (dir / "vignette").string())));
    }
    const double poppler_ms = percentile(poppler, 0.5);
    std::printf("pdftoppm on the same pages (pages %zu to %zu, %d px wide), median of 3: %.1f ms\n", view.first + 1,
                view.last + 1, w, poppler_ms);
    std::printf("thumbnails in view drawn, the tab chosen on the open document: %.1f ms after %zu frames (%s ms); "
                "ratio %.2f (target <= 1.0: %s)\n",
                opened.ms, opened.frame_ms.size(), listed(opened.frame_ms).c_str(), opened.ms / poppler_ms,
                opened.ms <= poppler_ms ? "ok" : "MISSED");
    std::printf("thumbnails in view drawn, the tab shown from the window's first frame: %.1f ms after %zu frames (%s "
                "ms); ratio %.2f\n",
                at_start.ms, at_start.frame_ms.size(), listed(at_start.frame_ms).c_str(), at_start.ms / poppler_ms);

    // Scrolling the list to the last page with the wheel over it.
    b.frame_ms.clear();
    b.toolkit_ms.clear();
    const platform::Point over_list{b.s.panels.left_width / 2, 400};
    double rss_max = 0;
    std::size_t bytes_max = 0;
    const auto scroll_start = Clock::now();
    for (int frame = 0; frame < 20000; ++frame) {
        b.frame({platform::ScrollEvent{0, -notches, {}}}, over_list);
        rss_max = std::max(rss_max, resident_mb());
        bytes_max = std::max(bytes_max, thumbnail_bytes(b.s));
        view = pages_in_view(b.s);
        if (view.any && view.last + 1 == std::size_t(pages) &&
            thumbnails_in_view_drawn(b.s, view.first, view.last, view.width)) {
            break;
        }
    }
    std::printf("scrolled to page %zu in %zu frames, %.1f s: frame median %.2f ms (target <= 16: %s), 95th "
                "percentile %.2f ms, worst %.2f ms (target <= 50: %s)\n",
                view.last + 1, b.frame_ms.size(), ms_since(scroll_start) / 1000, percentile(b.frame_ms, 0.5),
                percentile(b.frame_ms, 0.5) <= 16 ? "ok" : "MISSED", percentile(b.frame_ms, 0.95),
                percentile(b.frame_ms, 1.0), percentile(b.frame_ms, 1.0) <= 50 ? "ok" : "MISSED");
    std::printf("thumbnails held: at most %.1f MB (budget %.0f MB: %s); resident memory at most %.1f MB\n",
                double(bytes_max) / 1048576.0, double(app::kThumbnailBudget) / 1048576.0,
                bytes_max <= app::kThumbnailBudget ? "ok" : "MISSED", rss_max);
    state->reset();
}

// Types `word` into the focused search field and presses Enter; runs frames until the search ends.
void search_word(Bench& b, const std::string& word, const std::filesystem::path& path) {
    // The field left (Échap) and emptied, then focused again as Ctrl+F does.
    b.key(platform::Key::Escape);
    b.s.search.text.clear();
    b.s.search.request = true;
    b.frame();
    b.frame();
    std::vector<platform::InputEvent> typed;
    for (char c : word) typed.push_back(platform::TextEvent{static_cast<char32_t>(c)});
    b.frame(typed);
    b.frame_ms.clear();
    // From Enter on, frames come as the window's loop makes them: at the frame rate while the
    // keys settle, then when a frame asks for the next one or the search's worker wakes the window.
    b.pacer.emplace(platform::Window::now());
    const auto start = Clock::now();
    double first_ms = -1;
    const auto note_first = [&] {
        if (first_ms < 0 && !b.s.view.search_results.empty()) first_ms = ms_since(start);
    };
    b.frame({platform::KeyEvent{platform::Key::Enter, -1, true, false, {}}});
    note_first();  // the frame that starts the search may draw its first hit already
    b.frame({platform::KeyEvent{platform::Key::Enter, -1, false, false, {}}});
    while (true) {
        note_first();
        if (!b.s.work.search_progress) break;
        b.frame();
    }
    const double all_ms = ms_since(start);
    b.pacer.reset();
    const double tool_ms = shell_ms(fmt::format("pdftotext {} - | grep -c {} >/dev/null", path.string(), word));
    std::printf("search \"%s\": %zu hits; first drawn after %.1f ms (%.3f x, target <= 0.05), all after %.1f ms "
                "(%.2f x, target <= 1.2) of pdftotext | grep -c (%.1f ms); %zu frames, worst %.1f ms (target <= 50: "
                "%s)\n",
                word.c_str(), b.s.view.search_results.size(), first_ms, first_ms / tool_ms, all_ms, all_ms / tool_ms,
                tool_ms, b.frame_ms.size(), percentile(b.frame_ms, 1.0),
                percentile(b.frame_ms, 1.0) <= 50 ? "ok" : "MISSED");
}

void search(platform::Window& window, const std::filesystem::path& dir) {
    const auto path = dir / "recherche.pdf";
    {
        const pdf::Bytes bytes = bench::search_document();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
    }
    auto state = app::create_app({path, std::nullopt});
    if (!state) {
        std::fprintf(stderr, "cannot open: %s\n", state.error().message().c_str());
        std::abort();
    }
    // As the program's own window does: this program answers the helpers' mode (main).
    (*state)->search.helper_program = "/proc/self/exe";
    Bench b{window, **state, {}, {}, {}};
    for (int i = 0; i < 5; ++i) b.frame();
    const double rss_before = resident_mb();
    search_word(b, bench::kSearchWord, path);
    search_word(b, bench::kSecondWord, path);
    std::printf("resident memory: %.1f MB before the searches, %.1f MB after\n", rss_before, resident_mb());
    state->reset();
}

}  // namespace

int main(int argc, char** argv) {
    // The search's helpers are this program started again.
    if (argc > 1 && std::strcmp(argv[1], pdf::kTextPagesMode) == 0) {
        return pdf::serve_text_pages(STDIN_FILENO, STDIN_FILENO);
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
    const float notches = argc > 2 ? std::strtof(argv[2], nullptr) : 4.0f;

    test::TempDir dir;
    setenv("VIVEDAD_CONFIG_DIR", (dir / "config").c_str(), 1);
    platform::WindowOptions options;
    options.title = "PDF-Zoxa mesure";
    options.app_id = "pdf-zoxa-bench";
    auto window = platform::Window::open(options);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", pdf::describe_platform_failure(window.error()).c_str());
        return 1;
    }
    glfwSwapInterval(0);  // measured is the time a frame takes to make, not the display's refresh
    thumbnails(**window, dir.path(), pages, notches);
    search(**window, dir.path());
    return 0;
}
