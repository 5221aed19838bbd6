/*
 * Builds small PDFs whose pages draw form XObjects marked with /ZXType3, puts them through
 * protect::restore_page and checks the page content, the resources and the objects that remain.
 * Each test creates its fonts, images and forms in a ContentPdf, names them in a page's resources
 * and serialises everything with bytes(). The checks then read the returned bytes back instead of
 * the objects still in memory. Expected content has one operation per line, whatever the spacing
 * of the source string.
 */
#include <gtest/gtest.h>

#include "pdf/object_model.h"
#include "pdf/page_content.h"
#include "pdf/protect.h"
#include "support/content_fixture.h"

namespace {

// The resources go on the form itself, so the names in its content resolve there and not on the
// page. A test can thus put different objects under one name in the two places.
QPDFObjectHandle marked_form(test::ContentPdf& pdf, int n, const std::string& content, QPDFObjectHandle resources) {
    QPDFObjectHandle form = pdf.form(content);
    form.getDict().replaceKey("/ZXType3", QPDFObjectHandle::newInteger(n));
    form.getDict().replaceKey("/Resources", resources);
    return form;
}

// A failure becomes an exception, which gtest reports as a failure of the running test, so callers
// can use the bytes directly. The index counts pages from zero.
pdf::Bytes restored(const pdf::Bytes& file, std::size_t index = 0) {
    auto bytes = protect::restore_page(file, index);
    if (!bytes) throw std::runtime_error(bytes.error().full_message());
    return *bytes;
}

// The page's entry `name` of resource `category`, unparsed; empty when absent.
std::string page_resource(const pdf::Bytes& file, const std::string& category, const std::string& name) {
    std::string value;
    auto read = pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        QPDFObjectHandle dict = protect::entry_dictionary(protect::page_resources(*pdf::find_page(q, 0)), category);
        // unparse() writes an indirect object as a reference such as "7 0 R" without following it.
        // The text is taken inside the callback because a handle is of no use once its QPDF is
        // gone.
        if (dict.hasKey(name)) value = dict.getKey(name).unparse();
        return {};
    });
    if (!read) throw std::runtime_error(read.error().full_message());
    return value;
}

}  // namespace

TEST(RestorePage, InlinesDrawnFormsAndMergesTheResourcesTheyName) {
    test::ContentPdf pdf;
    QPDFObjectHandle pattern = pdf.pattern();
    QPDFObjectHandle form = marked_form(pdf, 0, "/Pattern cs /P0 scn 0 0 1 1 re f",
                                        pdf.resources({{"/Pattern", "/P0", pattern}}));
    // The Do stands between a cm and a colour change, inside q and Q, so a replacement that is
    // misplaced or unbalanced shows in the result.
    pdf.page({"q 1 0 0 1 5 5 cm /ZXT3_0 Do Q 0 g"}, pdf.resources({{"/XObject", "/ZXT3_0", form}}));
    const pdf::Bytes file = pdf.bytes();

    // The inlined content gets a q/Q pair of its own, which keeps the pattern colour it sets from
    // reaching the operations after it.
    const pdf::Bytes out = restored(file);
    // Only the Do is replaced; the operations around it stay where they were.
    EXPECT_EQ(test::page_content(out, 0), "q\n1 0 0 1 5 5 cm\nq\n/Pattern cs\n/P0 scn\n0 0 1 1 re\nf\nQ\nQ\n0 g");
    // Only the form defined the pattern: the page now does.
    EXPECT_TRUE(page_resource(out, "/Pattern", "/P0").ends_with(" 0 R"));
    EXPECT_TRUE(test::xobject_names(out, 0).empty());
    EXPECT_EQ(test::objects_with_key(out, "/ZXType3"), 0);
}

TEST(RestorePage, RemovesFormsThePageNoLongerDraws) {
    test::ContentPdf pdf;
    QPDFObjectHandle image = pdf.image(1, 1, 0, 0, 0);
    QPDFObjectHandle form = marked_form(pdf, 0, "0 0 1 1 re f", pdf.resources({}));
    // The page names both objects but draws only /Im0.
    pdf.page({"/Im0 Do"}, pdf.resources({{"/XObject", "/ZXT3_0", form}, {"/XObject", "/Im0", image}}));
    const pdf::Bytes out = restored(pdf.bytes());
    EXPECT_EQ(test::page_content(out, 0), "/Im0 Do");
    EXPECT_EQ(test::xobject_names(out, 0), std::vector<std::string>{"/Im0"});
    EXPECT_EQ(test::objects_with_key(out, "/ZXType3"), 0);
}

TEST(RestorePage, ComparesResourceNamesThePageAndTheFormsShare) {
    struct Case {
        const char* what;
        bool same_font;
        bool restores;
    };
    const Case cases[] = {{"same font under the name", true, true}, {"another font under the name", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ContentPdf pdf;
        QPDFObjectHandle page_font = pdf.helvetica();
        // With one handle, /F1 is the same object in both dictionaries. With a second font,
        // inlining would make the form's text use the page's Helvetica.
        QPDFObjectHandle form_font = c.same_font ? page_font : pdf.type3_font();
        QPDFObjectHandle form = marked_form(pdf, 0, "BT /F1 9 Tf (a) Tj ET", pdf.resources({{"/Font", "/F1", form_font}}));
        pdf.page({"/ZXT3_0 Do"}, pdf.resources({{"/XObject", "/ZXT3_0", form}, {"/Font", "/F1", page_font}}));
        const pdf::Bytes file = pdf.bytes();
        const pdf::Bytes out = restored(file);
        if (c.restores) {
            EXPECT_EQ(test::page_content(out, 0), "q\nBT\n/F1 9 Tf\n(a) Tj\nET\nQ");
        } else {
            // Abandoned: the file comes back as it was, and the form still draws its content.
            EXPECT_EQ(out, file);
        }
    }
}

TEST(RestorePage, TakesAResourceOnlyFormsDefineFromTheLowestObject) {
    test::ContentPdf pdf;
    QPDFObjectHandle first = pdf.helvetica();
    QPDFObjectHandle second = pdf.type3_font();
    // Created before the other form, so it gets the lower object number.
    QPDFObjectHandle lower = marked_form(pdf, 0, "/F9 5 Tf", pdf.resources({{"/Font", "/F9", first}}));
    QPDFObjectHandle higher = marked_form(pdf, 1, "/F9 5 Tf", pdf.resources({{"/Font", "/F9", second}}));
    // Drawn higher first: the object number decides, not the order of drawing.
    pdf.page({"/ZXT3_1 Do /ZXT3_0 Do"}, pdf.resources({{"/XObject", "/ZXT3_0", lower}, {"/XObject", "/ZXT3_1", higher}}));
    const pdf::Bytes out = restored(pdf.bytes());
    EXPECT_EQ(test::page_content(out, 0), "q\n/F9 5 Tf\nQ\nq\n/F9 5 Tf\nQ");
    auto read = pdf::read_pdf(out, [](QPDF& q) -> pdf::Status {
        QPDFObjectHandle font = protect::page_resources(*pdf::find_page(q, 0)).getKey("/Font").getKey("/F9");
        EXPECT_TRUE(font.getKey("/BaseFont").isNameAndEquals("/Helvetica"));
        return {};
    });
    // If the read failed, the callback and its font check would not have run; this catches that.
    ASSERT_TRUE(read);
}

TEST(RestorePage, KeepsFormsItCannotReadDrawnAsForms) {
    test::ContentPdf pdf;
    QPDFObjectHandle broken = marked_form(pdf, 0, "not flate data", pdf.resources({}));
    // The content is plain text, so decoding it as Flate data fails.
    broken.getDict().replaceKey("/Filter", QPDFObjectHandle::newName("/FlateDecode"));
    QPDFObjectHandle good = marked_form(pdf, 1, "0 0 1 1 re f", pdf.resources({}));
    pdf.page({"/ZXT3_0 Do /ZXT3_1 Do"}, pdf.resources({{"/XObject", "/ZXT3_0", broken}, {"/XObject", "/ZXT3_1", good}}));
    // Unlike a clash of resources, an unreadable form does not abandon the page: the second form
    // is still inlined.
    const pdf::Bytes out = restored(pdf.bytes());
    EXPECT_EQ(test::page_content(out, 0), "/ZXT3_0 Do\nq\n0 0 1 1 re\nf\nQ");
    EXPECT_EQ(test::xobject_names(out, 0), std::vector<std::string>{"/ZXT3_0"});
}

TEST(RestorePage, KeepsFormsAnotherPageStillDraws) {
    test::ContentPdf pdf;
    QPDFObjectHandle form = marked_form(pdf, 0, "0 0 1 1 re f", pdf.resources({}));
    // Two pages sharing one resources dictionary, as a duplicated page with kept forms would.
    QPDFObjectHandle shared = pdf.q().makeIndirectObject(pdf.resources({{"/XObject", "/ZXT3_0", form}}));
    pdf.page({"/ZXT3_0 Do"}, shared).page({"/ZXT3_0 Do"}, shared);
    // Only the first page is restored. Removing the name from the shared dictionary in place would
    // leave the second page with a Do that names nothing.
    const pdf::Bytes out = restored(pdf.bytes());
    EXPECT_EQ(test::page_content(out, 0), "q\n0 0 1 1 re\nf\nQ");
    EXPECT_TRUE(test::xobject_names(out, 0).empty());
    EXPECT_EQ(test::xobject_content(out, 1, "/ZXT3_0"), "0 0 1 1 re\nf");
}

TEST(RestorePage, ReturnsFilesWithoutMarkedFormsUnchangedAndFailsOnMissingPages) {
    test::ContentPdf pdf;
    pdf.page({"0 0 1 1 re f"}, pdf.resources({}));
    const pdf::Bytes file = pdf.bytes();
    EXPECT_EQ(restored(file), file);
    // The index is zero-based and the message counts from one, so index 2 is reported as page 3.
    auto missing = protect::restore_page(file, 2);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "Page 3 inexistante");
}
