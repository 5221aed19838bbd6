// Changing one image object of a page: moving, resizing, turning and deleting it, and placing an
// image file. Each change is one undo step, made through the engine with the page's content
// protected around it; a refusal of the arguments happens before anything is recorded.
#include "objects/image_operations.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "objects/image_object.h"
#include "objects/object_reads.h"
#include "pdf/document.h"
#include "pdf/engine.h"
#include "pdf/file_io.h"
#include "pdf/page_object_bounds.h"
#include "pdf/pdfium_types.h"
#include "pdf/platform_messages.h"
#include "pdf/protect.h"
#include "platform/image_codec.h"

namespace {

// The two factors are inverses: angles are handled in degrees here, while atan2, cos and sin work
// in radians.
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;
// Turns smaller than this are rounding noise: the engine change is skipped.
constexpr float kNegligibleTurn = 0.05f;

// The smallest box a resize may ask for, in points.
constexpr float kMinimumResize = 2.0f;

// (target − current) folded into (−180, 180].
float turn_between(float current, float target) {
    // fmod keeps the sign and leaves a value strictly between −360 and 360, so one correction is
    // enough. From 350 to 10 the difference is −340, which becomes a turn of +20; exactly −180
    // becomes 180.
    float delta = std::fmod(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    } else if (delta <= -180.0f) {
        delta += 360.0f;
    }
    return delta;
}

// One edit transaction around `change`, given the image object at `index` of the page.
template <typename Change>
auto edit_image(Document& doc, std::size_t page_index, std::uint64_t index, Change&& change) {
    // The object is looked up inside the edit, on the very page handle that `change` receives. A
    // failed lookup is returned as R, the result type of `change`, because both returns of the
    // lambda must agree.
    return doc.edit(false, [&] {
        return pdf::edit_page_objects(doc, page_index, [&](FPDF_PAGE page) {
            using R = std::invoke_result_t<Change&, FPDF_PAGE, FPDF_PAGEOBJECT>;
            auto object = objects::image_object(page, index);
            if (!object) return R(pdf::fail(object.error()));
            return change(page, *object);
        });
    });
}

// Gives the upright box around the image as it stands at the time of the call, so a call after a
// transform sees the new placement.
pdf::Result<pdf::Rect> image_box(FPDF_PAGEOBJECT object) {
    auto box = pdf::page_object_bounds(object, pdf::ElementKind::Image);
    if (!box) return pdf::fail(pdf::engine_error("lecture des limites de l'image"));
    return *box;
}

}  // namespace

namespace objects {

pdf::Result<FPDF_PAGEOBJECT> page_object(FPDF_PAGE page, std::uint64_t index) {
    // The engine takes an int. Without this test a large index would be narrowed, and 4294967296
    // would name object 0.
    FPDF_PAGEOBJECT object = index > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                 ? nullptr
                                 : pdf::engine().FPDFPage_GetObject(page, static_cast<int>(index));
    if (object == nullptr) return pdf::fail(pdf::engine_error("lecture de l'objet"));
    return object;
}

pdf::Result<FPDF_PAGEOBJECT> image_object(FPDF_PAGE page, std::uint64_t index) {
    auto object = page_object(page, index);
    if (!object) return object;
    // The type is asked only once the object is known to exist, since a failed lookup has already
    // returned.
    if (pdf::engine().FPDFPageObj_GetType(*object) != pdf::pdfium::kPageObjectImage) {
        return pdf::fail(pdf::AppError::message("Cet objet n'est pas une image."));
    }
    return object;
}

bool is_finite_rect(const pdf::Rect& rect) {
    return std::isfinite(rect.left) && std::isfinite(rect.bottom) && std::isfinite(rect.right) &&
           std::isfinite(rect.top);
}

pdf::Status insert_image_file(Document& document, std::size_t page, const std::filesystem::path& path,
                              const pdf::Rect& box) {
    // Every failure before the insertion goes through here, so that the message names the file and
    // carries the cause beneath it.
    const auto unreadable = [&](std::string cause) {
        return pdf::fail(pdf::AppError::context(fmt::format("Impossible de lire l'image {}", path.string()),
                                           pdf::AppError::message(std::move(cause))));
    };
    // The name says what the file is: a PNG called .jpg is refused rather than guessed.
    const auto format = platform::image_format_for_path(path);
    if (!format) return unreadable("format d'image non pris en charge");
    auto bytes = pdf::read_whole_file(path);
    if (!bytes) return unreadable(pdf::describe_file_system_error(bytes.error()));
    auto image = platform::decode_image_as(*bytes, *format);
    if (!image) return unreadable(pdf::describe_platform_failure(image.error()));
    // Reading and decoding are finished by now, so a bad file never opens an edit. The box is
    // checked by insert_image.
    return insert_image(document, page, std::move(*image), box);
}

pdf::Status move_image(Document& document, std::size_t page, std::uint64_t object, float dx, float dy) {
    // Checked before the edit opens, since one NaN or infinite offset would spoil the image's
    // matrix.
    if (!std::isfinite(dx) || !std::isfinite(dy)) return pdf::fail(pdf::AppError::message("Déplacement invalide."));
    return edit_image(document, page, object, [&](FPDF_PAGE, FPDF_PAGEOBJECT image) -> pdf::Status {
        pdf::engine().FPDFPageObj_Transform(image, 1, 0, 0, 1, dx, dy);
        return {};
    });
}

pdf::Status resize_image(Document& document, std::size_t page, std::uint64_t object, const pdf::Rect& target) {
    // A target whose edges are the wrong way round gets size 0, and so is refused below as too
    // small.
    const float tw = std::max(target.right - target.left, 0.0f);
    const float th = std::max(target.top - target.bottom, 0.0f);
    if (!objects::is_finite_rect(target) || !(tw >= kMinimumResize && th >= kMinimumResize)) {
        return pdf::fail(pdf::AppError::message("Dimensions d'image invalides."));
    }
    return edit_image(document, page, object, [&](FPDF_PAGE, FPDF_PAGEOBJECT image) -> pdf::Status {
        const pdf::PdfiumApi& api = pdf::engine();
        auto box = image_box(image);
        if (!box) return pdf::fail(box.error());
        FS_MATRIX m{};
        if (!api.FPDFPageObj_GetMatrix(image, &m)) return pdf::fail(pdf::engine_error("lecture de la matrice"));
        // The floor of 0.01 avoids dividing by zero when the current box is flat.
        const float sx = tw / std::max(box->right - box->left, 0.01f);
        const float sy = th / std::max(box->top - box->bottom, 0.01f);
        // The matrix's first column gives the direction of the image's horizontal axis. Its
        // remainder by 90 tells whether the sides are parallel to the page's: a turn of −90 gives
        // 0, and −0.2 gives 89.8, which still counts as straight.
        float q = std::fmod(std::atan2(m.b, m.a) * kDegreesPerRadian, 90.0f);
        if (q < 0) q += 90.0f;
        if (q > 0.5f && q < 89.5f) {
            // Turned by an odd angle: stretching one axis would shear it, so it keeps its
            // proportions and its centre lands on the target's.
            const float s = std::isnan(sx) ? sy : std::isnan(sy) ? sx : std::max(sx, sy);
            const float cx = (box->left + box->right) / 2;
            const float cy = (box->bottom + box->top) / 2;
            const float tcx = (target.left + target.right) / 2;
            const float tcy = (target.bottom + target.top) / 2;
            // Scaling works from the page origin and carries the centre to (cx·s, cy·s); the
            // offsets bring it from there to the target's centre.
            api.FPDFPageObj_Transform(image, s, 0, 0, s, tcx - cx * s, tcy - cy * s);
        } else {
            // Each axis is scaled about the origin, then shifted so the lower-left corners meet. A
            // box from 100 to 300 sent to 50 to 150 has sx 0.5 and offset 50 − 100·0.5 = 0, so its
            // edges land on 50 and 150.
            api.FPDFPageObj_Transform(image, sx, 0, 0, sy, target.left - box->left * sx,
                                      target.bottom - box->bottom * sy);
        }
        return {};
    });
}

pdf::Result<pdf::Rect> rotate_image(Document& document, std::size_t page, std::uint64_t object, float degrees) {
    if (!std::isfinite(degrees)) return pdf::fail(pdf::AppError::message("Angle invalide."));
    // `degrees` is the angle to end at, not an amount to add, so the present angle is read first.
    // A failure here returns before the edit opens.
    auto current = image_angle(document, page, object);
    if (!current) return pdf::fail(current.error());
    const float delta = turn_between(*current, degrees);
    return edit_image(document, page, object, [&](FPDF_PAGE, FPDF_PAGEOBJECT image) -> pdf::Result<pdf::Rect> {
        // A negligible turn skips the transform but still goes on to return the image's box.
        if (std::abs(delta) >= kNegligibleTurn) {
            auto box = image_box(image);
            if (!box) return pdf::fail(box.error());
            const float cx = (box->left + box->right) / 2;
            const float cy = (box->bottom + box->top) / 2;
            const float theta = delta * kRadiansPerDegree;
            const float c = std::cos(theta);
            const float s = std::sin(theta);
            // A turn about the box's centre rather than the page origin: the last two terms are
            // chosen so that (cx, cy) maps onto itself. A positive delta turns counterclockwise in
            // page coordinates.
            pdf::engine().FPDFPageObj_Transform(image, c, s, -s, c, cx - cx * c + cy * s, cy - cx * s - cy * c);
        }
        // Read again after the turn, because the upright box changes with the angle: a 200 by 100
        // image turned by 90 degrees has a box of 100 by 200.
        return image_box(image);
    });
}

pdf::Status delete_image(Document& document, std::size_t page, std::uint64_t object) {
    return edit_image(document, page, object, [&](FPDF_PAGE on_page, FPDF_PAGEOBJECT image) -> pdf::Status {
        const pdf::PdfiumApi& api = pdf::engine();
        // Removal has to succeed before the object is destroyed. After a failure the page still
        // owns the image, and destroying it would leave the page pointing at freed memory.
        if (!api.FPDFPage_RemoveObject(on_page, image)) return pdf::fail(pdf::engine_error("suppression de l'image"));
        // Removed, the object belongs to nobody: it is ours to destroy.
        api.FPDFPageObj_Destroy(image);
        return {};
    });
}

}  // namespace objects
