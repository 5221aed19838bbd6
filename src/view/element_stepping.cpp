// With the tool Sélection, Tab and Shift+Tab step through the elements of the current page. The
// keys are taken out of the frame's input before the toolkit sees it, so they do not move the
// keyboard focus between widgets meanwhile.
#include "app/app_state.h"

#include "platform/input.h"

namespace app {

namespace {

// Takes the Tab presses made without Alt, Ctrl or the command modifier out of the input, in order:
// +1 for each Tab, −1 for each Shift+Tab.
std::vector<int> take_tab_steps(platform::FrameInput& input) {
    std::vector<int> steps;
    for (const platform::KeyEvent& press : input.take_key_events([](const platform::KeyEvent& event) {
             return event.pressed && event.key == platform::Key::Tab && !event.modifiers.alt &&
                    !event.modifiers.ctrl && !event.modifiers.command;
         })) {
        steps.push_back(press.modifiers.shift ? -1 : +1);
    }
    return steps;
}

}  // namespace

void AppState::raw_input_hook(platform::FrameInput& input) {
    if (tool != Tool::Selection || dialog || paragraph_edit || input.text_focus) return;
    const std::vector<int> steps = take_tab_steps(input);
    // Selecting the element of each step comes with the listing of a page's elements.
    (void)steps;
}

}  // namespace app
