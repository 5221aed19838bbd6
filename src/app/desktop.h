#pragma once
// The system services the window uses besides its own window: the file choosers and confirmations,
// and the clipboard that takes images (captures, copied images). Tests put scripted stand-ins or
// recorders in their place.

#include <memory>

#include "platform/clipboard_image.h"
#include "platform/native_dialogs.h"

namespace app {

struct Desktop {
    std::unique_ptr<platform::NativeDialogs> dialogs = platform::gtk_dialogs();
    std::unique_ptr<platform::ImageClipboard> image_clipboard = platform::gtk_image_clipboard();
};

}  // namespace app
