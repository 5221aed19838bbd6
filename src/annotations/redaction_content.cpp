#include <algorithm>
#include <map>
#include <cmath>
#include <optional>
#include <string>

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "annotations/redaction.h"
#include "pdf/content.h"
#include "pdf/object_model.h"
#include "pdf/protect.h"

// pdf::prepare_for_redaction: the page content is made ready for MuPDF's redaction.
//
// MuPDF 1.21 keeps filled and stroked paths that cross a zone whole under its black box, so line
// art under a zone (a signature drawn as paths, a chart) would survive in the file. Here each
// painted path whose box in user space, strokes widened by half the line width, overlaps a zone is
// turned into an unpainted one ("n"): a path that also clips keeps clipping. Forms drawn on a page
// are filtered too; a form that changes is copied under a new name for that use, so another page
// (or another use on this page) drawing the original keeps it whole.
//
// MuPDF also misplaces text after a text object whose glyphs it removed all: the next object's
// first relative move (Td, TD) is added to the removed one's. Each text object's first move is
// therefore written as an absolute text matrix, which is what it means right after BT.

namespace pdf {

namespace {

using protect::Matrix;

// Depth limit: crafted files can nest forms without end (a form drawing itself is caught too).
constexpr int kMaxFormDepth = 12;

struct Box {
    double left = 0, bottom = 0, right = 0, top = 0;
    bool empty = true;
    void add(double x, double y) {
        if (empty) {
            left = right = x;
            bottom = top = y;
            empty = false;
            return;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
};

bool is_paint(const std::string& op) {
    return op == "S" || op == "s" || op == "f" || op == "F" || op == "f*" || op == "B" || op == "B*" || op == "b" ||
           op == "b*";
}

bool strokes(const std::string& op) {
    return op == "S" || op == "s" || op == "B" || op == "B*" || op == "b" || op == "b*";
}

std::optional<double> number_at(const ContentOperation& operation, std::size_t index) {
    if (index >= operation.operands.size()) return std::nullopt;
    return operation.operands[index].number();
}

std::optional<Matrix> matrix_of(const ContentOperation& operation) {
    if (operation.operands.size() < 6) return std::nullopt;
    Matrix m{};
    for (std::size_t i = 0; i < 6; ++i) {
        auto value = number_at(operation, i);
        if (!value) return std::nullopt;
        m[i] = *value;
    }
    return m;
}

std::optional<Matrix> matrix_of(QPDFObjectHandle array) {
    if (!array.isArray() || array.getArrayNItems() != 6) return std::nullopt;
    Matrix m{};
    for (int i = 0; i < 6; ++i) {
        QPDFObjectHandle item = array.getArrayItem(i);
        if (!item.isNumber()) return std::nullopt;
        m[static_cast<std::size_t>(i)] = item.getNumericValue();
    }
    return m;
}

struct GraphicsState {
    Matrix ctm = protect::kIdentity;
    double line_width = 1;
};

class ContentFilter {
public:
    ContentFilter(QPDF& document, const std::vector<Rect>& zones) : document_(document), zones_(zones) {}

    // The operations with the paths over the zones unpainted and the text moves anchored; forms
    // drawn through `resources` (a dictionary this call may change) filtered and copied when they
    // change. Returns whether anything changed.
    bool filter(std::vector<ContentOperation>& operations, QPDFObjectHandle resources, const Matrix& start, int depth) {
        bool changed = false;
        std::vector<GraphicsState> stack;
        GraphicsState state;
        state.ctm = start;
        Box path;
        std::vector<double> pending_points;  // x, y pairs of the path being built
        bool first_move_in_text = false;
        // Moves that were TD also set the leading: their TL is put back before them afterwards.
        std::map<const ContentOperation*, Operand> leadings;

        for (ContentOperation& operation : operations) {
            const std::string& op = operation.op;
            if (op == "q") {
                stack.push_back(state);
            } else if (op == "Q") {
                if (!stack.empty()) {
                    state = stack.back();
                    stack.pop_back();
                }
            } else if (op == "cm") {
                if (auto m = matrix_of(operation)) state.ctm = protect::concat_matrix(*m, state.ctm);
            } else if (op == "w") {
                if (auto width = number_at(operation, 0)) state.line_width = std::fabs(*width);
            } else if (op == "m" || op == "l" || op == "c" || op == "v" || op == "y") {
                for (std::size_t i = 0; i + 1 < operation.operands.size(); i += 2) {
                    auto x = number_at(operation, i);
                    auto y = number_at(operation, i + 1);
                    if (x && y) {
                        pending_points.push_back(*x);
                        pending_points.push_back(*y);
                    }
                }
            } else if (op == "re") {
                auto x = number_at(operation, 0), y = number_at(operation, 1);
                auto w = number_at(operation, 2), h = number_at(operation, 3);
                if (x && y && w && h) {
                    for (double px : {*x, *x + *w}) {
                        for (double py : {*y, *y + *h}) {
                            pending_points.push_back(px);
                            pending_points.push_back(py);
                        }
                    }
                }
            } else if (is_paint(op) || op == "n") {
                if (op != "n" && meets_zone(pending_points, state, strokes(op))) {
                    operation = pdf::operation("n");
                    changed = true;
                }
                pending_points.clear();
            } else if (op == "BT") {
                first_move_in_text = true;
            } else if (op == "Tm" || op == "T*" || op == "'" || op == "\"") {
                first_move_in_text = false;
            } else if ((op == "Td" || op == "TD") && first_move_in_text) {
                first_move_in_text = false;
                changed = anchor_text(operation, leadings) || changed;
            } else if (op == "Do" && !operation.operands.empty() && operation.operands[0].is_name()) {
                changed = filter_form(operation, resources, state.ctm, depth) || changed;
            }
        }
        if (!leadings.empty()) {
            std::vector<ContentOperation> out;
            out.reserve(operations.size() + leadings.size());
            for (ContentOperation& operation : operations) {
                if (auto leading = leadings.find(&operation); leading != leadings.end()) {
                    out.push_back(pdf::operation("TL", {leading->second}));
                }
                out.push_back(std::move(operation));
            }
            operations = std::move(out);
        }
        return changed;
    }

private:
    bool meets_zone(const std::vector<double>& points, const GraphicsState& state, bool stroked) const {
        if (points.empty()) return false;
        Box box;
        const Matrix& m = state.ctm;
        for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
            const double x = points[i], y = points[i + 1];
            box.add(m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]);
        }
        if (stroked) {
            // Half the line width in user space; a zero width is the thinnest line a device draws.
            const double scale = std::max(std::hypot(m[0], m[1]), std::hypot(m[2], m[3]));
            const double half = std::max(state.line_width * scale, 1.0) / 2;
            box.left -= half;
            box.bottom -= half;
            box.right += half;
            box.top += half;
        }
        return std::any_of(zones_.begin(), zones_.end(), [&](const Rect& zone) {
            return box.left < zone.right && box.right > zone.left && box.bottom < zone.top && box.top > zone.bottom;
        });
    }

    // Right after BT the text matrix is the identity, so "tx ty Td" is "1 0 0 1 tx ty Tm".
    static bool anchor_text(ContentOperation& operation, std::map<const ContentOperation*, Operand>& leadings) {
        auto tx = number_at(operation, 0);
        auto ty = number_at(operation, 1);
        if (!tx || !ty) return false;
        const bool sets_leading = operation.op == "TD";
        operation = pdf::operation("Tm", {1, 0, 0, 1, operation.operands[0], operation.operands[1]});
        if (sets_leading) leadings[&operation] = Operand(-*ty);
        return true;
    }

    bool filter_form(ContentOperation& operation, QPDFObjectHandle resources, const Matrix& ctm, int depth) {
        if (depth >= kMaxFormDepth || !resources.isDictionary()) return false;
        QPDFObjectHandle xobjects = resources.getKey("/XObject");
        if (!xobjects.isDictionary()) return false;
        const std::string key = "/" + operation.operands[0].text;
        QPDFObjectHandle form = xobjects.getKey(key);
        if (!form.isStream()) return false;
        QPDFObjectHandle dict = form.getDict();
        QPDFObjectHandle subtype = dict.getKey("/Subtype");
        if (!subtype.isName() || subtype.getName() != "/Form") return false;

        std::string bytes;
        try {
            auto data = form.getStreamData(qpdf_dl_generalized);
            bytes.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        } catch (const std::exception&) {
            return false;  // a stream qpdf cannot decode is left to MuPDF
        }
        auto decoded = decode_content(bytes);
        if (!decoded) return false;
        const Matrix form_ctm = protect::concat_matrix(matrix_of(dict.getKey("/Matrix")).value_or(protect::kIdentity), ctm);
        QPDFObjectHandle form_resources =
            dict.getKey("/Resources").isDictionary() ? dict.getKey("/Resources").shallowCopy() : QPDFObjectHandle::newDictionary();
        if (form_resources.getKey("/XObject").isDictionary()) {
            form_resources.replaceKey("/XObject", form_resources.getKey("/XObject").shallowCopy());
        }
        if (!filter(*decoded, form_resources, form_ctm, depth + 1)) return false;
        auto encoded = encode_content(*decoded);
        if (!encoded) return false;

        QPDFObjectHandle copy = form.copyStream();
        copy.replaceStreamData(std::string(encoded->begin(), encoded->end()), QPDFObjectHandle::newNull(),
                               QPDFObjectHandle::newNull());
        copy.getDict().replaceKey("/Resources", form_resources);
        const std::string name = "ZXRedacted" + std::to_string(++copies_);
        xobjects.replaceKey("/" + name, document_.makeIndirectObject(copy));
        operation.operands[0] = Operand::name(name);
        return true;
    }

    QPDF& document_;
    const std::vector<Rect>& zones_;
    std::size_t copies_ = 0;
};

// The page's crop box (its media box when it has none), normalised; nothing when unreadable.
std::optional<Rect> crop_box(QPDFPageObjectHelper& page) {
    QPDFObjectHandle box = page.getCropBox(false, true);
    if (!box.isRectangle()) return std::nullopt;
    const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
    return Rect{static_cast<float>(std::min(r.llx, r.urx)), static_cast<float>(std::min(r.lly, r.ury)),
                static_cast<float>(std::max(r.llx, r.urx)), static_cast<float>(std::max(r.lly, r.ury))};
}

std::string page_content(QPDFPageObjectHelper& page) {
    std::string bytes;
    for (QPDFObjectHandle stream : page.getPageContents()) {
        auto data = stream.getStreamData(qpdf_dl_generalized);
        bytes.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        bytes.push_back('\n');  // streams of one page may split tokens only at their ends
    }
    return bytes;
}

// Filters one page; true when its content was replaced.
bool prepare_page(QPDF& q, QPDFPageObjectHelper& page, std::vector<Rect> zones) {
    auto crop = crop_box(page);
    if (!crop) return false;
    std::erase_if(zones, [&](Rect& zone) {
        zone.left = std::max(zone.left, crop->left);
        zone.bottom = std::max(zone.bottom, crop->bottom);
        zone.right = std::min(zone.right, crop->right);
        zone.top = std::min(zone.top, crop->top);
        return !(zone.left < zone.right) || !(zone.bottom < zone.top);
    });
    if (zones.empty()) return false;

    std::string bytes;
    try {
        bytes = page_content(page);
    } catch (const std::exception&) {
        return false;
    }
    auto operations = decode_content(bytes);
    if (!operations) return false;  // content we cannot read is left to MuPDF as it is

    QPDFObjectHandle page_object = page.getObjectHandle();
    // The page's own resources, with its own XObject dictionary: new form copies go there, never
    // into a dictionary another page shares.
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    resources = resources.isDictionary() ? resources.shallowCopy() : QPDFObjectHandle::newDictionary();
    if (resources.getKey("/XObject").isDictionary()) {
        resources.replaceKey("/XObject", resources.getKey("/XObject").shallowCopy());
    }
    ContentFilter filter(q, zones);
    if (!filter.filter(*operations, resources, protect::kIdentity, 0)) return false;
    auto encoded = encode_content(*operations);
    if (!encoded) return false;
    page_object.replaceKey("/Resources", resources);
    page_object.replaceKey("/Contents",
                           q.newStream(std::string(encoded->begin(), encoded->end())));
    return true;
}

}  // namespace

Result<Bytes> prepare_for_redaction(const Bytes& file, const std::vector<PendingRedaction>& zones) {
    return catch_object_model_errors([&]() -> Result<Bytes> {
        QPDF q;
        q.setSuppressWarnings(true);
        q.processMemoryFile("redaction", reinterpret_cast<const char*>(file.data()), file.size());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(q).getAllPages();
        bool changed = false;
        for (std::size_t index = 0; index < pages.size(); ++index) {
            std::vector<Rect> page_zones;
            for (const PendingRedaction& zone : zones) {
                if (zone.page == index) page_zones.push_back(normalized_zone(zone).rect);
            }
            if (page_zones.empty()) continue;
            changed = prepare_page(q, pages[index], std::move(page_zones)) || changed;
        }
        if (!changed) return file;
        return write_pdf(q, file.size());
    });
}

}  // namespace pdf
