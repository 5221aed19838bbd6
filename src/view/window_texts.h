#pragma once
// What the window says outside its dialogs: the status line, where every command words its
// outcome, and the title last sent to the window, sent again only when it changes.

#include <string>

namespace app {

struct WindowTexts {
    std::string status = "Prêt.";
    std::string sent_title;
};

}  // namespace app
