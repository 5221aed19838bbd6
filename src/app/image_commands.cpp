// The opacity of selected page objects and the commands on images: copying the selected image,
// writing it as a PNG file, and writing every embedded image of the document into a folder.
#include "app/app_state.h"

#include <fmt/format.h>

#include "objects/image_operations.h"
#include "objects/opacity.h"
#include "pdf/file_io.h"
#include "pdf/platform_messages.h"
#include "platform/clipboard_image.h"
#include "platform/image_codec.h"
#include "platform/utf8.h"

namespace app {

namespace {

constexpr std::string_view kOpacityMerge = "opacity";

}  // namespace

// The opacity row of the properties panel for the page objects `objects` of `page`, drawn by the
// caller's `row` (app::opacity_row) with the first object's opacity, cached per page, index and
// generation. A change sets every listed object's opacity; a slider drag over several frames
// stays one undo step. Nothing for an empty list.
void AppState::set_selection_opacity(const OpacityRow& row, std::uint64_t page,
                                     const std::vector<std::uint64_t>& objects) {
    if (objects.empty()) return;
    const std::uint64_t first = objects.front();
    const std::uint64_t generation = doc.generation();
    float value = 1.0f;
    if (work.opacity_cache && work.opacity_cache->page == page && work.opacity_cache->element == first &&
        work.opacity_cache->generation == generation) {
        value = work.opacity_cache->opacity;
    } else if (auto read = objects::image_opacity(doc, page, first)) {
        value = *read;
    }
    if (!row(value)) {
        work.opacity_cache = OpacityCache{page, first, generation, value};
        return;
    }
    const std::size_t undo_before = doc.undo_stack().size();
    if (auto set = objects::set_opacity(doc, page, objects, value); !set) {
        show_error("Opacité impossible : " + set.error().message());
        return;
    }
    const bool continues = work.last_merge && work.last_merge->kind == kOpacityMerge && work.last_merge->page == page &&
                           work.last_merge->element == first && work.last_merge->generation == generation &&
                           doc.undo_stack().size() == undo_before + 1;
    if (continues) doc.merge_last_undo_step();
    const std::uint64_t now = doc.generation();
    work.last_merge = UndoMergeKey{std::string(kOpacityMerge), page, first, now};
    // The selection survives its own change: what was current stays current.
    if (work.selected_image && work.selected_image->generation == generation) work.selected_image->generation = now;
    if (work.selected_text_block && work.selected_text_block->generation == generation) work.selected_text_block->generation = now;
    if (work.object_selection && work.object_selection->generation == generation) work.object_selection->generation = now;
    work.opacity_cache = OpacityCache{page, first, now, value};
    view.page_textures.clear();
}

// The image commands of the page menu on the selected image: its pixels to the system
// clipboard, or written as a PNG file where the user says.
void AppState::copy_image() {
    const SelectedImage* image = current_image();
    if (image == nullptr) return;
    auto pixels = objects::image_bitmap(doc, image->page, image->object);
    if (!pixels) {
        show_error("Image illisible : " + pixels.error().message());
        return;
    }
    if (auto put = desktop.image_clipboard->put(*pixels); !put) {
        show_error("Copie impossible : " + pdf::describe_platform_failure(put.error()));
        return;
    }
    set_status("Image copiée.");
}

void AppState::extract_image() {
    const SelectedImage* image = current_image();
    if (image == nullptr) return;
    auto pixels = objects::image_bitmap(doc, image->page, image->object);
    if (!pixels) {
        show_error("Image illisible : " + pixels.error().message());
        return;
    }
    // PNG whatever extension the chosen name has.
    const auto path = ask_save_file("Extraire l'image", {{"Image PNG", {"png"}}}, "image.png");
    if (!path) return;
    auto png = platform::encode_png(*pixels);
    if (!png) {
        show_error("Extraction impossible : " + pdf::describe_platform_failure(png.error()));
        return;
    }
    if (auto written = pdf::write_file_synced(*path, pdf::Bytes(png->begin(), png->end()), std::nullopt); !written) {
        show_error("Extraction impossible : " + pdf::describe_file_system_error(written.error()));
        return;
    }
    set_status_string("Image extraite : " + platform::to_utf8_lossy(path->native()));
}

// The dialog "Extraire les images intégrées" with its defaults for the active document, and
// its confirmation.
void AppState::open_extract_images_dialog() {
    const std::optional<std::filesystem::path>& file = doc.path();
    const std::filesystem::path parent =
        file && file->has_parent_path() ? file->parent_path() : std::filesystem::path(".");
    ExtractImagesDraft draft;
    draft.folder = platform::to_utf8_lossy((parent / "images").native());
    open_dialog(Dialog{Dialog::ExtractImages{std::move(draft)}});
}

void AppState::extract_images(const ExtractImagesDraft& draft) {
    // An empty folder text would write into the working folder, which the user never chose.
    if (draft.folder.empty()) {
        show_error("Extraction impossible : indiquez un dossier de destination.");
        return;
    }
    auto written = objects::extract_images(doc, std::filesystem::path(draft.folder), draft.min_width, draft.min_height,
                                      draft.dedupe);
    if (!written) {
        show_error("Extraction impossible : " + written.error().message());
        return;
    }
    set_status_string(fmt::format("{} image(s) extraite(s) dans {}.", written->size(), draft.folder));
}

}  // namespace app
