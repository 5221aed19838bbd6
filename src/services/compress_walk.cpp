// The content walk of the image recompression: which images are drawn, how large, and which must
// be left alone.
#include "services/compress.h"

#include <cmath>
#include <stdexcept>

#include <qpdf/Pipeline.hh>

#include "pdf/content_walk.h"
#include "services/stream_data.h"

namespace compress {

namespace {

// Collects bytes, giving up past its limit.
class LimitedPipeline : public Pipeline {
public:
    LimitedPipeline(std::string& out, std::size_t limit) : Pipeline("zoxa image data", nullptr), out_(out), limit_(limit) {}
    void write(unsigned char const* data, size_t len) override {
        // `out_` never grows past the limit, so the subtraction cannot wrap, whereas adding `len`
        // to the size could. With a limit of 100 and 90 bytes held, 10 more fit and 11 throw;
        // decoded_stream_data() turns the exception into an empty result.
        if (len > limit_ - out_.size()) throw std::length_error("stream data over the limit");
        out_.append(reinterpret_cast<const char*>(data), len);
    }
    // There is no next pipeline to pass the end of data on to.
    void finish() override {}

private:
    std::string& out_;
    std::size_t limit_;
};

bool is_image(QPDFObjectHandle object) {
    if (!object.isStream()) return false;
    QPDFObjectHandle subtype = object.getDict().getKey("/Subtype");
    return subtype.isName() && subtype.getName() == "/Image";
}

void mark_all(QPDF& q, QPDFObjectHandle object, ImagePlacements& placements) {
    // A fresh set for each call: it only stops repeats within one traversal, while the exclusions
    // add up in `placements`.
    std::set<QPDFObjGen> visited;
    mark_reachable_images(q, object, visited, placements.excluded);
}

void record_size(ImagePlacements& placements, QPDFObjGen id, const pdf::Matrix& m) {
    // An image fills the unit square, so its shown sides are the lengths of the transformed unit
    // vectors. A quarter turn with a = 0, b = 200, c = -100, d = 0 still gives 200 × 100 points.
    const auto width = static_cast<float>(std::sqrt(m.a * m.a + m.b * m.b));
    const auto height = static_cast<float>(std::sqrt(m.c * m.c + m.d * m.d));
    auto& stored = placements.sizes[id];  // 0 × 0 when new: a NaN never replaces it
    // Drawn at 200 × 50 and again at 100 × 80, an image is recorded as 200 × 80.
    if (width > stored.first) stored.first = width;
    if (height > stored.second) stored.second = height;
}

// Forms are walked to this nesting; deeper ones are not measured and their images stay.
constexpr int kMaxFormDepth = 7;

void draw_form(QPDF& q, QPDFObjectHandle form, const std::optional<QPDFObjectHandle>& resources,
               const pdf::Matrix& current, int depth, ImagePlacements& placements) {
    // Page content has depth 0, so eight nested forms are walked and a ninth is excluded. This
    // also ends the recursion of a form that draws itself.
    if (depth > kMaxFormDepth) {
        mark_all(q, form, placements);
        return;
    }
    QPDFObjectHandle dict = form.getDict();
    auto data = decoded_stream_data(form);
    if (!data) {
        mark_all(q, form, placements);
        return;
    }
    auto operations = pdf::decode_content(*data);
    if (!operations) {
        mark_all(q, form, placements);
        return;
    }
    // A form without its own Resources dictionary falls back on that of the content drawing it.
    std::optional<QPDFObjectHandle> own = resources;
    if (QPDFObjectHandle r = dict.getKey("/Resources"); r.isDictionary()) own = r;
    // The form's matrix applies first and the transformation in force at the drawing second;
    // reversing the product would give wrong sizes.
    collect_image_placements(q, *operations, own, pdf::form_matrix(dict) * current, depth + 1, placements);
}

}  // namespace

std::optional<std::string> decoded_stream_data(QPDFObjectHandle stream, std::size_t limit) {
    std::string out;
    LimitedPipeline pipeline(out, limit);
    try {
        bool filtered = false;
        const bool ok = stream.pipeStreamData(&pipeline, &filtered, 0, qpdf_dl_generalized, true);
        // `filtered` stays false when a filter, such as DCTDecode, is not undone at the
        // generalized level; the bytes would still be encoded, so they are not returned.
        if (!ok || !filtered) return std::nullopt;
    } catch (const std::exception&) {  // over the limit, or data the filter cannot read
        return std::nullopt;
    }
    return out;
}

void mark_reachable_images(QPDF&, QPDFObjectHandle object, std::set<QPDFObjGen>& visited,
                           std::set<QPDFObjGen>& excluded) {
    // An explicit stack: a crafted file can chain objects deeper than the call stack goes.
    std::vector<QPDFObjectHandle> pending{std::move(object)};
    while (!pending.empty()) {
        QPDFObjectHandle item = std::move(pending.back());
        pending.pop_back();
        if (item.isIndirect()) {
            const QPDFObjGen id = item.getObjGen();
            // Indirect objects are followed once, which ends cycles and skips shared parts; direct
            // objects cannot form a cycle.
            if (!visited.insert(id).second) continue;
            if (item.isNull()) continue;
            if (is_image(item)) {
                excluded.insert(id);
                continue;
            }
        }
        if (item.isArray()) {
            // Pushed last to first so that the stack yields the elements in array order.
            for (int i = item.getArrayNItems() - 1; i >= 0; --i) pending.push_back(item.getArrayItem(i));
        } else if (item.isDictionary() || item.isStream()) {
            QPDFObjectHandle dict = item.isStream() ? item.getDict() : item;
            for (const std::string& key : dict.getKeys()) {
                // These keys lead back up to the page or a parent node, and from there to images
                // that have nothing to do with `object`.
                if (key != "/P" && key != "/Parent") pending.push_back(dict.getKey(key));
            }
        }
    }
}

void collect_image_placements(QPDF& q, const std::vector<pdf::ContentOperation>& operations,
                              std::optional<QPDFObjectHandle> resources, pdf::Matrix matrix, int depth,
                              ImagePlacements& placements) {
    const bool has_resources = resources && resources->isDictionary();
    if (has_resources) {
        // Images can also be painted by patterns, Type 3 glyphs or soft masks, where this walk
        // measures no size, so all that these resources reach is excluded, whether or not the
        // content uses it.
        for (const char* key : {"/Pattern", "/Font", "/ExtGState", "/Shading"}) {
            if (resources->hasKey(key)) mark_all(q, resources->getKey(key), placements);
        }
    }
    pdf::GraphicsState start;
    start.ctm = matrix;
    pdf::ContentWalker<> walker(has_resources ? *resources : QPDFObjectHandle(), std::move(start));
    walker.run(operations, [&](const pdf::ContentOperation& op, pdf::WalkPoint<>& at) {
        if (op.op != "Do" || op.operands.empty() || !op.operands[0].is_name() || !has_resources) return;
        QPDFObjectHandle xobjects = resources->getKey("/XObject");
        if (!xobjects.isDictionary()) return;
        QPDFObjectHandle target = xobjects.getKey("/" + op.operands[0].text);
        // Sizes are kept by object number, so only an indirect stream can be recorded.
        if (!target.isIndirect() || !target.isStream()) return;
        QPDFObjectHandle subtype = target.getDict().getKey("/Subtype");
        if (!subtype.isName()) return;
        if (subtype.getName() == "/Image") {
            // The matrix as it stands at this operator, with the content's earlier changes to it
            // applied.
            record_size(placements, target.getObjGen(), at.graphics.ctm);
        } else if (subtype.getName() == "/Form") {
            draw_form(q, target, resources, at.graphics.ctm, depth, placements);
        }
    });
}

}  // namespace compress
