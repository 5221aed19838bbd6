/*
 * Collects pages, content operators, annotations and info entries through chained calls, and turns
 * them into a PDF with qpdf when bytes() is called. Drawing and annotation calls add to the
 * current page, which is the last one, so page() comes before the calls meant for it. bytes()
 * makes the fonts, then the pages, then the annotations, because annotation text may refer to page
 * objects that must exist by then. It builds a new document on each call and leaves the builder
 * unchanged.
 */
#include "support/pdf_builder.h"

#include <fstream>
#include <stdexcept>

#include <fmt/format.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include "pdf/font_program.h"
#include "pdf/text_encoding.h"

namespace test {

namespace {

// Fixed notation avoids exponents, which PDF numbers do not allow. The text has a decimal point at
// first, so stripping zeros stops there and whole numbers keep theirs: 100 goes from "100.0000" to
// "100." to "100". A tiny negative such as -0.00001 ends as "-0" and is written as "0".
std::string number(double value) {
    std::string text = fmt::format("{:.4f}", value);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

}  // namespace

std::string to_win_ansi(std::string_view utf8) {
    return pdf::encode_win_ansi(utf8);
}

std::string pdf_literal(std::string_view bytes) {
    std::string out = "(";
    for (char c : bytes) {
        // These three characters have a meaning of their own inside a PDF literal string, so a(b
        // is written as (a\(b).
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out + ")";
}

// A drawing call made before any page() gets an A4 page. The reference points into pages_, so it
// must not be kept across a call to page(), which may move the elements.
PdfBuilder::Page& PdfBuilder::current() {
    if (pages_.empty()) page(595, 842);
    return pages_.back();
}

PdfBuilder& PdfBuilder::page(double width, double height) {
    Page page;
    page.box[0] = 0;
    page.box[1] = 0;
    page.box[2] = width;
    page.box[3] = height;
    pages_.push_back(std::move(page));
    return *this;
}

PdfBuilder& PdfBuilder::media_box(double left, double bottom, double right, double top) {
    Page& p = current();
    p.box[0] = left;
    p.box[1] = bottom;
    p.box[2] = right;
    p.box[3] = top;
    return *this;
}

PdfBuilder& PdfBuilder::rotate(int degrees) {
    current().rotation = degrees;
    return *this;
}

PdfBuilder& PdfBuilder::text(std::string_view utf8, double x, double y, double size) {
    // Each BT resets the text position, so Td takes x and y from the page origin and not from the
    // previous line.
    current().content += fmt::format("BT /F1 {} Tf {} {} Td {} Tj ET\n", number(size), number(x),
                                     number(y), pdf_literal(to_win_ansi(utf8)));
    return *this;
}

PdfBuilder& PdfBuilder::embedded_text(std::string_view utf8, double x, double y, double size) {
    current().content += fmt::format("BT /F2 {} Tf {} {} Td {} Tj ET\n", number(size), number(x),
                                     number(y), pdf_literal(to_win_ansi(utf8)));
    // One flag for the whole document: bytes() loads the font file only when it is set, and then
    // lists /F2 on each page, whether or not that page uses it.
    embeds_font_ = true;
    return *this;
}

PdfBuilder& PdfBuilder::rect(double x, double y, double width, double height, Rgb fill) {
    // q and Q confine the fill colour to this rectangle; otherwise later text would be painted in
    // it.
    current().content += fmt::format("q {} {} {} rg {} {} {} {} re f Q\n", number(fill.r), number(fill.g),
                                     number(fill.b), number(x), number(y), number(width), number(height));
    return *this;
}

PdfBuilder& PdfBuilder::image(double x, double y, double width, double height) {
    // PDF draws an image into the unit square, so the size goes on the matrix diagonal and the
    // lower left corner into the translation.
    return image_matrix(width, 0, 0, height, x, y);
}

PdfBuilder& PdfBuilder::image_matrix(double a, double b, double c, double d, double e, double f) {
    current().uses_image = true;
    current().content += fmt::format("q {} {} {} {} {} {} cm /Im1 Do Q\n", number(a), number(b), number(c), number(d),
                                     number(e), number(f));
    return *this;
}

PdfBuilder& PdfBuilder::content(std::string_view operators) {
    current().content += operators;
    // The line end keeps the next operator from running into this one, for example "Q" followed by
    // "BT".
    if (!operators.empty() && operators.back() != '\n') current().content += '\n';
    return *this;
}

PdfBuilder& PdfBuilder::info(std::string key, std::string value) {
    // The key is given without its slash, which bytes() puts in front.
    info_.emplace_back(std::move(key), std::move(value));
    return *this;
}

PdfBuilder& PdfBuilder::annotation(std::string dictionary) {
    // The text is only stored here. It is parsed and its page references are filled in when
    // bytes() runs, so it may name a page added later.
    current().annotations.push_back({AnnotationEntry::Form::Object, std::move(dictionary)});
    return *this;
}

PdfBuilder& PdfBuilder::inline_annotation(std::string dictionary) {
    current().annotations.push_back({AnnotationEntry::Form::Inline, std::move(dictionary)});
    return *this;
}

PdfBuilder& PdfBuilder::field(std::string dictionary) {
    current().annotations.push_back({AnnotationEntry::Form::Field, std::move(dictionary)});
    return *this;
}

PdfBuilder& PdfBuilder::annots_item(std::string object) {
    current().annotations.push_back({AnnotationEntry::Form::Raw, std::move(object)});
    return *this;
}

PdfBuilder& PdfBuilder::annots_indirect() {
    current().annots_indirect = true;
    return *this;
}

PdfBuilder& PdfBuilder::annots_entry(std::string object) {
    current().annots_entry = std::move(object);
    return *this;
}

namespace {

// Replaces each "{page N}" by "<object> 0 R" of that page.
std::string with_page_references(std::string text, const std::vector<QPDFObjectHandle>& pages) {
    // The digits start six characters after the brace, behind "{page ". If page 1 is object 7,
    // "{page 1}" becomes "7 0 R". An index past the last page makes at() throw.
    for (std::size_t at = text.find("{page "); at != std::string::npos; at = text.find("{page ", at)) {
        const std::size_t close = text.find('}', at);
        const std::size_t index = std::stoul(text.substr(at + 6, close - at - 6));
        const std::string reference = fmt::format("{} 0 R", pages.at(index).getObjectID());
        text.replace(at, close - at + 1, reference);
        at += reference.size();
    }
    return text;
}

// One object in PDF syntax; a bare "N 0 R" is read too (qpdf only reads references inside containers).
// DejaVu Sans as a simple TrueType font: the whole program, WinAnsiEncoding and its widths.
QPDFObjectHandle embedded_font(QPDF& q) {
    const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::ifstream in(path, std::ios::binary);
    const std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as an empty string, so this check covers a missing font
    // too.
    if (program.empty()) throw std::runtime_error("DejaVu Sans is not installed");
    const pdf::Bytes bytes(program.begin(), program.end());
    const auto font = pdf::FontProgram::parse(bytes);
    if (!font) throw std::runtime_error("DejaVu Sans cannot be read");
    // One width for each code from 32 to 255, matching /FirstChar and /LastChar below; codes that
    // no character reaches keep 0.
    std::vector<int> widths(224, 0);
    for (char32_t c = 0x20; c < 0x2200; ++c) {
        const unsigned code = pdf::win_ansi_code(c);
        // '?' is also the answer for characters outside the encoding. Without this test they would
        // overwrite the width of the real question mark.
        if (code == '?' && c != U'?') continue;
        const auto units = font->advance_units(font->glyph_of(c));
        // PDF widths are in thousandths of the font size: 1024 units in a font of 2048 units per
        // em give 500.
        if (units) widths[code - 32] = static_cast<int>(*units * 1000 / font->units_per_em());
    }
    std::string width_list;
    for (const int w : widths) width_list += fmt::format("{} ", w);
    QPDFObjectHandle file = QPDFObjectHandle::newStream(&q, program);
    // /Length1 is the size of the font program before any compression, which the writer may apply
    // to the stream.
    file.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(static_cast<long long>(program.size())));
    QPDFObjectHandle descriptor = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox [-1021 -463 1793 1232] "
        "/ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 729 /StemV 80 >>"));
    descriptor.replaceKey("/FontFile2", file);
    QPDFObjectHandle dict = QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /Encoding /WinAnsiEncoding /FirstChar 32 "
        "/LastChar 255 /Widths [" + width_list + "] >>");
    dict.replaceKey("/FontDescriptor", descriptor);
    return q.makeIndirectObject(dict);
}

// The text becomes an element of an array and is taken out again. Passing q ties references in it
// to this document. Only the first object in the text is returned.
QPDFObjectHandle parse_object(QPDF& q, const std::string& text) {
    return QPDFObjectHandle::parse(&q, "[" + text + "]").getArrayItem(0);
}

}  // namespace

pdf::Bytes PdfBuilder::bytes() const {
    QPDF q;
    q.emptyPDF();
    QPDFObjectHandle font = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    const std::optional<QPDFObjectHandle> embedded =
        embeds_font_ ? std::optional<QPDFObjectHandle>(embedded_font(q)) : std::nullopt;
    std::optional<QPDFObjectHandle> picture;
    QPDFPageDocumentHelper pages(q);
    for (const Page& p : pages_) {
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
        fonts.replaceKey("/F1", font);
        if (embedded) fonts.replaceKey("/F2", *embedded);
        resources.replaceKey("/Font", fonts);
        if (p.uses_image) {
            // Made on first use and then shared, so the pixels are stored once however many pages
            // draw them. The explicit length of 12 (four pixels of three bytes) is needed because
            // the data holds zero bytes, at which a plain C string would end.
            if (!picture) {
                // Red, green, blue and white pixels.
                picture = q.makeIndirectObject(QPDFObjectHandle::newStream(&q, std::string("\xff\0\0\0\xff\0\0\0\xff\xff\xff\xff", 12)));
                picture->replaceDict(QPDFObjectHandle::parse(
                    "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>"));
            }
            QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
            xobjects.replaceKey("/Im1", *picture);
            resources.replaceKey("/XObject", xobjects);
        }
        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                         p.box[0], p.box[1], p.box[2], p.box[3])));
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&q, p.content));
        if (p.rotation != 0) page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(p.rotation));
        // false appends the page at the end, so the document keeps the order of pages_.
        // add_annotations relies on that when it pairs the two by index.
        pages.addPage(QPDFPageObjectHelper(q.makeIndirectObject(page)), false);
    }
    add_annotations(q);
    if (!info_.empty()) {
        QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
        for (const auto& [key, value] : info_) {
            info.replaceKey("/" + key, QPDFObjectHandle::newUnicodeString(value));
        }
        q.getTrailer().replaceKey("/Info", q.makeIndirectObject(info));
    }
    QPDFWriter w(q);
    w.setOutputMemory();
    // The ID is derived from the content instead of the time, without which identical calls would
    // give different bytes.
    w.setDeterministicID(true);
    w.write();
    auto buffer = w.getBufferSharedPointer();
    return pdf::Bytes(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());
}

// Runs after all pages are in the document, so page_objects[n] is the object made from pages_[n]
// and a reference may point forward as well as back.
void PdfBuilder::add_annotations(QPDF& q) const {
    std::vector<QPDFObjectHandle> page_objects;
    for (const auto& helper : QPDFPageDocumentHelper(q).getAllPages()) page_objects.push_back(helper.getObjectHandle());
    QPDFObjectHandle fields = QPDFObjectHandle::newArray();
    for (std::size_t n = 0; n < pages_.size(); ++n) {
        const Page& p = pages_[n];
        // Such a page gets no /Annots key at all, even when annots_indirect is set.
        if (p.annotations.empty() && !p.annots_entry) continue;
        QPDFObjectHandle annots = QPDFObjectHandle::newArray();
        for (const AnnotationEntry& entry : p.annotations) {
            QPDFObjectHandle object = parse_object(q, with_page_references(entry.text, page_objects));
            // A field must be an indirect object before it is added to both arrays, so that
            // /Fields and /Annots refer to one object. Inline and raw entries stay as parsed.
            if (entry.form == AnnotationEntry::Form::Object || entry.form == AnnotationEntry::Form::Field) {
                object = q.makeIndirectObject(object);
            }
            if (entry.form == AnnotationEntry::Form::Field) fields.appendItem(object);
            annots.appendItem(object);
        }
        if (p.annots_indirect) annots = q.makeIndirectObject(annots);
        // The override replaces the array just built, but the page's entries have been handled by
        // now, so its fields still reach /AcroForm.
        if (p.annots_entry) annots = parse_object(q, with_page_references(*p.annots_entry, page_objects));
        page_objects[n].replaceKey("/Annots", annots);
    }
    if (fields.getArrayNItems() > 0) {
        QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
        form.replaceKey("/Fields", fields);
        q.getRoot().replaceKey("/AcroForm", form);
    }
}

std::filesystem::path PdfBuilder::write(const std::filesystem::path& path) const {
    const pdf::Bytes data = bytes();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
    return path;
}

}  // namespace test
