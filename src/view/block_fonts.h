#pragma once
// The fonts of text blocks that the toolkit is asked to build for the paragraph editor: the names
// asked for, and the fonts built. A name is asked for once; the toolkit builds the fonts between
// frames and reports them in the next frame's input. The operations are AppState's
// (app/text_commands.cpp asks, app/frame_driver.cpp takes the toolkit's report).

#include <set>
#include <string>
#include <vector>

#include "view/rich_text_layout.h"

namespace app {

struct BlockFonts {
    std::vector<std::string> asked_this_frame;  // names asked for in this frame
    std::set<std::string> asked;                // names asked for in earlier frames
    ToolkitFonts built;                         // the fonts the toolkit has built, by name
};

}  // namespace app
