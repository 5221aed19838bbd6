#pragma once
// Whole frames of the program with a pointer over the pages: the frames of the window's bars
// (controls/chrome_frames.h) on a document built in code, fitted to the width, with the points of
// its pages found on the screen, drags and presses held still, and captured images going to a
// recorder instead of the system clipboard.

#include <gtest/gtest.h>

#include <expected>
#include <string>
#include <vector>

#include "controls/chrome_frames.h"
#include "platform/clipboard_image.h"
#include "support/pdf_builder.h"
#include "view/page_transform.h"

namespace test {

// Keeps the images the program copies; refuses them when `refuse` is set.
class RecordingClipboard final : public platform::ImageClipboard {
public:
    RecordingClipboard(std::vector<platform::RgbaImage>& images, const bool& refuse)
        : images_(images), refuse_(refuse) {}
    std::expected<void, platform::Failure> put(const platform::RgbaImage& image) override {
        if (refuse_) return std::unexpected(platform::Failure{platform::Fault::ToolkitRefused, "refused"});
        images_.push_back(image);
        return {};
    }

private:
    std::vector<platform::RgbaImage>& images_;
    const bool& refuse_;
};

class CanvasFrames : public ChromeFrames {
protected:
    // Opens the document in a tab, fitted to the width, and lays its pages out.
    void open(const PdfBuilder& builder) {
        s().open_path(builder.write(dir_ / "document.pdf"));
        ASSERT_FALSE(s().dialog) << error_shown();
        s().desktop.image_clipboard = std::make_unique<RecordingClipboard>(copied_, refuse_copy_);
        s().view.fit_mode = app::FitMode::Width;
        // The canvas alone, as wide as the window allows: the side panels are collapsed.
        s().panels.left = false;
        s().panels.right = false;
        frames(2);
    }

    // The screen point of page point (x, y) as the last frame laid the page out.
    app::ViewPoint screen(std::uint64_t page, float x, float y) {
        const auto& pv = s().page_view;
        for (const app::LaidOutPage& entry : pv.page_rects) {
            if (entry.page != page) continue;
            const app::ViewRect rect = entry.rect.moved(pv.viewport_rect.x0 - pv.scroll_offset.x,
                                                        pv.viewport_rect.y0 - pv.scroll_offset.y);
            auto geometry = s().doc.page_size(page);
            return app::PageTransform(*geometry, {rect.x0, rect.y0}, s().page_view.effective_zoom).to_screen(x, y);
        }
        ADD_FAILURE() << "page " << page << " is not laid out";
        return {};
    }

    void point_at(app::ViewPoint p) { pointer_ = platform::Point{p.x, p.y}; }

    // Hovers `at` and presses the primary button there; it stays held.
    void press(app::ViewPoint at) {
        point_at(at);
        frame();
        buttons_[0] = true;
        frame();
    }

    // Moves the held pointer to `to` in one frame.
    void move_to(app::ViewPoint to) {
        point_at(to);
        frame();
    }

    // Releases the primary button where the pointer is.
    platform::WindowRequests release() {
        buttons_[0] = false;
        return frame();
    }

    // Presses at `from`, moves to `to` in `steps` frames and releases there.
    platform::WindowRequests drag(app::ViewPoint from, app::ViewPoint to, int steps = 5) {
        press(from);
        for (int i = 1; i <= steps; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(steps);
            move_to({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        return release();
    }

    // Presses at `at`, holds still for a second (long enough to count as a drag) and releases.
    platform::WindowRequests hold(app::ViewPoint at) {
        press(at);
        frame({}, 1.0f);
        return release();
    }

    platform::WindowRequests click(app::ViewPoint at, int button = 0) {
        return ChromeFrames::click(ImVec2(at.x, at.y), button);
    }

    std::vector<platform::RgbaImage> copied_;
    bool refuse_copy_ = false;
};

}  // namespace test
