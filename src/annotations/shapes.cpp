/*
 * Converts between a shape's geometry and style and the PDF annotation that stores them.
 * build_shape_annotation computes the rectangle, encodes the drawing as a form stream and writes
 * the same facts again as plain dictionary entries. read_shape_annotation relies on those entries
 * alone and never parses the stream, so an entry changed on one side must be changed on the other.
 * Building knows nothing of rotation: it writes an unrotated annotation, and the angle is read
 * back separately from the geometry.
 */
#include "annotations/shapes.h"

#include <cmath>

#include "annotations/annotation_dictionaries.h"
#include "annotations/annotation_markers.h"
#include "annotations/pdf_numbers.h"
#include "annotations/rotation.h"
#include "annotations/shape_geometry.h"
#include "pdf/object_model.h"
#include "pdf/pdf_strings.h"

// Building a program-made shape (its appearance stream and dictionary) and reading it back.

namespace shapes {

namespace {

// The control-point distance of a quarter ellipse drawn with one cubic Bézier curve.
constexpr float kKappa = 0.5522848f;
// Applies when a marked shape has no numeric width in a direct /BS.
constexpr float kDefaultWidth = 2.0f;

// Content operands are written at single precision by the encoder.
pdf::Operand real(float value) { return pdf::Operand(static_cast<double>(value)); }

// Emits the path operators in the form's own space, whose origin is the lower-left corner of rect,
// to match a /BBox that starts at 0 0. Colour, pen and opacity must already be set by the
// operators placed before these.
std::vector<pdf::ContentOperation> figure(const ShapeGeometry& geometry, const pdf::Rect& rect, float w) {
    std::vector<pdf::ContentOperation> ops;
    const float width = std::max(rect.right - rect.left, 0.0f);
    const float height = std::max(rect.top - rect.bottom, 0.0f);
    const Point origin{rect.left, rect.bottom};
    if (std::holds_alternative<Rectangle>(geometry)) {
        // A stroke is centred on its path, so the path is inset by half the width to keep the line
        // inside the box: 100 × 50 with w = 4 gives 2 2 96 46 re.
        ops.push_back(pdf::operation("re", {real(w * 0.5f), real(w * 0.5f), real(width - w), real(height - w)}));
        ops.push_back(pdf::operation("S"));
    } else if (std::holds_alternative<Ellipse>(geometry)) {
        // The same inset for the ellipse: 100 × 60 with w = 2 gives radii 49 and 29 about (50,
        // 30).
        const float rx = (width - w) * 0.5f;
        const float ry = (height - w) * 0.5f;
        const float cx = w * 0.5f + rx;
        const float cy = w * 0.5f + ry;
        const float kx = kKappa * rx;
        const float ky = kKappa * ry;
        const auto curve = [&](float x1, float y1, float x2, float y2, float x3, float y3) {
            ops.push_back(pdf::operation("c", {real(x1), real(y1), real(x2), real(y2), real(x3), real(y3)}));
        };
        // Starts at the rightmost point and runs through top, left and bottom back to it. Each
        // curve begins where the previous one ended, so their order matters.
        ops.push_back(pdf::operation("m", {real(cx + rx), real(cy)}));
        curve(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
        curve(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
        curve(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
        curve(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
        ops.push_back(pdf::operation("h"));
        ops.push_back(pdf::operation("S"));
    } else if (auto* line = std::get_if<Line>(&geometry)) {
        append_polyline(ops, origin, {line->from, line->to});
        if (line->arrow) {
            // bounds measured these same barbs, so they fit inside the /BBox, which clips the
            // drawing.
            auto [first, second] = arrow_barbs(*line);
            append_polyline(ops, origin, {line->to, first});
            append_polyline(ops, origin, {line->to, second});
        }
    } else {
        for (const Stroke& stroke : std::get<Ink>(geometry).strokes) append_polyline(ops, origin, stroke);
    }
    return ops;
}

pdf::Result<QPDFObjectHandle> reals(std::initializer_list<float> values) {
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (float v : values) {
        auto item = pdf::real_object(v);
        // The first number that cannot be converted ends the work with its error, so no partial
        // array gets out.
        if (!item) return pdf::fail(item.error());
        array.appendItem(*item);
    }
    return array;
}

// Writes a flat x y x y list, the layout of /L and of each /InkList entry, which numbers_to_points
// turns back into points.
pdf::Result<QPDFObjectHandle> point_list(const std::vector<Point>& points) {
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (Point p : points) {
        auto x = pdf::real_object(p.x);
        auto y = pdf::real_object(p.y);
        if (!x || !y) return pdf::fail(x ? y.error() : x.error());
        array.appendItem(*x);
        array.appendItem(*y);
    }
    return array;
}

const char* subtype_of(const ShapeGeometry& geometry) {
    // The cases follow the order of the alternatives in ShapeGeometry. Reordering those would
    // write the wrong subtype, and read_geometry would then look for the wrong entries.
    switch (geometry.index()) {
        case 0: return "/Square";
        case 1: return "/Circle";
        case 2: return "/Line";
        default: return "/Ink";
    }
}

std::optional<float> number_of(QPDFObjectHandle object) {
    if (object.isInteger()) return static_cast<float>(object.getIntValue());
    if (object.isReal()) return static_cast<float>(object.getNumericValue());
    return std::nullopt;
}

// Every element a number, else nothing.
std::optional<std::vector<float>> numbers_of(QPDFObjectHandle array) {
    if (!array.isArray()) return std::nullopt;
    std::vector<float> out;
    for (QPDFObjectHandle item : array.getArrayAsVector()) {
        auto n = number_of(item);
        // Skipping the bad element instead would shift the later coordinates between x and y.
        if (!n) return std::nullopt;
        out.push_back(*n);
    }
    return out;
}

std::optional<ShapeGeometry> read_geometry(QPDFObjectHandle annotation) {
    QPDFObjectHandle subtype = annotation.getKey("/Subtype");
    if (!subtype.isName()) return std::nullopt;
    const std::string name = subtype.getName();
    if (name == "/Ink") {
        QPDFObjectHandle list = annotation.getKey("/InkList");
        if (!list.isArray()) return std::nullopt;
        Ink ink;
        for (QPDFObjectHandle entry : list.getArrayAsVector()) {
            auto numbers = numbers_of(entry);
            // One damaged stroke rejects the whole drawing, so that an update cannot rebuild it
            // with a part missing.
            if (!numbers) return std::nullopt;
            ink.strokes.push_back(numbers_to_points(*numbers));
        }
        return ink;
    }
    if (name == "/Line") {
        auto numbers = numbers_of(annotation.getKey("/L"));
        // Numbers after the fourth are ignored.
        if (!numbers || numbers->size() < 4) return std::nullopt;
        QPDFObjectHandle ends = annotation.getKey("/LE");
        // Only the second ending counts, the one at the line's `to` point, where the barbs are
        // drawn. Any other ending style there reads as no arrow.
        const bool arrow = ends.isArray() && ends.getArrayNItems() >= 2 && ends.getArrayItem(1).isName() &&
                           ends.getArrayItem(1).getName() == "/OpenArrow";
        return Line{{(*numbers)[0], (*numbers)[1]}, {(*numbers)[2], (*numbers)[3]}, arrow};
    }
    if (name == "/Square" || name == "/Circle") {
        // /Rect alone would be the outer box of a turned shape. Lines and ink need no such step,
        // because turning leaves their /L and /InkList unrotated.
        auto box = pdf::annotation_base_rect(annotation);
        if (!box) return std::nullopt;
        if (name == "/Square") return Rectangle{*box};
        return Ellipse{*box};
    }
    return std::nullopt;
}

}  // namespace

void append_polyline(std::vector<pdf::ContentOperation>& operations, Point origin, const Stroke& points) {
    // An empty stroke emits nothing; front() below needs at least one point.
    if (points.empty()) return;
    operations.push_back(pdf::operation("m", {real(points.front().x - origin.x), real(points.front().y - origin.y)}));
    for (std::size_t i = 1; i < points.size(); ++i) {
        operations.push_back(pdf::operation("l", {real(points[i].x - origin.x), real(points[i].y - origin.y)}));
    }
    operations.push_back(pdf::operation("S"));
}

pdf::Result<QPDFObjGen> build_shape_annotation(QPDF& document, const ShapeGeometry& geometry, pdf::Rgb colour,
                                               float width, float opacity, std::string_view contents) {
    return pdf::catch_object_model_errors([&]() -> pdf::Result<QPDFObjGen> {
        const pdf::Rect rect = bounds(geometry, width);
        const float w = std::max(rect.right - rect.left, 0.0f);
        const float h = std::max(rect.top - rect.bottom, 0.0f);
        // PDF colour components run from 0 to 1: 220 becomes about 0.863.
        const float r = colour.r / 255.0f, g = colour.g / 255.0f, b = colour.b / 255.0f;

        // q and Q confine these settings to the drawing. The name GS has to match the key in
        // /ExtGState below, which brings in the opacity; J 1 and j 1 select round caps and joins.
        std::vector<pdf::ContentOperation> ops = {
            pdf::operation("q"),
            pdf::operation("gs", {pdf::Operand::name("GS")}),
            pdf::operation("RG", {real(r), real(g), real(b)}),
            pdf::operation("w", {real(width)}),
            pdf::operation("J", {1}),
            pdf::operation("j", {1}),
        };
        for (pdf::ContentOperation& op : figure(geometry, rect, width)) ops.push_back(std::move(op));
        ops.push_back(pdf::operation("Q"));
        auto content = pdf::encode_content(ops);
        if (!content) return pdf::fail(content.error());

        // /BBox and /Rect get the same size, so the unrotated appearance is shown at its natural
        // scale. These conversions, and the point lists after them, come before newStream, which
        // already adds an object to the document: a failed number therefore returns without
        // leaving a stream behind.
        auto bbox = reals({0, 0, w, h});
        auto rect_entry = reals({rect.left, rect.bottom, rect.right, rect.top});
        auto colour_entry = reals({r, g, b});
        auto width_value = pdf::real_object(width);
        auto opacity_value = pdf::real_object(opacity);
        if (!bbox) return pdf::fail(bbox.error());
        if (!rect_entry) return pdf::fail(rect_entry.error());
        if (!colour_entry) return pdf::fail(colour_entry.error());
        if (!width_value) return pdf::fail(width_value.error());
        if (!opacity_value) return pdf::fail(opacity_value.error());

        std::optional<QPDFObjectHandle> line_ends, ink_list, line_points;
        if (auto* line = std::get_if<Line>(&geometry)) {
            auto points = point_list({line->from, line->to});
            if (!points) return pdf::fail(points.error());
            line_points = *points;
            line_ends = QPDFObjectHandle::parse(line->arrow ? "[/None /OpenArrow]" : "[/None /None]");
        } else if (auto* ink = std::get_if<Ink>(&geometry)) {
            QPDFObjectHandle list = QPDFObjectHandle::newArray();
            for (const Stroke& stroke : ink->strokes) {
                auto points = point_list(stroke);
                if (!points) return pdf::fail(points.error());
                list.appendItem(*points);
            }
            ink_list = list;
        }

        QPDFObjectHandle state = QPDFObjectHandle::newDictionary();
        state.replaceKey("/Type", QPDFObjectHandle::newName("/ExtGState"));
        // /CA governs strokes and /ca fills; both get the same value, although the operators above
        // only stroke.
        state.replaceKey("/CA", *opacity_value);
        state.replaceKey("/ca", *opacity_value);
        QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
        states.replaceKey("/GS", state);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/ExtGState", states);

        QPDFObjectHandle stream = QPDFObjectHandle::newStream(
            &document, std::string(reinterpret_cast<const char*>(content->data()), content->size()));
        QPDFObjectHandle form = stream.getDict();
        form.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        form.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        form.replaceKey("/BBox", *bbox);
        form.replaceKey("/Resources", resources);

        QPDFObjectHandle border = QPDFObjectHandle::newDictionary();
        // The reader takes the width from here, not from the stream, and only while /BS is a
        // direct dictionary, so it must not be made an indirect object.
        border.replaceKey("/W", *width_value);
        QPDFObjectHandle appearances = QPDFObjectHandle::newDictionary();
        appearances.replaceKey("/N", stream);

        QPDFObjectHandle annotation = QPDFObjectHandle::newDictionary();
        annotation.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
        annotation.replaceKey("/Subtype", QPDFObjectHandle::newName(subtype_of(geometry)));
        annotation.replaceKey("/Rect", *rect_entry);
        annotation.replaceKey("/C", *colour_entry);
        annotation.replaceKey("/BS", border);
        // Sets the PDF Print flag, so that the annotation also appears on paper.
        annotation.replaceKey("/F", QPDFObjectHandle::newInteger(4));
        // The graphics state already applies the opacity to the drawing; this entry is where the
        // reader finds it.
        annotation.replaceKey("/CA", *opacity_value);
        // Without this marker read_shape_annotation refuses the annotation, and the shape could no
        // longer be updated.
        annotation.replaceKey("/NM", QPDFObjectHandle::newString(std::string(pdf::kShapeMarker)));
        if (!contents.empty()) annotation.replaceKey("/Contents", pdf::text_string(contents));
        if (line_points) annotation.replaceKey("/L", *line_points);
        if (line_ends) annotation.replaceKey("/LE", *line_ends);
        if (ink_list) annotation.replaceKey("/InkList", *ink_list);
        annotation.replaceKey("/AP", appearances);
        // Hands back only the object's id. The annotation is not yet in any page's /Annots; the
        // caller has to attach it or put it in place of another.
        return document.makeIndirectObject(annotation).getObjGen();
    });
}

std::optional<ShapeAnnotation> read_shape_annotation(QPDFObjectHandle annotation) {
    try {
        if (!annotation.isDictionary()) return std::nullopt;
        QPDFObjectHandle marker = annotation.getKey("/NM");
        // Tested before anything else is read, so that a Square or Line without the marker is not
        // taken for one of these shapes.
        if (!marker.isString() || marker.getStringValue() != pdf::kShapeMarker) return std::nullopt;
        ShapeAnnotation shape;
        shape.width = kDefaultWidth;
        // A border style behind a reference is not the program's own: the default applies.
        QPDFObjectHandle border = annotation.getKey("/BS");
        if (!border.isIndirect() && border.isDictionary()) {
            if (auto w = number_of(border.getKey("/W"))) shape.width = *w;
        }
        // Missing style entries take defaults, here fully opaque, whereas unreadable geometry
        // below makes the whole result empty.
        shape.opacity = number_of(annotation.getKey("/CA")).value_or(1.0f);
        QPDFObjectHandle contents = annotation.getKey("/Contents");
        if (contents.isString()) shape.contents = pdf::decode_text_string(contents.getStringValue());
        auto geometry = read_geometry(annotation);
        if (!geometry) return std::nullopt;
        shape.geometry = std::move(*geometry);
        // The geometry stays unrotated with the angle beside it, so whoever rebuilds the shape has
        // to apply the angle again.
        shape.rotation = pdf::annotation_rotation(annotation);
        return shape;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace shapes
