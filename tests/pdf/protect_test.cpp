/*
 * Checks how a page is rewritten so that pattern fills, shadings, inline images and Type3 text
 * move into numbered forms. Small content strings go through protect_page, and the resulting page
 * and forms are compared as text. A page can come back with a new file, with nothing to move, or
 * given up with a reason; unusable input is an error instead. The last tests exercise the parts
 * used on the way: the record of graphics state that is repeated in each form, the test for
 * visible text, and the operation that draws a form.
 */
#include "pdf/protect.h"

#include <gtest/gtest.h>

#include "pdf/object_model.h"
#include "pdf/page_content.h"
#include "support/content_fixture.h"

namespace {

// One 200 × 200 page with every kind of resource the walk cares about.
pdf::Bytes page_with(const std::string& content) {
    // /CS0, used by one of the cases, is deliberately absent from these resources: the pattern has
    // to be recognised from the name given to scn, without looking up the colour space.
    test::ContentPdf pdf;
    QPDFObjectHandle res = pdf.resources({{"/Font", "/T3", pdf.type3_font()},
                                          {"/Font", "/F1", pdf.helvetica()},
                                          {"/Pattern", "/P0", pdf.pattern()},
                                          {"/Shading", "/Sh0", pdf.shading()},
                                          {"/XObject", "/Im0", pdf.image(2, 2, 0, 128, 0)}});
    pdf.page({content}, res);
    return pdf.bytes();
}

std::vector<pdf::ContentOperation> ops(std::string_view content) {
    auto operations = pdf::decode_content(content);
    if (!operations) throw std::runtime_error(operations.error().full_message());
    return *operations;
}

// Encoding puts one operation on each line, which is why the expected strings are split by line
// breaks whatever the spacing of the input.
std::string text(const std::vector<pdf::ContentOperation>& operations) {
    auto bytes = pdf::encode_content(operations);
    return bytes ? std::string(pdf::as_chars(*bytes)) : "<error>";
}

}  // namespace

// State operators stay on the page, where later operations may need them, and are repeated at the
// head of the form. A clip stays on the page only, since it also applies to the form drawn under
// it. For text, the text object is closed before Do, which is not allowed inside one, and reopened
// with a Tm, because BT resets the position.
TEST(ProtectPage, MovesWhatTheEngineWouldLoseIntoMarkedForms) {
    struct Case {
        std::string content;
        std::string page;                // the protected page's content
        std::vector<std::string> forms;  // the contents of ZXT3_0, ZXT3_1, …
    };
    // In the quote case, leading 12 takes the line from y = 100 to 88, where the first form draws;
    // 2 0 Td then moves x to 2 for the second. In the TD case the matrix doubles distances: 0 -5
    // TD goes from y = 10 to 0 and sets the leading to 5, and T* goes down 10 more, to -10. The Tm
    // written after a form restores the start of the line, not the end of the shown text.
    const Case cases[] = {
        {"/Pattern cs /P0 scn 10 10 50 50 re f", "/Pattern cs\n/P0 scn\n/ZXT3_0 Do", {"/Pattern cs\n/P0 scn\n10 10 50 50 re\nf"}},
        {"/Pattern CS /P0 SCN 2 w 0 0 m 9 9 l S", "/Pattern CS\n/P0 SCN\n2 w\n/ZXT3_0 Do", {"/Pattern CS\n/P0 SCN\n2 w\n0 0 m\n9 9 l\nS"}},
        // A pattern chosen through a named colour space: the scn name tells.
        {"/CS0 cs /P0 scn 0 0 5 5 re f*", "/CS0 cs\n/P0 scn\n/ZXT3_0 Do", {"/CS0 cs\n/P0 scn\n0 0 5 5 re\nf*"}},
        // Q without q leaves the recorded state as it was.
        {"/Pattern cs /P0 scn Q 0 0 1 1 re f", "/Pattern cs\n/P0 scn\nQ\n/ZXT3_0 Do", {"/Pattern cs\n/P0 scn\n0 0 1 1 re\nf"}},
        {"q 0 0 100 100 re W n 1 0 0 rg /Sh0 sh Q", "q\n0 0 100 100 re\nW\nn\n1 0 0 rg\n/ZXT3_0 Do\nQ",
         {"1 0 0 rg\n/Sh0 sh"}},
        {"/Sh0 sh /Sh0 sh", "/ZXT3_0 Do\n/ZXT3_1 Do", {"/Sh0 sh", "/Sh0 sh"}},
        // An inline image, which the engine would drop, with the colour an image mask paints in.
        {"q 1 0 0 rg 4 0 0 4 10 10 cm BI /W 2 /H 2 /IM true ID \xC0\x40 EI Q",
         "q\n1 0 0 rg\n4 0 0 4 10 10 cm\n/ZXT3_0 Do\nQ", {"1 0 0 rg\nBI /W 2 /H 2 /IM true ID \xC0\x40\nEI"}},
        {"BT /T3 10 Tf 20 30 Td (a) Tj ET",
         "BT\n/T3 10 Tf\n20 30 Td\nET\n/ZXT3_0 Do\nBT\n1 0 0 1 20 30 Tm\nET",
         {"/T3 10 Tf\nBT\n1 0 0 1 20 30 Tm\n(a) Tj\nET"}},
        // A quote moves to the next line first; a positioning operator allows the next show.
        {"BT /T3 10 Tf 12 TL 0 100 Td (a) ' 2 0 Td (b) Tj ET",
         "BT\n/T3 10 Tf\n12 TL\n0 100 Td\nT*\nET\n/ZXT3_0 Do\nBT\n1 0 0 1 0 88 Tm\n2 0 Td\nET\n/ZXT3_1 Do\nBT\n"
         "1 0 0 1 2 88 Tm\nET",
         {"/T3 10 Tf\n12 TL\nBT\n1 0 0 1 0 88 Tm\n(a) Tj\nET", "/T3 10 Tf\n12 TL\nBT\n1 0 0 1 2 88 Tm\n(b) Tj\nET"}},
        // TD sets the leading T* then uses; Tm and the text matrix compose.
        {"BT /T3 10 Tf 2 0 0 2 10 10 Tm 0 -5 TD T* (a) Tj ET",
         "BT\n/T3 10 Tf\n2 0 0 2 10 10 Tm\n0 -5 TD\nT*\nET\n/ZXT3_0 Do\nBT\n2 0 0 2 10 -10 Tm\nET",
         {"/T3 10 Tf\nBT\n2 0 0 2 10 -10 Tm\n(a) Tj\nET"}},
        // Once a page is protected, quotes are written as the operations they stand for.
        {"BT /F1 10 Tf ' 2 1 (b) \" ET /Sh0 sh",
         "BT\n/F1 10 Tf\nT*\n() Tj\n2 Tw\n1 Tc\nT*\n(b) Tj\nET\n/ZXT3_0 Do",
         {"/F1 10 Tf\n2 Tw\n1 Tc\n/Sh0 sh"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        auto protection = protect::protect_page(page_with(c.content), 0);
        ASSERT_TRUE(protection) << protection.error().full_message();
        // The reason is read only if the assertion fails, that is, when there is one.
        ASSERT_FALSE(protection->gave_up) << *protection->gave_up;
        ASSERT_TRUE(protection->file);
        EXPECT_EQ(test::page_content(*protection->file, 0), c.page);
        for (std::size_t n = 0; n < c.forms.size(); ++n) {
            EXPECT_EQ(test::xobject_content(*protection->file, 0, "/ZXT3_" + std::to_string(n)), c.forms[n]);
        }
        // Asks for one number past the last expected form, so that a form too many fails the case.
        EXPECT_EQ(test::xobject_content(*protection->file, 0, "/ZXT3_" + std::to_string(c.forms.size())), "");
    }
}

TEST(ProtectPage, LeavesPagesWithNothingToMoveOrThatCannotBeProtected) {
    struct Case {
        std::string content;
        bool gives_up;
    };
    // The first cases need no form: a path used for clipping, a pattern replaced or undone by Q
    // before painting, a stroke pattern under a fill, or text with nothing to show. The last three
    // give up. One shows text outside a text object; the two others show more text right after
    // Type3 text without repositioning, so its place depends on the width of what was moved away.
    const Case cases[] = {
        {"BT /F1 12 Tf 10 10 Td (x) Tj ET q 1 0 0 1 5 5 cm /Im0 Do Q 0 0 5 5 re f", false},
        // Clipping paths stay, whatever paints them.
        {"/Pattern cs /P0 scn 10 10 50 50 re W n", false},
        {"/Pattern cs /P0 scn 10 10 50 50 re W f", false},
        // A colour set after the pattern replaces it.
        {"/Pattern cs /P0 scn 1 0 0 rg 10 10 50 50 re f", false},
        {"q /Pattern cs /P0 scn Q 0 0 1 1 re f", false},
        {"/Pattern CS /P0 SCN 0 0 1 1 re f", false},
        {"BT /T3 10 Tf () Tj [] TJ ET", false},
        {"/T3 10 Tf (a) Tj", true},
        {"BT /T3 10 Tf (a) Tj (a) Tj ET", true},
        {"BT /T3 10 Tf (a) Tj /F1 10 Tf (b) Tj ET", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        auto protection = protect::protect_page(page_with(c.content), 0);
        ASSERT_TRUE(protection) << protection.error().full_message();
        EXPECT_FALSE(protection->file);
        // Both kinds come back without a file; only the reason tells a page that could not be
        // protected from one that did not need it.
        EXPECT_EQ(protection->gave_up.has_value(), c.gives_up);
    }
}

TEST(ProtectPage, FailsOnTextOperatorsWithoutNumbers) {
    // The operands are too few or of the wrong type: five numbers for Tm, a string as its sixth,
    // one number for Td, a name for TD, none or a string for TL, and one number instead of two
    // before the string of a double quote.
    const std::string cases[] = {"BT 1 0 0 1 0 Tm ET", "BT 1 0 0 1 0 (x) Tm ET", "BT 1 Td ET", "BT 1 /a TD ET",
                                 "TL", "(x) TL", "BT /F1 1 Tf 1 (a) \" ET"};
    for (const auto& content : cases) {
        SCOPED_TRACE(content);
        // The added shading gives each page something to protect.
        auto protection = protect::protect_page(page_with(content + " /Sh0 sh"), 0);
        ASSERT_FALSE(protection);
        EXPECT_EQ(protection.error().message(), "Opérande numérique attendu dans le contenu de la page.");
    }
    // Index 1 is past the only page; the message counts pages from one.
    auto missing = protect::protect_page(page_with("q Q"), 1);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "Page 2 inexistante");
    // The array is never closed, so reading the content fails and the error is of another kind
    // than a bad operand.
    auto unreadable = protect::protect_page(page_with("[1 2 re"), 0);
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error().kind(), pdf::AppError::Kind::ObjectModel);
}

TEST(ProtectPage, NumbersFormsAfterNamesThePageAlreadyUses) {
    test::ContentPdf pdf;
    QPDFObjectHandle kept = pdf.form("0 0 1 1 re f");
    // The existing form already carries the mark and the first number. It must keep its name and
    // content, and the new form takes the next free number, 1.
    kept.getDict().replaceKey("/ZXType3", QPDFObjectHandle::newInteger(0));
    QPDFObjectHandle res = pdf.resources({{"/Shading", "/Sh0", pdf.shading()}, {"/XObject", "/ZXT3_0", kept}});
    pdf.page({"/ZXT3_0 Do /Sh0 sh"}, res);
    auto protection = protect::protect_page(pdf.bytes(), 0);
    ASSERT_TRUE(protection && protection->file);
    EXPECT_EQ(test::page_content(*protection->file, 0), "/ZXT3_0 Do\n/ZXT3_1 Do");
    EXPECT_EQ(test::xobject_content(*protection->file, 0, "/ZXT3_0"), "0 0 1 1 re\nf");
    EXPECT_EQ(test::xobject_content(*protection->file, 0, "/ZXT3_1"), "/Sh0 sh");
    auto read = pdf::read_pdf(*protection->file, [](QPDF& q) -> pdf::Status {
        QPDFObjectHandle xobjects = protect::page_resources(*pdf::find_page(q, 0)).getKey("/XObject");
        QPDFObjectHandle dict = xobjects.getKey("/ZXT3_1").getDict();
        // The mark holds the same number as the form's name.
        EXPECT_EQ(dict.getKey("/ZXType3").getIntValue(), 1);
        EXPECT_TRUE(dict.getKey("/Subtype").isNameAndEquals("/Form"));
        // A form is clipped to its BBox, so the box is made far larger than the page to cut
        // nothing off.
        EXPECT_EQ(dict.getKey("/BBox").unparse(), "[ -1000000 -1000000 1000000 1000000 ]");
        // The form draws with the page's resources as they were before protection.
        EXPECT_TRUE(dict.getKey("/Resources").getKey("/Shading").hasKey("/Sh0"));
        // If the form were listed in its own resources, they would lead back to the form itself.
        EXPECT_FALSE(dict.getKey("/Resources").getKey("/XObject").hasKey("/ZXT3_1"));
        return {};
    });
    // Were the file unreadable, the expectations in the callback would not have run; this keeps
    // the test from passing without them.
    ASSERT_TRUE(read);
}

TEST(ReplayState, KeepsTheLastOperationOfEachKind) {
    struct Case {
        std::string sequence;
        std::string recorded;
        bool fill_pattern;
        bool stroke_pattern;
    };
    // A colour operator such as g replaces both the colour space and the colour of its channel,
    // and leaves the other channel alone. Choosing /Pattern is enough to count as a pattern, and
    // so is a name given to SCN. A repeated operation moves to its latest place: 1 w 2 J 3 w
    // becomes 2 J 3 w. gs entries are kept per name, and the repeated /GS1 goes last because a
    // later gs can override an earlier one.
    const Case cases[] = {
        {"/Pattern cs /P0 scn 0 g", "0 g", false, false},
        {"0 g /Pattern cs /P0 scn /P1 scn", "/Pattern cs\n/P1 scn", true, false},
        {"/Pattern cs 1 0 0 RG", "/Pattern cs\n1 0 0 RG", true, false},
        {"/DeviceRGB CS 1 0 0 SC", "/DeviceRGB CS\n1 0 0 SC", false, false},
        {"/CS1 CS /P2 SCN 0 0 1 rg", "/CS1 CS\n/P2 SCN\n0 0 1 rg", false, true},
        {"/GS1 gs /GS2 gs /GS1 gs", "/GS2 gs\n/GS1 gs", false, false},
        {"1 w 2 J 3 w /F1 9 Tf /F2 8 Tf", "2 J\n3 w\n/F2 8 Tf", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sequence);
        protect::ReplayState state;
        for (const auto& operation : ops(c.sequence)) state.record(operation);
        EXPECT_EQ(text(state.recorded()), c.recorded);
        EXPECT_EQ(state.is_pattern(protect::Channel::Fill), c.fill_pattern);
        EXPECT_EQ(state.is_pattern(protect::Channel::Stroke), c.stroke_pattern);
    }
}

TEST(ProtectHelpers, ShowTextAndNameForms) {
    // Numbers in a TJ array only shift the position, so at least one string must be non-empty. A
    // string before another operator, or a Tj without operand, shows nothing.
    const std::pair<std::string, bool> shows[] = {{"(a) Tj", true}, {"() Tj", false}, {"[-5 ()] TJ", false},
                                                  {"[-5 (b)] TJ", true}, {"(c) '", true}, {"1 2 () \"", false},
                                                  {"(a) Tf", false}, {"Tj", false}};
    for (const auto& [content, shows_text] : shows) {
        SCOPED_TRACE(content);
        EXPECT_EQ(protect::shows_text(ops(content).front()), shows_text);
    }
    EXPECT_EQ(text({protect::form_do(12)}), "/ZXT3_12 Do");
}
