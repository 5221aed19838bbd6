/*
 * Checks the stamp annotation built from a box, a label and a colour: the exact drawing operators
 * and dictionary entries, how the label shrinks in narrow boxes, how object numbers are handed
 * out, and the pixels two renderers produce. The dictionary tests share one build helper on an
 * empty in-memory PDF and leave the stamp off any page. The rendering test attaches it, since a
 * reader draws what a page lists.
 */
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include "annotation_test_support.h"
#include "annotations/annotation_dictionaries.h"
#include "annotations/stamp_appearance.h"
#include "pdf/text_encoding.h"
#include "support/page_pixels.h"

namespace {

constexpr pdf::Rgb kRed{185, 28, 28};

// Decodes the stream's filters so that tests compare plain operators. The copy goes by size, not
// by a terminator, and outlives the decoded buffer.
std::string stream_text(QPDFObjectHandle stream) {
    auto data = stream.getStreamData(qpdf_dl_generalized);
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// Size 20 and opacity 0.96 are fixed here, so a smaller size in an expected /DA comes from fitting
// the label to its box.
QPDFObjectHandle build(QPDF& q, const pdf::Rect& rect, const std::string& label, pdf::Rgb colour = kRed) {
    auto id = pdf::build_stamp_annotation(q, rect, label, colour, 20, 0.96f);
    EXPECT_TRUE(id);
    return q.getObject(*id);
}

TEST(StampAppearance, ApprovedIsExact) {
    QPDF q;
    q.emptyPDF();
    QPDFObjectHandle a = build(q, {100, 100, 240, 136}, "APPROUVÉ");
    // The fill mixes each component as 0.86 + 0.14 × c: 185/255 = 0.7255 gives 0.9616, and 28/255
    // = 0.1098 gives 0.8754. The label is centred: starting at 13.6 in a width of 140 leaves 112.8
    // points of text, which is 5.64 em at size 20.
    EXPECT_EQ(stream_text(a.getKey("/AP").getKey("/N")),
              "q\n/GS gs\n0.96156865 0.8753726 0.8753726 rg\n0 0 140 36 re\nf\nBT\n/F1 20 Tf\n"
              "0.7254902 0.10980392 0.10980392 rg\n13.600002 10.799999 Td\n(APPROUV\xC9) Tj\nET\nQ");
    EXPECT_EQ(a.getKey("/DA").getStringValue(), "/Helv 20.0 Tf 0.725 0.110 0.110 rg");
    EXPECT_EQ(a.getKey("/CA").unparse(), "0.96");
    EXPECT_EQ(a.getKey("/Subtype").getName(), "/FreeText");
    EXPECT_EQ(a.getKey("/NM").getStringValue(), "vivedad-stamp");
    EXPECT_EQ(a.getKey("/Subj").getStringValue(), "Tampon");
    EXPECT_EQ(a.getKey("/F").getIntValue(), 4);
    EXPECT_EQ(a.getKey("/Rect").unparse(), "[ 100 100 240 136 ]");
    EXPECT_EQ(pdf::decode_text_string(a.getKey("/Contents").getStringValue()), "APPROUVÉ");
    QPDFObjectHandle form = a.getKey("/AP").getKey("/N").getDict();
    EXPECT_EQ(form.getKey("/BBox").unparse(), "[ 0 0 140 36 ]");
    EXPECT_FALSE(form.hasKey("/Matrix"));
    // qpdf writes dictionary keys in sorted order, so this text does not depend on the order in
    // which the builder sets them.
    EXPECT_EQ(form.getKey("/Resources").unparse(),
              "<< /ExtGState << /GS << /CA 0.96 /Type /ExtGState /ca 0.96 >> >> /Font << /F1 << /BaseFont "
              "/Helvetica-Bold /Encoding /WinAnsiEncoding /Subtype /Type1 /Type /Font >> >> >>");
}

// The label may take the box width less 8 points, with 4 points as the floor. At 60 wide, 52 /
// 5.64 em = 9.22, shown as 9.2 in /DA. An empty label has no width to fit and keeps size 20, and
// its empty string is still drawn.
TEST(StampAppearance, LabelIsFittedToTheBox) {
    const struct {
        const char* name;
        pdf::Rect rect;
        std::string label;
        pdf::Rgb colour;
        const char* da;
        const char* fill;
    } cases[] = {
        {"60 wide", {0, 0, 60, 36}, "APPROUVÉ", kRed, "/Helv 9.2 Tf 0.725 0.110 0.110 rg", "0.96156865 0.8753726 0.8753726"},
        {"10 wide uses 4 points", {0, 0, 10, 36}, "AB", {255, 255, 255}, "/Helv 2.8 Tf 1.000 1.000 1.000 rg", "1 1 1"},
        {"empty label", {0, 0, 100, 36}, "", {0, 0, 0}, "/Helv 20.0 Tf 0.000 0.000 0.000 rg", "0.86 0.86 0.86"},
        {"lower case and accents", {0, 0, 20, 36}, "aé", kRed, "/Helv 10.2 Tf 0.725 0.110 0.110 rg", "0.96156865 0.8753726 0.8753726"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPDF q;
        q.emptyPDF();
        QPDFObjectHandle a = build(q, c.rect, c.label, c.colour);
        EXPECT_EQ(a.getKey("/DA").getStringValue(), c.da);
        const std::string content = stream_text(a.getKey("/AP").getKey("/N"));
        EXPECT_NE(content.find(std::string("\n") + c.fill + " rg\n"), std::string::npos) << content;
        EXPECT_NE(content.find("(" + pdf::encode_win_ansi(c.label) + ") Tj"), std::string::npos) << content;
    }
    QPDF q;
    q.emptyPDF();
    // The 60-point box: the label starts 4 points in.
    const std::string content = stream_text(build(q, {0, 0, 60, 36}, "APPROUVÉ").getKey("/AP").getKey("/N"));
    // This also pins that centring uses the unrounded size: with the 9.2 of /DA the start would be
    // (60 − 5.64 × 9.2) / 2 = 4.056.
    EXPECT_NE(content.find("\n4 "), std::string::npos) << content;
}

TEST(StampAppearance, TwoStampsTakeConsecutiveObjects) {
    QPDF q;
    q.emptyPDF();
    QPDFObjectHandle first = build(q, {0, 0, 80, 30}, "REFUSÉ");
    QPDFObjectHandle second = build(q, {0, 40, 80, 70}, "BROUILLON");
    // The form stream is created before the annotation that refers to it. Font and graphics state
    // sit inline in its resources, so a stamp takes exactly two object numbers.
    const int stream = first.getKey("/AP").getKey("/N").getObjectID();
    EXPECT_EQ(first.getObjectID(), stream + 1);
    EXPECT_EQ(second.getKey("/AP").getKey("/N").getObjectID(), stream + 2);
    EXPECT_EQ(second.getObjectID(), stream + 3);
}

TEST(StampAppearance, LabelIsDrawnByBothReaders) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(400, 400).bytes());
    ASSERT_TRUE(pdf::edit_object_model(doc, [](QPDF& q) -> pdf::Status {
        // Opacity 1 keeps the page from showing through: the label stays at 0 and the fill at 0.86
        // × 255 = 219, the two values counted below.
        auto id = pdf::build_stamp_annotation(q, {100, 100, 300, 160}, "VU", {0, 0, 0}, 40, 1);
        if (!id) return pdf::fail(id.error());
        return pdf::add_annotation_to_page(q, pdf::page_object(q, 0)->getObjGen(), *id);
    }));
    // Samples one point per unit over the stamp's box, 200 × 60 = 12000 in total. The tolerance
    // and the loose minimums allow for antialiasing differences between renderers.
    const auto count = [](const test::PageImage& image, test::Pixel colour) {
        int n = 0;
        for (float x = 100; x < 300; ++x) {
            for (float y = 100; y < 160; ++y) n += test::near(image.at(x, y), colour, 30);
        }
        return n;
    };
    const test::Pixel black{0, 0, 0}, tint{219, 219, 219};
    const test::PageImage engine = test::engine_render(doc);
    EXPECT_GT(count(engine, black), 300);
    EXPECT_GT(count(engine, tint), 5000);
    auto poppler = test::poppler_render(dir, **doc.snapshot());
    ASSERT_TRUE(poppler);
    EXPECT_GT(count(*poppler, black), 300);
    EXPECT_GT(count(*poppler, tint), 5000);
}

}  // namespace
