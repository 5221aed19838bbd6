#include "annotations/redaction.h"

#include <gtest/gtest.h>

#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "annotation_test_support.h"
#include "annotations/redaction_operations.h"
#include "support/content_fixture.h"

// Redaction by the pages that hold zones: glyphs go by their ink, the redacted pages keep what
// points to them, what was shared with other pages stays whole for them, and files MuPDF cannot
// read as written are redacted all the same.

namespace {

class RedactionPages : public testing::Test {
protected:
    Document open(const pdf::Bytes& bytes) { return test::open_document(dir_, bytes); }
    static bool shows(const Document& doc, std::size_t page, std::u16string_view word) {
        return test::page_chars(doc, page).find(word) != std::u16string::npos;
    }
    test::TempDir dir_;
};

// Helvetica 20 on the baseline y = 200: "Haut" has no descender, "pygmy" reaches about 4 points
// below the baseline; the font box of both reaches 6 points below it.
TEST_F(RedactionPages, AGlyphGoesWhenItsInkReachesIntoAZone) {
    const pdf::Bytes file = test::PdfBuilder().page(400, 300).text("Haut", 50, 200, 20).text("pygmy", 200, 200, 20).bytes();
    const struct Case {
        const char* name;
        pdf::Rect zone;
        bool haut_stays, pygmy_stays;
    } cases[] = {
        {"1 pt under the baseline", {40, 185, 360, 199}, true, false},
        {"0.6 pt under the baseline", {40, 185, 360, 199.4f}, true, false},
        {"under the descenders", {40, 185, 360, 195}, true, true},
        {"across the baseline", {40, 195, 140, 202}, false, true},
        {"above the letters", {40, 216, 360, 230}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc = open(file);
        auto count = annotations::apply_redactions(doc, {{0, c.zone}});
        ASSERT_TRUE(count) << count.error().full_message();
        EXPECT_EQ(shows(doc, 0, u"Haut"), c.haut_stays);
        EXPECT_EQ(shows(doc, 0, u"pygmy"), c.pygmy_stays);
    }
}

// Three pages: the second is redacted. An outline entry and a link point to it, and it shares an
// image and a font with the third.
TEST_F(RedactionPages, TheRedactedPageKeepsWhatPointsToItAndLeavesSharedResourcesAlone) {
    test::ContentPdf pdf;
    QPDFObjectHandle shared = pdf.resources({{"/XObject", "/Im", pdf.image(20, 10, 255, 0, 0)}, {"/Font", "/F1", pdf.helvetica()}});
    pdf.page({"BT /F1 12 Tf 20 150 Td (Sommaire) Tj ET"}, pdf.resources({{"/Font", "/F1", pdf.helvetica()}}), 300, 300);
    pdf.page({"q 200 0 0 100 50 50 cm /Im Do Q BT /F1 12 Tf 50 250 Td (Confidentiel) Tj ET"}, shared, 300, 300);
    pdf.page({"q 200 0 0 100 50 50 cm /Im Do Q BT /F1 12 Tf 50 250 Td (Public) Tj ET"}, shared, 300, 300);
    auto linked = pdf::rewrite_pdf(pdf.bytes(true), [](QPDF& q) -> pdf::Status {
        auto pages = QPDFPageDocumentHelper(q).getAllPages();
        QPDFObjectHandle target = pages[1].getObjectHandle();
        QPDFObjectHandle dest = QPDFObjectHandle::newArray({target, QPDFObjectHandle::newName("/Fit")});
        QPDFObjectHandle link = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Link /Rect [20 140 120 165] >>"));
        link.replaceKey("/Dest", dest);
        pages[0].getObjectHandle().replaceKey("/Annots", QPDFObjectHandle::newArray({link}));
        QPDFObjectHandle outlines = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines /Count 1 >>"));
        QPDFObjectHandle item = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Title (Chapitre) >>"));
        item.replaceKey("/Parent", outlines);
        item.replaceKey("/Dest", dest);
        outlines.replaceKey("/First", item);
        outlines.replaceKey("/Last", item);
        q.getRoot().replaceKey("/Outlines", outlines);
        return {};
    });
    ASSERT_TRUE(linked) << linked.error().full_message();

    // Over the text and the left half of the picture on page 2.
    auto outcome = pdf::redact_pdf(*linked, {{1, {40, 40, 150, 270}}});
    ASSERT_TRUE(outcome) << outcome.error().full_message();
    ASSERT_EQ(outcome->count, 1u);
    auto read = pdf::read_pdf(outcome->file, [](QPDF& q) -> pdf::Status {
        auto pages = QPDFPageDocumentHelper(q).getAllPages();
        EXPECT_EQ(pages.size(), 3u);
        const QPDFObjGen second = pages[1].getObjectHandle().getObjGen();
        QPDFObjectHandle link = pages[0].getObjectHandle().getKey("/Annots").getArrayItem(0);
        EXPECT_EQ(link.getKey("/Dest").getArrayItem(0).getObjGen(), second);
        auto outline = QPDFOutlineDocumentHelper(q).getTopLevelOutlines();
        EXPECT_EQ(outline.size(), 1u);
        if (!outline.empty()) EXPECT_EQ(outline[0].getDestPage().getObjGen(), second);
        // Nothing in the file still holds the redacted word.
        for (QPDFObjectHandle object : q.getAllObjects()) {
            if (!object.isStream()) continue;
            const auto data = object.getStreamData(qpdf_dl_generalized);
            const std::string text(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
            EXPECT_EQ(text.find("Confidentiel"), std::string::npos);
        }
        return {};
    });
    EXPECT_TRUE(read) << read.error().full_message();

    Document doc = open(outcome->file);
    EXPECT_FALSE(shows(doc, 1, u"Confidentiel"));
    EXPECT_TRUE(shows(doc, 2, u"Public"));
    EXPECT_TRUE(shows(doc, 0, u"Sommaire"));
    // Page 3's picture is whole: red under where page 2's zone lies.
    auto page = doc.render_page(2, 300);
    ASSERT_TRUE(page);
    const std::uint8_t* pixel = page->pixels.data() + (static_cast<std::size_t>(300 - 100) * 300 + 100) * 4;
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
}

// A null object inside an object stream (qpdf writes them so, for an array that refers to what is
// gone) is refused by MuPDF ("object … was not found in its object stream") although every other
// reader takes the file.
TEST_F(RedactionPages, AFileWithNullObjectsInObjectStreamsIsRedacted) {
    test::ContentPdf pdf;
    pdf.page({"BT /F1 12 Tf 50 250 Td (Secret) Tj ET BT /F1 12 Tf 50 100 Td (Reste) Tj ET"},
             pdf.resources({{"/Font", "/F1", pdf.helvetica()}}), 300, 300);
    QPDFObjectHandle page = QPDFPageDocumentHelper(pdf.q()).getAllPages()[0].getObjectHandle();
    page.replaceKey("/B", QPDFObjectHandle::newArray({pdf.q().makeIndirectObject(QPDFObjectHandle::newNull())}));
    const pdf::Bytes file = pdf.bytes(true);
    Document doc = open(file);
    auto count = annotations::apply_redactions(doc, {{0, {40, 240, 150, 265}}});
    ASSERT_TRUE(count) << count.error().full_message();
    EXPECT_FALSE(shows(doc, 0, u"Secret"));
    EXPECT_TRUE(shows(doc, 0, u"Reste"));
}

}  // namespace
