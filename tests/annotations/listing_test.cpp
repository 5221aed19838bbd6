/*
 * Checks what the listing reports for annotations written by hand into small PDFs. Most tests
 * build a page, pass its bytes through the fixture's list method and compare the entries by
 * position: order and kinds, style values with their defaults, unreadable rectangles and form
 * field details. One test keeps a document open to compare an empty page with a missing one. The
 * last needs no document and checks the functions that turn subtype names and type numbers into
 * kinds and labels.
 */
#include <gtest/gtest.h>

#include "annotation_test_support.h"
#include "annotations/annotation_types.h"
#include "annotations/listing.h"

namespace {

class Listing : public testing::Test {
protected:
    // The document is local and closes on return, so the entries are handed back by value. If the
    // listing fails, the failure is recorded and an empty list returned; the size assertion in the
    // calling test then stops it before it indexes anything.
    std::vector<pdf::AnnotationInfo> list(const pdf::Bytes& bytes) {
        Document doc = test::open_document(dir_, bytes);
        auto listed = annotations::annotations(doc, 0);
        EXPECT_TRUE(listed) << listed.error().full_message();
        return listed ? *listed : std::vector<pdf::AnnotationInfo>{};
    }
    test::TempDir dir_;
};

TEST_F(Listing, ForeignAnnotationsKeepTheirOrderKindsAndIndices) {
    // The first annotation stores its two strings in different PDF forms: /Contents with an octal
    // escape for one byte, /T as UTF-16 with a byte order mark. Both must arrive as UTF-8, which
    // the accented letters checked below show.
    const auto listed = list(test::PdfBuilder()
                                 .page(300, 300)
                                 .annotation("<< /Type /Annot /Subtype /Highlight /Rect [10 10 50 20] "
                                             "/QuadPoints [10 20 50 20 10 10 50 10] /Contents (surlign\\351) /T <FEFF004C00E90061> >>")
                                 .annotation("<< /Type /Annot /Subtype /Link /Rect [10 30 50 40] >>")
                                 .annotation("<< /Type /Annot /Subtype /Popup /Rect [60 60 160 120] >>")
                                 .field("<< /Type /Annot /Subtype /Widget /FT /Tx /T (nom) /V (Dupont) "
                                        "/Rect [10 200 150 220] >>")
                                 .annotation("<< /Type /Annot /Subtype /FreeText /Rect [10 250 150 280] "
                                             "/DA (/Helv 12 Tf 0 g) /Contents (Bonjour) >>")
                                 .bytes());
    // Kind and label are separate: a popup keeps its own kind but has only the general label
    // "Annotation".
    const struct Want {
        const char* kind;
        const char* label;
    } want[] = {{"Highlight", "Surlignement"}, {"Link", "Lien"}, {"Popup", "Annotation"},
                {"Widget", "Champ de formulaire"}, {"FreeText", "Texte libre"}};
    // This has to be an assertion that stops the test, since the loop uses the same index for both
    // lists.
    ASSERT_EQ(listed.size(), std::size(want));
    for (std::size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(want[i].kind);
        // Links, popups and widgets use up an index too, so an entry's index equals its position
        // in the page's annotation array and can be used to address it there.
        EXPECT_EQ(listed[i].index, i);
        EXPECT_EQ(listed[i].kind, want[i].kind);
        EXPECT_EQ(pdf::annotation_kind_label(listed[i].kind), want[i].label);
        EXPECT_FALSE(listed[i].editable);
    }
    EXPECT_EQ(listed[0].contents, "surligné");
    EXPECT_EQ(listed[0].author, "Léa");
    // The author is optional: without /T it is absent, not an empty string.
    EXPECT_FALSE(listed[1].author);
    EXPECT_EQ(listed[0].rect, (pdf::Rect{10, 10, 50, 20}));
    ASSERT_TRUE(listed[3].form);
    EXPECT_EQ(listed[3].form->type_name, "Text");
    EXPECT_EQ(pdf::field_kind_label(listed[3].form->type_name), "Texte");
    EXPECT_EQ(listed[3].form->name, "nom");
    EXPECT_EQ(listed[3].form->value, "Dupont");
    EXPECT_FALSE(listed[2].form);
}

TEST_F(Listing, StyleFactsAndDefaults) {
    // The entries cover the rules for style values. Opacity is limited to 0 to 1, so 1.5 becomes 1
    // and -0.5 becomes 0. The width comes from /W in /BS or from the third number of /Border;
    // otherwise it is 2 for the square and 1 for the other kinds here.
    const auto listed = list(test::PdfBuilder()
                                 .page(300, 300)
                                 .annotation("<< /Subtype /Square /Rect [100 200 50 20] >>")
                                 .annotation("<< /Subtype /Highlight /Rect [0 0 10 10] /C [0 0 1] /CA 1.5 >>")
                                 .field("<< /Subtype /Widget /FT /Tx /T (a) /Rect [0 0 10 10] /C [0 0 1] >>")
                                 .annotation("<< /Subtype /Ink /Rect [0 0 10 10] /CA -0.5 /BS << /W 3 >> >>")
                                 .annotation("<< /Subtype /FreeText /Rect [0 0 10 10] /NM (vivedad-stamp) >>")
                                 .annotation("<< /Subtype /FreeText /Rect [0 0 10 10] /NM (autre) >>")
                                 .annotation("<< /Subtype /FreeText /Rect [0 0 10 10] /NM (vivedad-stamp) "
                                             "/C [0 1 0] /Border [0 0 4] >>")
                                 .bytes());
    // The widget has a blue /C but is listed with a fixed colour, while the highlight takes the
    // same /C as {0, 0, 255}. A free text becomes an editable "Stamp" only with the exact /NM
    // marker: another name leaves it a plain free text. The marker also changes the default
    // colour, which a /C still overrides.
    const struct Want {
        const char* kind;
        float width;
        float opacity;
        pdf::Rgb color;
        bool editable;
    } want[] = {
        {"Square", 2, 1, {220, 38, 38}, false},   {"Highlight", 1, 1, {0, 0, 255}, false},
        {"Widget", 1, 1, {37, 99, 235}, false},   {"Ink", 3, 0, {220, 38, 38}, false},
        {"Stamp", 1, 1, {185, 28, 28}, true},     {"FreeText", 1, 1, {220, 38, 38}, false},
        {"Stamp", 4, 1, {0, 255, 0}, true},
    };
    ASSERT_EQ(listed.size(), std::size(want));
    for (std::size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(listed[i].kind, want[i].kind);
        // Exact comparison of floats works here because the expected widths and opacities are
        // small whole numbers.
        EXPECT_EQ(listed[i].width, want[i].width);
        EXPECT_EQ(listed[i].opacity, want[i].opacity);
        EXPECT_EQ(listed[i].color, want[i].color);
        EXPECT_EQ(listed[i].editable, want[i].editable);
    }
    EXPECT_EQ(pdf::annotation_kind_label(listed[4].kind), "Tampon");
    // The file gives the corners as 100, 200, 50, 20; the listing sorts them so that left is below
    // right and bottom below top.
    EXPECT_EQ(listed[0].rect, (pdf::Rect{50, 20, 100, 200}));
}

// Dropping the entry without /Rect would shift the ones after it and make their indices point at
// the wrong annotation.
TEST_F(Listing, AnUnreadableRectangleIsListedAtZeroAndTheOthersStay) {
    const auto listed = list(test::PdfBuilder()
                                 .page(300, 300)
                                 .annotation("<< /Subtype /Text /Rect [1 2 3 4] >>")
                                 .annotation("<< /Subtype /Text /Contents (sans rectangle) >>")
                                 .annotation("<< /Subtype /Text /Rect [5 6 7 8] >>")
                                 .bytes());
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[1].contents, "sans rectangle");
    EXPECT_EQ(listed[1].rect, (pdf::Rect{}));
    EXPECT_EQ(listed[2].rect, (pdf::Rect{5, 6, 7, 8}));
}

TEST_F(Listing, FormFieldDetails) {
    // /Ff carries the field flags: 1 makes a field read-only, and 131072, which is 2 to the power
    // 17, turns a choice field from a list box into a combo box. The second check box has neither
    // /AS nor an appearance, so its state can come only from /V.
    const auto listed = list(
        test::PdfBuilder()
            .page(300, 300)
            .field("<< /Subtype /Widget /FT /Btn /T (off) /Rect [0 0 10 10] /AS /Off /V /Off "
                   "/AP << /N << /Yes 1 0 R /Off 1 0 R >> >> >>")
            .field("<< /Subtype /Widget /FT /Btn /T (oui) /Rect [0 20 10 30] /V /Yes >>")
            .field("<< /Subtype /Widget /FT /Ch /Ff 0 /T (liste) /Rect [0 40 60 90] "
                   "/Opt [(un) (deux) (trois)] /I [1 2] /V [(deux) (trois)] >>")
            .field("<< /Subtype /Widget /FT /Tx /Ff 1 /T (fige) /Rect [0 100 60 120] /V (valeur) >>")
            .field("<< /Subtype /Widget /FT /Ch /Ff 131072 /T (combo) /Rect [0 130 60 150] "
                   "/Opt [() (deux)] /I [0 1] /V [() (deux)] >>")
            .bytes());
    ASSERT_EQ(listed.size(), 5u);
    ASSERT_TRUE(listed[0].form && listed[1].form && listed[2].form && listed[3].form);
    EXPECT_EQ(listed[0].form->type_name, "Checkbox");
    EXPECT_FALSE(listed[0].form->checked);
    // Check boxes report their state as the text "true" or "false", not as the PDF name /Off or
    // /Yes.
    EXPECT_EQ(listed[0].form->value, "false");
    EXPECT_TRUE(listed[1].form->checked);
    EXPECT_EQ(listed[1].form->value, "true");
    EXPECT_EQ(listed[2].form->type_name, "ListBox");
    EXPECT_EQ(listed[2].form->options, (std::vector<std::string>{"un", "deux", "trois"}));
    // /I selects options 1 and 2, but the value holds one label, that of the first selected
    // option.
    EXPECT_EQ(listed[2].form->value, "deux");
    EXPECT_TRUE(listed[3].form->read_only);
    EXPECT_EQ(listed[3].form->value, "valeur");
    EXPECT_FALSE(listed[2].form->read_only);
    // The first selected option has no label: no value, and the unlabelled option is not listed.
    ASSERT_TRUE(listed[4].form);
    EXPECT_EQ(listed[4].form->type_name, "ComboBox");
    EXPECT_FALSE(listed[4].form->value);
    EXPECT_EQ(listed[4].form->options, (std::vector<std::string>{"deux"}));
}

TEST_F(Listing, EmptyPageAndMissingPage) {
    // The document is opened here and not through list, which would record the missing page as a
    // test failure.
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(100, 100).bytes());
    auto empty = annotations::annotations(doc, 0);
    ASSERT_TRUE(empty);
    // A page without annotations is a success with an empty list; only a page that does not exist
    // is an error.
    EXPECT_TRUE(empty->empty());
    auto missing = annotations::annotations(doc, 1);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "Page 2 inexistante");
}

TEST(KindNames, FilesOwnSubtypeValuesAreTheListingKinds) {
    // Files write "StrikeOut" where the listing says "Strikeout". Both spellings give the same
    // kind and label, so a name that was already converted can be passed again. Matching is
    // case-sensitive, as "ink" shows, and unknown or empty names become "Unknown" with the general
    // label.
    const struct Case {
        const char* name;
        const char* kind;
        const char* label;
    } cases[] = {
        {"StrikeOut", "Strikeout", "Barré"}, {"Strikeout", "Strikeout", "Barré"},
        {"Redact", "Redacted", "Annotation"}, {"3D", "ThreeD", "Annotation"},
        {"PolyLine", "Polyline", "Annotation"}, {"XFAWidget", "XfaWidget", "Annotation"},
        {"Ink", "Ink", "Dessin"},             {"ink", "Unknown", "Annotation"},
        {"Stamp", "Stamp", "Tampon"},         {"", "Unknown", "Annotation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pdf::annotation_kind_of(c.name), c.kind);
        EXPECT_EQ(pdf::annotation_kind_label(c.name), c.label);
    }
    EXPECT_EQ(pdf::annotation_subtype_name(12), "Strikeout");
    EXPECT_EQ(pdf::annotation_subtype_name(28), "Redacted");
    // Numbers outside the known range, on either side, give "Unknown" and must not index past the
    // names.
    EXPECT_EQ(pdf::annotation_subtype_name(29), "Unknown");
    EXPECT_EQ(pdf::annotation_subtype_name(-1), "Unknown");
    EXPECT_EQ(pdf::field_type_name(2), "Checkbox");
    EXPECT_EQ(pdf::field_type_name(9), "Unknown");
    EXPECT_EQ(pdf::field_kind_label("RadioButton"), "Bouton radio");
    // Unknown field types fall back to a label of their own, "Champ", unlike annotations, which
    // fall back to "Annotation".
    EXPECT_EQ(pdf::field_kind_label("Unknown"), "Champ");
}

}  // namespace
