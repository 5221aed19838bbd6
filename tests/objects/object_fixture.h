#pragma once
// A page holding one object of every kind the page-object operations meet, for their tests:
//
//   0  a red filled square            (10, 10) – (50, 50)     path, DeviceRGB
//   1  image XObject /Im1, 4 × 2 px   (60, 10) – (100, 50)    green
//   2  an inline image, 2 × 2 px      (110, 10) – (140, 40)   blue
//   3  /Im1 again under /GS1 (ca 0.4) (10, 60) – (50, 100)
//   4  a pattern-filled square        (60, 60) – (100, 100)   red to blue shading
//   5  Type3 text "a" at 30 points    (120, 60) – (150, 90)   a filled square glyph
//
// The page is 200 × 200 points; its content is split over two streams (objects 0–2, then 3–5).

#include <string>

#include "pdf/bytes.h"
#include "support/content_fixture.h"

namespace test {

inline pdf::Bytes mixed_objects_page() {
    ContentPdf pdf;
    QPDFObjectHandle gs = QPDFObjectHandle::parse("<< /Type /ExtGState /ca 0.4 >>");
    QPDFObjectHandle resources = pdf.resources({
        {"/XObject", "/Im1", pdf.image(4, 2, 0, 200, 0)},
        {"/ExtGState", "/GS1", gs},
        {"/Pattern", "/P1", pdf.pattern()},
        {"/Font", "/T3", pdf.type3_font()},
    });
    // The inline image's data holds zero bytes: it is put together as a string of its own size.
    std::string blue;
    for (int i = 0; i < 4; ++i) blue += std::string("\0\0\xff", 3);
    pdf.page({"1 0 0 rg 10 10 40 40 re f\n"
              "q 40 0 0 40 60 10 cm /Im1 Do Q\n"
              "q 30 0 0 30 110 10 cm BI /W 2 /H 2 /CS /RGB /BPC 8 ID " + blue + " EI Q\n",
              "q /GS1 gs 40 0 0 40 10 60 cm /Im1 Do Q\n"
              "q /Pattern cs /P1 scn 60 60 40 40 re f Q\n"
              "BT /T3 30 Tf 120 60 Td (a) Tj ET\n"},
             resources);
    return pdf.bytes();
}

}  // namespace test
