/*
 * Flattens the annotations of small built PDFs and compares the document before and after. One
 * test mixes annotations that draw with ones that do not, then checks what is left in the object
 * model, the page text, the rendered pixels and the undo stack. The other has nothing to flatten
 * and checks that undoing restores the same bytes. The object model is read through qpdf, while
 * rendering and undo go through the document itself, so the render taken for comparison must come
 * before the flattening.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <qpdf/QPDFPageDocumentHelper.hh>

#include "annotation_test_support.h"
#include "annotations/flattening.h"
#include "annotations/markup_kind.h"
#include "annotations/markup_operations.h"

// Flattening: what draws goes into the page and looks the same; what draws nothing stays an
// annotation; the form keeps the fields whose widgets remain; one undo step.

namespace {

class Flattening : public testing::Test {
protected:
    Document open(const pdf::Bytes& bytes) { return test::open_document(dir_, bytes); }
    test::TempDir dir_;
};

// The /Subtype of each annotation left on page 0, and the /T of each field left in the form.
std::pair<std::vector<std::string>, std::vector<std::string>> left_over(const Document& doc) {
    std::vector<std::string> subtypes, fields;
    auto read = pdf::read_object_model(doc, [&](QPDF& q) -> pdf::Status {
        QPDFObjectHandle annots = QPDFPageDocumentHelper(q).getAllPages()[0].getObjectHandle().getKey("/Annots");
        // A page without annotations may have no /Annots at all; qpdf then returns a null object
        // and the list stays empty. The form dictionary below is guarded for the same reason.
        if (annots.isArray()) {
            for (auto a : annots.getArrayAsVector()) subtypes.push_back(a.getKey("/Subtype").getName());
        }
        QPDFObjectHandle form = q.getRoot().getKey("/AcroForm");
        if (form.isDictionary()) {
            for (auto f : form.getKey("/Fields").getArrayAsVector()) fields.push_back(f.getKey("/T").getUTF8Value());
        }
        return {};
    });
    EXPECT_TRUE(read) << read.error().full_message();
    return {subtypes, fields};
}

// The share of pixels that differ by more than a few levels.
double difference(const pdf::RenderedPage& a, const pdf::RenderedPage& b) {
    // Buffers of different sizes count as wholly different. The return also keeps the loop, which
    // runs over the size of a, from reading past the end of b.
    if (a.pixels.size() != b.pixels.size()) return 1;
    std::size_t differing = 0;
    // A pixel takes four bytes; the first three are compared and the fourth is left out.
    for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            // The bytes are widened to int so that the subtraction can go negative before abs. A
            // gap of 24 is tolerated and 25 counts; the break makes a pixel count once even if
            // several channels differ.
            if (std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > 24) {
                ++differing;
                break;
            }
        }
    }
    return double(differing) / double(a.pixels.size() / 4);
}

const char* kFieldAppearance = "/Tx BMC BT /Helv 12 Tf 0 g 2 6 Td (Dupont) Tj ET EMC";

TEST_F(Flattening, DrawsWhatDrawsAndKeepsWhatDoesNot) {
    // The calls give annotation indices 0 to 7, and the callback below relies on them: 1 is the
    // note, 2 its popup, 6 the field "nom". In /F, 4 is the print flag and 6 adds the hidden flag
    // to it; an annotation without /F is not printed.
    auto built = pdf::rewrite_pdf(
        test::PdfBuilder()
            .page(300, 300)
            .text("Texte", 20, 280)
            .annotation("<< /Type /Annot /Subtype /Square /Rect [20 20 80 80] /C [1 0 0] /F 4 >>")  // no appearance
            .annotation("<< /Type /Annot /Subtype /Text /Rect [100 20 118 38] /Contents (Note) /C [1 1 0] /F 4 >>")
            .annotation("<< /Type /Annot /Subtype /Popup /Rect [150 20 250 80] >>")
            .annotation("<< /Type /Annot /Subtype /Link /Rect [20 100 80 120] /A << /S /URI /URI (https://exemple.fr) >> >>")
            .annotation("<< /Type /Annot /Subtype /Square /Rect [100 100 140 140] /C [0 0 1] /F 6 >>")  // hidden
            .annotation("<< /Type /Annot /Subtype /Square /Rect [150 100 190 140] /C [0 0 1] >>")       // not printed
            .field("<< /Type /Annot /Subtype /Widget /FT /Tx /T (nom) /V (Dupont) /F 4 /Rect [20 200 120 220] "
                   "/DA (/Helv 12 Tf 0 g) >>")
            .field("<< /Type /Annot /Subtype /Widget /FT /Tx /T (cache) /V (x) /F 6 /Rect [150 200 250 220] >>")
            .bytes(),
        [](QPDF& q) -> pdf::Status {
            QPDFObjectHandle annots = QPDFPageDocumentHelper(q).getAllPages()[0].getObjectHandle().getKey("/Annots");
            // Note and popup refer to each other, as a viewer would write them. The popup
            // disappears along with its note in the result expected below.
            annots.getArrayItem(1).replaceKey("/Popup", annots.getArrayItem(2));
            annots.getArrayItem(2).replaceKey("/Parent", annots.getArrayItem(1));
            // This gives "nom" something to draw. Its /BBox of 100 by 20 equals the size of the
            // widget's /Rect, so the text is placed without scaling, and the font name /Helv must
            // be in the resources because the content stream selects it.
            QPDFObjectHandle appearance = q.newStream(kFieldAppearance);
            appearance.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 100 20]"));
            appearance.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
            appearance.getDict().replaceKey(
                "/Resources", QPDFObjectHandle::parse("<< /Font << /Helv << /Type /Font /Subtype /Type1 /BaseFont "
                                                      "/Helvetica /Encoding /WinAnsiEncoding >> >> >>"));
            QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
            ap.replaceKey("/N", appearance);
            annots.getArrayItem(6).replaceKey("/AP", ap);
            return {};
        });
    ASSERT_TRUE(built);
    Document doc = open(*built);
    // The highlight is added through the program's own operation, so the undo stack already holds
    // a step and the check below measures the growth, not an absolute size.
    ASSERT_TRUE(annotations::add_markup(doc, 0, pdf::MarkupKind::Highlight, {{18, 276, 60, 292}}, {18, 276, 60, 292}, {255, 230, 0}, ""));
    auto before = doc.render_page(0, 300);
    ASSERT_TRUE(before);
    const std::size_t steps = doc.undo_stack().size();

    auto done = annotations::flatten_annotations(doc);
    ASSERT_TRUE(done) << done.error().full_message();
    EXPECT_EQ(doc.undo_stack().size(), steps + 1);
    const auto [subtypes, fields] = left_over(doc);
    // What stays is the link, the hidden square, the unprinted square and the hidden widget, in
    // their old order. The first square is drawn although it came without an appearance.
    EXPECT_EQ(subtypes, (std::vector<std::string>{"/Link", "/Square", "/Square", "/Widget"}));
    EXPECT_EQ(fields, (std::vector<std::string>{"cache"}));
    EXPECT_NE(test::page_chars(doc, 0).find(u"Dupont"), std::u16string::npos);  // the field's value is page text now
    auto after = doc.render_page(0, 300);
    ASSERT_TRUE(after);
    // At most a fifth of a percent may differ, for instance fewer than 180 of 90,000 pixels. That
    // leaves room for smoothing at edges but not for a missing shape.
    EXPECT_LT(difference(*before, *after), 0.002);
}

TEST_F(Flattening, NothingToFlattenIsStillOneStepThatUndoesExactly) {
    Document doc = open(test::PdfBuilder().page(200, 200).text("Rien", 20, 100).bytes());
    // The bytes are copied out of the snapshot, so the comparison after the undo does not depend
    // on what the document holds by then.
    const pdf::Bytes before = **doc.snapshot();
    auto done = annotations::flatten_annotations(doc);
    ASSERT_TRUE(done) << done.error().full_message();
    ASSERT_EQ(doc.undo_stack().size(), 1u);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(**doc.snapshot(), before);
}

}  // namespace
