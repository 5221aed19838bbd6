/*
 * Checks image recompression in steps: the choice of a new size, the measuring of how large an
 * image is drawn, the rewriting of a whole file, and the effect on an open document and its undo
 * history. ImageFile builds PDFs in memory from exact stream bytes; an image is made first, then a
 * page that draws it, then bytes() serializes the file for the service, and image_after reopens
 * the result. Density is pixels × 72 / points shown. In these cases Balanced (Équilibré) aims at
 * 110 ppi and Strong (Fort) at 72, while Light (Léger) keeps the size.
 */
#include "services/compress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <fmt/format.h>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "pdf/document.h"
#include "platform/jpeg_codec.h"
#include "services/compress_document.h"
#include "services/stream_data.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

using compress::CompressPreset;

// Samples of a smooth picture: JPEG makes them much smaller than they are raw.
std::string picture(int width, int height, int components) {
    // Rows run from the top with components interleaved and no padding, as PDF expects of 8-bit
    // samples. At x = 1, y = 1, component 1 the value is 3 + 2 + 40 = 45; sums past 255 wrap to 0.
    std::string out;
    out.reserve(std::size_t(width) * height * components);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c) out.push_back(static_cast<char>((x * 3 + y * 2 + c * 40) % 256));
    return out;
}

std::string jpeg_of(int width, int height, int components) {
    const std::string samples = picture(width, height, components);
    auto jpeg = platform::encode_jpeg(
        platform::SampleImage{width, height, components, std::vector<std::uint8_t>(samples.begin(), samples.end())}, 95);
    return std::string(jpeg->begin(), jpeg->end());
}

// Gives the zlib data that /FlateDecode expects, with no predictor bytes added to the rows.
std::string deflate(const std::string& data) {
    Pl_Buffer buffer("out");
    Pl_Flate flate("flate", &buffer, Pl_Flate::a_deflate);
    flate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    // finish() flushes what zlib still holds and closes the buffer behind it; the result can be
    // fetched only after that.
    flate.finish();
    auto b = buffer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
}

// Files of image pages made with the object model, streams written as given (no compression).
class ImageFile {
public:
    // The empty document supplies the catalog and page tree that later calls add to.
    ImageFile() { q_.emptyPDF(); }
    QPDF& q() { return q_; }

    // An image stream: `dict` holds its entries in PDF syntax, `data` its stored bytes.
    QPDFObjectHandle image(const std::string& dict, const std::string& data) {
        QPDFObjectHandle s = QPDFObjectHandle::newStream(&q_, data);
        QPDFObjectHandle d = QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Image " + dict + " >>");
        // The entries are added after the data, which is stored as it stands, so a /Filter in
        // `dict` must describe bytes that are already encoded.
        for (const std::string& key : d.getKeys()) s.getDict().replaceKey(key, d.getKey(key));
        return q_.makeIndirectObject(s);
    }
    // An empty `matrix` leaves /Matrix out, which PDF reads as the identity. Resources that are
    // not a dictionary are left out as well.
    QPDFObjectHandle form(const std::string& content, QPDFObjectHandle resources, const std::string& matrix = "") {
        QPDFObjectHandle s = QPDFObjectHandle::newStream(&q_, content);
        s.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        s.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 1000 1000]"));
        if (!matrix.empty()) s.getDict().replaceKey("/Matrix", QPDFObjectHandle::parse(matrix));
        if (resources.isDictionary()) s.getDict().replaceKey("/Resources", resources);
        return q_.makeIndirectObject(s);
    }
    // A page drawing `content` with `resources`; `extra` entries go into the page dictionary.
    QPDFObjectHandle page(const std::string& content, QPDFObjectHandle resources, const std::string& extra = "") {
        QPDFObjectHandle p = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 600 800] " + extra + " >>");
        p.replaceKey("/Resources", resources);
        p.replaceKey("/Contents", q_.makeIndirectObject(QPDFObjectHandle::newStream(&q_, content)));
        // The false appends the page at the end, so page numbers given to image_after follow the
        // order of the calls.
        QPDFPageDocumentHelper(q_).addPage(QPDFPageObjectHelper(q_.makeIndirectObject(p)), false);
        return p;
    }
    // Names come without their slash. The handles refer to indirect objects, so one image put
    // under several dictionaries remains a single object in the file.
    static QPDFObjectHandle xobjects(std::vector<std::pair<std::string, QPDFObjectHandle>> named) {
        QPDFObjectHandle x = QPDFObjectHandle::newDictionary();
        for (auto& [name, object] : named) x.replaceKey("/" + name, object);
        QPDFObjectHandle r = QPDFObjectHandle::newDictionary();
        r.replaceKey("/XObject", x);
        return r;
    }
    pdf::Bytes bytes() {
        QPDFWriter w(q_);
        w.setOutputMemory();
        // With compression off, a raw 300 × 200 RGB image is stored in its full 180,000 bytes, the
        // figure its rewritten form is compared with.
        w.setCompressStreams(false);
        w.write();
        auto b = w.getBufferSharedPointer();
        return pdf::Bytes(b->getBuffer(), b->getBuffer() + b->getSize());
    }

private:
    QPDF q_;
};

// What became of the image /Im of page `page` in a rewritten file.
struct ImageAfter {
    std::string filter;
    long long width = 0;
    long long height = 0;
    std::size_t stored = 0;
    // Stays 0 unless the stream is a JPEG with a readable header.
    int jpeg_components = 0;
};
// Pages count from 0. The image must be named /Im directly in the page's own resources.
ImageAfter image_after(const pdf::Bytes& file, std::size_t page = 0) {
    QPDF q;
    // QPDF reads from the caller's bytes without copying them, so `file` has to outlive `q`, as it
    // does here.
    q.processMemoryFile("out", reinterpret_cast<const char*>(file.data()), file.size());
    QPDFObjectHandle im = QPDFPageDocumentHelper(q).getAllPages().at(page).getObjectHandle()
                              .getKey("/Resources").getKey("/XObject").getKey("/Im");
    QPDFObjectHandle d = im.getDict();
    ImageAfter out;
    // An image without a filter gives the text "null", and a filter array gives its PDF syntax, so
    // neither compares equal to "/DCTDecode".
    out.filter = d.getKey("/Filter").isName() ? d.getKey("/Filter").getName() : d.getKey("/Filter").unparse();
    out.width = d.getKey("/Width").getIntValue();
    out.height = d.getKey("/Height").getIntValue();
    auto raw = im.getRawStreamData();
    out.stored = raw->getSize();
    if (out.filter == "/DCTDecode") {
        auto header = platform::read_jpeg_header({raw->getBuffer(), raw->getSize()});
        if (header) out.jpeg_components = header->components;
    }
    return out;
}

TEST(DecideResize, FollowsTheDisplayedResolution) {
    struct Case {
        const char* name;
        std::uint32_t w, h;
        float shown_w, shown_h;
        CompressPreset preset;
        // True when the samples are already a JPEG. Encoding it again at the same size would gain
        // little, so the expected answer is then no decision at all.
        bool plain_dct;
        // No value means that the image is left alone; `scaled` false means that it is encoded
        // again at its present size.
        std::optional<compress::ResizeDecision> want;
    };
    // In the first case 3000 × 72 / 720 and 2000 × 72 / 480 both give 300 ppi. Scaling by 110 /
    // 300 makes 1100 × 733.3, and the height is rounded up to 734. When the two ways differ, the
    // less dense one sets the scale: 3000 × 1000 pixels on 720 × 720 points are 300 and 100 ppi,
    // so the factor is 72 / 100 and the result 2160 × 720. Neither way then falls below the
    // target.
    const Case cases[] = {
        {"300 ppi to 110", 3000, 2000, 720, 480, CompressPreset::Balanced, false, {{1100, 734, true}}},
        {"150 ppi one way, Léger, JPEG", 3000, 2000, 1440, 480, CompressPreset::Light, true, std::nullopt},
        {"150 ppi one way, Léger, raw", 3000, 2000, 1440, 480, CompressPreset::Light, false, {{3000, 2000, false}}},
        {"JPEG at 96 ppi, Fort", 960, 960, 720, 720, CompressPreset::Strong, true, {{720, 720, true}}},
        {"JPEG at 96 ppi, Léger", 960, 960, 720, 720, CompressPreset::Light, true, std::nullopt},
        {"grey at 100 ppi, Léger", 100, 100, 72, 72, CompressPreset::Light, false, {{100, 100, false}}},
        {"less dense way lands on the target", 3000, 1000, 720, 720, CompressPreset::Strong, false, {{2160, 720, true}}},
        {"shown under a point", 100, 100, 0.5f, 72, CompressPreset::Light, false, std::nullopt},
        {"never a NaN size", 100, 100, std::nanf(""), 72, CompressPreset::Light, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = compress::decide_resize(c.w, c.h, c.shown_w, c.shown_h, c.preset, c.plain_dct);
        ASSERT_EQ(got.has_value(), c.want.has_value());
        // Both are empty at this point, as the assertion above has shown them to agree, so there
        // is no wanted value to read.
        if (!got) continue;
        EXPECT_EQ(got->width, c.want->width);
        EXPECT_EQ(got->height, c.want->height);
        EXPECT_EQ(got->scaled, c.want->scaled);
    }
}

TEST(CollectImagePlacements, MeasuresThroughFormsAndStopsDeepNesting) {
    ImageFile f;
    QPDFObjectHandle im = f.image("/Width 10 /Height 10 /ColorSpace /DeviceGray /BitsPerComponent 8", picture(10, 10, 1));
    // The form's matrix 2 cancels the 0.5 it is drawn under: the image is 100 × 50 points.
    QPDFObjectHandle form = f.form("q 100 0 0 50 0 0 cm /Im Do Q", ImageFile::xobjects({{"Im", im}}), "[2 0 0 2 0 0]");
    compress::ImagePlacements placements;
    // The first Do runs under 0.5 and the form's 2, which multiply to 1. After its Q, the 3 × 4
    // matrix is set at the outermost level, where the two further Q have no saved state to return
    // to.
    auto ops = pdf::decode_content("q 0.5 0 0 0.5 0 0 cm /F Do Q 3 0 0 4 0 0 cm Q Q /Im Do");
    ASSERT_TRUE(ops);
    compress::collect_image_placements(f.q(), *ops, ImageFile::xobjects({{"F", form}, {"Im", im}}), {}, 0, placements);
    // The last Do runs under 3 × 4: an unmatched Q leaves the matrix alone.
    ASSERT_EQ(placements.sizes.count(im.getObjGen()), 1u);
    // The last Do shows the same image at 3 × 4 points. Each way keeps its largest size, so 100 ×
    // 50 stands.
    EXPECT_FLOAT_EQ(placements.sizes[im.getObjGen()].first, 100);
    EXPECT_FLOAT_EQ(placements.sizes[im.getObjGen()].second, 50);

    // Forms nested eight deep are measured; the ninth level's images are left alone.
    for (int levels : {8, 9}) {
        SCOPED_TRACE(levels);
        // A new image for each depth has its own object number, so the results of the two rounds
        // cannot be confused.
        QPDFObjectHandle deep = f.image("/Width 10 /Height 10 /ColorSpace /DeviceGray /BitsPerComponent 8", picture(10, 10, 1));
        QPDFObjectHandle inner = f.form("10 0 0 10 0 0 cm /Im Do", ImageFile::xobjects({{"Im", deep}}));
        // The form that draws the image is already level one, so the loop adds levels − 1
        // wrappers: seven for eight levels, eight for nine.
        for (int i = 1; i < levels; ++i) inner = f.form("/F Do", ImageFile::xobjects({{"F", inner}}));
        compress::ImagePlacements nested;
        auto draw = pdf::decode_content("/F Do");
        compress::collect_image_placements(f.q(), *draw, ImageFile::xobjects({{"F", inner}}), {}, 0, nested);
        EXPECT_EQ(nested.sizes.count(deep.getObjGen()), levels == 8 ? 1u : 0u);
        // An image too deep to measure is recorded as excluded, not just absent from the sizes, so
        // that another placement of it found elsewhere can be told from a complete measurement.
        EXPECT_EQ(nested.excluded.count(deep.getObjGen()), levels == 8 ? 0u : 1u);
    }
}

// One page drawing /Im at `cm`, after an edit of the file made by `extra`.
struct RewriteCase {
    const char* name;
    // A function, because the image has to be created inside the ImageFile that the loop makes
    // afresh for each case.
    std::function<QPDFObjectHandle(ImageFile&)> image;
    // The six operands of the cm operator. An image fills a unit square, so in these cases the
    // first and fourth numbers are its width and height in points.
    std::string cm;
    CompressPreset preset;
    // Runs once the page is in the file and before the file is serialized.
    std::function<void(ImageFile&, QPDFObjectHandle)> extra;
    bool replaced;
    long long width, height;  // when replaced
};

// Eight bits and three components make picture(w, h, 3) exactly the w × h × 3 bytes that the
// dictionary promises; the grey entries go with one component.
const std::string kRgb = "/ColorSpace /DeviceRGB /BitsPerComponent 8";
const std::string kGrey = "/ColorSpace /DeviceGray /BitsPerComponent 8";

TEST(RecompressImages, DecidesEachImage) {
    auto raw_rgb = [](const std::string& more) {
        // Captured by value, since the returned function runs long after this call and its
        // argument are gone.
        return [more](ImageFile& f) { return f.image("/Width 300 /Height 200 " + kRgb + " " + more, picture(300, 200, 3)); };
    };
    auto jpeg = [](int w, int h, const std::string& filter) {
        return [=](ImageFile& f) {
            return f.image(fmt::format("/Width {} /Height {} {} /Filter {}", w, h, kRgb, filter), jpeg_of(w, h, 3));
        };
    };
    auto nothing = [](ImageFile&, QPDFObjectHandle) {};
    // Several cases repeat the first one's 300 × 200 pixels on 72 × 48 points, which is 300 ppi
    // and would shrink to 110 × 74. What each adds, such as a mask or short data, is therefore
    // what keeps the image as it was.
    const RewriteCase cases[] = {
        {"raw RGB at 300 ppi, Équilibré", raw_rgb(""), "72 0 0 48 0 0", CompressPreset::Balanced, nothing, true, 110, 74},
        {"soft mask", [](ImageFile& f) {
             QPDFObjectHandle im = f.image("/Width 300 /Height 200 " + kRgb, picture(300, 200, 3));
             // The mask has the image's own dimensions, so its presence alone sets this case apart
             // from the first.
             im.getDict().replaceKey("/SMask", f.image("/Width 300 /Height 200 " + kGrey, picture(300, 200, 1)));
             return im;
         }, "72 0 0 48 0 0", CompressPreset::Balanced, nothing, false, 0, 0},
        {"colour-key mask", raw_rgb("/Mask [0 10 0 10 0 10]"), "72 0 0 48 0 0", CompressPreset::Balanced, nothing, false, 0, 0},
        {"image mask", [](ImageFile& f) { return f.image("/Width 300 /Height 200 /ImageMask true /BitsPerComponent 8 /ColorSpace /DeviceGray", picture(300, 200, 1)); },
         "72 0 0 48 0 0", CompressPreset::Balanced, nothing, false, 0, 0},
        {"1-bit samples", [](ImageFile& f) { return f.image("/Width 80 /Height 8 /ColorSpace /DeviceGray /BitsPerComponent 1", picture(10, 8, 1)); },
         "72 0 0 48 0 0", CompressPreset::Balanced, nothing, false, 0, 0},
        {"Flate with a predictor", [](ImageFile& f) {
             // Naming a predictor is what differs from the next case, where plain Flate data is
             // decoded and replaced.
             return f.image("/Width 300 /Height 200 " + kRgb + " /Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors 3 /Columns 300 >>",
                            deflate(picture(300, 200, 3)));
         }, "72 0 0 48 0 0", CompressPreset::Balanced, nothing, false, 0, 0},
        {"Flate RGB", [](ImageFile& f) {
             // 300 ppi down to 72 is a factor of 0.24: 300 × 200 becomes 72 × 48.
             return f.image("/Width 300 /Height 200 " + kRgb + " /Filter /FlateDecode", deflate(picture(300, 200, 3) + std::string()));
         }, "72 0 0 48 0 0", CompressPreset::Strong, nothing, true, 72, 48},
        {"raw grey at 100 ppi, Léger", [](ImageFile& f) { return f.image("/Width 100 /Height 100 " + kGrey, picture(100, 100, 1)); },
         "72 0 0 72 0 0", CompressPreset::Light, nothing, true, 100, 100},
        {"JPEG at 96 ppi, Fort", jpeg(96, 96, "/DCTDecode"), "72 0 0 72 0 0", CompressPreset::Strong, nothing, true, 72, 72},
        {"JPEG at 96 ppi, Léger", jpeg(96, 96, "/DCTDecode"), "72 0 0 72 0 0", CompressPreset::Light, nothing, false, 0, 0},
        {"samples shorter than the size", [](ImageFile& f) { return f.image("/Width 300 /Height 200 " + kRgb, picture(300, 100, 3)); },
         "72 0 0 48 0 0", CompressPreset::Balanced, nothing, false, 0, 0},
        {"also in a tiling pattern", raw_rgb(""), "72 0 0 48 0 0", CompressPreset::Balanced,
         [](ImageFile& f, QPDFObjectHandle page) {
             // The pattern refers to the very object that the page draws. This second use is
             // enough to keep the image whole, although the page alone would have it scaled.
             QPDFObjectHandle im = page.getKey("/Resources").getKey("/XObject").getKey("/Im");
             QPDFObjectHandle pattern = f.form("/Im Do", ImageFile::xobjects({{"Im", im}}));
             pattern.getDict().replaceKey("/PatternType", QPDFObjectHandle::newInteger(1));
             QPDFObjectHandle patterns = QPDFObjectHandle::newDictionary();
             patterns.replaceKey("/P0", pattern);
             page.getKey("/Resources").replaceKey("/Pattern", patterns);
         }, false, 0, 0},
        {"also in an annotation's appearance", raw_rgb(""), "72 0 0 48 0 0", CompressPreset::Balanced,
         [](ImageFile& f, QPDFObjectHandle page) {
             // The stamp's appearance is reached through /Annots and not through the page's
             // content, so a walk over the content operators alone would miss this use.
             QPDFObjectHandle im = page.getKey("/Resources").getKey("/XObject").getKey("/Im");
             QPDFObjectHandle ap = f.form("/Im Do", ImageFile::xobjects({{"Im", im}}));
             QPDFObjectHandle annot = QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Stamp /Rect [0 0 10 10] >>");
             QPDFObjectHandle appearance = QPDFObjectHandle::newDictionary();
             appearance.replaceKey("/N", ap);
             annot.replaceKey("/AP", appearance);
             page.replaceKey("/Annots", QPDFObjectHandle::newArray({f.q().makeIndirectObject(annot)}));
         }, false, 0, 0},
    };
    for (const RewriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        ImageFile f;
        QPDFObjectHandle im = c.image(f);
        QPDFObjectHandle page = f.page("q " + c.cm + " cm /Im Do Q", ImageFile::xobjects({{"Im", im}}));
        // Pages are copied when added: edit the one in the page tree.
        c.extra(f, QPDFPageDocumentHelper(f.q()).getAllPages().back().getObjectHandle());
        const pdf::Bytes before = f.bytes();
        // Read back from the serialized file, so both sides of the comparison are sizes as stored.
        const ImageAfter original = image_after(before);
        auto rewritten = compress::recompress_images(before, c.preset);
        ASSERT_TRUE(rewritten) << rewritten.error().message();
        const ImageAfter after = image_after(*rewritten);
        if (!c.replaced) {
            // The housekeeping may Flate-compress a stream stored raw; nothing else changes.
            EXPECT_EQ(after.width, original.width);
            EXPECT_EQ(after.height, original.height);
            // A JPEG left alone must keep its exact length. Other data may change length through
            // Flate, so there it is only required not to have become a JPEG.
            if (original.filter == "/DCTDecode") {
                EXPECT_EQ(after.stored, original.stored);
            } else {
                EXPECT_NE(after.filter, "/DCTDecode");
            }
            continue;
        }
        EXPECT_EQ(after.filter, "/DCTDecode");
        EXPECT_EQ(after.width, c.width);
        EXPECT_EQ(after.height, c.height);
        // Replacement has to save space as well as change the format.
        EXPECT_LT(after.stored, original.stored);
    }
}

TEST(RecompressImages, GreyStaysOneComponentAndTwoPlacementsTakeEachMaximum) {
    ImageFile f;
    // 100 pixels on 72 points are 100 ppi: Light encodes the raw samples as JPEG and keeps 100 ×
    // 100.
    QPDFObjectHandle grey = f.image("/Width 100 /Height 100 " + kGrey, picture(100, 100, 1));
    QPDFObjectHandle raw = f.image("/Width 300 /Height 200 " + kRgb, picture(300, 200, 3));
    // 72 × 48 and 144 × 24 points: W = 144, H = 48, so 150 ppi one way: Léger keeps the size.
    f.page("q 72 0 0 72 0 0 cm /Im Do Q", ImageFile::xobjects({{"Im", grey}}));
    // Both pages use one object. This placement alone would be 300 ppi both ways; with the next
    // page's, the width drops to 300 × 72 / 144 = 150, and that lower density decides.
    f.page("q 72 0 0 48 0 0 cm /Im Do Q", ImageFile::xobjects({{"Im", raw}}));
    f.page("q 144 0 0 24 0 0 cm /Im Do Q", ImageFile::xobjects({{"Im", raw}}));
    auto rewritten = compress::recompress_images(f.bytes(), CompressPreset::Light);
    ASSERT_TRUE(rewritten);
    const ImageAfter g = image_after(*rewritten, 0);
    EXPECT_EQ(g.filter, "/DCTDecode");
    // The JPEG's component count has to match the colour space, and /DeviceGray has one.
    EXPECT_EQ(g.jpeg_components, 1);
    const ImageAfter r = image_after(*rewritten, 1);
    EXPECT_EQ(r.filter, "/DCTDecode");
    EXPECT_EQ(r.width, 300);
    EXPECT_EQ(r.height, 200);
    EXPECT_EQ(r.jpeg_components, 3);
}

// A JPEG header claiming 60000 × 60000 pixels (10 GB of RGB) is refused before any decoding.
TEST(RecompressImages, LeavesAJpegBombAlone) {
    std::string bomb = jpeg_of(16, 16, 3);
    // FF C0 opens the baseline frame header. Two bytes of length and one of precision follow the
    // marker, so the height is at offset 5 and the width at offset 7, each with its high byte
    // first.
    const std::size_t sof = bomb.find("\xFF\xC0", 0, 2);
    ASSERT_NE(sof, std::string::npos);
    for (std::size_t at : {sof + 5, sof + 7}) {
        // 0xEA60 is 234 × 256 + 96 = 60000.
        bomb[at] = static_cast<char>(0xEA);
        bomb[at + 1] = static_cast<char>(0x60);
    }
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(bomb.data()), bomb.size());
    // Confirms that the altered bytes are the ones the header reader uses, without which the
    // refusals below would prove nothing.
    ASSERT_EQ(platform::read_jpeg_header(bytes)->width, 60000u);
    // The size asked for agrees with the header, so the limit on decoded bytes is the only reason
    // left to refuse.
    const auto bomb_decoded = platform::decode_jpeg(bytes, 3, 60000, 60000, compress::kDecodedLimit);
    ASSERT_FALSE(bomb_decoded);
    EXPECT_EQ(bomb_decoded.error().fault, platform::Fault::ImageTooLarge);
    // A header disagreeing with the image's own size is refused too.
    const auto mismatched = platform::decode_jpeg(bytes, 3, 16, 16, compress::kDecodedLimit);
    ASSERT_FALSE(mismatched);
    EXPECT_EQ(mismatched.error().fault, platform::Fault::UnexpectedSize);

    ImageFile f;
    // The dictionary repeats the header's size, so the two agree and the image is not passed over
    // for a mismatch.
    QPDFObjectHandle im = f.image("/Width 60000 /Height 60000 " + kRgb + " /Filter /DCTDecode", bomb);
    f.page("q 72 0 0 72 0 0 cm /Im Do Q", ImageFile::xobjects({{"Im", im}}));
    auto rewritten = compress::recompress_images(f.bytes(), CompressPreset::Strong);
    // One image that cannot be decoded does not fail the whole file; it is carried over as it was.
    ASSERT_TRUE(rewritten);
    const ImageAfter after = image_after(*rewritten);
    EXPECT_EQ(after.width, 60000);
    EXPECT_EQ(after.stored, bomb.size());
}

TEST(RecompressImages, ReportsAnUnreadableFile) {
    const pdf::Bytes junk = {'n', 'o', 't', ' ', 'a', ' ', 'P', 'D', 'F'};
    // The failure comes back in the result; an exception escaping from the PDF reader would fail
    // this test.
    EXPECT_FALSE(compress::recompress_images(junk, CompressPreset::Light));
}

class CompressDocumentTest : public testing::Test {
protected:
    // gtest builds a new fixture object for each test, so documents do not share a directory.
    test::TempDir dir_;
};

TEST_F(CompressDocumentTest, KeepsASmallerFileAsOneUndoStep) {
    ImageFile f;
    // 600 pixels on 144 points are 300 ppi, well above the 110 of Balanced, and the 720,000 raw
    // bytes leave plenty to save.
    QPDFObjectHandle im = f.image("/Width 600 /Height 400 " + kRgb, picture(600, 400, 3));
    f.page("q 144 0 0 96 0 0 cm /Im Do Q", ImageFile::xobjects({{"Im", im}}));
    Document doc = test::open_document(dir_, f.bytes());
    // A copy taken before the call, to compare byte for byte with what undo brings back.
    const pdf::Bytes original = *doc.snapshot_vec();
    auto sizes = services::compress_images(doc, CompressPreset::Balanced);
    ASSERT_TRUE(sizes) << sizes.error().message();
    EXPECT_EQ(sizes->first, original.size());
    // Asks for a saving of more than one percent in whole numbers: from 1000 bytes the result must
    // be under 990.
    EXPECT_LT(sizes->second * 100, sizes->first * 99);
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    EXPECT_TRUE(doc.modified());
    // Again with the same preset: nothing left to gain, no new step.
    auto again = services::compress_images(doc, CompressPreset::Balanced);
    ASSERT_TRUE(again);
    // Equal sizes are how the service reports that it kept the document as it was. The image is
    // now a JPEG at about 110 ppi, so this preset has no reason to touch it.
    EXPECT_EQ(again->first, again->second);
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(*doc.snapshot_vec(), original);
}

TEST_F(CompressDocumentTest, LeavesADocumentWithoutImagesUnchanged) {
    Document doc = test::open_document(dir_, test::PdfBuilder().page(595, 842).text("Bonjour", 72, 720).bytes());
    // Read before the call, since the test needs the value from before to show that nothing moved
    // it.
    const std::uint64_t generation = doc.generation();
    auto sizes = services::compress_images(doc, CompressPreset::Strong);
    ASSERT_TRUE(sizes);
    EXPECT_EQ(sizes->first, sizes->second);
    // Equal sizes alone would not rule out a swap for other bytes of the same length, so the undo
    // stack, the modified flag and the generation are each checked.
    EXPECT_TRUE(doc.undo_stack().empty());
    EXPECT_FALSE(doc.modified());
    EXPECT_EQ(doc.generation(), generation);
}

}  // namespace
