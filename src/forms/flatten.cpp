// forms::flatten_form_fields: every widget's current appearance becomes part of its page's
// content, then the widgets and the form go. The result must look exactly as the page did.
//
// Sections:
//   1. Which appearance a widget shows, and where it lands on the page
//   2. Flattening one page
//   3. The document operation

#include "forms/form_operations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include <fmt/format.h>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "annotations/annotation_dictionaries.h"
#include "forms/field_tree.h"
#include "forms/form_edit.h"
#include "pdf/content_walk.h"
#include "pdf/document.h"
#include "pdf/object_model.h"
#include "pdf/widget_states.h"

namespace {

// ---------------------------------------------------------------------------------------------
// 1. Which appearance a widget shows, and where it lands on the page

// The form XObject a widget shows: /AP /N itself when a stream, else the one of the state it
// shows (its /AS, read as a name even when written as a string; without one, its field's value).
std::optional<QPDFObjectHandle> shown_appearance(QPDFObjectHandle widget) {
    QPDFObjectHandle appearances = widget.getKey("/AP");
    if (!appearances.isDictionary()) return std::nullopt;
    QPDFObjectHandle normal = appearances.getKey("/N");
    if (normal.isStream()) return normal;
    if (!normal.isDictionary()) return std::nullopt;
    QPDFObjectHandle chosen = normal.getKey("/" + pdf::shown_state(widget));
    if (!chosen.isStream()) return std::nullopt;
    return chosen;
}

// Four numbers, or nothing; an entry of another type counts as 0.
std::optional<std::array<double, 4>> four_numbers(QPDFObjectHandle array) {
    if (!array.isArray() || array.getArrayNItems() != 4) return std::nullopt;
    std::array<double, 4> values{};
    for (int i = 0; i < 4; ++i) {
        if (!array.getArrayItem(i).getValueAsNumber(values[i])) values[i] = 0;
    }
    return values;
}

// The content line drawing the appearance over the widget's rectangle. The form's own /Matrix is
// applied by Do, so the mapping takes the box that matrix makes of the BBox onto the Rect.
std::optional<std::string> placement_line(QPDFObjectHandle widget, QPDFObjectHandle appearance, const std::string& name) {
    auto rect = four_numbers(widget.getKey("/Rect"));
    auto bbox = four_numbers(appearance.getDict().getKey("/BBox"));
    if (!rect || !bbox) return std::nullopt;
    const pdf::Matrix m = pdf::form_matrix(appearance.getDict());
    double left = INFINITY, bottom = INFINITY, right = -INFINITY, top = -INFINITY;
    for (double x : {(*bbox)[0], (*bbox)[2]}) {
        for (double y : {(*bbox)[1], (*bbox)[3]}) {
            const double tx = m.a * x + m.c * y + m.e;
            const double ty = m.b * x + m.d * y + m.f;
            left = std::min(left, tx);
            right = std::max(right, tx);
            bottom = std::min(bottom, ty);
            top = std::max(top, ty);
        }
    }
    const double sx = std::abs((*rect)[2] - (*rect)[0]) / std::max(right - left, 0.01);
    const double sy = std::abs((*rect)[3] - (*rect)[1]) / std::max(top - bottom, 0.01);
    const double tx = std::min((*rect)[0], (*rect)[2]) - sx * left;
    const double ty = std::min((*rect)[1], (*rect)[3]) - sy * bottom;
    if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(tx) || !std::isfinite(ty)) return std::nullopt;
    return fmt::format("q {:.5f} 0 0 {:.5f} {:.4f} {:.4f} cm /{} Do Q\n", sx, sy, tx, ty, name);
}

bool shown_on_screen(QPDFObjectHandle widget) {
    QPDFObjectHandle flags = widget.getKey("/F");
    if (!flags.isInteger()) return true;
    const long long value = flags.getIntValue();
    return (value & (fields::kHiddenAnnotationFlag | fields::kNoViewAnnotationFlag)) == 0;
}

// ---------------------------------------------------------------------------------------------
// 2. Flattening one page

// The resource name for an appearance: "PSFlat{n}" after its object number, unless the page binds
// that name to something else already; then the first free "PSFlat{n}_{k}".
std::string resource_name(QPDFObjectHandle xobjects, QPDFObjectHandle appearance) {
    const std::string base = fmt::format("PSFlat{}", appearance.getObjectID());
    auto usable = [&](const std::string& name) {
        QPDFObjectHandle bound = xobjects.getKey("/" + name);
        return bound.isNull() || (bound.isIndirect() && bound.getObjGen() == appearance.getObjGen());
    };
    if (usable(base)) return base;
    for (int k = 1;; ++k) {
        std::string name = fmt::format("{}_{}", base, k);
        if (usable(name)) return name;
    }
}

// The page's own /XObject resource dictionary, made direct and editable.
QPDFObjectHandle page_xobjects(QPDF& q, QPDFObjectHandle page) {
    QPDFObjectHandle resources = page.getKey("/Resources");
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Resources", resources);
    } else if (resources.isIndirect()) {
        // Shared resources must not gain this page's names.
        resources = resources.shallowCopy();
        page.replaceKey("/Resources", resources);
    }
    QPDFObjectHandle xobjects = pdf::page_resource_dict(q, resources, "/XObject");
    resources.replaceKey("/XObject", xobjects);
    return xobjects;
}

// Flattens the widgets of one page; returns how many were removed.
pdf::Result<std::size_t> flatten_page(QPDF& q, QPDFObjectHandle page) {
    QPDFObjectHandle annots = page.getKey("/Annots");
    if (annots.isNull()) return 0;
    if (!annots.isArray()) {
        return pdf::fail(pdf::AppError::from_object_model(
            fmt::format("objet de type Array attendu, {} trouvé", annots.getTypeName())));
    }
    std::size_t removed = 0;
    std::string content;
    QPDFObjectHandle kept = QPDFObjectHandle::newArray();
    std::optional<QPDFObjectHandle> xobjects;
    for (QPDFObjectHandle entry : annots.aitems()) {
        if (!fields::is_widget(entry)) {
            kept.appendItem(entry);
            continue;
        }
        ++removed;
        if (!shown_on_screen(entry)) continue;
        auto appearance = shown_appearance(entry);
        if (!appearance || !appearance->isIndirect()) continue;
        if (!xobjects) {
            if (auto own = pdf::page_resources_mut(q, page.getObjGen()); !own) return pdf::fail(own.error());
            xobjects = page_xobjects(q, page);
        }
        const std::string name = resource_name(*xobjects, *appearance);
        auto line = placement_line(entry, *appearance, name);
        if (!line) continue;
        xobjects->replaceKey("/" + name, *appearance);
        content += *line;
    }
    if (removed == 0) return 0;
    if (!content.empty()) {
        // The existing content is wrapped so that a graphics state it leaves changed (a cm without
        // its Q) cannot move or recolour what is drawn after it.
        QPDFPageObjectHelper helper(page);
        helper.addPageContents(QPDFObjectHandle::newStream(&q, "q\n"), true);
        helper.addPageContents(QPDFObjectHandle::newStream(&q, "\nQ\n" + content), false);
    }
    page.replaceKey("/Annots", kept);
    return removed;
}

// Whether a page's widgets need appearances the engine must draw first: the form asks viewers to
// make them all, or a shown widget has none it could flatten.
bool needs_engine_appearances(QPDFObjectHandle page, bool need_appearances) {
    QPDFObjectHandle annots = page.getKey("/Annots");
    if (!annots.isArray()) return false;
    for (QPDFObjectHandle entry : annots.aitems()) {
        if (!fields::is_widget(entry) || !shown_on_screen(entry)) continue;
        if (need_appearances || !shown_appearance(entry)) return true;
    }
    return false;
}

// Flattens every page and drops the form; returns how many widgets went.
pdf::Result<std::size_t> flatten_document(QPDF& q) {
    std::size_t removed = 0;
    for (QPDFObjectHandle page : q.getAllPages()) {
        auto count = flatten_page(q, page);
        if (!count) return pdf::fail(count.error());
        removed += *count;
    }
    QPDFObjectHandle root = q.getTrailer().getKey("/Root");
    if (!root.isIndirect()) return pdf::fail(pdf::AppError::from_object_model("catalogue du document absent"));
    root.removeKey("/AcroForm");
    return removed;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 3. The document operation

namespace forms {

pdf::Result<std::size_t> flatten_form_fields(Document& document) {
    std::size_t removed = 0;
    auto done = fields::with_current_form(document, [&](QPDF& q) -> pdf::Status {
        const bool need_appearances = fields::asks_for_appearances(q);
        std::size_t widgets = 0;
        std::set<std::size_t> to_draw;
        std::vector<QPDFObjectHandle> pages = q.getAllPages();
        for (std::size_t i = 0; i < pages.size(); ++i) {
            QPDFObjectHandle annots = pages[i].getKey("/Annots");
            if (!annots.isArray()) continue;
            for (QPDFObjectHandle entry : annots.aitems()) widgets += fields::is_widget(entry) ? 1 : 0;
            if (needs_engine_appearances(pages[i], need_appearances)) to_draw.insert(i);
        }
        // Nothing to flatten: the document stays as it is, without an undo step.
        if (widgets == 0) return {};
        if (to_draw.empty()) {
            auto count = flatten_document(q);
            if (!count) return pdf::fail(count.error());
            removed = *count;
            return fields::commit_form(document, q);
        }
        // Appearances the engine draws first, inside the same change, then the flattening of the
        // state that holds them.
        return document.edit(false, [&]() -> pdf::Status {
            if (auto drawn = fields::make_engine_appearances(document, to_draw); !drawn) return drawn;
            return pdf::rewrite_current(document, [&](QPDF& drawn) -> pdf::Status {
                auto count = flatten_document(drawn);
                if (!count) return pdf::fail(count.error());
                removed = *count;
                return {};
            });
        });
    });
    if (!done) return pdf::fail(done.error());
    return removed;
}

}  // namespace forms
