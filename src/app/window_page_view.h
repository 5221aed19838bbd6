#pragma once
// The page view of the window: the parts of the AppState it is given, and the host that runs on
// the AppState what the view asks (the tools' operations, the status line, the inline editor's bar
// and the page's context menu, which are the window's controls).

#include "view/frame.h"
#include "view/page_view_host.h"

namespace app {

class AppState;

class StatePageViewHost final : public PageViewHost {
public:
    explicit StatePageViewHost(AppState& state) : state_(state) {}

    void set_status(std::string text) override;
    void drop_redaction_zones(std::string_view reason) override;
    void follow_document_under_edit() override;
    void step_page(int direction) override;
    void run_context_command(Frame& frame, std::uint64_t page, CommandId id) override;

    Gesture selection_drag_start(std::uint64_t page, const PageTransform& t, float page_top, ViewPoint pointer,
                                 ViewPoint press) override;
    void selection_marquee_end(const Gesture& gesture, ViewPoint release) override;
    void selection_drag_end(const Gesture& gesture, ViewPoint release, const PageTransform& t) override;
    void selection_double_click(std::uint64_t page, ViewPoint at) override;
    void selection_secondary_click(std::uint64_t page, ViewPoint at) override;
    void apply_tool_gesture(const Gesture& gesture, ViewPoint release, const pdf::PageGeometry& geometry) override;
    void apply_tool_click(std::uint64_t page, ViewPoint at, bool extend) override;

    void request_block_fonts(const std::vector<pdf::FontEntry>& fonts, const pdf::RichText& text,
                             platform::WindowRequests& window) override;
    void inline_editor_bar(ParagraphEdit& edit, InlineEditorFlags& flags,
                           const std::vector<pdf::FontEntry>& shown_fonts) override;
    void commit_paragraph_edit(const ParagraphEdit& edit) override;
    void open_paragraph_dialog(ParagraphEdit edit) override;

    void page_context_menu(std::uint64_t page, float pixels_per_point, std::optional<ContextChoice>& chosen) override;

private:
    AppState& state_;
};

// The parts of `state` the page view works on.
PageViewParts page_view_parts(AppState& state);

// The page view of this frame over the window's state.
void show_page_view(AppState& state, Frame& frame);

}  // namespace app
