#pragma once
// Images on the system clipboard, through GTK (the window's own toolkit carries text only). The
// image is offered in PNG and the other image types GTK can convert to; other programs receive it
// when they paste, which GTK answers only while its events are pumped (gtk_session.h): the window
// keeps doing so while `clipboard_image_offered()`. Main thread only.

#include <expected>
#include <memory>
#include <string>

#include "platform/image_codec.h"

namespace platform {

// Where the program puts images it copies; tests put a recorder in its place.
class ImageClipboard {
public:
    virtual ~ImageClipboard() = default;
    // Offers a copy of `image` in place of what the clipboard held. EmptyImage, ToolkitUnavailable or
    // ToolkitRefused when it cannot.
    virtual std::expected<void, Failure> put(const RgbaImage& image) = 0;
};

// The system clipboard through GTK, started on the first image.
std::unique_ptr<ImageClipboard> gtk_image_clipboard();

// Whether the clipboard still holds the image offered last (no other program took it over since).
bool clipboard_image_offered();

// Hands the offered image to the desktop's clipboard manager, if there is one, so that it can be
// pasted after the program ends.
void keep_clipboard_image_after_exit();

}  // namespace platform
