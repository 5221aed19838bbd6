// The placing tools clicked near the page's edges in whole frames of the program: the signature,
// the stamp and an image stay wholly on the page, moved in from the edge they would cross.
#include <gtest/gtest.h>

#include <functional>

#include "annotations/annotation_types.h"
#include "annotations/listing.h"
#include "app/app_state.h"
#include "objects/object_reads.h"
#include "pdf/file_io.h"
#include "platform/image_codec.h"
#include "view/canvas_frames.h"

namespace {

using app::Tool;

class PlacingTools : public test::CanvasFrames {
protected:
    // Fitted to the width, the top part of the page is in view: the clicks land there.
    void SetUp() override {
        CanvasFrames::SetUp();
        test::PdfBuilder builder;
        builder.page(595, 842);
        ASSERT_NO_FATAL_FAILURE(open(builder));
    }

    // The rectangle of what the click placed: the last annotation, or the image at `inside`.
    std::optional<pdf::Rect> placed(bool annotation, app::ViewPoint inside) {
        if (annotation) {
            auto list = annotations::annotations(s().doc, 0);
            if (!list || list->empty()) return std::nullopt;
            return list->back().rect;
        }
        auto image = objects::image_at(s().doc, 0, inside.x, inside.y, false);
        if (!image || !*image) return std::nullopt;
        return (*image)->rect;
    }
};

TEST_F(PlacingTools, AClickNearAnEdgeKeepsTheWholeElementOnThePage) {
    const auto logo = dir_ / "logo.png";
    const platform::RgbaImage picture{200, 100, std::vector<std::uint8_t>(200 * 100 * 4, 60)};
    ASSERT_TRUE(pdf::write_file_synced(logo, platform::encode_png(picture).value(), std::nullopt));
    app::SignatureDraft signature;
    signature.strokes = {{{0, 0}, {60, 10}}};
    struct Case {
        const char* what;
        Tool tool;
        std::function<void()> prepare;
        app::ViewPoint click;   // page point
        bool annotation;        // the stamp is an annotation, the others images
        app::ViewPoint inside;  // a point of the element where it must land
    };
    const Case cases[] = {
        {"signature right of the middle", Tool::Signature, [&] { ASSERT_TRUE(s().use_signature(signature)); },
         {560, 700}, false, {594, 701}},
        {"stamp at the top right corner", Tool::Stamp,
         [&] { ASSERT_TRUE(s().prepare_stamp(app::StampDraft{"APPROUVÉ", 20, {185, 28, 28}})); }, {590, 838}, true,
         {594, 841}},
        {"image below the top edge", Tool::Image, [&] { script_->files.push_back({logo}); }, {100, 830}, false,
         {101, 841}},
        {"image at the right edge", Tool::Image, [&] { script_->files.push_back({logo}); }, {500, 600}, false,
         {594, 601}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        s().set_tool(c.tool);
        s().dialog.reset();
        const std::size_t before = s().doc.undo_stack().size();
        click(screen(0, c.click.x, c.click.y));
        ASSERT_FALSE(s().dialog) << error_shown();
        ASSERT_GT(s().doc.undo_stack().size(), before);
        const auto rect = placed(c.annotation, c.inside);
        ASSERT_TRUE(rect);
        EXPECT_GE(rect->left, -0.01f);
        EXPECT_GE(rect->bottom, -0.01f);
        EXPECT_LE(rect->right, 595.01f);
        EXPECT_LE(rect->top, 842.01f);
        EXPECT_TRUE(rect->left <= c.inside.x && c.inside.x <= rect->right && rect->bottom <= c.inside.y &&
                    c.inside.y <= rect->top);
    }
}

}  // namespace
