/*
 * These tests cover turning page content into a list of operations and back, and two functions
 * that work on whole pages. Most content tests go through the small encode and decode wrappers, or
 * through round_trip, which chains them and compares text. Inline images get the most care, since
 * their raw data may itself hold the marker that ends them. The page tests build a small PDF and
 * inspect it through qpdf inside read_pdf.
 */
#include "pdf/content.h"

#include <gtest/gtest.h>

#include "pdf/object_model.h"
#include "pdf/page_content.h"
#include "support/content_fixture.h"

namespace {

// Throwing makes an unexpected failure end the test with the full message. Tests that expect a
// failure call the pdf functions directly instead.
std::string encode(const std::vector<pdf::ContentOperation>& operations) {
    auto bytes = pdf::encode_content(operations);
    if (!bytes) throw std::runtime_error(bytes.error().full_message());
    return std::string(pdf::as_chars(*bytes));
}

std::vector<pdf::ContentOperation> decode(std::string_view content) {
    auto operations = pdf::decode_content(content);
    if (!operations) throw std::runtime_error(operations.error().full_message());
    return *operations;
}

std::string round_trip(std::string_view content) { return encode(decode(content)); }

}  // namespace

TEST(EncodeContent, WritesOperandsThenOperatorOneOperationALine) {
    using pdf::Operand;
    struct Case {
        std::vector<pdf::ContentOperation> operations;
        std::string want;
    };
    // In names, the space and # become #20 and #23; in literal strings, parentheses, backslash and
    // carriage return are escaped. Numbers are written with float precision and without exponent,
    // so 1e20 becomes 100000002004087734272, the nearest float, and -0.0 loses its sign.
    const Case cases[] = {
        {{}, ""},
        {{pdf::operation("q")}, "q"},
        {{pdf::operation("re", {72, 72, 100.5, 50}), pdf::operation("f")}, "72 72 100.5 50 re\nf"},
        {{pdf::operation("Tf", {Operand::name("F 1#"), 12})}, "/F#201#23 12 Tf"},
        {{pdf::operation("Tj", {Operand::literal("a(b)\\c\r")})}, "(a\\(b\\)\\\\c\\r) Tj"},
        {{pdf::operation("TJ", {Operand::array({Operand::hex("\x41"), -50.0, Operand::hex("\x42\xff")})})},
         "[<41> -50 <42FF>] TJ"},
        {{pdf::operation("BDC", {Operand::name("Span"), Operand::dictionary({{"ActualText", Operand::literal("x")}})})},
         "/Span << /ActualText (x) >> BDC"},
        {{pdf::operation("d", {Operand::array({}), 0})}, "[] 0 d"},
        {{pdf::operation("cm", {0.1, -0.0, 1e-3, 1234567.0, 0.3333333333, 1e20})},
         "0.1 0 0.001 1234567 0.33333334 100000002004087734272 cm"},
        // A BI without an image is an ordinary operation.
        {{pdf::operation("BI", {Operand::name("W"), 1})}, "/W 1 BI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(encode(c.operations), c.want);
    }
}

TEST(EncodeContent, RefusesNumbersNoReaderCouldTake) {
    // NaN has no notation in PDF, so encoding has to fail rather than write a word that would read
    // as an operator.
    auto bytes = pdf::encode_content({pdf::operation("w", {std::nan("")})});
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error().kind(), pdf::AppError::Kind::ObjectModel);
}

TEST(EncodeContent, WritesInlineImagesWithoutTheirLength) {
    // Two pixels of three 8-bit components make the 6 bytes of data. The Length entry is given
    // here but must not appear in the output.
    auto image = pdf::inline_image({{"W", 2}, {"H", 1}, {"Length", 6}, {"CS", pdf::Operand::name("RGB")}, {"BPC", 8}},
                                   std::string("\x01\x02\x03\x04\x05\x06", 6));
    EXPECT_EQ(encode({pdf::operation("q"), image, pdf::operation("Q")}),
              std::string("q\nBI /W 2 /H 1 /CS /RGB /BPC 8 ID \x01\x02\x03\x04\x05\x06\nEI\nQ"));
}

TEST(DecodeContent, KeepsWhatTheContentSaid) {
    // The inputs already have one operation a line, so the result can be compared with the input
    // itself. Spellings such as 10.50, -.5 and /A#20B have to survive, as does the choice between
    // literal and hexadecimal strings.
    const std::string cases[] = {
        "q\n1 0 0 1 10.50 -.5 cm\n/Im0 Do\nQ",
        "BT\n/F1 12 Tf\n[(A) -120 <0041>] TJ\n(x) '\n1 2 (y) \"\nET",
        "/OC /oc1 BDC\n/Span << /MCID 3 /Alt (a b) >> BDC\nEMC\nEMC",
        "true false null [1 [2]] <<>> xx",
        "/A#20B gs",
    };
    for (const auto& content : cases) {
        SCOPED_TRACE(content);
        // The fourth case is the one that changes: its empty dictionary comes back with a space
        // between the brackets.
        EXPECT_EQ(round_trip(content), content == "<<>>" ? "" : content == cases[3] ? "true false null [1 [2]] << >> xx"
                                                                                    : content);
    }
}

// Complete operands with no operator after them are not an error, unlike the unclosed array in the
// next test.
TEST(DecodeContent, DropsOperandsLeftAtTheEnd) { EXPECT_EQ(round_trip("q Q 1 2"), "q\nQ"); }

TEST(DecodeContent, FailsOnWhatIsNotContent) {
    // In order: an array never closed, a bracket never opened, a key without value, a key that is
    // not a name, an operator inside an array, a string never closed, image data without its end,
    // and ID without BI.
    const std::string cases[] = {"[1 2 re", "1 2] re", "<< /A >> gs", "<< 1 2 >> gs", "[1 f] S", "(abc", "BI /W 1 ID xyz",
                                 "ID x EI"};
    for (const auto& content : cases) {
        SCOPED_TRACE(content);
        auto decoded = pdf::decode_content(content);
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error().kind(), pdf::AppError::Kind::ObjectModel);
    }
}

TEST(DecodeContent, ReadsInlineImagesWhoseDataHoldsAnEndMarker) {
    // Unfiltered data of the size the dictionary implies, holding " EI " in the middle.
    const std::string data("\x00 EI \x01\x02", 7);
    const std::string content = "q BI /W 7 /H 1 /CS /G /BPC 8 ID " + data + "\nEI Q";
    auto operations = decode(content);
    ASSERT_EQ(operations.size(), 3u);
    ASSERT_TRUE(operations[1].image);
    EXPECT_EQ(operations[1].image->data, data);
    EXPECT_EQ(operations[2].op, "Q");
}

TEST(EncodeContent, InlineImagesSurviveAReparseWhateverTheirData) {
    struct Case {
        std::string data;
        pdf::Operand::Entries dictionary;
    };
    // Filtered data (no size to go by) holding an end marker, and a filter array with parameters.
    const Case cases[] = {
        {std::string("ab\nEI\ncd", 8), {{"W", 8}, {"H", 1}, {"F", pdf::Operand::name("Fl")}}},
        {std::string(" EI", 3), {{"W", 3}, {"H", 1}}},
        {std::string("x EI/y", 6),
         {{"Filter", pdf::Operand::array({pdf::Operand::name("RL")})},
          {"DecodeParms", pdf::Operand::array({pdf::Operand()})}}},
        {std::string("plain data", 10), {{"W", 10}, {"H", 1}, {"F", pdf::Operand::name("Fl")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const std::string written = encode({pdf::inline_image(c.dictionary, c.data), pdf::operation("Q")});
        auto reread = decode(written);
        ASSERT_EQ(reread.size(), 2u) << written;
        ASSERT_TRUE(reread[0].image);
        EXPECT_EQ(reread[1].op, "Q");
        const bool hex = reread[0].image->data != c.data;
        if (hex) {
            // Re-encoded data: hexadecimal digits ended by ">", behind an ASCIIHex filter.
            std::string expected;
            for (unsigned char ch : c.data) expected += fmt::format("{:02X}", ch);
            EXPECT_EQ(reread[0].image->data, expected + ">");
            // Filters are undone in the order listed, so the hexadecimal one has to stand before
            // RL.
            EXPECT_TRUE(written.find("/AHx") != std::string::npos ||
                        written.find("[/ASCIIHexDecode /RL]") != std::string::npos)
                << written;
        } else {
            EXPECT_EQ(c.data, "plain data");
        }
    }
}

TEST(MergePageContents, JoinsStreamsDecodedEachEndedByALineFeed) {
    test::ContentPdf pdf;
    QPDFObjectHandle res = pdf.resources({});
    pdf.page({"q", "1 0 0 rg", "Q"}, res).page({"0 g"}, res);
    const pdf::Bytes file = pdf.bytes();

    auto merged = pdf::merge_page_contents(file, 0);
    ASSERT_TRUE(merged) << merged.error().full_message();
    // The outer result tells whether merging worked, the inner one whether there is a new file.
    ASSERT_TRUE(*merged);
    auto read = pdf::read_pdf(**merged, [](QPDF& q) -> pdf::Status {
        auto page = pdf::find_page(q, 0);
        EXPECT_TRUE(page->getKey("/Contents").isStream());
        // Without the line feeds, the last token of one stream could run into the first of the
        // next. Reading the merged stream gives one more at the end.
        EXPECT_EQ(*pdf::read_page_content(*page), "q\n1 0 0 rg\nQ\n\n");
        return {};
    });
    ASSERT_TRUE(read);

    auto single = pdf::merge_page_contents(file, 1);
    ASSERT_TRUE(single);
    // A page with a single stream succeeds without giving a new file.
    EXPECT_FALSE(*single);
    auto missing = pdf::merge_page_contents(file, 2);
    ASSERT_FALSE(missing);
    // Index 2 is past the file's two pages, and the message counts from one.
    EXPECT_EQ(missing.error().message(), "Page 3 inexistante");
}

TEST(PageFonts, TakesInheritedFontsWithoutWarningsForNodesWithoutResources) {
    test::ContentPdf pdf;
    pdf.page({"BT", "ET"}, pdf.resources({}));
    auto read = pdf::read_pdf(pdf.bytes(), [](QPDF& q) -> pdf::Status {
        auto page = pdf::find_page(q, 0);
        // The fonts live on the tree's root only; the page itself has no resources.
        QPDFObjectHandle root_resources = QPDFObjectHandle::parse("<< /Font << /F9 << /Type /Font /Subtype /Type1 "
                                                                  "/BaseFont /Courier >> >> >>");
        page->getKey("/Parent").replaceKey("/Resources", root_resources);
        // The lookup now has to climb to the parent to find F9.
        page->removeKey("/Resources");
        const auto fonts = pdf::page_fonts(*page);
        EXPECT_EQ(fonts.size(), 1u);
        EXPECT_TRUE(fonts.contains("F9"));
        // qpdf records a warning when a key is asked of something that is not a dictionary, so a
        // node without resources has to be tested before its fonts are looked up.
        EXPECT_FALSE(q.anyWarnings());
        return {};
    });
    ASSERT_TRUE(read) << read.error().full_message();
}
