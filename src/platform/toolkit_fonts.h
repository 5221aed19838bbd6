#pragma once
// Fonts added to the toolkit while the program runs (the fonts of a paragraph being edited), built
// into the font atlas between frames and uploaded again.
//
// A font program from a document is untrusted: its table directory and character maps are checked
// against its size, then it is built alone into a trial atlas, and one that fails or would not
// fit the largest texture is left out, so it never costs the window the fonts it has; fonts that
// fit alone but not together with the atlas's others are taken out again. (The caller also has
// FreeType load the glyphs the paragraph needs first.)

#include <list>
#include <vector>

#include "platform/input.h"
#include "platform/window_requests.h"

namespace platform {

class ToolkitFontAdder {
public:
    // Adds the fonts to the current toolkit context's atlas at `pixel_size` and uploads the atlas
    // again when any was added. `max_texture` is the largest texture side the GPU takes (0: no
    // upload, as in tests without a GL context). Returns one report per request.
    std::vector<FrameInput::AddedFont> add(const std::vector<FontToAdd>& fonts, float pixel_size, int max_texture);

private:
    // The atlas reads every font's glyph ranges again whenever it is rebuilt: they live as long as it.
    std::list<std::vector<unsigned short>> ranges_;
};

}  // namespace platform
