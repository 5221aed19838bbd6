#pragma once
// PDF files with raw page content and resources, for tests of page content: Type3 fonts, pattern
// fills, shadings, images, composite fonts, split content streams.
//
//   test::ContentPdf pdf;
//   QPDFObjectHandle res = pdf.resources({{"/Font", "/T3", pdf.type3_font()}});
//   pdf.page({"BT /T3 10 Tf 10 10 Td (a) Tj ET"}, res);
//   pdf::Bytes bytes = pdf.bytes();
//
// And readers of the result: a page's content decoded and re-encoded, a form's content by name.

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <qpdf/QPDF.hh>

#include "pdf/bytes.h"

namespace test {

class ContentPdf {
public:
    ContentPdf();

    QPDF& q() { return *q_; }

    // Adds a page of `width` × `height` points whose Contents are these streams (one stream is
    // written as a single stream, several as an array) and whose Resources are `resources`.
    ContentPdf& page(const std::vector<std::string>& contents, QPDFObjectHandle resources, double width = 200,
                     double height = 200);

    // A resources dictionary: (category, name, value) triples.
    QPDFObjectHandle resources(const std::vector<std::tuple<std::string, std::string, QPDFObjectHandle>>& entries);

    // A Type3 font whose glyph "a" (code 97) is a filled square of 1000 units, advance 1000.
    QPDFObjectHandle type3_font();
    // The standard Helvetica font, WinAnsiEncoding.
    QPDFObjectHandle helvetica();
    // An axial shading from red to blue over x = 0 … 200.
    QPDFObjectHandle shading();
    // A shading pattern of the shading above.
    QPDFObjectHandle pattern();
    // A width × height RGB image of one colour.
    QPDFObjectHandle image(int width, int height, unsigned char r, unsigned char g, unsigned char b);
    // A form XObject with this content and no resources.
    QPDFObjectHandle form(const std::string& content);

    // The file, streams uncompressed; with `object_streams`, dictionaries go into object streams.
    pdf::Bytes bytes(bool object_streams = false);

private:
    std::unique_ptr<QPDF> q_;
};

// Page `index`'s content, decoded into operations and encoded again (one operation a line).
std::string page_content(const pdf::Bytes& file, std::size_t index);

// The content of the XObject named `name` in page `index`'s resources, encoded again; empty when
// the page has no such XObject.
std::string xobject_content(const pdf::Bytes& file, std::size_t index, const std::string& name);

// The names in page `index`'s XObject resources.
std::vector<std::string> xobject_names(const pdf::Bytes& file, std::size_t index);

// How many objects of the file hold the key `key` (e.g. "/ZXType3").
int objects_with_key(const pdf::Bytes& file, const std::string& key);

}  // namespace test
