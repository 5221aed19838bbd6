/*
 * Checks text box annotations made of styled spans: the exact dictionary and drawing operators,
 * the bounds and refusals when one is added to a document, and its later rewriting in a single
 * style. The first two tests build the annotation in an empty QPDF and read it directly. The
 * TextBoxAdding tests work on an open document of three pages and compare the bytes of whole
 * snapshots to show that a call, or its undo, left nothing behind. Appearances are compared as
 * text, so a change in number formatting or operator order breaks them.
 */
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include "objects/annotation_moves.h"
#include "annotation_test_support.h"
#include "annotations/annotation_dictionaries.h"
#include "annotations/annotation_edits.h"
#include "annotations/rotation.h"
#include "annotations/text_box.h"
#include "annotations/text_box_operations.h"
#include "support/page_pixels.h"

namespace {

// Stream filters are decoded first, so the expected strings hold whether or not the appearance is
// compressed.
std::string stream_text(QPDFObjectHandle stream) {
    auto data = stream.getStreamData(qpdf_dl_generalized);
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

pdf::StyledSpan span(std::string text, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool bold = false,
                     bool underline = false, float size = 12) {
    pdf::CharStyle style;
    style.size = size;
    style.red = r;
    style.green = g;
    style.blue = b;
    style.bold = bold;
    style.underline = underline;
    return {std::move(text), style};
}

// The space belongs to the bold span, so its width is counted in the bold font and the joined text
// reads "Gras bleu".
const std::vector<pdf::StyledSpan> kBoldRedThenUnderlinedBlue = {span("Gras ", 200, 0, 0, true),
                                                                 span("bleu", 0, 0, 255, false, true)};

TEST(RichTextBox, OneLineIsExact) {
    QPDF q;
    q.emptyPDF();
    auto id = pdf::build_rich_text_box(q, 100, 500, 200, kBoldRedThenUnderlinedBlue, pdf::TextAlign::Justified, 0.5f,
                                       std::nullopt);
    ASSERT_TRUE(id) << id.error().full_message();
    // Positions in the appearance count from the box's lower left corner, with 2 points of margin
    // on each side. The height is 19.72, so the baseline is at 19.72 − 2 − 11.4 = 6.32, and the
    // second run starts at 2 + 30.684 = 32.684. The underline's lower edge is 6.32 − 1.44 − 0.42 =
    // 4.46.
    QPDFObjectHandle a = q.getObject(*id);
    // One line at 12 points: baseline 11.4 below the top, height 11.4 + 0.3 × 14.4 + 4.
    // "Gras " in bold Helvetica is (778 + 389 + 556 + 556 + 278) / 1000 em = 30.684 points; the
    // underline of "bleu" (22.68 points) is 0.84 thick, its middle 1.44 under the baseline.
    EXPECT_EQ(stream_text(a.getKey("/AP").getKey("/N")),
              "q\n/GS gs\n"
              "BT\n/HeBo 12 Tf\n0.78431374 0 0 rg\n0 Tc\n2 6.3199997 Td\n(Gras ) Tj\nET\n"
              "BT\n/Helv 12 Tf\n0 0 1 rg\n0 Tc\n32.684 6.3199997 Td\n(bleu) Tj\nET\n"
              "0 0 1 rg\n32.684 4.4599996 22.68 0.84000003 re\nf\nQ");
    // The y passed in is the top of the box, which grows downwards: 500 − 19.72 = 480.28.
    EXPECT_EQ(a.getKey("/Rect").unparse(), "[ 100 480.28 300 500 ]");
    EXPECT_EQ(a.getKey("/Contents").getStringValue(), "Gras bleu");
    // The default appearance and /C hold one style only: they take the first span's colour, 200 /
    // 255 = 0.784, but name regular Helvetica although that span is bold.
    EXPECT_EQ(a.getKey("/DA").getStringValue(), "/Helv 12.0 Tf 0.784 0.000 0.000 rg");
    EXPECT_EQ(a.getKey("/C").unparse(), "[ 0.78431374 0 0 ]");
    EXPECT_EQ(a.getKey("/Q").getIntValue(), 0);  // justified is marked left
    EXPECT_EQ(a.getKey("/BS").unparse(), "<< /W 0 >>");
    // An empty colour array means no background, so the appearance above has no fill before its
    // text.
    EXPECT_EQ(a.getKey("/IC").unparse(), "[ ]");
    EXPECT_EQ(a.getKey("/CA").unparse(), "0.5");
    // All four faces are in the resources, although this text uses only the regular and the bold
    // one.
    QPDFObjectHandle fonts = a.getKey("/AP").getKey("/N").getDict().getKey("/Resources").getKey("/Font");
    EXPECT_EQ(fonts.getKey("/HeBI").getKey("/BaseFont").getName(), "/Helvetica-BoldOblique");
    EXPECT_EQ(fonts.getKey("/HeOb").getKey("/BaseFont").getName(), "/Helvetica-Oblique");
    EXPECT_EQ(fonts.getKey("/HeBo").getKey("/BaseFont").getName(), "/Helvetica-Bold");
    EXPECT_EQ(fonts.getKey("/Helv").getKey("/BaseFont").getName(), "/Helvetica");
}

TEST(RichTextBox, EmptyListAndFilledBackground) {
    QPDF q;
    q.emptyPDF();
    // The background fills the whole box, 50 by 19.72, and with no spans there is no BT block
    // after it.
    auto id = pdf::build_rich_text_box(q, 0, 100, 50, {}, pdf::TextAlign::Right, 1, pdf::Rgb{255, 255, 0});
    ASSERT_TRUE(id);
    QPDFObjectHandle a = q.getObject(*id);
    EXPECT_EQ(a.getKey("/DA").getStringValue(), "/Helv 12.0 Tf 0.000 0.000 0.000 rg");
    EXPECT_EQ(a.getKey("/IC").unparse(), "[ 1 1 0 ]");
    EXPECT_EQ(a.getKey("/Q").getIntValue(), 2);
    // No text still lays out one empty line of the default size.
    EXPECT_EQ(stream_text(a.getKey("/AP").getKey("/N")), "q\n/GS gs\n1 1 0 rg\n0 0 50 19.72 re\nf\nQ");
}

class TextBoxAdding : public testing::Test {
protected:
    // dir_ must stay above doc_: members are initialised in order of declaration, and opening the
    // document uses the directory.
    test::TempDir dir_;
    Document doc_ = test::open_document(dir_, test::PdfBuilder().page(400, 400).page(400, 400).page(400, 400).bytes());
};

TEST_F(TextBoxAdding, BlankTextAddsNothing) {
    const pdf::Bytes before = *doc_.snapshot_vec();
    // Blank covers an empty list, an empty span, and white space, including the no-break space,
    // which is not ASCII.
    for (const auto& spans : {std::vector<pdf::StyledSpan>{}, std::vector{span(" \n\t\u00a0", 0, 0, 0), span("", 0, 0, 0)}}) {
        auto added = annotations::add_text_box(doc_, 0, 10, 300, 100, spans, pdf::TextAlign::Left, 1);
        ASSERT_TRUE(added);
        // Adding nothing is a success that holds false, distinct from the errors of the next test.
        EXPECT_FALSE(*added);
    }
    EXPECT_TRUE(doc_.undo_stack().empty());
    EXPECT_EQ(*doc_.snapshot_vec(), before);
}

TEST_F(TextBoxAdding, FailuresChangeNothing) {
    const pdf::Bytes before = *doc_.snapshot_vec();
    // The three pages have indices 0 to 2, so 3 is the first one past the end; the message counts
    // pages from 1.
    auto past_end = annotations::add_text_box(doc_, 3, 10, 300, 100, kBoldRedThenUnderlinedBlue, pdf::TextAlign::Left, 1);
    ASSERT_FALSE(past_end);
    EXPECT_EQ(past_end.error().message(), "Page 4 inexistante");
    auto not_finite = annotations::add_text_box(doc_, 0, NAN, 300, 100, kBoldRedThenUnderlinedBlue, pdf::TextAlign::Left, 1);
    ASSERT_FALSE(not_finite);
    // Here the position is finite and only a span's size is not, so the styles have to be checked
    // too.
    auto huge = annotations::add_text_box(doc_, 0, 10, 300, 100, {span("x", 0, 0, 0, false, false, INFINITY)}, pdf::TextAlign::Left, 1);
    ASSERT_FALSE(huge);
    EXPECT_TRUE(doc_.undo_stack().empty());
    EXPECT_EQ(*doc_.snapshot_vec(), before);
}

TEST_F(TextBoxAdding, WidthAndOpacityAreBounded) {
    // A width of 5 or NaN becomes 20, which puts the right edge at 10 + 20 = 30. Opacity is held
    // between 0.05 and 1.
    const struct {
        float width;
        float opacity;
        const char* rect;
        const char* ca;
    } cases[] = {{5, 0.01f, "[ 10 280.28 30 300 ]", "0.05"}, {NAN, 1.5f, "[ 10 280.28 30 300 ]", "1"},
                 {150, 0.5f, "[ 10 280.28 160 300 ]", "0.5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        ASSERT_TRUE(
            *annotations::add_text_box(doc_, 1, 10, 300, c.width, {span("A", 0, 0, 0)}, pdf::TextAlign::Left, c.opacity));
        // The boxes pile up on the same page, so -1 has to stand for the one just added.
        test::with_annotation(doc_, 1, -1, [&](QPDFObjectHandle a) {
            EXPECT_EQ(a.getKey("/Rect").unparse(), c.rect);
            EXPECT_EQ(a.getKey("/CA").unparse(), c.ca);
        });
    }
}

TEST_F(TextBoxAdding, OneUndoStepThenRewrittenInOneStyle) {
    const pdf::Bytes before = *doc_.snapshot_vec();
    auto added = annotations::add_text_box(doc_, 0, 100, 300, 200, kBoldRedThenUnderlinedBlue, pdf::TextAlign::Left, 1);
    ASSERT_TRUE(added) << added.error().full_message();
    EXPECT_TRUE(*added);
    EXPECT_EQ(doc_.undo_stack().size(), 1u);
    ASSERT_TRUE(doc_.undo());
    EXPECT_EQ(*doc_.snapshot_vec(), before);
    // The redo brings the box back, and the rest of the test works on it.
    ASSERT_TRUE(doc_.redo());

    // Both readers draw the bold red word where the box hangs from its top.
    const auto red_pixels = [](const test::PageImage& image) {
        int count = 0;
        // The window surrounds the word, which runs from 102 to about 132.7 with its baseline at
        // 300 − 2 − 11.4 = 286.6.
        for (float x = 100; x < 135; ++x) {
            for (float y = 282; y < 300; ++y) count += test::near(image.at(x, y), {200, 0, 0}, 70);
        }
        return count;
    };
    // Edge pixels are blended with the white page, so the colour match is loose and the count is
    // only a low floor.
    EXPECT_GT(red_pixels(test::engine_render(doc_)), 20);
    auto poppler = test::poppler_render(dir_, **doc_.snapshot());
    ASSERT_TRUE(poppler);
    EXPECT_GT(red_pixels(*poppler), 20);

    // A move rewrites it in regular Helvetica, in the first span's colour and size.
    ASSERT_TRUE(objects::move_annotation(doc_, 0, 0, pdf::Rect{110, 290.28f, 310, 310}, std::nullopt, std::nullopt));
    // The move above shifted the box by 10 both ways and kept its size of 200 by 19.72.
    ASSERT_TRUE(annotations::update_text_box(doc_, 0, 0, pdf::AnnotationEdit{}, std::pair{12.0f, std::uint8_t{0}}));
    test::with_annotation(doc_, 0, 0, [](QPDFObjectHandle a) {
        EXPECT_EQ(a.getKey("/Contents").getStringValue(), "Gras bleu");
        EXPECT_EQ(a.getKey("/DA").getStringValue(), "/Helv 12.0 Tf 0.784 0.000 0.000 rg");
        const std::string drawn = stream_text(a.getKey("/AP").getKey("/N"));
        // A single Tj with the whole text shows that the two spans were joined into one run.
        EXPECT_NE(drawn.find("(Gras bleu) Tj"), std::string::npos) << drawn;
        EXPECT_EQ(drawn.find("HeBo"), std::string::npos);
    });
}

}  // namespace
