// The central page view, one frame:
//   1. the current page must be readable, else only the reason is shown;
//   2. pending redaction zones are dropped when any page's size or rotation, or the revision, changed;
//   3. the zoom (fit modes, commands, Ctrl+wheel) and the point kept under the view's centre (under
//      the pointer for the wheel);
//   4. the rows and their layout, then where the scroll area stands this frame (pending offset,
//      kinetic pan, page / anchor / search-hit requests, bottom of the page after a flip back);
//   5. the scroll area: page textures rendered for the visible pages, the pages drawn by the canvas;
//   6. after it: pan velocity, page flips with the wheel, the frame's record, the current page.
#include "view/page_view.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "platform/window_requests.h"
#include "view/inline_editor.h"
#include "view/input_queries.h"
#include "view/page_canvas.h"
#include "view/page_layout.h"
#include "view/page_textures.h"
#include "view/page_transform.h"

namespace app {

namespace {

constexpr float kFlipThreshold = 80.0f;     // wheel points gathered at an edge before a flip
constexpr float kStillSpeed = 20.0f;        // points per second under which a pan stops
constexpr float kPanDecay = 4.0f;           // per second, exponential
// Rendering stops for this frame once this much time went into it (at least one page renders),
// so that a frame with many pages to render does not stall; the rest follow in the next frames.
constexpr double kRenderBudgetSeconds = 0.010;
// Pages this many viewport heights beyond the view are rendered ahead when nothing else waits;
// textures of pages farther than kKeepReach are released.
constexpr float kPrefetchReach = 0.5f;
constexpr float kKeepReach = 1.0f;
// Time given each frame to reading the sizes of the pages of a document just opened.
constexpr std::chrono::milliseconds kSizeReadBudget{3};

using Clock = std::chrono::steady_clock;

// One page's part in this frame's texture work.
struct TextureNeed {
    std::uint64_t page = 0;
    std::uint32_t width = 0;
    float distance = 0;  // from the viewport's centre, points
};

class PageViewFrame {
public:
    PageViewFrame(const PageViewParts& parts, PageViewHost& host, Frame& frame)
        : parts_(parts), host_(host), frame_(frame), view_(parts.view), pv_(parts.page_view), doc_(parts.doc) {}

    void run() {
        ++pv_.frame;
        if (auto current = doc_.page_size(view_.current_page); !current) {
            ImGui::TextUnformatted(("Aucune page : " + current.error().message()).c_str());
            pv_.page_rects.clear();  // nothing is laid out: no page is under the pointer or in view
            pv_.visible_parts.clear();
            return;
        }
        read_page_sizes();
        follow_page_signature();
        decide_zoom();
        zoom_with_wheel();
        pan_ = parts_.tools.tool == Tool::Hand || (!frame_.input.text_focus && input_space_held(frame_.input));
        rows_ = layout_rows(parts_.display.page_layout, doc_.page_count(), view_.current_page);
        host_.follow_document_under_edit();
        lay_out();
        if (parts_.work.paragraph_edit) {
            const std::uint64_t edited = parts_.work.paragraph_edit->block.page;
            const bool shown = std::any_of(layout_.pages.begin(), layout_.pages.end(),
                                           [&](const LaidOutPage& p) { return p.page == edited; });
            if (!shown) inline_edit_off_screen(parts_.work, host_, frame_.input);
        }
        plan_scroll();
        scroll_area();
        after_content();
    }

private:
    // --- 2. The pages' sizes and the pending redaction zones ------------------------------------

    // A document just opened has its page sizes read as the view needs them: every page up to the
    // one to show and enough after it to fill the view and the reach of the pages rendered ahead;
    // later frames read the rest a few milliseconds at a time. Pages above the one shown are
    // read, so it lies where it will stay; pages below take the last size read until theirs comes.
    void read_page_sizes() {
        const bool started_before = view_.page_scan.has_value();
        PageScan& scan = view_scan(view_.page_scan, doc_);
        scan_ = &scan;
        if (scan.complete()) return;
        std::uint64_t first = view_.current_page;
        if (view_.scroll_request) first = std::max(first, *view_.scroll_request);
        if (parts_.reveal_result && *parts_.reveal_result < view_.search_results.size()) {
            first = std::max(first, view_.search_results[*parts_.reveal_result].page);
        }
        read_sizes_through(scan, doc_, first + 1);  // the page beside it in a two-page row too
        const ViewPoint area = area_size();
        const bool two_pages = parts_.display.page_layout.two_pages;
        const float wanted = area.y * (1.0f + 2.0f * kPrefetchReach);
        float covered = 0;
        for (std::uint64_t page = first; page < scan.sizes.size() && covered < wanted; ++page) {
            read_sizes_through(scan, doc_, page);
            const float z = view_zoom(view_.fit_mode, view_.zoom, area, two_pages, scan.widest, scan.tallest);
            if (const ViewPoint* size = scan.shown_size(page)) covered += (size->y * z + kPageGap) / (two_pages ? 2 : 1);
        }
        if (started_before) read_sizes_for(scan, doc_, kSizeReadBudget);
        if (!scan.complete()) frame_.window.repaint();
    }

    void follow_page_signature() {
        // Zones drawn on another state of the document are given up (below) whatever the sizes.
        if (!scan_->complete()) {
            if (view_.pending_redactions_generation != doc_.generation()) {
                host_.drop_redaction_zones("le document a changé.");
            }
            return;
        }
        PageSignature signature;
        signature.revision = doc_.revision();
        for (const auto& size : scan_->sizes) {
            if (!size) continue;
            signature.pages.push_back(
                {static_cast<std::int32_t>(std::lround(size->x)), static_cast<std::int32_t>(std::lround(size->y))});
        }
        const bool same_pages =
            signature.pages == view_.page_signature.pages && signature.revision == view_.page_signature.revision;
        // Zones drawn on another state of the document (any change, undo, redo, or a page turned
        // or resized) would redact the wrong places: they are given up, and the user told so.
        if (!same_pages || view_.pending_redactions_generation != doc_.generation()) {
            host_.drop_redaction_zones("le document a changé.");
        }
        if (!same_pages) view_.page_signature = std::move(signature);
    }

    // --- 3. Zoom -------------------------------------------------------------------------------

    ViewPoint area_size() const {
        const ScreenRect& a = pv_.area;
        return {std::max(a.right - a.left, 1.0f), std::max(a.bottom - a.top, 1.0f)};
    }

    void decide_zoom() {
        zoom_ = view_zoom(view_.fit_mode, view_.zoom, area_size(), parts_.display.page_layout.two_pages, scan_->widest,
                          scan_->tallest);
        // Whatever changed the zoom (a fit mode following the window, a zoom command, a button or
        // the zoom field), the point at the view's centre stays there: the page shown and the
        // current page keep agreeing. The wheel keeps the point under the pointer instead (below).
        const bool other_request = view_.scroll_request || parts_.reveal_result || pv_.show_page_bottom;
        if (std::abs(zoom_ - pv_.effective_zoom) > 0.0001f && !other_request && !pv_.page_rects.empty()) {
            anchor_ = anchor_at_centre(pv_.page_rects, pv_.scroll_offset, pv_.viewport_size);
        }
        pv_.effective_zoom = zoom_;
    }

    void zoom_with_wheel() {
        const auto& pointer = frame_.input.pointer;
        const ScreenRect& a = pv_.area;
        if (!pointer || pointer->x < a.left || pointer->x > a.right || pointer->y < a.top || pointer->y > a.bottom) return;
        // A dialog, menu or pop-up over the pages takes the gesture: the pages behind stay put.
        if (!ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows)) return;
        const float ratio = input_zoom_factor(frame_.input);
        if (std::abs(ratio - 1.0f) <= 0.001f) return;
        view_.zoom = std::clamp(ratio * pv_.effective_zoom, kMinZoom, kMaxZoom);
        view_.fit_mode = FitMode::None;
        host_.set_status(fmt::format("Zoom : {:.0f} %", view_.zoom * 100.0f));
        pv_.effective_zoom = view_.zoom;
        // The point under the pointer keeps its place.
        const float r = view_.zoom / zoom_;
        const ViewPoint p{pointer->x - pv_.viewport_rect.x0, pointer->y - pv_.viewport_rect.y0};
        pv_.pending_offset = ViewPoint{std::max(0.0f, (pv_.scroll_offset.x + p.x) * r - p.x),
                                       std::max(0.0f, (pv_.scroll_offset.y + p.y) * r - p.y)};
        zoom_ = view_.zoom;
    }

    // --- 4. Layout and where the area stands ----------------------------------------------------

    void lay_out() {
        // The vertical scroll bar is always there, so a fitted page never makes it come and go;
        // the horizontal one appears when the content is wider than the view.
        const float bar = ImGui::GetStyle().ScrollbarSize;
        outer_ = area_size();
        viewport_ = {std::max(outer_.x - bar, 1.0f), outer_.y};
        layout_ = lay_out_pages(rows_, *scan_, zoom_, viewport_, parts_.display.page_layout.page_by_page);
        if (layout_.size.x > viewport_.x) {
            viewport_.y = std::max(outer_.y - bar, 1.0f);
            layout_ = lay_out_pages(rows_, *scan_, zoom_, viewport_, parts_.display.page_layout.page_by_page);
        }
    }

    ViewPoint base() const { return target_.value_or(pv_.scroll_offset); }

    void plan_scroll() {
        if (pv_.pending_offset) {
            target_ = *pv_.pending_offset;
            pv_.pending_offset.reset();
            pv_.pan_velocity = {};
            anchor_.reset();
        } else if (anchor_) {
            view_.repaint_frames = std::max<std::uint8_t>(view_.repaint_frames, 1);
        }
        kinetic_pan();

        // A reveal of a result that no longer exists is dropped.
        if (parts_.reveal_result && *parts_.reveal_result >= view_.search_results.size()) {
            parts_.reveal_result.reset();
        }
        const bool page_by_page = parts_.display.page_layout.page_by_page;
        for (const LaidOutPage& entry : layout_.pages) {
            if (view_.scroll_request == entry.page) {
                target_ = page_by_page ? offset_aligning(entry.rect, viewport_, layout_.size)
                                       : offset_centring(entry.rect, viewport_, layout_.size);
                view_.scroll_request.reset();
            }
            if (anchor_ && anchor_->page == entry.page) {
                const ViewRect& r = entry.rect;
                const ViewRect point{r.x0 + anchor_->fx * r.width(), r.y0 + anchor_->fy * r.height(),
                                     r.x0 + anchor_->fx * r.width(), r.y0 + anchor_->fy * r.height()};
                target_ = offset_centring(point, viewport_, layout_.size);
                anchor_.reset();
            }
            if (parts_.reveal_result) {
                const pdf::SearchHit& hit = view_.search_results[*parts_.reveal_result];
                if (hit.page == entry.page) {
                    if (auto geometry = doc_.page_size(hit.page)) {
                        const PageTransform t(*geometry, {entry.rect.x0, entry.rect.y0}, zoom_);
                        if (auto offset = offset_revealing(t.to_screen(hit.rect), base(), viewport_, layout_.size)) {
                            target_ = offset;
                        }
                    }
                    parts_.reveal_result.reset();
                }
            }
        }
        anchor_.reset();  // its page is not laid out: it lives for one frame only

        if (pv_.show_page_bottom && laid_out(view_.current_page)) {
            target_ = ViewPoint{base().x, std::max(layout_.size.y - viewport_.y, 0.0f)};
            pv_.show_page_bottom = false;
        }
    }

    void kinetic_pan() {
        ViewPoint& v = pv_.pan_velocity;
        if (v.x == 0 && v.y == 0) return;
        const PointerState pointer = input_pointer_state(frame_.input);
        if (!pan_ || pointer.any_button_held || std::hypot(v.x, v.y) < kStillSpeed) {
            v = {};
            return;
        }
        const float dt = pointer.time_step;
        target_ = ViewPoint{base().x - v.x * dt, base().y - v.y * dt};
        const float decay = std::exp(-kPanDecay * dt);
        v = {v.x * decay, v.y * decay};
        frame_.window.repaint();
    }

    bool laid_out(std::uint64_t page) const {
        return std::any_of(layout_.pages.begin(), layout_.pages.end(),
                           [&](const LaidOutPage& entry) { return entry.page == page; });
    }

    // --- 5. The scroll area --------------------------------------------------------------------

    void scroll_area() {
        ImGui::SetNextWindowContentSize({layout_.size.x, layout_.size.y});
        if (target_) {
            const ViewPoint t = clamp_offset(*target_, viewport_, layout_.size);
            ImGui::SetNextWindowScroll({t.x, t.y});
        }
        ImGui::BeginChild("page-view-scroll", {outer_.x, outer_.y}, false,
                          ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_AlwaysVerticalScrollbar |
                              ImGuiWindowFlags_NoNav);
        const ImGuiWindow* window = ImGui::GetCurrentWindow();
        scroll_ = {window->Scroll.x, window->Scroll.y};
        visible_ = {window->InnerRect.Min.x, window->InnerRect.Min.y, window->InnerRect.Max.x, window->InnerRect.Max.y};
        origin_ = {window->DC.CursorStartPos.x, window->DC.CursorStartPos.y};
        viewport_ = {std::max(visible_.width(), 1.0f), std::max(visible_.height(), 1.0f)};

        update_textures();
        CanvasFrame canvas{parts_, host_, frame_, zoom_, visible_, pan_, parts_.display.page_layout.page_by_page, 0, std::nullopt,
                           std::nullopt};
        for (const LaidOutPage& entry : layout_.pages) {
            const ViewRect rect = screen_rect(entry);
            if (!rect.meets(visible_)) continue;
            // The page's full geometry (rotation, box corner) is read for the pages in view only.
            auto geometry = doc_.page_size(entry.page);
            if (!geometry) continue;
            page_canvas(canvas, {entry.page, *geometry}, rect, page_image(entry.page), annotation_marks(doc_, entry.page));
        }
        wheel_amount_ = canvas.wheel_amount;
        pan_delta_ = canvas.pan_delta;
        context_command_ = canvas.context_command;
        ImGui::EndChild();
        end_lost_presses();
    }

    // A press released while its page was out of the view (or not drawn) was seen by no canvas:
    // its gesture ends all the same, so no record waits for a release that already happened.
    void end_lost_presses() {
        const ImGuiIO& io = ImGui::GetIO();
        if (pv_.press && !io.MouseDown[pv_.press->button]) pv_.press.reset();
        if (!pv_.press && !is_idle(parts_.work.interaction)) parts_.work.interaction = InteractionIdle{};
    }

    ViewRect screen_rect(const LaidOutPage& entry) const { return entry.rect.moved(origin_.x, origin_.y); }

    std::uint32_t pixel_width(std::uint64_t page) const {
        const ViewPoint& size = *scan_->shown_size(page);
        return page_pixel_width(size.x, size.y, zoom_, frame_.input.pixels_per_point, max_side_);
    }

    bool needs_render(std::uint64_t page, std::uint32_t width) const {
        const auto it = view_.page_textures.find(page);
        return it == view_.page_textures.end() || !it->second.current(doc_.generation(), width);
    }

    // Renders what the visible pages lack, the most central first, within the frame's budget;
    // when nothing visible waits, one page just beyond the view; then releases far textures.
    void update_textures() {
        max_side_ = platform::Texture::max_side();
        const ViewPoint centre{visible_.centre_x(), visible_.centre_y()};
        const float reach = viewport_.y * kPrefetchReach;
        const ViewRect prefetch{visible_.x0, visible_.y0 - reach, visible_.x1, visible_.y1 + reach};
        std::vector<TextureNeed> visible_needs;
        std::vector<TextureNeed> prefetch_needs;
        for (const LaidOutPage& entry : layout_.pages) {
            const ViewRect rect = screen_rect(entry);
            const bool visible = rect.meets(visible_);
            if (!visible && !rect.meets(prefetch)) continue;
            const std::uint32_t width = pixel_width(entry.page);
            if (!needs_render(entry.page, width)) continue;
            const float distance = std::hypot(rect.centre_x() - centre.x, rect.centre_y() - centre.y);
            (visible ? visible_needs : prefetch_needs).push_back({entry.page, width, distance});
        }
        auto nearest_first = [](const TextureNeed& a, const TextureNeed& b) { return a.distance < b.distance; };
        std::sort(visible_needs.begin(), visible_needs.end(), nearest_first);
        std::sort(prefetch_needs.begin(), prefetch_needs.end(), nearest_first);

        const auto start = Clock::now();
        std::size_t rendered = 0;
        for (const TextureNeed& need : visible_needs) {
            if (rendered > 0 && std::chrono::duration<double>(Clock::now() - start).count() > kRenderBudgetSeconds) break;
            render(need);
            ++rendered;
        }
        if (rendered < visible_needs.size()) {
            frame_.window.repaint();
        } else if (rendered == 0 && !prefetch_needs.empty()) {
            render(prefetch_needs.front());
            if (prefetch_needs.size() > 1) frame_.window.repaint();
        }

        const ViewRect keep{visible_.x0 - viewport_.x * kKeepReach, visible_.y0 - viewport_.y * kKeepReach,
                            visible_.x1 + viewport_.x * kKeepReach, visible_.y1 + viewport_.y * kKeepReach};
        for (const LaidOutPage& entry : layout_.pages) {
            if (screen_rect(entry).meets(keep)) kept_.push_back(entry.page);
        }
        mark_shown();
        trim_page_textures(
            view_.page_textures, pv_.spare_textures,
            [&](std::uint64_t page) { return std::find(kept_.begin(), kept_.end(), page) != kept_.end(); },
            kPageTextureBudget, pv_.frame);
    }

    void render(const TextureNeed& need) {
        if (auto done = render_into_cache(view_.page_textures, pv_.spare_textures, doc_, need.page, need.width, pv_.frame);
            !done) {
            host_.set_status("Échec du rendu : " + done.error().message());
        }
    }

    // The visible pages' textures count as shown in this frame, so the budget never drops them.
    void mark_shown() {
        for (const LaidOutPage& entry : layout_.pages) {
            if (!screen_rect(entry).meets(visible_)) continue;
            if (auto it = view_.page_textures.find(entry.page); it != view_.page_textures.end()) {
                it->second.last_shown = pv_.frame;
            }
        }
    }

    // The page's texture, or while the right one is pending one of another width, stretched.
    PageImage page_image(std::uint64_t page) const {
        const auto it = view_.page_textures.find(page);
        if (it == view_.page_textures.end() || it->second.generation != doc_.generation()) return {};
        const PageTexture& entry = it->second;
        if (entry.texture) return {&*entry.texture, false};
        return {nullptr, entry.pixel_width == pixel_width(page)};
    }

    // --- 6. After the content --------------------------------------------------------------------

    void after_content() {
        if (context_command_) host_.run_context_command(frame_, context_command_->page, context_command_->command);
        update_velocity();
        if (parts_.display.page_layout.page_by_page) flip_with_wheel();
        const bool scrolled = scroll_ != pv_.scroll_offset;
        pv_.scroll_offset = scroll_;
        pv_.page_rects = layout_.pages;
        pv_.viewport_size = viewport_;
        pv_.visible_parts = visible_parts(layout_.pages, scroll_, viewport_);
        pv_.content_size = layout_.size;
        pv_.viewport_rect = visible_;
        derive_current_page(scrolled);
    }

    void update_velocity() {
        ViewPoint& v = pv_.pan_velocity;
        if (view_.scroll_request || pv_.show_page_bottom) {
            v = {};
        } else if (pan_delta_) {
            const float dt = std::max(frame_.input.delta_time, 0.001f);
            v = {pan_delta_->x / dt * 0.5f + v.x * 0.5f, pan_delta_->y / dt * 0.5f + v.y * 0.5f};
        } else if ((v.x != 0 || v.y != 0) && scroll_ == pv_.scroll_offset) {
            v = {};  // an edge was reached
        }
    }

    void flip_with_wheel() {
        float s = wheel_amount_;
        const auto& pointer = frame_.input.pointer;
        if (s == 0 && pointer && visible_.contains(pointer->x, pointer->y)) {
            const float step = std::floor(std::min(5.0f * ImGui::GetFontSize(), 0.67f * viewport_.y));
            s = wheel_notches(frame_.input) * step;
        }
        float& acc = pv_.flip_accumulator;
        if (s != 0 && pv_.flip_latched) {
            acc = 0;
            return;
        }
        if (s == 0) {
            pv_.flip_latched = false;
            return;
        }
        const float bottom = std::max(layout_.size.y - viewport_.y, 0.0f);
        if (s > 0 && scroll_.y >= bottom - 1.0f) {
            acc = std::max(acc, 0.0f) + s;
        } else if (s < 0 && scroll_.y <= 1.0f) {
            acc = std::min(acc, 0.0f) + s;
        } else {
            acc = 0;
        }
        if (std::abs(acc) < kFlipThreshold) return;
        const int direction = acc > 0 ? 1 : -1;
        acc = 0;
        pv_.flip_latched = true;
        pv_.pan_velocity = {};
        const std::uint64_t before = view_.current_page;
        host_.step_page(direction);
        if (view_.current_page == before) return;
        view_.scroll_request.reset();
        if (direction > 0) {
            pv_.pending_offset = ViewPoint{scroll_.x, 0};
        } else {
            pv_.show_page_bottom = true;
        }
        frame_.window.repaint();
    }

    // Only a scroll made by the user moves the current page to the one under the viewport's
    // centre. Otherwise a page chosen by a command (Ctrl+Début, a moved page, a new tab) would give
    // way to a large later page that takes the centre whenever the small pages before it cannot
    // be scrolled to it.
    void derive_current_page(bool scrolled) {
        if (view_.repaint_frames > 0) {
            --view_.repaint_frames;
            return;
        }
        if (!scrolled) return;
        const auto page = page_at_centre(layout_.pages, scroll_, viewport_, view_.current_page);
        if (!page) return;
        // A selected annotation belongs to the current page: while that page is still in view the
        // current page stays, rather than losing the selection (or an annotation just created).
        if (view_.selected_annotation && view_.selected_annotation->page == view_.current_page &&
            current_page_visible()) {
            return;
        }
        view_.current_page = *page;
        view_.selected_annotation.reset();
    }

    bool current_page_visible() const {
        return std::any_of(layout_.pages.begin(), layout_.pages.end(), [&](const LaidOutPage& entry) {
            return entry.page == view_.current_page && screen_rect(entry).meets(visible_);
        });
    }

    const PageViewParts& parts_;
    PageViewHost& host_;
    Frame& frame_;
    TabView& view_;
    PageViewState& pv_;
    const Document& doc_;

    const PageScan* scan_ = nullptr;
    float zoom_ = 1;
    std::optional<PageAnchor> anchor_;
    bool pan_ = false;
    std::vector<std::vector<std::uint64_t>> rows_;
    ViewPoint outer_;
    ViewPoint viewport_;
    ContentLayout layout_;
    std::optional<ViewPoint> target_;
    ViewPoint scroll_;
    ViewRect visible_;
    ViewPoint origin_;
    int max_side_ = 0;
    std::vector<std::uint64_t> kept_;
    float wheel_amount_ = 0;
    std::optional<ViewPoint> pan_delta_;
    std::optional<ContextChoice> context_command_;
};

}  // namespace

float wheel_notches(const platform::FrameInput& input) {
    float notches = 0;
    for (const platform::InputEvent& event : input.events) {
        if (const auto* scroll = std::get_if<platform::ScrollEvent>(&event);
            scroll && !scroll->modifiers.shift) {
            notches -= scroll->dy;
        }
    }
    return notches;
}

void page_view(const PageViewParts& parts, PageViewHost& host, Frame& frame) {
    const ScreenRect& area = parts.page_view.area;
    const ImU32 fill = parts.display.fullscreen ? IM_COL32(0, 0, 0, 255)
                       : parts.dark_theme ? IM_COL32(17, 18, 20, 255)
                                          : IM_COL32(219, 224, 232, 255);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, fill);
    // The panel's fill shows through the scroll area: one fill of the whole view less per frame.
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    ImGui::SetNextWindowPos({area.left, area.top});
    ImGui::SetNextWindowSize({std::max(area.right - area.left, 1.0f), std::max(area.bottom - area.top, 1.0f)});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    const bool shown = ImGui::Begin("##page-view", nullptr,
                                    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                        ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoScrollWithMouse |
                                        ImGuiWindowFlags_NoNav);
    ImGui::PopStyleVar(3);
    if (shown) PageViewFrame(parts, host, frame).run();
    ImGui::End();
    ImGui::PopStyleColor(2);
}

}  // namespace app
