/*
 * Changes existing annotations in two passes: a read-only one that drops requests equal to what
 * the dictionary already holds, then a writing one that applies what is left. foreign_move
 * produces a ForeignMove that move_foreign takes; the latter edits through the engine first and
 * enters the object model only when the colour changed or the geometry has to follow.
 * set_annotation_style clamps its numbers, hands shapes, text boxes and stamps to their updaters,
 * and writes /CA and /BS itself for the rest. Both passes find the annotation again by page and
 * index, and each step stops at the first failed result.
 */
#include "annotations/annotation_edits.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "annotations/annotation_dictionaries.h"
#include "annotations/annotation_types.h"
#include "annotations/appearance_streams.h"
#include "annotations/engine_annotation.h"
#include "annotations/note_appearance.h"
#include "annotations/pdf_numbers.h"
#include "annotations/rotation.h"
#include "annotations/shape_operations.h"
#include "annotations/style_index.h"
#include "annotations/text_box_operations.h"
#include "annotations/stamp_rebuild.h"
#include "pdf/document.h"
#include "pdf/object_model.h"
#include "platform/utf8.h"

// annotations::set_annotation_style and the in-place move of other software's annotations
// (moving and turning choose their updater in objects/annotation_moves.cpp). The program's own
// annotations are rebuilt by their kind's updater; other software's are patched in place, the
// rectangle and the contents through the engine, the colour and the style through the object model.
// A note gets its icon drawn again by the program after any of these.

namespace {

constexpr float kMaxWidth = 50.0f;
// A request of 0 is stored as 0.05, so a restyle never makes an annotation fully invisible.
constexpr float kMinOpacity = 0.05f;

// The subtypes the engine draws afresh from their dictionary once their appearance is dropped.
constexpr std::string_view kRedrawnSubtypes[] = {"/Ink",       "/Text",      "/Circle",    "/Square",
                                                 "/Squiggly",  "/Underline", "/StrikeOut", "/Highlight"};

// Names are compared with their leading slash, as getName returns them. A subtype outside the
// table, /FreeText for instance, answers false and its appearance is kept.
bool redrawn_by_engine(QPDFObjectHandle annotation) {
    QPDFObjectHandle subtype = annotation.getKey("/Subtype");
    if (!subtype.isName()) return false;
    const std::string name = subtype.getName();
    return std::find(std::begin(kRedrawnSubtypes), std::end(kRedrawnSubtypes), name) != std::end(kRedrawnSubtypes);
}

// The annotation dictionary at (page, index) of a parsed document, or the error the user reads.
pdf::Result<QPDFObjectHandle> annotation_in(QPDF& q, std::size_t page, std::size_t index) {
    auto page_object = pdf::page_object(q, page);
    if (!page_object) return pdf::fail(pdf::page_not_found(page));
    auto id = pdf::annotation_id(q, page_object->getObjGen(), index);
    if (!id) return pdf::fail(id.error());
    QPDFObjectHandle annotation = q.getObject(*id);
    // An identifier can resolve to null or to another type. Refusing it here lets callers use
    // getKey and replaceKey on the result without testing again.
    if (!annotation.isDictionary()) {
        return pdf::fail(pdf::AppError::from_object_model(
            fmt::format("objet de type Dictionary attendu, {} trouvé", annotation.getTypeName())));
    }
    return annotation;
}

// Rewrites the coordinate pairs of a direct or referenced number array, mapped from one
// rectangle onto another as shapes::scale_to_rect maps points. Non-number arrays are left alone.
pdf::Status map_pairs(QPDFObjectHandle array, const pdf::Rect& from, const pdf::Rect& to) {
    // A missing key arrives as null and counts as success, so callers may pass any key without
    // asking whether it exists.
    if (!array.isArray()) return {};
    std::vector<QPDFObjectHandle> items = array.getArrayAsVector();
    if (!std::all_of(items.begin(), items.end(), [](auto& i) { return i.isInteger() || i.isReal(); })) return {};
    const float old_width = std::max(from.right - from.left, 0.0f);
    const float old_height = std::max(from.top - from.bottom, 0.0f);
    // A side of 0.01 or less gives no usable ratio, so its points are only shifted. Otherwise,
    // going from x 100..200 to 300..350, sx is 50 / 100 = 0.5 and an x of 150 becomes (150 - 100)
    // * 0.5 + 300 = 325.
    const float sx = old_width > 0.01f ? std::max(to.right - to.left, 0.0f) / old_width : 1.0f;
    const float sy = old_height > 0.01f ? std::max(to.top - to.bottom, 0.0f) / old_height : 1.0f;
    QPDFObjectHandle mapped = QPDFObjectHandle::newArray();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const float value = static_cast<float>(items[i].getNumericValue());
        // Even positions hold x and odd ones y, so the array must start with an x.
        const float moved = i % 2 == 0 ? (value - from.left) * sx + to.left : (value - from.bottom) * sy + to.bottom;
        auto number = pdf::real_object(moved);
        if (!number) return pdf::fail(number.error());
        mapped.appendItem(*number);
    }
    // The array object itself is refilled, so one held by reference keeps its identity and a
    // direct one changes inside its dictionary. This comes after every number was converted: a
    // failure above leaves the old points whole.
    array.setArrayFromVector(mapped.getArrayAsVector());
    return {};
}

// What a foreign annotation draws follows its rectangle; an appearance the engine generated for
// the old place is dropped so that it draws the annotation afresh.
pdf::Status follow_rect(QPDFObjectHandle annotation, const pdf::Rect& from, const pdf::Rect& to) {
    for (const char* key : {"/QuadPoints", "/L", "/Vertices"}) {
        if (auto done = map_pairs(annotation.getKey(key), from, to); !done) return done;
    }
    // /InkList is one level deeper than the keys above: an array of strokes, each a flat list of
    // pairs.
    QPDFObjectHandle ink = annotation.getKey("/InkList");
    if (ink.isArray()) {
        for (QPDFObjectHandle stroke : ink.getArrayAsVector()) {
            if (auto done = map_pairs(stroke, from, to); !done) return done;
        }
    }
    QPDFObjectHandle appearances = annotation.getKey("/AP");
    if (appearances.isDictionary()) {
        QPDFObjectHandle normal = appearances.getKey("/N");
        // Only a normal appearance flagged true is dropped. One supplied by the other software is
        // kept, because a viewer fits its box to /Rect and it follows the move without help. The
        // type is tested first since getBoolValue expects a boolean.
        if (normal.isStream() && normal.getDict().getKey("/PDFIUM_HasGeneratedAP").isBool() &&
            normal.getDict().getKey("/PDFIUM_HasGeneratedAP").getBoolValue()) {
            annotation.removeKey("/AP");
        }
    }
    // When the flag sits on the annotation itself its presence is enough, whatever its value, and
    // it leaves together with the appearance it describes.
    if (annotation.hasKey("/PDFIUM_HasGeneratedAP")) {
        annotation.removeKey("/PDFIUM_HasGeneratedAP");
        annotation.removeKey("/AP");
    }
    return {};
}

}  // namespace

namespace pdf {

AnnotationKinds annotation_kinds(const Document& document, std::size_t page, std::size_t index) {
    auto styles = annotations::annotation_styles(document);
    const AnnotationStyle* style = styles->find(page, index);
    if (!style) return {};
    // The values must follow the field order of AnnotationKinds; all four are bool, so a swap
    // would compile without complaint.
    return {style->is_stamp, style->formula.has_value(), style->is_text_box, style->is_shape};
}

pdf::Result<ForeignMove> foreign_move(const Document& document, std::size_t page, std::size_t index,
                                      std::optional<pdf::Rect> rect, std::optional<pdf::Rgb> color,
                                      std::optional<std::string> contents) {
    ForeignMove move;
    auto read = pdf::read_object_model(document, [&](QPDF& q) -> pdf::Status {
        auto annotation = annotation_in(q, page, index);
        if (!annotation) return pdf::fail(annotation.error());
        move.old_rect = pdf::rect_from_array(annotation->getKey("/Rect"));
        // An unreadable old rectangle is an empty optional, which equals no rectangle, so the
        // requested one is then kept. Normalizing first means that corners given in swapped order
        // do not count as a change.
        if (rect && move.old_rect != pdf::normalized(*rect)) move.rect = pdf::normalized(*rect);
        QPDFObjectHandle old_contents = annotation->getKey("/Contents");
        const std::string current = old_contents.isString() ? pdf::decode_text_string(old_contents.getStringValue()) : "";
        // A missing /Contents reads as empty text, yet a request for empty text is still kept in
        // that case, so the key gets written.
        if (contents && (*contents != current || !old_contents.isString())) move.contents = contents;
        if (color) {
            auto wanted = pdf::colour_components(*color);
            if (!wanted) return pdf::fail(wanted.error());
            // The comparison is on the serialized arrays, so the same colour written in another
            // form counts as a change.
            if (annotation->getKey("/C").unparse() != wanted->unparse()) move.color = color;
        }
        return {};
    });
    if (!read) return pdf::fail(read.error());
    return move;
}

pdf::Status move_foreign(Document& document, std::size_t page, std::size_t index, const ForeignMove& move) {
    return document.edit(false, [&]() -> pdf::Status {
        {
            // The page handle lives only in this block and is gone before rewrite_current works on
            // the document.
            auto engine_page = document.edit_page(page);
            if (!engine_page) return pdf::fail(engine_page.error());
            const pdf::PdfiumApi& api = pdf::engine();
            pdf::AnnotationHandle annotation(api.FPDFPage_GetAnnot(engine_page->get(), static_cast<int>(index)));
            if (!annotation) return pdf::fail(pdf::engine_error("annotation introuvable"));
            if (move.rect) {
                if (auto done = pdf::write_rect(annotation.get(), *move.rect); !done) return done;
            }
            if (move.contents) {
                // The modification date is renewed only with the text; a plain move leaves it as
                // it was.
                if (auto done = pdf::write_date(annotation.get(), "M"); !done) return done;
                const std::u16string text = platform::utf8_to_utf16(*move.contents);
                if (!api.FPDFAnnot_SetStringValue(annotation.get(), "Contents",
                                                  reinterpret_cast<FPDF_WIDESTRING>(text.c_str()))) {
                    return pdf::fail(pdf::engine_error("texte de l'annotation"));
                }
            }
            // Closes the annotation while its page is still open and before the content is
            // generated; left to the end of the block, it would close after that call.
            annotation.reset();
            if (!api.FPDFPage_GenerateContent(engine_page->get())) {
                return pdf::fail(pdf::engine_error("contenu de la page"));
            }
        }
        // New text alone is finished here. A rectangle needs the second pass only when the old one
        // is known, because mapping points takes both.
        if (!move.color && !(move.rect && move.old_rect)) return {};
        return pdf::rewrite_current(document, [&](QPDF& q) -> pdf::Status {
            auto annotation = annotation_in(q, page, index);
            if (!annotation) return pdf::fail(annotation.error());
            // The engine has already written /Rect; this moves the points that depend on it,
            // measured from the rectangle read before the edit.
            if (move.rect && move.old_rect) {
                if (auto done = follow_rect(*annotation, *move.old_rect, *move.rect); !done) return done;
            }
            if (move.color) {
                auto array = pdf::colour_components(*move.color);
                if (!array) return pdf::fail(array.error());
                annotation->replaceKey("/C", *array);
                // The existing appearance still shows the old colour. A /Text annotation loses its
                // own here too, so this must come before the note drawing below.
                if (redrawn_by_engine(*annotation)) annotation->removeKey("/AP");
            }
            // A note's icon is the program's drawing, in its colour, wherever it now stands.
            if (pdf::is_note(*annotation)) return pdf::write_note_appearance(q, *annotation);
            return {};
        });
    });
}

}  // namespace pdf

namespace annotations {

pdf::Status set_annotation_style(Document& document, std::size_t page, std::size_t index, std::optional<float> width,
                                 std::optional<float> opacity) {
    // NaN has to be refused before the clamps: every comparison with it is false, so min and max
    // would hand it through. Infinities need no such test, they end at a bound.
    if ((width && std::isnan(*width)) || (opacity && std::isnan(*opacity))) return pdf::fail(pdf::invalid_number());
    if (width) width = std::min(std::max(*width, 0.0f), kMaxWidth);
    if (opacity) opacity = std::min(std::max(*opacity, kMinOpacity), 1.0f);
    if (!width && !opacity) return {};

    pdf::AnnotationEdit edit;
    edit.width = width;
    edit.opacity = opacity;
    const pdf::AnnotationKinds kinds = pdf::annotation_kinds(document, page, index);
    if (kinds.formula) return {};  // a formula keeps its own look
    // With both values given, a stamp goes on to its updater for the opacity.
    if (kinds.stamp && !opacity) return {};  // a stamp has no stroke
    if (kinds.shape) return update_shape_annotation(document, page, index, edit);
    if (kinds.text_box) return update_text_box(document, page, index, edit, std::nullopt);
    if (kinds.stamp) return update_stamp(document, page, index, edit);

    // A restyle that would write the values already there adds no undo step.
    bool unchanged = false;
    auto read = pdf::read_object_model(document, [&](QPDF& q) -> pdf::Status {
        auto annotation = annotation_in(q, page, index);
        if (!annotation) return pdf::fail(annotation.error());
        QPDFObjectHandle ca = annotation->getKey("/CA");
        QPDFObjectHandle bs = annotation->getKey("/BS");
        // An absent /CA is not taken for 1: asking for full opacity then still writes the key.
        const bool same_opacity = !opacity || ((ca.isReal() || ca.isInteger()) &&
                                               static_cast<float>(ca.getNumericValue()) == *opacity);
        // The write below replaces /BS by a dictionary holding /W alone, so only that exact form
        // counts as unchanged. A /BS with /W 2 and a dash pattern, asked for width 2, is
        // rewritten.
        const bool same_width = !width || (bs.isDictionary() && bs.getKeys().size() == 1 &&
                                           (bs.getKey("/W").isReal() || bs.getKey("/W").isInteger()) &&
                                           static_cast<float>(bs.getKey("/W").getNumericValue()) == *width);
        unchanged = same_opacity && same_width;
        return {};
    });
    if (!read) return pdf::fail(read.error());
    if (unchanged) return {};

    return pdf::edit_object_model(document, [&](QPDF& q) -> pdf::Status {
        // Handles from the read above belong to that parsed document, so the annotation is looked
        // up again in this one.
        auto annotation = annotation_in(q, page, index);
        if (!annotation) return pdf::fail(annotation.error());
        if (opacity) {
            auto value = pdf::real_object(*opacity);
            if (!value) return pdf::fail(value.error());
            annotation->replaceKey("/CA", *value);
        }
        if (width) {
            auto value = pdf::real_object(*width);
            if (!value) return pdf::fail(value.error());
            QPDFObjectHandle border = QPDFObjectHandle::newDictionary();
            border.replaceKey("/W", *value);
            annotation->replaceKey("/BS", border);
        }
        // Notes return before the next line, which would otherwise throw away the icon just drawn,
        // /Text being in the table.
        if (pdf::is_note(*annotation)) return pdf::write_note_appearance(q, *annotation);
        if (redrawn_by_engine(*annotation)) annotation->removeKey("/AP");
        return {};
    });
}

}  // namespace annotations
