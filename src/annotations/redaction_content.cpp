#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "annotations/redaction.h"
#include "annotations/redaction_paths.h"
#include "pdf/content.h"
#include "pdf/content_operators.h"
#include "pdf/content_walk.h"
#include "pdf/object_model.h"
#include "pdf/page_content.h"

// pdf::prepare_for_redaction: the page content is made ready for MuPDF's redaction.
//
// MuPDF 1.21 keeps filled and stroked paths that cross a zone whole under its black box, so line
// art under a zone (a signature drawn as paths, a chart) would survive in the file. Here every
// path that reaches into a zone is cut at the zone's edges (redaction_paths.h): what it strokes,
// fills or clips outside the zones is drawn as before, and nothing of it inside them is left.
// Forms drawn on a page are filtered too; a form that changes is copied under a new name for that
// use, so another page (or another use on this page) drawing the original keeps it whole; a form
// whose box lies inside a zone is no longer drawn at all.
//
// Content that cannot be read (a stream no filter decodes, bytes that are not content) may hide
// line art under a zone. Such a page or form fails the whole redaction, naming its page, unless a
// zone covers everything it can draw (the page's crop box, the form's box): it then goes whole.
//
// MuPDF also misplaces text after a text object whose glyphs it removed all: the next object's
// first relative move (Td, TD) is added to the removed one's. Each text object's first move is
// therefore written as an absolute text matrix, which is what it means right after BT.

namespace pdf {

namespace {

// Depth limit: crafted files can nest forms without end (a form drawing itself is caught too).
constexpr int kMaxFormDepth = 12;

std::optional<double> number_at(const ContentOperation& operation, std::size_t index) {
    if (index >= operation.operands.size()) return std::nullopt;
    return operation.operands[index].number();
}

// The box on the page of the rectangle `box` (an array of four numbers) drawn under `m`; nothing
// when `box` is not a rectangle.
std::optional<Rect> page_extent(QPDFObjectHandle box, const Matrix& m) {
    if (!box.isRectangle()) return std::nullopt;
    const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
    double left = INFINITY, bottom = INFINITY, right = -INFINITY, top = -INFINITY;
    for (double x : {r.llx, r.urx}) {
        for (double y : {r.lly, r.ury}) {
            const double px = m.a * x + m.c * y + m.e, py = m.b * x + m.d * y + m.f;
            left = std::min(left, px), right = std::max(right, px);
            bottom = std::min(bottom, py), top = std::max(top, py);
        }
    }
    return Rect{static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(right), static_cast<float>(top)};
}

bool meets(const Rect& a, const Rect& b) {
    return a.left < b.right && a.right > b.left && a.bottom < b.top && a.top > b.bottom;
}

bool contains(const Rect& outer, const Rect& inner) {
    return outer.left <= inner.left && inner.right <= outer.right && outer.bottom <= inner.bottom && inner.top <= outer.top;
}

// Content read by `read` (which fills a string) and decoded; nothing when it cannot be, whatever
// the reason: a damaged stream, a filter nobody has, bytes that are not content.
template <typename Read>
std::optional<std::vector<ContentOperation>> read_content(Read&& read) {
    std::string bytes;
    try {
        if (!read(bytes)) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    auto decoded = decode_content(bytes);
    if (!decoded) return std::nullopt;
    return std::move(*decoded);
}

// What became of a form drawn by a Do.
enum class FormUse { Kept, Copied, Dropped };

class ContentFilter {
public:
    ContentFilter(QPDF& document, const std::vector<Rect>& zones) : document_(document), zones_(zones) {}

    // The operations, drawn from the graphics state `start`, with the paths reaching into the
    // zones cut at their edges and the text moves anchored; forms drawn through `resources` (a
    // dictionary this call may change) filtered and copied when they change. Returns whether
    // anything changed.
    bool filter(std::vector<ContentOperation>& operations, QPDFObjectHandle resources, const GraphicsState& start,
                int depth) {
        bool changed = false;
        std::vector<ContentOperation> out;
        out.reserve(operations.size());
        ContentWalker<> walker(resources, start);
        PendingPath path;
        bool first_move_in_text = false;

        // The path built so far, ended by `paint` (n when the content ends before it is painted).
        const auto end_path = [&](std::optional<ContentOperation> paint) {
            const GraphicsState& state = walker.graphics();
            auto replacement =
                cut_painted_path(path, paint ? std::string_view(paint->op) : "n", state.ctm, state.dash, zones_);
            if (replacement) {
                std::move(replacement->begin(), replacement->end(), std::back_inserter(out));
                changed = true;
            } else {
                std::move(path.construction.begin(), path.construction.end(), std::back_inserter(out));
                if (!path.clip.empty()) out.push_back(pdf::operation(path.clip));
                if (paint) out.push_back(std::move(*paint));
            }
            path = {};
        };

        walker.run(operations, [&](ContentOperation& operation, WalkPoint<>& at) {
            const std::string& op = operation.op;
            if (builds_path(op)) {
                path.add(std::move(operation));
                return;
            }
            if (clips_path(op)) {
                // Some producers clip before they build the path: readers apply the clip at the
                // path's painting all the same.
                path.clip = op;
                return;
            }
            if ((paints_path(op) || op == "n") && !path.empty()) {
                end_path(std::move(operation));
                return;
            }
            if (op == "BT") {
                first_move_in_text = true;
            } else if (op == "Tm" || op == "T*" || op == "'" || op == "\"") {
                first_move_in_text = false;
            } else if ((op == "Td" || op == "TD") && first_move_in_text) {
                first_move_in_text = false;
                if (anchor_text(operation, out)) changed = true;
            } else if (op == "Do" && !operation.operands.empty() && operation.operands[0].is_name()) {
                const FormUse use = use_form(operation, resources, at.graphics, depth);
                if (use != FormUse::Kept) changed = true;
                if (use == FormUse::Dropped) return;
            }
            out.push_back(std::move(operation));
        });
        if (!path.empty()) end_path(std::nullopt);
        operations = std::move(out);
        return changed;
    }

    // True once a form that may draw under a zone could not be read.
    bool met_unreadable() const { return unreadable_; }

private:
    // Right after BT the text matrix is the identity, so "tx ty Td" is "1 0 0 1 tx ty Tm"; a TD
    // also set the leading, which a TL put before it keeps.
    static bool anchor_text(ContentOperation& operation, std::vector<ContentOperation>& out) {
        auto tx = number_at(operation, 0);
        auto ty = number_at(operation, 1);
        if (!tx || !ty) return false;
        if (operation.op == "TD") out.push_back(pdf::operation("TL", {Operand(-*ty)}));
        operation = pdf::operation("Tm", {1, 0, 0, 1, operation.operands[0], operation.operands[1]});
        return true;
    }

    bool inside_a_zone(const Rect& box) const {
        return std::any_of(zones_.begin(), zones_.end(), [&](const Rect& zone) { return contains(zone, box); });
    }
    bool meets_a_zone(const Rect& box) const {
        return std::any_of(zones_.begin(), zones_.end(), [&](const Rect& zone) { return meets(zone, box); });
    }

    // A form starts from the graphics state of its Do, its matrix applied.
    FormUse use_form(ContentOperation& operation, QPDFObjectHandle resources, const GraphicsState& state, int depth) {
        if (!resources.isDictionary()) return FormUse::Kept;
        QPDFObjectHandle xobjects = resources.getKey("/XObject");
        if (!xobjects.isDictionary()) return FormUse::Kept;
        const std::string key = "/" + operation.operands[0].text;
        QPDFObjectHandle form = xobjects.getKey(key);
        if (!form.isStream()) return FormUse::Kept;
        QPDFObjectHandle dict = form.getDict();
        QPDFObjectHandle subtype = dict.getKey("/Subtype");
        if (!subtype.isName() || subtype.getName() != "/Form") return FormUse::Kept;

        // A form draws nothing outside its box.
        GraphicsState form_state = state;
        form_state.ctm = form_matrix(dict) * state.ctm;
        const std::optional<Rect> extent = page_extent(dict.getKey("/BBox"), form_state.ctm);
        if (extent && inside_a_zone(*extent)) return FormUse::Dropped;
        if (extent && !meets_a_zone(*extent)) return FormUse::Kept;

        std::optional<std::vector<ContentOperation>> decoded;
        if (depth < kMaxFormDepth) decoded = read_content([&](std::string& bytes) { return append_stream_content(form, bytes); });
        if (!decoded) {
            unreadable_ = true;
            return FormUse::Kept;
        }
        QPDFObjectHandle form_resources =
            dict.getKey("/Resources").isDictionary() ? dict.getKey("/Resources").shallowCopy() : QPDFObjectHandle::newDictionary();
        if (form_resources.getKey("/XObject").isDictionary()) {
            form_resources.replaceKey("/XObject", form_resources.getKey("/XObject").shallowCopy());
        }
        if (!filter(*decoded, form_resources, form_state, depth + 1)) return FormUse::Kept;
        auto encoded = encode_content(*decoded);
        if (!encoded) {
            unreadable_ = true;
            return FormUse::Kept;
        }

        QPDFObjectHandle copy = form.copyStream();
        copy.replaceStreamData(std::string(encoded->begin(), encoded->end()), QPDFObjectHandle::newNull(),
                               QPDFObjectHandle::newNull());
        copy.getDict().replaceKey("/Resources", form_resources);
        const std::string name = "ZXRedacted" + std::to_string(++copies_);
        xobjects.replaceKey("/" + name, document_.makeIndirectObject(copy));
        operation.operands[0] = Operand::name(name);
        return FormUse::Copied;
    }

    QPDF& document_;
    const std::vector<Rect>& zones_;
    std::size_t copies_ = 0;
    bool unreadable_ = false;
};

// The page's crop box (its media box when it has none), normalised; nothing when unreadable.
std::optional<Rect> crop_box(QPDFPageObjectHelper& page) {
    QPDFObjectHandle box = page.getCropBox(false, true);
    if (!box.isRectangle()) return std::nullopt;
    const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
    return Rect{static_cast<float>(std::min(r.llx, r.urx)), static_cast<float>(std::min(r.lly, r.ury)),
                static_cast<float>(std::max(r.llx, r.urx)), static_cast<float>(std::max(r.lly, r.ury))};
}

enum class PageCleaning { Unchanged, Changed, Unreadable };

PageCleaning prepare_page(QPDF& q, QPDFPageObjectHelper& page, std::vector<Rect> zones) {
    const std::optional<Rect> crop = crop_box(page);
    if (crop) {
        std::erase_if(zones, [&](Rect& zone) {
            zone.left = std::max(zone.left, crop->left);
            zone.bottom = std::max(zone.bottom, crop->bottom);
            zone.right = std::min(zone.right, crop->right);
            zone.top = std::min(zone.top, crop->top);
            return !(zone.left < zone.right) || !(zone.bottom < zone.top);
        });
    }
    if (zones.empty()) return PageCleaning::Unchanged;

    QPDFObjectHandle page_object = page.getObjectHandle();
    std::optional<std::vector<ContentOperation>> operations = read_content([&](std::string& bytes) -> Status {
        auto content = read_page_content(page_object);
        if (!content) return fail(content.error());
        bytes = std::move(*content);
        return {};
    });
    if (!operations) {
        const bool covered = crop && std::any_of(zones.begin(), zones.end(), [&](const Rect& zone) { return zone == *crop; });
        if (!covered) return PageCleaning::Unreadable;
        set_page_content(q, page_object, "");
        return PageCleaning::Changed;
    }

    // The page's own resources, with its own XObject dictionary: new form copies go there, never
    // into a dictionary another page shares.
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    resources = resources.isDictionary() ? resources.shallowCopy() : QPDFObjectHandle::newDictionary();
    if (resources.getKey("/XObject").isDictionary()) {
        resources.replaceKey("/XObject", resources.getKey("/XObject").shallowCopy());
    }
    ContentFilter filter(q, zones);
    const bool changed = filter.filter(*operations, resources, GraphicsState{}, 0);
    if (filter.met_unreadable()) return PageCleaning::Unreadable;
    if (!changed) return PageCleaning::Unchanged;
    auto encoded = encode_content(*operations);
    if (!encoded) return PageCleaning::Unreadable;
    page_object.replaceKey("/Resources", resources);
    set_page_content(q, page_object, std::string(encoded->begin(), encoded->end()));
    return PageCleaning::Changed;
}

}  // namespace

Result<Bytes> prepare_for_redaction(const Bytes& file, const std::vector<PendingRedaction>& zones,
                                    std::span<const std::uint64_t> numbering) {
    return catch_object_model_errors([&]() -> Result<Bytes> {
        QPDF q;
        q.setSuppressWarnings(true);
        q.processMemoryFile("redaction", reinterpret_cast<const char*>(file.data()), file.size());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(q).getAllPages();
        bool changed = false;
        std::string unreadable;  // page numbers, "3, 5"
        for (std::size_t index = 0; index < pages.size(); ++index) {
            std::vector<Rect> page_zones = zones_of_page(zones, index);
            if (page_zones.empty()) continue;
            switch (prepare_page(q, pages[index], std::move(page_zones))) {
                case PageCleaning::Unchanged: break;
                case PageCleaning::Changed: changed = true; break;
                case PageCleaning::Unreadable:
                    unreadable += (unreadable.empty() ? "" : ", ") +
                                  std::to_string((index < numbering.size() ? numbering[index] : index) + 1);
                    break;
            }
        }
        if (!unreadable.empty()) {
            return fail(pdf::AppError::format("contenu illisible sous une zone en page(s) {} (ses tracés resteraient dans le fichier)",
                                         unreadable));
        }
        if (!changed) return file;
        return write_pdf(q, file.size());
    });
}

}  // namespace pdf
