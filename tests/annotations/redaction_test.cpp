/*
 * Builds small PDF files in memory, redacts rectangles of them and checks the result through page
 * text, rendered colours and the PDF objects themselves. A test takes one of two roads:
 * pdf::redact_pdf goes from bytes to bytes, while annotations::apply_redactions changes an open
 * Document, which is then queried again. Zones are in user space with y going up, but pixel counts
 * y down from the top of the page, hence the many "300 - y" arguments on pages 300 points high.
 * The find and pixel helpers look at an open document; list reads the output bytes with qpdf to
 * see annotations, form fields and leftover text.
 */
#include "annotations/redaction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "annotation_test_support.h"
#include "annotations/redaction_operations.h"
#include "redaction_test_support.h"
#include "support/content_fixture.h"

// Redaction: what goes from under the zones (text, image pixels, line art, annotations and what
// they said), what stays where it was, the counts, the errors and the undo step.

namespace {

// Comparisons of order with NaN are false, so sorting or clipping a zone's corners would not
// reveal it; the zone check needs an explicit test for finite values.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The channels are int so that a byte from the bitmap and a literal such as 255 compare as
// numbers. EXPECT_EQ needs the defaulted equality.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

class Redaction : public testing::Test {
protected:
    Document open(const pdf::Bytes& bytes) { return test::open_document(dir_, bytes); }

    // Where the word is on the page (its first occurrence, the union of its characters' boxes),
    // or nothing.
    static std::optional<pdf::Rect> find(const Document& doc, std::string_view word, std::size_t page = 0) {
        // Each char becomes one UTF-16 unit, which is right for ASCII only; an accented word given
        // as UTF-8 would not be found.
        const std::u16string wanted(word.begin(), word.end());
        const std::u16string all = test::page_chars(doc, page);
        const std::size_t start = all.find(wanted);
        if (start == std::u16string::npos) return std::nullopt;
        // The offset in the string is used as a character index, so page_chars and char_box_union
        // must number the characters of a page alike.
        return test::char_box_union(doc, page, start, wanted.size());
    }

    // The colour at a point given in points from the top-left corner of the page as shown.
    static Rgb pixel(const Document& doc, std::size_t page, float x, float y) {
        auto size = doc.page_size(page);
        auto rendered = doc.render_page(page, size->width);
        EXPECT_TRUE(rendered);
        // Dividing the width really rendered by the width as shown keeps the scale right on a
        // rotated page, where the shown width differs from the unrotated one.
        const float scale = static_cast<float>(rendered->pixel_width) / size->display_width;
        // The cast drops the fraction, giving the pixel that contains the point. There is no
        // bounds check: the point must lie on the page.
        const auto px = static_cast<std::size_t>(x * scale), py = static_cast<std::size_t>(y * scale);
        // Rows run from the top, with four bytes per pixel and no padding. At scale 1 on a bitmap
        // 300 wide, the point (70, 48) starts at byte (48 * 300 + 70) * 4 = 57880. The fourth byte
        // is ignored.
        const std::uint8_t* p = rendered->pixels.data() + (py * static_cast<std::size_t>(rendered->pixel_width) + px) * 4;
        return {p[0], p[1], p[2]};
    }

    test::TempDir dir_;
};

// Every edge must agree to less than half a point, so a box that keeps its size but moves by a
// point fails.
bool near(const pdf::Rect& a, const pdf::Rect& b) {
    return std::fabs(a.left - b.left) < 0.5f && std::fabs(a.bottom - b.bottom) < 0.5f &&
           std::fabs(a.right - b.right) < 0.5f && std::fabs(a.top - b.top) < 0.5f;
}

// These are compared without tolerance: a pixel blended at the edge of a shape equals none of
// them.
const Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{255, 0, 0}, kBlue{0, 0, 255};

TEST_F(Redaction, ZonesAreCheckedAndCounted) {
    const pdf::Bytes file = test::PdfBuilder().page(300, 300).text("Secret", 50, 200).page(300, 300).bytes();
    // The count is of zones that reach their page, not of distinct areas: the same zone twice
    // gives 2, one off the page gives 0. Reversed corners still describe a zone. In the NaN case
    // the first zone names a missing page, yet the coordinate error is expected, so all
    // coordinates are checked before page numbers. Page index 2 is reported as page 3, since
    // messages count from 1.
    const struct Case {
        const char* name;
        std::vector<pdf::PendingRedaction> zones;
        std::optional<std::uint64_t> count;  // nothing: fails
        std::string error;
    } cases[] = {
        {"no zone", {}, 0, ""},
        {"outside the page", {{0, {400, 400, 500, 500}}}, 0, ""},
        {"two identical zones", {{0, {40, 190, 120, 215}}, {0, {40, 190, 120, 215}}}, 2, ""},
        {"reversed corners", {{0, {120, 215, 40, 190}}}, 1, ""},
        {"partly outside", {{1, {250, 250, 400, 400}}}, 1, ""},
        {"a coordinate is not a number, even before a missing page", {{5, {0, 0, 1, 1}}, {0, {kNaN, 0, 10, 10}}},
         std::nullopt, "zone de caviardage invalide (coordonnée non finie)"},
        {"a missing page", {{0, {0, 0, 10, 10}}, {2, {0, 0, 10, 10}}}, std::nullopt,
         "page 3 inexistante pour le caviardage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto outcome = pdf::redact_pdf(file, c.zones);
        if (!c.count) {
            ASSERT_FALSE(outcome);
            EXPECT_EQ(outcome.error().message(), c.error);
            continue;
        }
        ASSERT_TRUE(outcome) << outcome.error().full_message();
        EXPECT_EQ(outcome->count, *c.count);
        // With nothing to redact, the input must come back byte for byte, not merely as an
        // equivalent rewritten file.
        if (*c.count == 0) EXPECT_EQ(outcome->file, file);
    }
}

TEST_F(Redaction, TextUnderAZoneGoesAndEverythingElseStaysInPlace) {
    // The secret is the whole first text object: MuPDF then used to move the next one by the
    // removed object's offset.
    const pdf::Bytes file = test::PdfBuilder()
                                .page(300, 300)
                                .content("BT /F1 12 Tf 50 250 Td (Secret) Tj ET")
                                .content("BT /F1 12 Tf 60 200 Td (Visible) Tj ET")
                                .content("BT /F1 12 Tf 14 TL 60 150 TD (Ligne) Tj T* (Suivante) Tj ET")
                                .text("Voisin", 150, 250)
                                .bytes();
    Document doc = open(file);
    // Copied before the redaction, so that the undo check at the end can compare the whole file.
    const pdf::Bytes before = **doc.snapshot();
    std::map<std::string, pdf::Rect> places;
    for (const char* word : {"Visible", "Ligne", "Suivante", "Voisin"}) {
        auto place = find(doc, word);
        ASSERT_TRUE(place) << word;
        places[word] = *place;
    }
    // Without this, a word that was never readable would pass the later check that it is gone.
    ASSERT_TRUE(find(doc, "Secret"));

    // The zone spans x 45 to 100 and y 245 to 262. "Voisin" sits on the same baseline but starts
    // at x = 150, so it must stay.
    auto count = annotations::apply_redactions(doc, {{0, {45, 245, 100, 262}}});
    ASSERT_TRUE(count) << count.error().full_message();
    EXPECT_EQ(*count, 1u);
    EXPECT_FALSE(find(doc, "Secret"));
    for (const auto& [word, place] : places) {
        SCOPED_TRACE(word);
        auto now = find(doc, word);
        ASSERT_TRUE(now);
        EXPECT_TRUE(near(*now, place));
    }
    EXPECT_EQ(pixel(doc, 0, 70, 300 - 252), kBlack);  // the black box

    // The whole redaction is a single undo step, and undoing it restores the exact earlier bytes.
    ASSERT_EQ(doc.undo_stack().size(), 1u);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(**doc.snapshot(), before);
}

TEST_F(Redaction, PathsCrossingAZoneKeepWhatLiesOutsideIt) {
    const pdf::Bytes file = test::PdfBuilder()
                                .page(300, 300)
                                // Red crosses the zone; blue lies beside it.
                                .content("1 0 0 rg 20 20 200 40 re f")
                                .content("0 0 1 rg 20 200 60 60 re f")
                                // A thick stroke whose edge reaches into the zone (its line stays
                                // out of it), a thin one clear of it.
                                .content("1 0 0 RG 6 w 20 105 m 280 105 l S")
                                .content("0 0 1 RG 1 w 20 160 m 280 160 l S")
                                // A clip through the zone keeps clipping: blue is drawn only inside it.
                                .content("q 90 90 200 200 re W n 0 0 1 rg 210 150 85 30 re f Q")
                                .bytes();
    Document doc = open(file);
    // The zone covers x 100 to 200, y 30 to 103. The red fill spans y 20 to 60 and passes through
    // it. The thick stroke, 6 wide around y = 105, covers 102 to 108 and so reaches 1 point in;
    // the thin one stays near y = 160.
    auto count = annotations::apply_redactions(doc, {{0, {100, 30, 200, 103}}});
    ASSERT_TRUE(count) << count.error().full_message();
    const struct Case {
        const char* name;
        float x, y;  // points, from the top-left corner
        Rgb want;
    } cases[] = {
        {"red fill outside the zone", 30, 300 - 30, kRed},
        {"zone", 150, 300 - 50, kBlack},
        {"blue fill", 40, 300 - 220, kBlue},
        {"thick stroke outside the zone", 250, 300 - 105, kRed},
        {"thin stroke", 250, 300 - 160, kBlue},
        {"inside the clip", 225, 300 - 165, kBlue},
        {"outside the clip", 293, 300 - 165, kWhite},
    };
    // The last two points test the clip, which ends at x = 290 while the blue rectangle runs to
    // 295. At 225 blue shows; at 293 it would show only if the clip had been lost.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pixel(doc, 0, c.x, c.y), c.want);
    }
}

TEST_F(Redaction, AFormDrawnOnTwoPagesLosesItsContentOnTheRedactedPageOnly) {
    test::ContentPdf pdf;
    QPDFObjectHandle form = pdf.form("1 0 0 rg 0 0 200 30 re f BT /F1 10 Tf 5 40 Td (Formulaire) Tj ET");
    // The text baseline is at y = 40, above the rectangle 30 high. A form is clipped to its /BBox,
    // so the box must reach 60 for the text to show.
    form.getDict().replaceKey("/BBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, 200, 60)));
    form.getDict().replaceKey("/Resources", pdf.resources({{"/Font", "/F1", pdf.helvetica()}}));
    // Both pages use this one resource dictionary and the same form object, so editing the form in
    // place would also change page 2 and the upper use on page 1.
    QPDFObjectHandle resources = pdf.resources({{"/XObject", "/Fm", form}, {"/Font", "/F1", pdf.helvetica()}});
    pdf.page({"q 1 0 0 1 50 50 cm /Fm Do Q q 1 0 0 1 50 150 cm /Fm Do Q"}, resources, 300, 300);
    pdf.page({"q 1 0 0 1 50 50 cm /Fm Do Q"}, resources, 300, 300);
    Document doc = open(pdf.bytes());

    // Over the lower use of the form on page 1: its text and part of its rectangle.
    auto count = annotations::apply_redactions(doc, {{0, {40, 40, 200, 110}}});
    ASSERT_TRUE(count) << count.error().full_message();
    const std::u16string first_page = test::page_chars(doc, 0);
    // This equality also holds when the word is absent, as both searches then give npos; the next
    // check rules that out.
    EXPECT_EQ(first_page.find(u"Formulaire"), first_page.rfind(u"Formulaire"));  // one use left
    EXPECT_NE(first_page.find(u"Formulaire"), std::u16string::npos);
    EXPECT_EQ(pixel(doc, 0, 120, 300 - 160), kRed);    // the upper use keeps its rectangle
    EXPECT_EQ(pixel(doc, 0, 120, 300 - 60), kBlack);   // the lower one lost what the zone covers
    // The lower rectangle spans x 50 to 250 and the zone ends at 200, so 230 lies in the part that
    // must survive.
    EXPECT_EQ(pixel(doc, 0, 230, 300 - 60), kRed);     // and kept the rest
    // The black box hides what lies beneath it from a pixel check, so the saved page is searched
    // for paths inside the zone.
    EXPECT_TRUE(test::PathsInside({{40, 40, 200, 110}}).of_page(**doc.snapshot(), 0).empty());
    EXPECT_NE(test::page_chars(doc, 1).find(u"Formulaire"), std::u16string::npos);
    EXPECT_EQ(pixel(doc, 1, 120, 300 - 60), kRed);  // the other page's use is whole
}

TEST_F(Redaction, ImagePixelsChangeUnderTheZoneOnly) {
    test::ContentPdf pdf;
    pdf.page({"q 200 0 0 100 50 100 cm /Im Do Q"}, pdf.resources({{"/XObject", "/Im", pdf.image(20, 10, 255, 0, 0)}}), 300, 300);
    Document doc = open(pdf.bytes());
    // The picture is 20 by 10 pixels over 200 by 100 points, 10 points per pixel. The zone reaches
    // x = 150, so it covers the left 10 columns at full height; the samples at x = 100 and 200
    // fall on either side.
    auto count = annotations::apply_redactions(doc, {{0, {40, 90, 150, 210}}});
    ASSERT_TRUE(count) << count.error().full_message();
    EXPECT_EQ(pixel(doc, 0, 100, 300 - 150), kBlack);
    EXPECT_EQ(pixel(doc, 0, 200, 300 - 150), kRed);
}

// An inline image cannot be partly blanked: MuPDF removes it whole.
TEST_F(Redaction, AnInlineImagePartlyUnderAZoneGoesWhole) {
    const pdf::Bytes file = test::PdfBuilder()
                                .page(300, 300)
                                .content("q 200 0 0 50 50 50 cm BI /W 2 /H 1 /CS /RGB /BPC 8 /F /AHx ID 0000FF0000FF> EI Q")
                                .bytes();
    Document doc = open(file);
    // Proves the picture is drawn at first; otherwise the white expected there at the end would
    // mean nothing.
    ASSERT_EQ(pixel(doc, 0, 200, 300 - 75), kBlue);
    auto count = annotations::apply_redactions(doc, {{0, {40, 40, 100, 110}}});
    ASSERT_TRUE(count) << count.error().full_message();
    EXPECT_EQ(pixel(doc, 0, 70, 300 - 75), kBlack);
    // The image spans x 50 to 250 and the zone stops at 100. White at 200, far from the zone,
    // shows that the uncovered part went too.
    EXPECT_EQ(pixel(doc, 0, 200, 300 - 75), kWhite);
}

// Under Rotate 90, user y becomes the distance from the left and user x the distance from the top:
// the zone's centre (75, 152.5) shows at (152.5, 75). With the offset box, the centre (175, 352.5)
// shows at 175 - 100 = 75 and 400 - 352.5 = 47.5.
TEST_F(Redaction, ZonesFollowRotatedPagesAndOffsetBoxes) {
    const struct Case {
        const char* name;
        pdf::Bytes file;
        pdf::Rect zone;   // user space
        float x, y;       // the zone's centre as shown, from the top-left corner
    } cases[] = {
        {"Rotate 90", test::PdfBuilder().page(300, 200).rotate(90).text("Cache", 50, 150).bytes(), {40, 140, 110, 165},
         152.5f, 75},
        {"box from 100, 100", test::PdfBuilder().page(300, 300).media_box(100, 100, 400, 400).text("Cache", 150, 350).bytes(),
         {140, 340, 210, 365}, 75, 47.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc = open(c.file);
        ASSERT_TRUE(find(doc, "Cache"));
        auto count = annotations::apply_redactions(doc, {{0, c.zone}});
        ASSERT_TRUE(count) << count.error().full_message();
        EXPECT_EQ(*count, 1u);
        EXPECT_FALSE(find(doc, "Cache"));
        EXPECT_EQ(pixel(doc, 0, c.x, c.y), kBlack);
    }
}

// The /NM of each annotation of the page, in /Annots order, and the /T of the form's fields.
struct Listing {
    std::vector<std::vector<std::string>> names;
    std::vector<std::string> fields;
    std::vector<std::string> texts;  // every /Contents string left in the file
};

Listing list(const pdf::Bytes& file) {
    Listing out;
    auto read = pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        for (auto& page : QPDFPageDocumentHelper(q).getAllPages()) {
            // Added before the /Annots test, so a page without annotations keeps an empty entry
            // and the outer index stays the page index.
            out.names.emplace_back();
            QPDFObjectHandle annots = page.getObjectHandle().getKey("/Annots");
            if (!annots.isArray()) continue;
            for (auto a : annots.getArrayAsVector()) out.names.back().push_back(a.getKey("/NM").getUTF8Value());
        }
        QPDFObjectHandle form = q.getRoot().getKey("/AcroForm");
        if (form.isDictionary()) {
            // Reads the top level of /Fields only; fields nested under /Kids are not listed.
            for (auto f : form.getKey("/Fields").getArrayAsVector()) out.fields.push_back(f.getKey("/T").getUTF8Value());
        }
        // Going through all the file's indirect objects, not just those in /Annots, also catches a
        // note or pop-up that was unlinked from its page but still written out.
        for (auto object : q.getAllObjects()) {
            // A page also has /Contents, but as a stream or an array, so the string test leaves
            // only text such as an annotation's.
            if (object.isDictionary() && object.getKey("/Contents").isString()) {
                out.texts.push_back(object.getKey("/Contents").getUTF8Value());
            }
        }
        return {};
    });
    EXPECT_TRUE(read) << read.error().full_message();
    return out;
}

TEST_F(Redaction, AnnotationsOverAZoneGoWithTheirPopUpsFieldsAndText) {
    auto built = pdf::rewrite_pdf(
        test::PdfBuilder()
            .page(300, 300)
            .annotation("<< /Subtype /Square /Rect [0 0 50 50] /NM (bord) /Contents (reste) >>")
            .annotation("<< /Subtype /Square /Rect [40 40 80 80] /NM (dessus) /Contents (secret carre) >>")
            .annotation("<< /Subtype /Text /Rect [60 60 78 78] /NM (note) /Contents (secret note) >>")
            .annotation("<< /Subtype /Popup /Rect [200 200 290 290] /NM (popup) /Contents (secret popup) >>")
            .field("<< /Subtype /Widget /FT /Tx /T (champ) /NM (champ) /Rect [55 55 70 70] /V (secret valeur) >>")
            .field("<< /Subtype /Widget /FT /Tx /T (autre) /NM (autre) /Rect [200 20 280 40] >>")
            .page(300, 300)
            .annotation("<< /Subtype /Square /Rect [50 50 100 100] /NM (ailleurs) >>")
            .bytes(),
        [](QPDF& q) -> pdf::Status {
            // Indexes follow the order of the builder calls: 2 is the note and 3 its pop-up. They
            // are linked both ways here, once both objects exist.
            QPDFObjectHandle annots = QPDFPageDocumentHelper(q).getAllPages()[0].getObjectHandle().getKey("/Annots");
            annots.getArrayItem(2).replaceKey("/Popup", annots.getArrayItem(3));
            annots.getArrayItem(3).replaceKey("/Parent", annots.getArrayItem(2));
            return {};
        });
    ASSERT_TRUE(built);
    // The pop-up, at 200 to 290, is clear of this zone and can only go through its link to the
    // note. The square on the second page has the zone's very coordinates but must stay, as the
    // zone names page 0.
    auto outcome = pdf::redact_pdf(*built, {{0, {50, 50, 100, 100}}});
    ASSERT_TRUE(outcome) << outcome.error().full_message();
    const Listing after = list(outcome->file);
    ASSERT_EQ(after.names.size(), 2u);
    // "bord" only touches the zone at a corner; the pop-up goes with its note.
    EXPECT_EQ(after.names[0], (std::vector<std::string>{"bord", "autre"}));
    EXPECT_EQ(after.names[1], (std::vector<std::string>{"ailleurs"}));
    EXPECT_EQ(after.fields, (std::vector<std::string>{"autre"}));
    for (const std::string& text : after.texts) EXPECT_EQ(text.find("secret"), std::string::npos) << text;
}

// An owner password only (the file opens without one): the redacted file is still encrypted.
TEST_F(Redaction, AnEncryptedFileStaysEncrypted) {
    const pdf::Bytes plain = test::PdfBuilder().page(300, 300).text("Secret", 50, 200).text("Reste", 50, 100).bytes();
    QPDF source;
    // qpdf reads from this memory without copying it, so plain must outlive source and the writer.
    source.processMemoryFile("clair", reinterpret_cast<const char*>(plain.data()), plain.size());
    QPDFWriter writer(source);
    writer.setOutputMemory();
    // The empty user password is what lets the file open unprompted. Printing is denied and the
    // other permissions are granted.
    writer.setR6EncryptionParameters("", "proprietaire", true, true, true, true, true, true, qpdf_r3p_none, true);
    writer.write();
    // The buffer exists only after write(), and only because setOutputMemory() was called before
    // it.
    auto buffer = writer.getBufferSharedPointer();
    Document doc = open(pdf::Bytes(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()));

    auto count = annotations::apply_redactions(doc, {{0, {40, 190, 140, 215}}});
    ASSERT_TRUE(count) << count.error().full_message();
    EXPECT_FALSE(find(doc, "Secret"));
    EXPECT_TRUE(find(doc, "Reste"));
    // Kept in a named copy because result goes on reading from these bytes.
    const pdf::Bytes redacted = **doc.snapshot();
    QPDF result;
    // Opening with no password given also shows that the redacted file still needs none.
    result.processMemoryFile("caviarde", reinterpret_cast<const char*>(redacted.data()), redacted.size());
    EXPECT_TRUE(result.isEncrypted());
}

}  // namespace
