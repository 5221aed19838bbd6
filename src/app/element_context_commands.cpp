// The page menu's commands on a selected image or text block: copying the image or the block's
// text, and saving the image as a PNG file.
#include "app/app_state.h"

#include "app/text_values.h"
#include "pdf/file_io.h"
#include "platform/image_codec.h"
#include "platform/window_requests.h"

namespace app {

void AppState::copy_selected_image() {
    // An older selection may name another object by now.
    const SelectedImage* image = current_image();
    if (!image) return;
    auto bitmap = doc.image_bitmap(image->page, image->object);
    if (!bitmap) {
        show_error("Image illisible : " + bitmap.error().message());
        return;
    }
    if (auto put = image_clipboard->put(*bitmap); !put) {
        show_error("Copie impossible : le presse-papiers n'accepte pas l'image.");
        return;
    }
    set_status("Image copiée.");
}

void AppState::extract_selected_image() {
    // An older selection may name another object by now.
    const SelectedImage* image = current_image();
    if (!image) return;
    auto bitmap = doc.image_bitmap(image->page, image->object);
    if (!bitmap) {
        show_error("Image illisible : " + bitmap.error().message());
        return;
    }
    auto path = ask_save_file("Extraire l'image", {{"Image PNG", {"png"}}}, "image.png");
    if (!path) return;
    // PNG whatever extension the chosen name has: the user asked for this file name.
    auto png = platform::encode_png(*bitmap);
    if (!png) {
        show_error("Extraction impossible : " + png.error());
        return;
    }
    if (auto written = pdf::write_file_synced(*path, *png, std::nullopt); !written) {
        show_error("Extraction impossible : " + pdf::describe_file_system_error(written.error()));
        return;
    }
    set_status_string("Image extraite : " + path_text(*path));
}

void AppState::copy_text_block(Frame& frame) {
    if (!selected_text_block) return;
    std::string text;
    for (const pdf::StyledSpan& span : selected_text_block->spans) text += span.text;
    frame.window.clipboard_text = std::move(text);
    set_status("Texte du bloc copié.");
}

}  // namespace app
