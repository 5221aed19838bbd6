/*
 * Builds small PDF files in memory with qpdf and reads finished files back for comparison. The
 * font, shading, image and form helpers create objects inside the one QPDF that a ContentPdf owns;
 * they are gathered into a resources dictionary, attached to a page, and written out by bytes().
 * The free functions work on those bytes alone, through the program's own reading code. They throw
 * on a failed read, so a test cannot mistake an error for empty content.
 */
#include "support/content_fixture.h"

#include <stdexcept>

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "pdf/content.h"
#include "pdf/object_model.h"
#include "pdf/page_content.h"
#include "pdf/protect.h"

namespace test {

namespace {

// Text parsed this way has no document behind it and cannot refer to indirect objects. Streams and
// other indirect values are therefore added with replaceKey afterwards.
QPDFObjectHandle parse(const std::string& text) { return QPDFObjectHandle::parse(text); }

// Passing content through operations and back gives it one layout, so comparisons do not depend on
// the spacing of the source.
std::string encoded(std::string_view content) {
    auto operations = pdf::decode_content(content);
    if (!operations) throw std::runtime_error("undecodable content: " + operations.error().full_message());
    auto bytes = pdf::encode_content(*operations);
    if (!bytes) throw std::runtime_error(bytes.error().full_message());
    return std::string(pdf::as_chars(*bytes));
}

// The callback returns nothing: callers capture a local variable by reference and fill it from
// inside.
void read(const pdf::Bytes& file, const std::function<void(QPDF&)>& work) {
    auto done = pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        work(q);
        return {};
    });
    if (!done) throw std::runtime_error(done.error().full_message());
}

}  // namespace

// emptyPDF supplies the catalog and page tree that addPage needs. Handles refer to the QPDF on the
// heap, whose address stays the same if the ContentPdf is moved.
ContentPdf::ContentPdf() : q_(std::make_unique<QPDF>()) { q_->emptyPDF(); }

ContentPdf& ContentPdf::page(const std::vector<std::string>& contents, QPDFObjectHandle resources, double width,
                             double height) {
    QPDFObjectHandle page = parse("<< /Type /Page >>");
    page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, width, height)));
    page.replaceKey("/Resources", resources);
    if (contents.size() == 1) {
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(q_.get(), contents.front()));
    } else {
        // Each piece becomes its own stream, in the given order. An empty list also comes here and
        // gives an empty array.
        QPDFObjectHandle array = QPDFObjectHandle::newArray();
        for (const std::string& c : contents) array.appendItem(QPDFObjectHandle::newStream(q_.get(), c));
        page.replaceKey("/Contents", array);
    }
    // A page tree refers to its pages indirectly, hence makeIndirectObject first. The `false`
    // appends the page after the existing ones, so calls follow page order.
    QPDFPageDocumentHelper(*q_).addPage(QPDFPageObjectHelper(q_->makeIndirectObject(page)), false);
    return *this;
}

QPDFObjectHandle ContentPdf::resources(
    const std::vector<std::tuple<std::string, std::string, QPDFObjectHandle>>& entries) {
    QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
    for (const auto& [category, name, value] : entries) {
        // The first entry of a category creates its dictionary and later ones join it: /Font with
        // /T3 and then /Font with /F1 gives one /Font holding both. A repeated name keeps the last
        // value. Categories and names carry their leading slash.
        if (!dict.hasKey(category)) dict.replaceKey(category, QPDFObjectHandle::newDictionary());
        dict.getKey(category).replaceKey(name, value);
    }
    return dict;
}

QPDFObjectHandle ContentPdf::type3_font() {
    // The advance in `d1` agrees with /Widths, and `d1` glyphs take the fill colour of the text.
    // With the 0.001 matrix, size 10 draws a square of 1000 × 0.001 × 10 = 10 points.
    QPDFObjectHandle glyph = QPDFObjectHandle::newStream(q_.get(), "1000 0 0 0 1000 1000 d1\n0 0 1000 1000 re f");
    QPDFObjectHandle font = parse(
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0]"
        " /Encoding << /Type /Encoding /Differences [97 /a] >> /FirstChar 97 /LastChar 97 /Widths [1000]"
        " /Resources << >> >>");
    font.replaceKey("/CharProcs", QPDFObjectHandle::newDictionary());
    font.getKey("/CharProcs").replaceKey("/a", glyph);
    return q_->makeIndirectObject(font);
}

QPDFObjectHandle ContentPdf::helvetica() {
    return q_->makeIndirectObject(
        parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
}

// The exponent 1 makes the blend linear: x = 100 is half red, half blue. /Extend continues the end
// colours beyond both ends of the axis.
QPDFObjectHandle ContentPdf::shading() {
    return q_->makeIndirectObject(parse(
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] /Extend [true true]"
        " /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>"));
}

QPDFObjectHandle ContentPdf::pattern() {
    QPDFObjectHandle pattern = parse("<< /Type /Pattern /PatternType 2 >>");
    // Each call creates a new shading object; it is not shared with one obtained earlier from
    // shading().
    pattern.replaceKey("/Shading", shading());
    return q_->makeIndirectObject(pattern);
}

QPDFObjectHandle ContentPdf::image(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
    std::string pixels;
    // Three bytes per pixel with no row padding, as 8-bit RGB requires: 2 × 2 pixels give 12
    // bytes, unfiltered.
    for (int i = 0; i < width * height; ++i) pixels += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
    QPDFObjectHandle image = QPDFObjectHandle::newStream(q_.get(), pixels);
    // The handle shares the stream's dictionary, so the keys set below land in the image itself. A
    // new stream is already indirect and can be returned as it is.
    QPDFObjectHandle dict = image.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
    dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    return image;
}

QPDFObjectHandle ContentPdf::form(const std::string& content) {
    QPDFObjectHandle form = QPDFObjectHandle::newStream(q_.get(), content);
    QPDFObjectHandle dict = form.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    // The box is far larger than the default 200 × 200 page, so it does not clip content drawn
    // there.
    dict.replaceKey("/BBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, 1000, 1000)));
    return form;
}

pdf::Bytes ContentPdf::bytes(bool object_streams) {
    QPDFWriter writer(*q_);
    writer.setOutputMemory();
    // The file identifier is derived from the content instead of the time, so the same document
    // gives the same bytes. These settings must come before write().
    writer.setDeterministicID(true);
    // Uncompressed: tests may look for operators in the raw file.
    writer.setCompressStreams(false);
    if (object_streams) writer.setObjectStreamMode(qpdf_o_generate);
    writer.write();
    // The buffer exists only once write() has run; its bytes are copied out for the caller.
    auto buffer = writer.getBufferSharedPointer();
    return pdf::Bytes(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());
}

std::string page_content(const pdf::Bytes& file, std::size_t index) {
    std::string content;
    read(file, [&](QPDF& q) {
        auto page = pdf::find_page(q, index);
        if (!page) throw std::runtime_error(page.error().full_message());
        auto raw = pdf::read_page_content(*page);
        if (!raw) throw std::runtime_error(raw.error().full_message());
        content = encoded(*raw);
    });
    return content;
}

std::string xobject_content(const pdf::Bytes& file, std::size_t index, const std::string& name) {
    std::string content;
    read(file, [&](QPDF& q) {
        auto page = pdf::find_page(q, index);
        if (!page) throw std::runtime_error(page.error().full_message());
        QPDFObjectHandle xobject = protect::entry_dictionary(protect::page_resources(*page), "/XObject").getKey(name);
        // A missing name gives a null object, which is not a stream, so the result stays empty
        // instead of throwing.
        if (!xobject.isStream()) return;
        // Undoes general filters such as Flate, so compressed forms can be compared too.
        auto data = xobject.getStreamData(qpdf_dl_generalized);
        content = encoded(std::string_view(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
    });
    return content;
}

std::vector<std::string> xobject_names(const pdf::Bytes& file, std::size_t index) {
    std::vector<std::string> names;
    read(file, [&](QPDF& q) {
        auto page = pdf::find_page(q, index);
        if (!page) throw std::runtime_error(page.error().full_message());
        // Keys come from a sorted set, with their leading slash, so the order is alphabetical and
        // not that of the file.
        for (const std::string& key : protect::entry_dictionary(protect::page_resources(*page), "/XObject").getKeys()) {
            names.push_back(key);
        }
    });
    return names;
}

int objects_with_key(const pdf::Bytes& file, const std::string& key) {
    int count = 0;
    read(file, [&](QPDF& q) {
        for (QPDFObjectHandle object : q.getAllObjects()) {
            // Looks at indirect objects and stream dictionaries, one level deep. A /Font key in a
            // /Resources dictionary written directly inside a page adds nothing.
            QPDFObjectHandle dict = object.isStream() ? object.getDict() : object;
            if (dict.isDictionary() && dict.hasKey(key)) ++count;
        }
    });
    return count;
}

}  // namespace test
