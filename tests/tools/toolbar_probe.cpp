// Prints where the window draws what is named on the command line ("x y" per name, points from
// the top-left corner of the drawable area), for a window of the given size: the real-window
// tests use it to click tool buttons that have no key and the buttons of a dialog. It runs the
// application's frames without a window, so the layout is the program's own.
//   toolbar_probe <width> <height> [option]... <item>...
// An item is a toolbar icon's name, "text:<label>" for a text drawn in the window (the place drawn
// last, on top), "top:<label>" for the highest place it is drawn at, or "page:<fx>,<fy>" for the
// point of page 1 at those fractions of its width and height from its top-left corner. Options, applied in order before the frames: --open=<file> opens a file; --outline shows
// the Signets tab; --new-field opens the new-field dialog as the tool Champ opens it;
// --fill-field=<name> the fill dialog of an empty text field of that name; --fill-lines=<name>
// the same for a multi-line text field; --stamp the stamp
// dialog as the tool Tampon first opens it;
// --sub-bookmark=<title> the bookmark dialog for a child of the first bookmark, titled <title>;
// --comments shows the Commentaires tab; --search opens the search section as Ctrl+F does;
// --first-annotation selects page 1's first annotation;
// --dialog=<compress|ocr|print|preferences|properties|crop> that dialog as its menu entry opens it,
// --dialog=note the note dialog as the tool Note opens it, --dialog=quit the quit confirmation;
// --booklet the open print dialog set to a booklet; --menu=<title> the menu of that title opened
// by a click, so that its entries can be found; --edit-paragraph=<x>,<y> the inline editor of the
// paragraph at that point of page 1 (PDF points), as Éditer texte and a click open it, and
// --paragraph-dialog=<x>,<y> the same paragraph in the paragraph dialog, as "Éditeur complet".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "annotations/listing.h"
#include "app/app_state.h"
#include "app/frame_cycle.h"
#include "view/theme.h"
#include "platform/font_files.h"
#include "platform/window.h"
#include "support/gl_context.h"
#include "support/headless_gui.h"
#include "support/icon_fakes.h"

namespace {

void run_frames(app::AppState& state, platform::ImGuiInput& toolkit, float width, float height) {
    for (int i = 0; i < 3; ++i) {
        platform::FrameInput input;
        input.screen_size = platform::Point{width, height};
        input.delta_time = 1.0f / 60;
        input.time = 100 + i / 60.0;
        platform::WindowRequests requests;
        app::run_frame(state, input, toolkit, requests);
    }
}

// The fonts the program's window loads, so that texts take the room they take there.
void load_program_fonts() {
    static const ImWchar kRanges[] = {0x0020, 0x017F, 0x2010, 0x2027, 0};
    const auto regular = platform::font_file_for_family("DejaVu Sans");
    if (!regular) return;
    const float size = platform::WindowOptions{}.font_size;
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    io.Fonts->AddFontFromFileTTF(regular->c_str(), size, nullptr, kRanges);
    for (const auto& extra : {platform::font_file_for_family("DejaVu Sans", 700), platform::font_file_for_family("DejaVu Sans Mono")}) {
        io.Fonts->AddFontFromFileTTF(extra.value_or(*regular).c_str(), size, nullptr, kRanges);
    }
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

// Frames with the primary button pressed at `point`, then released there.
void click_at(app::AppState& state, platform::ImGuiInput& toolkit, float width, float height, ImVec2 point) {
    for (int i = 0; i < 4; ++i) {
        platform::FrameInput input;
        input.screen_size = platform::Point{width, height};
        input.delta_time = 1.0f / 60;
        input.time = 200 + i / 60.0;
        input.pointer = platform::Point{point.x, point.y};
        input.buttons_down[0] = i == 1;
        platform::WindowRequests requests;
        app::run_frame(state, input, toolkit, requests);
    }
}

bool print_icon(const test::UploadLog& uploads, const test::HeadlessGui& gui, std::string_view icon) {
    const std::string name = "icon-" + std::string(icon) + "-20";
    for (const auto& upload : uploads.uploads) {
        if (upload.name != name) continue;
        for (const test::DrawnImage& image : gui.images()) {
            if (image.texture != upload.id) continue;
            std::printf("%.0f %.0f\n", (image.min.x + image.max.x) / 2, (image.min.y + image.max.y) / 2);
            return true;
        }
    }
    return false;
}

bool print_text(std::string_view label) {
    const auto found = test::drawn_texts(label);
    if (found.empty()) return false;
    const ImVec2 centre = found.back().centre();
    std::printf("%.0f %.0f\n", centre.x, centre.y);
    return true;
}

// The highest place `label` is drawn: a menu title in the menu bar rather than the same word below.
bool print_top_text(std::string_view label) {
    const auto found = test::drawn_texts(label);
    if (found.empty()) return false;
    const auto top = std::min_element(found.begin(), found.end(),
                                      [](const auto& a, const auto& b) { return a.min.y < b.min.y; });
    const ImVec2 centre = top->centre();
    std::printf("%.0f %.0f\n", centre.x, centre.y);
    return true;
}

// The point of page 1 at fractions "<fx>,<fy>" of its rectangle on the screen, from its top-left
// corner, as the page view laid it out in the last frame.
bool print_page_point(const app::AppState& state, const std::string& fractions) {
    float fx = 0;
    float fy = 0;
    if (std::sscanf(fractions.c_str(), "%f,%f", &fx, &fy) != 2) return false;
    const app::PageViewState& view = state.page_view;
    for (const app::LaidOutPage& laid : view.page_rects) {
        if (laid.page != 0) continue;
        const float x = view.viewport_rect.x0 - view.scroll_offset.x + laid.rect.x0 + fx * laid.rect.width();
        const float y = view.viewport_rect.y0 - view.scroll_offset.y + laid.rect.y0 + fy * laid.rect.height();
        std::printf("%.0f %.0f\n", x, y);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: toolbar_probe <width> <height> [option]... <item>...\n");
        return 2;
    }
    const float width = static_cast<float>(std::atof(argv[1]));
    const float height = static_cast<float>(std::atof(argv[2]));
    test::GlContext gl;
    if (!gl.ready()) {
        std::fprintf(stderr, "toolbar_probe: %s\n", gl.failure().c_str());
        return 1;
    }
    test::HeadlessGui gui(width, height);
    load_program_fonts();
    auto state = app::AppState::load(std::nullopt, [](const char*) { return std::optional<std::string>(); });
    if (!state) return 1;
    app::apply_theme(state->config.dark_theme);  // its sizes as well as its colours
    auto uploads = std::make_shared<test::UploadLog>();
    state->icons = app::Icons(std::make_unique<test::FakeUploader>(uploads));
    platform::ImGuiInput toolkit;

    int first_item = 3;
    bool select_first = false;
    for (; first_item < argc && std::string_view(argv[first_item]).starts_with("--"); ++first_item) {
        const std::string_view option = argv[first_item];
        constexpr std::string_view kFill = "--fill-field=";
        constexpr std::string_view kFillLines = "--fill-lines=";
        constexpr std::string_view kOpen = "--open=";
        constexpr std::string_view kSubBookmark = "--sub-bookmark=";
        constexpr std::string_view kDialog = "--dialog=";
        constexpr std::string_view kMenu = "--menu=";
        constexpr std::string_view kEditParagraph = "--edit-paragraph=";
        constexpr std::string_view kParagraphDialog = "--paragraph-dialog=";
        if (option == "--new-field") {
            state->open_field_dialog();
        } else if (option == "--stamp") {
            state->open_stamp_dialog();
        } else if (option.starts_with(kFill) || option.starts_with(kFillLines)) {
            const bool lines = option.starts_with(kFillLines);
            app::FillFieldDraft draft;
            draft.field_name = std::string(option.substr(lines ? kFillLines.size() : kFill.size()));
            draft.type_name = "Text";
            draft.multiline = lines;
            state->open_dialog(app::Dialog(app::Dialog::FillField{std::move(draft)}));
        } else if (option.starts_with(kOpen)) {
            state->open_path(std::string(option.substr(kOpen.size())));
        } else if (option == std::string(kDialog) + "quit") {
            state->open_dialog(app::Dialog(app::Dialog::QuitConfirm{}));
        } else if (option == std::string(kDialog) + "note") {
            state->open_dialog(app::Dialog(app::Dialog::Note{app::NoteDraft{}}));
        } else if (option == std::string(kDialog) + "compress") {
            state->open_dialog(app::Dialog(app::Dialog::Compress{app::CompressPreset::Balanced}));
        } else if (option == std::string(kDialog) + "ocr") {
            state->open_ocr_dialog();
        } else if (option == std::string(kDialog) + "print") {
            state->cmd_print();
            // The dialog as the window shows it once the printer search has answered: its answer
            // may take more lines than "Recherche des imprimantes…" and move what lies below.
            for (int tries = 0; tries < 500 && std::holds_alternative<printing::PrintersPending>(state->print.printers);
                 ++tries) {
                run_frames(*state, toolkit, width, height);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        } else if (option == std::string(kDialog) + "preferences") {
            state->open_dialog(app::Dialog(app::Dialog::Preferences{state->config.prefs}));
        } else if (option == std::string(kDialog) + "properties") {
            state->open_dialog(app::Dialog(app::Dialog::DocumentProperties{state->doc.info(), state->document_identity()}));
        } else if (option == std::string(kDialog) + "crop") {
            state->open_dialog(app::Dialog(app::Dialog::Crop{app::CropDraft{0, 0, 0, 0, 0, state->document_identity()}}));
        } else if (option.starts_with(kMenu)) {
            run_frames(*state, toolkit, width, height);
            const auto titles = test::drawn_texts(option.substr(kMenu.size()));
            if (titles.empty()) {
                std::fprintf(stderr, "toolbar_probe: no menu %s\n", argv[first_item]);
                return 1;
            }
            // The menu bar is the top row: "Page" is also drawn in the panels and the status bar.
            const auto top = std::min_element(titles.begin(), titles.end(),
                                              [](const auto& a, const auto& b) { return a.min.y < b.min.y; });
            click_at(*state, toolkit, width, height, top->centre());
        } else if (option.starts_with(kEditParagraph) || option.starts_with(kParagraphDialog)) {
            const bool dialog = option.starts_with(kParagraphDialog);
            const std::string point(option.substr(dialog ? kParagraphDialog.size() : kEditParagraph.size()));
            float x = 0;
            float y = 0;
            if (std::sscanf(point.c_str(), "%f,%f", &x, &y) != 2) {
                std::fprintf(stderr, "toolbar_probe: %s needs <x>,<y>\n", argv[first_item]);
                return 2;
            }
            run_frames(*state, toolkit, width, height);  // the document laid out, as on the screen
            state->view.current_page = 0;
            state->open_paragraph_editor(x, y);
            if (!state->work.paragraph_edit) {
                std::fprintf(stderr, "toolbar_probe: no paragraph at %s\n", point.c_str());
                return 1;
            }
            if (dialog) {
                app::ParagraphEdit edit = std::move(*state->work.paragraph_edit);
                state->work.paragraph_edit.reset();
                state->open_paragraph_dialog(std::move(edit));
            }
        } else if (option == "--booklet") {
            run_frames(*state, toolkit, width, height);  // the print dialog's first frames
            if (state->dialog && state->dialog->is<app::Dialog::Print>())
                state->dialog->get<app::Dialog::Print>()->settings.kind = printing::PrintLayout::Booklet;
        } else if (option == "--outline") {
            state->view.left_panel_tab = app::LeftPanelTab::Outline;
        } else if (option == "--comments") {
            state->view.left_panel_tab = app::LeftPanelTab::Comments;
        } else if (option == "--search") {
            state->search.request = true;  // as Ctrl+F: the right panel opens on the search section
        } else if (option == "--first-annotation") {
            select_first = true;
        } else if (option.starts_with(kSubBookmark)) {
            app::BookmarkDraft draft{.title = "Page 1",
                                     .parent = app::BookmarkParent{{0}, std::string(option.substr(kSubBookmark.size()))},
                                     .page = 0};
            state->open_dialog(app::Dialog(app::Dialog::Bookmark{std::move(draft)}));
        } else {
            std::fprintf(stderr, "toolbar_probe: unknown option %s\n", argv[first_item]);
            return 2;
        }
    }
    run_frames(*state, toolkit, width, height);
    if (select_first) {  // once the document is shown, as a click would
        auto listed = annotations::annotations(state->doc, 0);
        if (!listed || listed->empty()) return 1;
        state->select_annotation(0, listed->front());
        run_frames(*state, toolkit, width, height);
    }

    int missing = 0;
    for (int n = first_item; n < argc; ++n) {
        const std::string_view item = argv[n];
        bool found = false;
        if (item.starts_with("text:")) {
            found = print_text(item.substr(5));
        } else if (item.starts_with("page:")) {
            found = print_page_point(*state, std::string(item.substr(5)));
        } else if (item.starts_with("top:")) {
            found = print_top_text(item.substr(4));
        } else {
            found = print_icon(*uploads, gui, item);
        }
        if (!found) {
            std::fprintf(stderr, "toolbar_probe: %s not drawn\n", argv[n]);
            ++missing;
        }
    }
    return missing == 0 ? 0 : 1;
}
