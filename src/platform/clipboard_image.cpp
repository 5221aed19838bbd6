/*
 * Offers an RGBA image on the GTK clipboard. set_clipboard_image copies the pixels into a
 * GdkPixbuf and registers two callbacks: answer_request encodes it for a paste, forget_offer
 * releases it when ownership ends. The clipboard takes over the pixbuf's one reference; offered()
 * only points to it, so it must be cleared before that reference goes.
 */
#include "platform/clipboard_image.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>

#include "platform/gtk_session.h"

namespace platform {

namespace {

// The image the clipboard offers, owned by the clipboard's callbacks: the clipboard is one per
// display, so the offer is one per process.
GdkPixbuf*& offered() {
    static GdkPixbuf* pixbuf = nullptr;
    return pixbuf;
}

void answer_request(GtkClipboard*, GtkSelectionData* data, guint, gpointer pixbuf) {
    gtk_selection_data_set_pixbuf(data, static_cast<GdkPixbuf*>(pixbuf));
}

// Another owner took the clipboard (or a new image replaced this one).
void forget_offer(GtkClipboard*, gpointer pixbuf) {
    // Clears the record only if it still names this pixbuf, so a different offer stays recorded.
    if (offered() == pixbuf) offered() = nullptr;
    g_object_unref(pixbuf);
}

GdkPixbuf* pixbuf_of(const RgbaImage& image) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, image.width, image.height);
    if (pixbuf == nullptr) return nullptr;
    // GDK rows may be padded beyond width × 4 bytes.
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    // Source rows are packed: at width 3, row 2 starts at byte 24 there, but at twice the stride
    // in the pixbuf.
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride),
                    image.pixels.data() + static_cast<std::size_t>(y) * row, row);
    }
    return pixbuf;
}

std::expected<void, Failure> set_clipboard_image(const RgbaImage& image) {
    // pixbuf_of copies height rows of width × 4 bytes unchecked, so the size must match exactly: 2
    // × 3 pixels need 24 bytes.
    if (image.empty() || image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        return std::unexpected(Failure{Fault::EmptyImage});
    }
    if (const auto& started = start_gtk(); !started) return started;
    GdkPixbuf* pixbuf = pixbuf_of(image);
    if (pixbuf == nullptr) return std::unexpected(Failure{Fault::ToolkitRefused, "GDK could not hold the image"});

    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    // TRUE keeps only formats GdkPixbuf can write, since answer_request has to encode the one
    // requested.
    gtk_target_list_add_image_targets(list, 0, TRUE);
    int count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    // An image offered before is let go first, through forget_offer.
    const bool owned = gtk_clipboard_set_with_data(clipboard, targets, static_cast<guint>(count), answer_request,
                                                   forget_offer, pixbuf);
    gtk_target_table_free(targets, count);
    gtk_target_list_unref(list);
    // GTK ignores both callbacks when it refuses, so the reference is dropped here.
    if (!owned) {
        g_object_unref(pixbuf);
        return std::unexpected(Failure{Fault::ToolkitRefused, "GTK could not take the clipboard"});
    }
    // No target list means every format may be stored, which gtk_clipboard_store relies on later.
    gtk_clipboard_set_can_store(clipboard, nullptr, 0);
    // Recorded only after success, so a refused, freed pixbuf is never left here.
    offered() = pixbuf;
    return {};
}

class GtkImageClipboard final : public ImageClipboard {
public:
    std::expected<void, Failure> put(const RgbaImage& image) override { return set_clipboard_image(image); }
};

}  // namespace

std::unique_ptr<ImageClipboard> gtk_image_clipboard() { return std::make_unique<GtkImageClipboard>(); }

bool clipboard_image_offered() { return offered() != nullptr; }

void keep_clipboard_image_after_exit() {
    // Without an offer GTK may not have been started, so the clipboard is left alone.
    if (!clipboard_image_offered()) return;
    gtk_clipboard_store(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
}

}  // namespace platform
