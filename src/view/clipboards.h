#pragma once
// The program's own clipboards: page elements copied on a page, and whole pages copied in the
// pages panel. Both are shared by every tab of the window.

#include <cstdint>
#include <optional>

#include "objects/element_clipboard.h"
#include "pdf/bytes.h"

namespace app {

struct Clipboards {
    std::optional<pdf::ElementClipboard> element_clipboard;
    std::uint64_t clipboard_count = 0;             // elements in the element clipboard
    struct CopiedPages {
        pdf::Bytes pdf;
        std::uint64_t count = 0;
    };
    std::optional<CopiedPages> copied_pages;
};

}  // namespace app
