// Rewriting a file with its images recompressed: which images qualify, their new size, the
// decoding, resampling and encoding (on worker threads, a few images at a time), the substitution.
#include "services/compress.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "pdf/object_model.h"
#include "pdf/page_content.h"
#include "platform/image_resample.h"
#include "platform/jpeg_codec.h"
#include "services/stream_data.h"

namespace compress {

namespace {

struct PresetRow {
    float resolution;
    int quality;
};
// Indexed by the value of CompressPreset, so the rows must stay in the order Light, Balanced,
// Strong.
constexpr PresetRow kPresets[] = {{150.0f, 85}, {110.0f, 75}, {72.0f, 60}};

const PresetRow& row(CompressPreset preset) {
    const auto index = static_cast<std::size_t>(preset);
    // A value outside the table falls back to row 1, Balanced, instead of reading past the end.
    return kPresets[index < std::size(kPresets) ? index : 1];
}

// An image that passed the checks and will be encoded: its stored data (JPEG bytes or raw samples)
// and what it becomes.
struct Candidate {
    QPDFObjGen id;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int components = 0;
    bool jpeg = false;
    // Length of the stream as the file holds it, still filtered; encode() must get below it for
    // the image to be replaced.
    std::size_t stored = 0;
    ResizeDecision decision;
    std::string data;
};

// Built on a worker thread and written into the file by apply() on the calling thread. The size is
// that of the image actually encoded, which the dictionary must then repeat.
struct Replacement {
    QPDFObjGen id;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> jpeg;
};

// 1 or 3 for the colour spaces a JPEG can stand for; 0 for any other.
int components_of(QPDFObjectHandle space) {
    if (space.isName()) {
        if (space.getName() == "/DeviceRGB") return 3;
        if (space.getName() == "/DeviceGray") return 1;
        return 0;
    }
    if (!space.isArray() || space.getArrayNItems() < 2) return 0;
    QPDFObjectHandle family = space.getArrayItem(0);
    // Among array spaces only ICCBased passes; Indexed, Separation and the like give 0, because
    // their samples are not plain grey or RGB values.
    if (!family.isName() || family.getName() != "/ICCBased") return 0;
    QPDFObjectHandle profile = space.getArrayItem(1);
    if (!profile.isStream()) return 0;
    QPDFObjectHandle n = profile.getDict().getKey("/N");
    if (!n.isInteger()) return 0;
    const long long count = n.getIntValue();
    // The profile's own component count decides: a CMYK profile has N = 4 and gives 0, so
    // inspect() refuses the image.
    return count == 1 || count == 3 ? static_cast<int>(count) : 0;
}

// The filter names of the stream, or nothing when Filter is neither absent, a name nor an array.
std::optional<std::vector<std::string>> filter_names(QPDFObjectHandle filter) {
    std::vector<std::string> names;
    // An empty list means unfiltered data; inspect() tells it apart from nothing, which refuses
    // the image.
    if (filter.isNull()) return names;
    if (filter.isName()) return std::vector<std::string>{filter.getName()};
    if (!filter.isArray()) return std::nullopt;
    for (QPDFObjectHandle item : filter.aitems()) {
        if (item.isName()) names.push_back(item.getName());
    }
    return names;
}

// A pixel count from 1 to 0xFFFFFFFF, so the cast loses nothing; zero, negative, larger or
// non-integer values give nothing.
std::optional<std::uint32_t> dimension(QPDFObjectHandle value) {
    if (!value.isInteger()) return std::nullopt;
    const long long v = value.getIntValue();
    if (v <= 0 || v > 0xFFFFFFFFLL) return std::nullopt;
    return static_cast<std::uint32_t>(v);
}

// Checks 1 to 10 of an image drawn at `shown` points; its data are read only when it qualifies.
std::optional<Candidate> inspect(QPDF& q, QPDFObjGen id, std::pair<float, float> shown, CompressPreset preset) {
    QPDFObjectHandle stream = q.getObject(id);
    if (!stream.isStream()) return std::nullopt;
    QPDFObjectHandle dict = stream.getDict();
    QPDFObjectHandle subtype = dict.getKey("/Subtype");
    if (!subtype.isName() || subtype.getName() != "/Image") return std::nullopt;
    if (dict.hasKey("/SMask") || dict.hasKey("/Mask")) return std::nullopt;
    if (QPDFObjectHandle mask = dict.getKey("/ImageMask"); mask.isBool() && mask.getBoolValue()) return std::nullopt;
    // Eight bits per component means one byte per sample, which the size calculations below rely
    // on.
    if (QPDFObjectHandle bits = dict.getKey("/BitsPerComponent"); !bits.isInteger() || bits.getIntValue() != 8)
        return std::nullopt;
    const int components = components_of(dict.getKey("/ColorSpace"));
    if (components == 0) return std::nullopt;
    const auto width = dimension(dict.getKey("/Width"));
    const auto height = dimension(dict.getKey("/Height"));
    if (!width || !height) return std::nullopt;
    QPDFObjectHandle filter = dict.getKey("/Filter");
    const auto filters = filter_names(filter);
    // A chain such as ASCII85Decode followed by DCTDecode is refused; one filter at most is
    // handled.
    if (!filters || filters->size() > 1) return std::nullopt;
    const std::string name = filters->empty() ? std::string() : filters->front();
    if (!name.empty() && name != "/DCTDecode" && name != "/FlateDecode") return std::nullopt;
    // Decode parameters are tolerated only on JPEG data, whose bytes are taken as stored; apply()
    // removes the key once the stream is replaced.
    if (name != "/DCTDecode" && dict.hasKey("/DecodeParms")) return std::nullopt;
    // True only for the bare name. A one-element array holding DCTDecode still sets `jpeg` below
    // but is not plain, so decide_resize() may have it re-encoded at its own size.
    const bool plain_dct = filter.isName() && filter.getName() == "/DCTDecode";
    const auto decision = decide_resize(*width, *height, shown.first, shown.second, preset, plain_dct);
    if (!decision) return std::nullopt;

    Candidate c{id, *width, *height, components, name == "/DCTDecode", 0, *decision, {}};
    std::shared_ptr<Buffer> raw = stream.getRawStreamData();
    c.stored = raw->getSize();
    if (c.jpeg || name.empty()) {
        c.data.assign(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize());
    } else {
        // One byte per sample: 1000 × 800 in RGB expects 2,400,000 bytes. The figure is also the
        // decoding limit, so a Flate stream that inflates to more is given up on.
        const std::uint64_t expected = std::uint64_t{*width} * *height * static_cast<unsigned>(components);
        if (expected > kDecodedLimit) return std::nullopt;
        auto samples = decoded_stream_data(stream, static_cast<std::size_t>(expected));
        if (!samples) return std::nullopt;
        c.data = std::move(*samples);
    }
    // Raw or inflated samples must fill the image exactly; short data would make the resampler or
    // encoder work on an image whose size does not match its buffer.
    if (!c.jpeg && c.data.size() != std::uint64_t{*width} * *height * static_cast<unsigned>(components))
        return std::nullopt;
    return c;
}

// Steps 8, 10 to 12 on a worker thread: nothing when the image stays as it is.
std::optional<Replacement> encode(const Candidate& c, CompressPreset preset) {
    try {
        platform::SampleImage image;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.data.data());
        if (c.jpeg) {
            auto decoded = platform::decode_jpeg({bytes, c.data.size()}, c.components, c.width, c.height, kDecodedLimit);
            if (!decoded) return std::nullopt;
            image = std::move(*decoded);
        } else {
            image = platform::SampleImage{static_cast<int>(c.width), static_cast<int>(c.height), c.components,
                                          std::vector<std::uint8_t>(bytes, bytes + c.data.size())};
        }
        // Without scaling the samples go to the encoder at their own size.
        if (c.decision.scaled) {
            image = platform::resize_lanczos3_samples(image, static_cast<int>(c.decision.width), static_cast<int>(c.decision.height));
        }
        auto jpeg = platform::encode_jpeg(image, jpeg_quality(preset));
        // A JPEG of equal length is dropped too: it would cost quality and save nothing.
        if (!jpeg || jpeg->size() >= c.stored) return std::nullopt;
        return Replacement{c.id, static_cast<std::uint32_t>(image.width), static_cast<std::uint32_t>(image.height),
                           std::move(*jpeg)};
    } catch (const std::exception&) {  // out of memory on one image: that image stays
        return std::nullopt;
    }
}

// Must run on the thread that owns `q`, after the workers have ended. ColorSpace and
// BitsPerComponent stay untouched: inspect() let through only 8-bit images whose colour space has
// one or three components, which still describes the JPEG.
void apply(QPDF& q, const Replacement& r) {
    QPDFObjectHandle stream = q.getObject(r.id);
    std::string data(r.jpeg.begin(), r.jpeg.end());
    stream.replaceStreamData(data, QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
    QPDFObjectHandle dict = stream.getDict();
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(r.width));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(r.height));
    dict.removeKey("/DecodeParms");
}

void walk_page(QPDF& q, QPDFPageObjectHelper page, ImagePlacements& placements) {
    QPDFObjectHandle object = page.getObjectHandle();
    std::optional<QPDFObjectHandle> resources;
    // getAttribute also finds resources inherited from a parent node of the page tree.
    if (QPDFObjectHandle r = page.getAttribute("/Resources", false); r.isDictionary()) resources = r;
    auto content = pdf::read_page_content(object, kDecodedLimit);
    auto operations = pdf::decode_content(content ? std::string_view(*content) : std::string_view());
    if (operations) {
        collect_image_placements(q, *operations, resources, pdf::Matrix{}, 0, placements);
    } else if (resources) {
        // Content that cannot be decoded gives no display sizes, so every image its resources
        // reach is excluded, even when another page measures it.
        std::set<QPDFObjGen> visited;
        mark_reachable_images(q, *resources, visited, placements.excluded);
    }
    QPDFObjectHandle annots = object.getKey("/Annots");
    if (!annots.isArray()) return;
    for (QPDFObjectHandle annot : annots.aitems()) {
        if (!annot.isDictionary() || !annot.hasKey("/AP")) continue;
        std::set<QPDFObjGen> visited;
        // Appearance streams are not walked for sizes, so their images stay as they are, also
        // where page content draws the same image.
        mark_reachable_images(q, annot.getKey("/AP"), visited, placements.excluded);
    }
}

// Images are prepared this many at a time: their stored data are held meanwhile.
std::size_t batch_size() { return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16); }

}  // namespace

float target_resolution(CompressPreset preset) { return row(preset).resolution; }
int jpeg_quality(CompressPreset preset) { return row(preset).quality; }

std::optional<ResizeDecision> decide_resize(std::uint32_t width, std::uint32_t height, float shown_width,
                                            float shown_height, CompressPreset preset, bool plain_dct) {
    // Written as negated comparisons so that a NaN size is refused along with anything shown under
    // one point.
    if (!(shown_width >= 1.0f) || !(shown_height >= 1.0f)) return std::nullopt;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // A point is 1/72 inch: 2400 pixels shown across 288 points cover 4 inches, which is 600
    // pixels per inch.
    const float ppi_x = w / (shown_width / 72.0f);
    const float ppi_y = h / (shown_height / 72.0f);
    const float target = target_resolution(preset);
    // Both axes must exceed the target; an image dense in only one direction is not scaled.
    if (ppi_x > target && ppi_y > target) {
        // The larger ratio wins, so neither axis drops below the target and the proportions hold.
        // With Light, 2400 × 1200 pixels shown at 288 × 288 points have 600 and 300 ppi; the
        // ratios are 0.25 and 0.5, and the result is 1200 × 600.
        const float s = std::min(1.0f, std::max(target / ppi_x, target / ppi_y));
        // Rounds up, so 101 pixels halved become 51, then keeps the result between 1 and the
        // original count, which float rounding of a very large dimension could otherwise exceed.
        const auto fit = [](float v, std::uint32_t most) {
            const double c = std::ceil(static_cast<double>(v));
            return static_cast<std::uint32_t>(std::clamp(c, 1.0, static_cast<double>(most)));
        };
        return ResizeDecision{fit(w * s, width), fit(h * s, height), true};
    }
    if (plain_dct) return std::nullopt;
    // Raw, Flate or array-filtered images are tried at their own size; encode() still drops the
    // result if it is not smaller.
    return ResizeDecision{width, height, false};
}

pdf::Result<pdf::Bytes> recompress_images(const pdf::Bytes& file, CompressPreset preset, std::size_t* replaced) {
    if (replaced) *replaced = 0;
    return pdf::rewrite_pdf(file, [&](QPDF& q) -> pdf::Status {
        ImagePlacements placements;
        for (QPDFPageObjectHelper page : QPDFPageDocumentHelper(q).getAllPages()) walk_page(q, page, placements);
        // Exclusions are applied only after every page has been walked, since a later page or
        // annotation can exclude an image already measured. By then each size is also the largest
        // over all pages.
        for (const QPDFObjGen& id : placements.excluded) placements.sizes.erase(id);

        // Copied to a vector because the batches address entries by index, which a map cannot do.
        std::vector<std::pair<QPDFObjGen, std::pair<float, float>>> entries(placements.sizes.begin(),
                                                                            placements.sizes.end());
        const std::size_t batch = batch_size();
        for (std::size_t first = 0; first < entries.size(); first += batch) {
            std::vector<Candidate> candidates;
            for (std::size_t i = first; i < std::min(entries.size(), first + batch); ++i) {
                // A damaged image is left as it is; it does not stop the others.
                try {
                    if (auto c = inspect(q, entries[i].first, entries[i].second, preset)) candidates.push_back(std::move(*c));
                } catch (const std::exception&) {
                }
            }
            // Sized before any worker starts, one slot per candidate: each thread writes only its
            // own element, so no lock is needed.
            std::vector<std::optional<Replacement>> results(candidates.size());
            {
                // The jthreads join at the end of this block, so the results are complete before
                // they are read and the candidates outlive their readers.
                std::vector<std::jthread> workers;
                // Starts at 1 because this thread encodes candidate 0 itself; a batch of eight
                // candidates needs seven workers.
                for (std::size_t i = 1; i < candidates.size(); ++i)
                    workers.emplace_back([&, i] { results[i] = encode(candidates[i], preset); });
                if (!candidates.empty()) results[0] = encode(candidates[0], preset);
            }
            for (const auto& r : results) {
                if (!r) continue;
                // The file is changed only here, between batches, when no worker is running.
                apply(q, *r);
                if (replaced) ++*replaced;
            }
        }
        return {};
    });
}

}  // namespace compress
