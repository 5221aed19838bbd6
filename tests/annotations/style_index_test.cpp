/*
 * Checks how annotation dictionaries are turned into styles, and how an index serves those styles
 * by page number and position in /Annots. The first tests parse single dictionaries; the later
 * ones run the index over whole files, damaged ones included, and compare it with an independent
 * pass over every page. The index reads pages on demand, and a document keeps one index until its
 * content changes, so tests also count pages read and compare the handles returned.
 */
#include <gtest/gtest.h>
#include <qpdf/QPDFObjectHandle.hh>

#include "annotation_test_support.h"
#include "annotations/annotation_types.h"
#include "annotations/listing.h"
#include "annotations/markup_operations.h"
#include "annotations/rotation.h"
#include "annotations/style_index.h"
#include <map>

namespace {

pdf::AnnotationStyle style_of(const std::string& dictionary) {
    return pdf::read_annotation_style(QPDFObjectHandle::parse(dictionary));
}

// Components are clamped to 0..1, then scaled and rounded: 0.5 × 255 = 127.5 gives 128, 0.25 gives
// 64, while 2 and −1 end at 255 and 0. A /C with four entries or a non-number yields no colour at
// all. The width comes from /BS /W first and otherwise from the third entry of /Border, so a /BS
// lacking /W does not hide the border.
TEST(StyleIndex, ColourWidthAndOpacityEntries) {
    const struct Case {
        const char* dictionary;
        std::optional<pdf::Rgb> color;
        std::optional<float> width;
        std::optional<float> opacity;
    } cases[] = {
        {"<< /C [1 0.5 0] >>", pdf::Rgb{255, 128, 0}, {}, {}},
        {"<< /C [2 -1 0.25] >>", pdf::Rgb{255, 0, 64}, {}, {}},
        {"<< /C [1 0 0 1] >>", {}, {}, {}},
        {"<< /C [1 0 /Red] >>", {}, {}, {}},
        {"<< /BS << /W 3 >> /Border [0 0 5] >>", {}, 3.0f, {}},
        {"<< /BS << /S /D >> /Border [0 0 5] >>", {}, 5.0f, {}},
        {"<< /Border [0 0] >>", {}, {}, {}},
        {"<< /CA 0.4 >>", {}, {}, 0.4f},
        {"<< /CA 1 >>", {}, {}, 1.0f},
        {"<< /CA /Opaque >>", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dictionary);
        const pdf::AnnotationStyle style = style_of(c.dictionary);
        EXPECT_EQ(style.color, c.color);
        EXPECT_EQ(style.width, c.width);
        EXPECT_EQ(style.opacity, c.opacity);
    }
}

// Recognition starts from the /NM marker; a /NM written in UTF-16 is not taken for one. A shape
// also needs usable geometry: a rectangle for a square, four numbers for a line, numeric points
// for ink, where an empty stroke is tolerated. A formula needs /ZXLatex, which is decoded as a
// text string, and falls back to size 18 when /ZXSize is missing.
TEST(StyleIndex, ProgramMarkersFormulasAndRotation) {
    const struct Case {
        const char* dictionary;
        bool stamp, shape, text_box;
        std::optional<std::pair<std::string, float>> formula;
        float rotation;
    } cases[] = {
        {"<< /NM (vivedad-stamp) >>", true, false, false, {}, 0},
        {"<< /NM <FEFF0076006900760065006400610064002D007300740061006D0070> >>", false, false, false, {}, 0},
        {"<< /NM (vivedad-text) /ZXRot 370 >>", false, false, true, {}, 10},
        {"<< /NM (zovazir-ovida) /Subtype /Square /Rect [0 0 10 10] /ZXRot -190 >>", false, true, false, {}, 170},
        {"<< /NM (zovazir-ovida) /Subtype /Square >>", false, false, false, {}, 0},
        {"<< /NM (zovazir-ovida) /Subtype /Line /L [0 0 5 5] >>", false, true, false, {}, 0},
        {"<< /NM (zovazir-ovida) /Subtype /Line /L [0 0 5] >>", false, false, false, {}, 0},
        {"<< /NM (zovazir-ovida) /Subtype /Ink /InkList [[1 2 3 4] []] >>", false, true, false, {}, 0},
        {"<< /NM (zovazir-ovida) /Subtype /Ink /InkList [[1 (a)]] >>", false, false, false, {}, 0},
        {"<< /NM (vivedad-formula) /ZXLatex (x^2) /ZXSize 24 /ZXRot 359.97 >>", false, false, false,
         std::pair<std::string, float>{"x^2", 24}, 0},
        {"<< /NM (vivedad-formula) /ZXLatex <FEFF03B1> >>", false, false, false,
         std::pair<std::string, float>{"α", 18}, 0},
        {"<< /NM (vivedad-formula) >>", false, false, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dictionary);
        const pdf::AnnotationStyle style = style_of(c.dictionary);
        EXPECT_EQ(style.is_stamp, c.stamp);
        EXPECT_EQ(style.is_shape, c.shape);
        EXPECT_EQ(style.is_text_box, c.text_box);
        EXPECT_EQ(style.formula, c.formula);
        // Rotation is normalised on reading, so 370 is reported as 10 and 359.97 as a plain 0.
        EXPECT_FLOAT_EQ(style.rotation, c.rotation);
    }
}

// Whole turns are removed, so −190 becomes 170 and −180 becomes 180. Angles very close to a full
// turn snap to 0: 0.04 lies well outside the 1e-3 tolerance and would fail if it were merely
// passed through.
TEST(StyleIndex, AngleNormalisation) {
    const std::pair<float, float> cases[] = {{370, 10}, {-190, 170}, {540, 180}, {-180, 180},
                                             {359.97f, 0}, {0.04f, 0}, {90, 90}};
    for (const auto& [angle, want] : cases) {
        SCOPED_TRACE(angle);
        EXPECT_NEAR(pdf::normalize_angle(angle), want, 1e-3);
    }
}

// The null at position 1 has no style but still takes a position, so the second square is found at
// 2. Renumbering around it would pair styles with the wrong annotations.
TEST(StyleIndex, PositionsCountEveryAnnotsElement) {
    const pdf::Bytes file = test::PdfBuilder()
                                .page(100, 100)
                                .annotation("<< /Subtype /Square /C [1 0 0] >>")
                                .annots_item("null")
                                .annotation("<< /Subtype /Square /C [0 1 0] >>")
                                .page(100, 100)
                                .annotation("<< /Subtype /Square /C [0 0 1] >>")
                                .bytes();
    const pdf::AnnotationStyleIndex index = pdf::AnnotationStyleIndex::build(file);
    EXPECT_EQ(index.size(), 3u);
    // Must stop the test on failure, because the lines below dereference these results.
    ASSERT_TRUE(index.find(0, 0) && index.find(0, 2) && index.find(1, 0));
    EXPECT_FALSE(index.find(0, 1));
    EXPECT_EQ(index.find(0, 2)->color, (pdf::Rgb{0, 255, 0}));
    EXPECT_EQ(index.find(1, 0)->color, (pdf::Rgb{0, 0, 255}));
    // Bytes that are not a PDF give an empty index instead of an error.
    EXPECT_EQ(pdf::AnnotationStyleIndex::build(pdf::to_bytes("pas un PDF")).size(), 0u);
}

TEST(StyleIndex, CachedPerGeneration) {
    test::TempDir dir;
    Document doc = test::open_document(
        dir, test::PdfBuilder().page(100, 100).annotation("<< /Subtype /Square /Rect [0 0 9 9] >>").bytes());
    auto first = annotations::annotation_styles(doc);
    // Compares handles, not contents: an unchanged document must hand back the very same index.
    EXPECT_EQ(annotations::annotation_styles(doc), first);
    ASSERT_TRUE(annotations::add_markup(doc, 0, pdf::MarkupKind::Highlight, {}, {1, 1, 20, 20}, {0, 0, 0}, ""));
    auto second = annotations::annotation_styles(doc);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->size(), 2u);
    // Undo changes the content too, so the index made after the highlight must not be served
    // again. Whether the new one equals the first handle is left open; its size shows that the
    // highlight is gone.
    ASSERT_TRUE(doc.undo());
    auto third = annotations::annotation_styles(doc);
    EXPECT_NE(third, second);
    EXPECT_EQ(third->size(), 1u);
}

}  // namespace

namespace {

TEST(StyleIndex, APageTreeLoopEnds) {
    // The root's /Kids also names the root itself.
    auto looped = pdf::rewrite_pdf(
        test::PdfBuilder().page(100, 100).annotation("<< /Subtype /Square /C [1 0 0] >>").bytes(),
        [](QPDF& q) -> pdf::Status {
            QPDFObjectHandle root = q.getRoot().getKey("/Pages");
            root.getKey("/Kids").appendItem(root);
            return {};
        });
    ASSERT_TRUE(looped) << looped.error().full_message();
    const pdf::AnnotationStyleIndex index = pdf::AnnotationStyleIndex::build(*looped);
    // Either outcome is accepted, the one annotation or none. What matters is that building
    // returns, and that the page is not counted again on each trip round the loop.
    EXPECT_LE(index.size(), 1u);
}

}  // namespace

namespace {

// Pages of every kind of annotation the index reads, and of damage: styled markup, the program's
// stamp, text box, shape and formula, a null and a non-dictionary element, an inline annotation,
// an /Annots array kept in its own object, a page without /Annots and one whose /Annots is not an
// array.
pdf::Bytes varied_annotations() {
    // Pages are numbered from 0 and the tests rely on these places: styles at (0, 0), (0, 2), (2,
    // 0), (2, 1), (4, 0) and (4, 1), six in total. Pages 1 and 3 have none. Moving or adding an
    // entry means updating the expected counts and positions below.
    return test::PdfBuilder()
        .page(200, 200)
        .annotation("<< /Subtype /Square /Rect [0 0 9 9] /C [1 0.5 0] /BS << /W 3 >> /CA 0.4 >>")
        .annots_item("null")
        .annotation("<< /Subtype /FreeText /Rect [10 10 60 30] /NM (vivedad-stamp) /C [0 0 1] >>")
        .page(200, 200)
        .page(300, 200)
        .annotation("<< /Subtype /FreeText /Rect [0 0 80 20] /NM (vivedad-text) /ZXRot 370 /DA (/Helv 14 Tf 0 g) >>")
        .inline_annotation("<< /Subtype /Square /NM (zovazir-ovida) /Rect [0 0 10 10] /ZXRot -190 >>")
        .annots_item("42")
        .annots_indirect()
        .page(200, 200)
        .annots_entry("(pas un tableau)")
        .page(200, 300)
        .annotation("<< /Subtype /Stamp /Rect [5 5 50 50] /NM (vivedad-formula) /ZXLatex (x^2) /ZXSize 24 >>")
        .annotation("<< /Subtype /Line /NM (zovazir-ovida) /L [0 0 5 5] /Border [0 0 2] /C [0 1 0] >>")
        .bytes();
}

// The styles of every annotation of the file read in one pass over all its pages, by (page,
// position), as the index is meant to give them.
std::map<std::pair<std::size_t, std::size_t>, pdf::AnnotationStyle> whole_file_styles(const pdf::Bytes& file) {
    std::map<std::pair<std::size_t, std::size_t>, pdf::AnnotationStyle> styles;
    EXPECT_TRUE(pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(q).getAllPages();
        for (std::size_t n = 0; n < pages.size(); ++n) {
            QPDFObjectHandle annots = pages[n].getObjectHandle().getKey("/Annots");
            // Skipping the page does not shift the others, since the key uses n rather than a
            // count of pages with annotations.
            if (!annots.isArray()) continue;
            for (int p = 0; p < annots.getArrayNItems(); ++p) {
                // Nulls and the number 42 are passed over, but p still advances, which keeps the
                // keys equal to raw /Annots positions.
                if (annots.getArrayItem(p).isDictionary()) {
                    styles[{n, std::size_t(p)}] = pdf::read_annotation_style(annots.getArrayItem(p));
                }
            }
        }
        return {};
    }));
    return styles;
}

TEST(StyleIndex, PageByPageGivesWhatAWholeFilePassGives) {
    const pdf::Bytes file = varied_annotations();
    const auto expected = whole_file_styles(file);
    ASSERT_EQ(expected.size(), 6u);
    // Pages asked in an order unlike the file's, each page once: every answer as the whole pass.
    const pdf::AnnotationStyleIndex index(pdf::share(pdf::Bytes(file)));
    // Page 9 does not exist, and position 3 lies past the end of every /Annots array here; both
    // must give null.
    for (std::size_t page : {4u, 2u, 0u, 3u, 1u, 9u}) {
        for (std::size_t position = 0; position < 4; ++position) {
            SCOPED_TRACE(testing::Message() << "page " << page << ", position " << position);
            const pdf::AnnotationStyle* style = index.find(page, position);
            const auto want = expected.find({page, position});
            // Ensures that a non-null style has an expected entry, so want can be dereferenced
            // below.
            ASSERT_EQ(style != nullptr, want != expected.end());
            if (style) {
                EXPECT_EQ(*style, want->second);
            }
        }
    }
    EXPECT_EQ(index.size(), expected.size());
    EXPECT_EQ(pdf::AnnotationStyleIndex::build(file).size(), expected.size());
}

TEST(StyleIndex, ReadsOnlyThePagesAskedFor) {
    const pdf::AnnotationStyleIndex index(pdf::share(varied_annotations()));
    // Construction reads no page. The two lookups that follow hit the same page, so the count
    // rises once, to 1.
    EXPECT_EQ(index.pages_read(), 0u);
    ASSERT_TRUE(index.find(4, 1));
    EXPECT_EQ(index.find(4, 1)->color, (pdf::Rgb{0, 255, 0}));
    EXPECT_EQ(index.pages_read(), 1u);
    // Listing one page of a document reads that page's styles and no other.
    test::TempDir dir;
    Document doc = test::open_document(dir, varied_annotations());
    auto listed = annotations::annotations(doc, 2);
    ASSERT_TRUE(listed) << listed.error().full_message();
    // The page's /Annots has three elements; the number 42 is not listed, while the inline
    // annotation is.
    ASSERT_EQ(listed->size(), 2u);
    EXPECT_FLOAT_EQ((*listed)[0].rotation, 10.0f);
    // A count of 1 shows that listing went through the document's shared index. With an index of
    // its own, the one fetched here would still be at 0.
    EXPECT_EQ(annotations::annotation_styles(doc)->pages_read(), 1u);
    EXPECT_EQ(pdf::AnnotationStyleIndex(pdf::share(pdf::to_bytes("pas un PDF"))).find(0, 0), nullptr);
}

}  // namespace
