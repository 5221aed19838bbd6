/*
 * Covers the small conversions between PDF values and plain C++ ones: text strings, dates, HTML
 * escaping, font sizes, colours, typed access to objects and UTF-8 to UTF-16. Most tests are
 * tables of input and wanted output, with the edge cases as rows. Encoded strings are compared as
 * hex so that byte order marks and zero bytes show up in a failure.
 */
#include "pdf/pdf_strings.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "pdf/object_access.h"
#include "platform/utf8.h"

namespace {

// Reads the bytes as unsigned, so 0xE9 prints as "E9" and not as a negative number. Empty input
// gives an empty string.
std::string hex(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) out += fmt::format("{:02X} ", c);
    if (!out.empty()) out.pop_back();
    return out;
}

}  // namespace

TEST(TextString, AsciiStaysLiteralOtherTextIsUtf16WithMark) {
    // One character outside ASCII switches the whole string to UTF-16BE. The emoji U+1F600 needs a
    // surrogate pair: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits give D83D and lower ten
    // DE00. Empty text gets no mark.
    const struct Case {
        std::string text;
        std::string want_hex;
    } cases[] = {{"Rapport 2024", hex("Rapport 2024")},
                 {"Été", "FE FF 00 C9 00 74 00 E9"},
                 {"a😀", "FE FF 00 61 D8 3D DE 00"},
                 {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QPDFObjectHandle string = pdf::text_string(c.text);
        ASSERT_TRUE(string.isString());
        EXPECT_EQ(hex(string.getStringValue()), c.want_hex);
    }
}

TEST(TextString, Utf16WithMarkAlsoForAscii) {
    // Unlike text_string(), this function has no short form for ASCII.
    EXPECT_EQ(hex(pdf::as_chars(pdf::utf16be_with_bom("A"))), "FE FF 00 41");
}

TEST(PdfDate, FormatsUtcWithZeroZone) {
    using namespace std::chrono;
    // The 700 ms are cut off, not rounded: 9.7 seconds must print as 09.
    const auto time = sys_days{2024y / January / 15} + 13h + 5min + 9s + 700ms;
    EXPECT_EQ(pdf::format_pdf_date(time), "D:20240115130509Z00'00'");
    EXPECT_EQ(pdf::format_pdf_date(sys_days{1999y / December / 31} + 23h + 59min + 59s), "D:19991231235959Z00'00'");
}

TEST(EscapeHtml, EscapesOnceInOrder) {
    // The ampersand has to be replaced first, otherwise the "&" of a fresh "&lt;" would be escaped
    // again. Input that already looks escaped is treated as plain text, so "&gt;" becomes
    // "&amp;gt;".
    EXPECT_EQ(pdf::escape_html("a<b & \"c\""), "a&lt;b &amp; &quot;c&quot;");
    EXPECT_EQ(pdf::escape_html("l'&gt;"), "l&#39;&amp;gt;");
}

TEST(FontSizeFromDa, ReadsTheNumberBeforeTf) {
    // The size is the token right before Tf, so the 0 of "0 g" is passed over. The whole token
    // must be a finite number above zero: "1x", "nan", "inf", "0" and "-3" all give nothing.
    const struct Case {
        std::string da;
        std::optional<float> want;
    } cases[] = {{"/Helv 12 Tf 0 g", 12.0f}, {"/Helv Tf", std::nullopt}, {"Tf 12", std::nullopt},
                 {"0 g /HeBo 9.5 Tf", 9.5f}, {"", std::nullopt},          {"/Helv\t\n7 Tf", 7.0f},
                 {"/F 1x Tf", std::nullopt}, {"/Helv nan Tf", std::nullopt}, {"/Helv inf Tf", std::nullopt},
                 {"/Helv 0 Tf", std::nullopt}, {"/Helv -3 Tf", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.da);
        EXPECT_EQ(pdf::font_size_from_da(c.da), c.want);
    }
}

TEST(HasNonCapital, OnlyCapitalsAToZCount) {
    EXPECT_FALSE(pdf::has_non_capital("ABCZ"));
    EXPECT_FALSE(pdf::has_non_capital(""));
    EXPECT_TRUE(pdf::has_non_capital("ABc"));
    EXPECT_TRUE(pdf::has_non_capital("AB1"));
    // An accented capital lies outside A to Z and so counts as a non-capital, as digits do.
    EXPECT_TRUE(pdf::has_non_capital("É"));
}

TEST(ColourArrays, ClampRoundAndFillDefaults) {
    // Components are read by position, clamped to 0..1 and scaled: 0.5 * 255 = 127.5 rounds to
    // 128, and 1.5 becomes 255. Missing ones come from the defaults, 220, 38, 38 for annotations
    // and 0 for plain colours. A name in the array still takes its position and counts as 0, and a
    // fourth value is ignored.
    const struct Case {
        const char* array;
        pdf::Rgb8 annotation;
        pdf::Rgb8 plain;
    } cases[] = {{"[1]", {255, 38, 38}, {255, 0, 0}},
                 {"[0.5 1.5]", {128, 255, 38}, {128, 255, 0}},
                 {"[]", {220, 38, 38}, {0, 0, 0}},
                 {"[0 /Name 1 0.2]", {0, 0, 255}, {0, 0, 255}},
                 {"[-1 0.25 1]", {0, 64, 255}, {0, 64, 255}},
                 {"(not an array)", {220, 38, 38}, {0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.array);
        QPDFObjectHandle array = QPDFObjectHandle::parse(c.array);
        EXPECT_EQ(pdf::annotation_color(array), c.annotation);
        EXPECT_EQ(pdf::color_array_rgb(array), c.plain);
    }
}

TEST(ObjectAccessors, AnswerNothingForOtherKinds) {
    QPDF q;
    q.emptyPDF();
    // Made indirect so that it has an object number for the reference check below.
    QPDFObjectHandle dict = q.makeIndirectObject(QPDFObjectHandle::parse("<< /A << /B 1 >> /N 3 >>"));
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&q, "data");
    QPDFObjectHandle number = QPDFObjectHandle::newInteger(3);

    EXPECT_TRUE(pdf::object_as_array(QPDFObjectHandle::parse("[1 2]")));
    EXPECT_FALSE(pdf::object_as_array(number));
    EXPECT_TRUE(pdf::entry_as_dictionary(dict, "/A"));
    EXPECT_FALSE(pdf::entry_as_dictionary(dict, "/N"));
    EXPECT_FALSE(pdf::entry_as_dictionary(dict, "/Absent"));
    EXPECT_FALSE(pdf::entry_as_dictionary(number, "/A"));
    EXPECT_TRUE(pdf::object_as_stream(stream));
    EXPECT_FALSE(pdf::object_as_stream(dict));
    EXPECT_TRUE(fields::object_as_dictionary(dict));
    // A stream carries a dictionary but does not pass for one, here or in resolve_dictionary().
    EXPECT_FALSE(fields::object_as_dictionary(stream));

    const auto reference = pdf::object_as_reference(dict);
    ASSERT_TRUE(reference);
    // The pair is object number and generation. A direct object has neither, so the plain number
    // gives no reference.
    EXPECT_EQ(reference->first, static_cast<std::uint32_t>(dict.getObjectID()));
    EXPECT_EQ(reference->second, 0u);
    EXPECT_FALSE(pdf::object_as_reference(number));

    auto resolved = pdf::resolve_dictionary(q, dict);
    ASSERT_TRUE(resolved);
    EXPECT_FALSE(resolved->isIndirect());  // a copy, not the object itself
    EXPECT_EQ(resolved->getKey("/N").getIntValue(), 3);
    EXPECT_FALSE(pdf::resolve_dictionary(q, std::nullopt));
    EXPECT_FALSE(pdf::resolve_dictionary(q, number));
    EXPECT_FALSE(pdf::resolve_dictionary(q, stream));
}

TEST(TextEncoding, RoundTripsAndReplacesMalformedInput) {
    EXPECT_EQ(platform::utf16_to_utf8(platform::utf8_to_utf16("Zoé 😀")), "Zoé 😀");
    // C3 opens a two-byte sequence that never ends. It becomes U+FFFD, which is EF BF BD in UTF-8,
    // as does the lone surrogate in the next check.
    EXPECT_EQ(platform::utf16_to_utf8(platform::utf8_to_utf16("a\xC3")), "a\xEF\xBF\xBD");
    EXPECT_EQ(platform::utf16_to_utf8(u"x\xD800"), "x\xEF\xBF\xBD");
}
