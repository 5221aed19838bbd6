#include "pdf/normalize.h"

#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "pdf/engine_document.h"
#include "pdf/file_io.h"
#include "pdf/object_model.h"
#include "pdf/page_content.h"
#include "support/content_fixture.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

QPDFObjectHandle parse(const std::string& text) { return QPDFObjectHandle::parse(text); }

QPDFObjectHandle stream(test::ContentPdf& pdf, const std::string& data) {
    return QPDFObjectHandle::newStream(&pdf.q(), data);
}

// A Type0 font with an Identity CMap, or with `cmap` as an embedded CMap when given.
QPDFObjectHandle type0_font(test::ContentPdf& pdf, const std::string& cmap = "") {
    QPDFObjectHandle font = parse("<< /Type /Font /Subtype /Type0 /BaseFont /Noto /Encoding /Identity-H >>");
    if (!cmap.empty()) font.replaceKey("/Encoding", stream(pdf, cmap));
    font.replaceKey("/DescendantFonts",
                    QPDFObjectHandle::newArray({parse("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Noto >>")}));
    return pdf.q().makeIndirectObject(font);
}

// One page with this content and the fonts F1 (Helvetica), C0 (Type0, Identity), C1 (Type0 with a
// CMap of one- and two-byte codes), C2 (Type0 with a predefined CMap of mixed lengths), an image
// Im0 and a form Fm0.
pdf::Bytes spacing_page(const std::vector<std::string>& contents) {
    test::ContentPdf pdf;
    const std::string mixed = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                              "2 begincodespacerange <00> <7F> <8000> <FFFF> endcodespacerange\nendcmap end end";
    QPDFObjectHandle predefined = type0_font(pdf);
    predefined.replaceKey("/Encoding", QPDFObjectHandle::newName("/90ms-RKSJ-H"));
    QPDFObjectHandle res = pdf.resources({{"/Font", "/F1", pdf.helvetica()},
                                          {"/Font", "/C0", type0_font(pdf)},
                                          {"/Font", "/C1", type0_font(pdf, mixed)},
                                          {"/Font", "/C2", predefined},
                                          {"/XObject", "/Im0", pdf.image(1, 1, 0, 0, 0)},
                                          {"/XObject", "/Fm0", pdf.form("BT /F1 9 Tf (a) Tj ET")}});
    pdf.page(contents, res);
    return pdf.bytes();
}

std::string hex_text(const std::vector<pdf::Operand>& elements) {
    auto bytes = pdf::encode_content({pdf::operation("TJ", {pdf::Operand::array(elements)})});
    return bytes ? std::string(pdf::as_chars(*bytes)) : "<error>";
}

// (object number, BaseFont) of the fonts carrying /Mark, by mark.
std::map<std::string, std::pair<int, std::string>> marked_fonts(const pdf::Bytes& file, const std::string& key) {
    std::map<std::string, std::pair<int, std::string>> found;
    auto read = pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        for (QPDFObjectHandle object : q.getAllObjects()) {
            if (object.isDictionary() && object.hasKey("/Mark") && object.hasKey(key)) {
                found[object.getKey("/Mark").getName()] = {object.getObjectID(), object.getKey(key).getName()};
            }
        }
        return {};
    });
    if (!read) throw std::runtime_error(read.error().full_message());
    return found;
}

// Page 0's content as read: streams decoded, each followed by a line feed.
std::string raw_content(const pdf::Bytes& file) {
    std::string content;
    auto read = pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        auto page = pdf::find_page(q, 0);
        EXPECT_TRUE(page->getKey("/Contents").isStream());
        content = *pdf::read_page_content(*page);
        return {};
    });
    if (!read) throw std::runtime_error(read.error().full_message());
    return content;
}

}  // namespace

TEST(SpacedTextElements, ShowsEachCodeWithItsAdjustment) {
    struct Case {
        std::string bytes;
        normalize::TextSpacing state;
        std::string want;
    };
    const auto identity = std::make_shared<normalize::CodeSpace>();
    const auto mixed = std::make_shared<normalize::CodeSpace>(
        normalize::CodeSpace{{{std::string(1, '\0'), "\x7f"}, {std::string("\x80\x00", 2), "\xff\xff"}}});
    const Case cases[] = {
        {"AB", {1, 0, 10, false, nullptr}, "[<41> -100 <42> -100] TJ"},
        {"A B", {0, 2, 10, false, nullptr}, "[<41> <20> -200 <42>] TJ"},
        {"AB", {0, 0, 10, false, nullptr}, "[(AB)] TJ"},
        {"", {1, 0, 10, false, nullptr}, "[] TJ"},
        {"", {0, 0, 10, false, nullptr}, "[()] TJ"},
        {"AB", {0, 0, 0, false, nullptr}, "[(AB)] TJ"},
        // Two bytes a code with the Identity CMaps (an odd last byte alone); word spacing never there.
        {std::string("\x00\x41\x00\x20\x42", 5), {1, 5, 10, true, identity}, "[<0041> -100 <0020> -100 <42> -100] TJ"},
        {std::string("\x00\x41\x20", 3), {1, 5, 10, true, identity}, "[<0041> -100 <20> -100] TJ"},
        // A CMap with one-byte codes: word spacing applies to its code 32.
        {std::string("A\x80\x01 ", 4), {1, 2, 10, true, mixed}, "[<41> -100 <8001> -100 <20> -300] TJ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        auto elements = normalize::spaced_text_elements(c.bytes, c.state);
        ASSERT_TRUE(elements);
        EXPECT_EQ(hex_text(*elements), c.want);
    }
}

TEST(SpacedTextElements, RefusesTextItCannotFoldFaithfully) {
    const auto mixed = std::make_shared<normalize::CodeSpace>(normalize::CodeSpace{{{std::string(1, '\0'), "\x7f"}}});
    const normalize::TextSpacing cases[] = {
        {1, 0, 0, false, nullptr},                  // a zero font size still moves by the spacing
        {std::nanf(""), 0, 10, false, nullptr},     // not a number
        {1, 0, 10, true, nullptr},                  // a CMap we cannot read
        {1, 0, 10, true, mixed},                    // a code outside the code space
    };
    for (const auto& state : cases) {
        EXPECT_FALSE(normalize::spaced_text_elements("\x90", state));
    }
}

TEST(NormalizeDocument, FoldsTextSpacingIntoTjArrays) {
    struct Case {
        std::string content;
        std::string want;
    };
    const Case cases[] = {
        {"BT /F1 10 Tf 0.5 Tc <4142> Tj ET", "BT\n/F1 10 Tf\n[<41> -50 <42> -50] TJ\nET"},
        {"BT /F1 10 Tf 0 Tc (AB) Tj ET", "BT\n/F1 10 Tf\n[(AB)] TJ\nET"},
        {"BT /F1 10 Tf q 1 Tc Q (A) Tj ET", "BT\n/F1 10 Tf\nq\nQ\n[(A)] TJ\nET"},
        {"Q /F1 10 Tf 1 Tc (A) Tj", "Q\n/F1 10 Tf\n[<41> -100] TJ"},
        {"BT /F1 10 Tf 0 Tw 2 1 (A B) \" ET", "BT\n/F1 10 Tf\nT*\n[<41> -100 <20> -300 <42> -100] TJ\nET"},
        {"BT /F1 10 Tf 1 Tc (A) ' [(A) 5 (B)] TJ ET", "BT\n/F1 10 Tf\nT*\n[<41> -100] TJ\n[<41> -100 5 <42> -100] TJ\nET"},
        {"1 Tc 0 0 1 1 re f", "0 0 1 1 re\nf"},
        {"BT /F1 10 Tf (a Tc) Tj ET", "BT\n/F1 10 Tf\n[(a Tc)] TJ\nET"},
        {"BT /C0 10 Tf 1 Tc <00410042> Tj ET", "BT\n/C0 10 Tf\n[<0041> -100 <0042> -100] TJ\nET"},
        {"BT /C1 10 Tf 1 Tc 2 Tw <41800120> Tj ET", "BT\n/C1 10 Tf\n[<41> -100 <8001> -100 <20> -300] TJ\nET"},
        // Images do not care about text spacing.
        {"/F1 10 Tf 1 Tc /Im0 Do (A) Tj", "/F1 10 Tf\n/Im0 Do\n[<41> -100] TJ"},
        {"/F1 10 Tf /Fm0 Do 1 Tc (A) Tj", "/F1 10 Tf\n/Fm0 Do\n[<41> -100] TJ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        auto normalized = normalize::normalize_document(spacing_page({c.content}));
        ASSERT_TRUE(normalized);
        EXPECT_EQ(test::page_content(*normalized, 0), c.want);
    }
}

TEST(NormalizeDocument, LeavesPagesItCannotFoldAsTheyWere) {
    const std::string cases[] = {
        "BT /F1 10 Tf 1 (A) \" ET",
        "BT /F1 10 Tf Tc (A) Tj ET",
        "BT /F1 (x) Tf 1 Tc (A) Tj ET",
        // A form inherits the spacing: folding the page would change the form's text.
        "BT /F1 10 Tf 1 Tc ET /Fm0 Do",
        "BT 1 Tc (A) Tj ET",
        "BT /C2 10 Tf 1 Tc <8140> Tj ET",
        "BT /F1 10 Tf 1 Tc (A) Tj [1 2 re ET",
        // The spacing test: the operator first, or after a zero byte.
        "Tc (A) Tj",
        std::string("1\0Tc /F1 9 Tf (A) Tj", 20),
    };
    for (const auto& content : cases) {
        SCOPED_TRACE(content);
        EXPECT_FALSE(normalize::normalize_document(spacing_page({content})));
        // Split over two streams, the page still gets one, with its content as it was.
        auto merged = normalize::normalize_document(spacing_page({content, "q Q"}));
        ASSERT_TRUE(merged);
        EXPECT_EQ(raw_content(*merged), content + "\nq Q\n\n");
    }
}

TEST(NormalizeDocument, MergesSplitContentAndLeavesUndecodableContent) {
    auto merged = normalize::normalize_document(spacing_page({"q", "0 g", "Q"}));
    ASSERT_TRUE(merged);
    auto read = pdf::read_pdf(*merged, [](QPDF& q) -> pdf::Status {
        auto page = pdf::find_page(q, 0);
        EXPECT_TRUE(page->getKey("/Contents").isStream());
        EXPECT_EQ(*pdf::read_page_content(*page), "q\n0 g\nQ\n\n");
        return {};
    });
    ASSERT_TRUE(read);

    // A stream that cannot be decoded is never taken for content: the page keeps its streams.
    test::ContentPdf pdf;
    pdf.page({"BT /F1 9 Tf 1 Tc (A) Tj ET", "garbage"}, pdf.resources({{"/Font", "/F1", pdf.helvetica()}}));
    QPDFObjectHandle page = pdf.q().getAllPages().at(0);
    page.getKey("/Contents").getArrayItem(1).getDict().replaceKey("/Filter", QPDFObjectHandle::newName("/FlateDecode"));
    EXPECT_FALSE(normalize::normalize_document(pdf.bytes()));
}

TEST(NormalizeDocument, GivesEmbeddedFontsSharingANameFreshTags) {
  for (bool object_streams : {false, true}) {
    SCOPED_TRACE(object_streams ? "object streams" : "plain objects");
    test::ContentPdf pdf;
    QPDF& q = pdf.q();
    const auto embedded_descriptor = [&](const std::string& name) {
        QPDFObjectHandle descriptor = parse("<< /Type /FontDescriptor /FontName /" + name + " >>");
        descriptor.replaceKey("/FontFile2", stream(pdf, "font"));
        return q.makeIndirectObject(descriptor);
    };
    const auto type0 = [&](const std::string& mark, const std::string& name, const std::string& descendant_name) {
        QPDFObjectHandle descendant = parse("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + descendant_name +
                                            " /Mark /" + mark + "d >>");
        descendant.replaceKey("/FontDescriptor", embedded_descriptor(descendant_name));
        QPDFObjectHandle font = parse("<< /Type /Font /Subtype /Type0 /Encoding /Identity-H /BaseFont /" + name +
                                      " /Mark /" + mark + " >>");
        font.replaceKey("/DescendantFonts", QPDFObjectHandle::newArray({q.makeIndirectObject(descendant)}));
        return q.makeIndirectObject(font);
    };
    const auto simple = [&](const std::string& mark, const std::string& name, bool embedded) {
        QPDFObjectHandle font = parse("<< /Type /Font /Subtype /TrueType /BaseFont /" + name + " /Mark /" + mark + " >>");
        if (embedded) font.replaceKey("/FontDescriptor", embedded_descriptor(name));
        return q.makeIndirectObject(font);
    };
    QPDFObjectHandle res = pdf.resources({
        {"/Font", "/A1", type0("A1", "ABCDEF+Arial", "ABCDEF+Arial")},
        {"/Font", "/A2", type0("A2", "ABCDEF+Arial", "ABCDEF+Arial-Bold")},
        {"/Font", "/B0", simple("B0", "YZZZZZ+Foo", false)},
        {"/Font", "/B1", simple("B1", "Foo", true)},
        {"/Font", "/B2", simple("B2", "Foo", true)},
        {"/Font", "/B3", simple("B3", "Foo", true)},
        {"/Font", "/C1", simple("C1", "Bar", false)},
        {"/Font", "/C2", simple("C2", "Bar", false)},
        {"/Font", "/D1", simple("D1", "AAAAAA+Baz", true)},
        {"/Font", "/D2", simple("D2", "BBBBBB+Baz", true)},
    });
    pdf.page({"q Q"}, res);
    const pdf::Bytes file = pdf.bytes(object_streams);
    auto normalized = normalize::normalize_document(file);
    ASSERT_TRUE(normalized);

    const auto before = marked_fonts(file, "/BaseFont");
    const auto after = marked_fonts(*normalized, "/BaseFont");
    // Within each group the lower object keeps its name.
    const bool a1_first = before.at("/A1").first < before.at("/A2").first;
    const std::string a_kept = a1_first ? "/A1" : "/A2";
    const std::string a_renamed = a1_first ? "/A2" : "/A1";
    EXPECT_EQ(after.at(a_kept).second, "/ABCDEF+Arial");
    EXPECT_EQ(after.at(a_renamed).second, "/YZZZZZ+Arial");
    EXPECT_EQ(after.at(a_renamed + "d").second, a_renamed == "/A2" ? "/YZZZZZ+Arial-Bold" : "/YZZZZZ+Arial");
    EXPECT_EQ(after.at(a_kept + "d").second, before.at(a_kept + "d").second);

    std::vector<std::pair<int, std::string>> foo;
    for (const char* mark : {"/B1", "/B2", "/B3"}) foo.emplace_back(before.at(mark).first, mark);
    std::sort(foo.begin(), foo.end());
    EXPECT_EQ(after.at(foo[0].second).second, "/Foo");
    // YZZZZZ+Foo is taken already: the next tags are XZZZZZ and WZZZZZ.
    EXPECT_EQ(after.at(foo[1].second).second, "/XZZZZZ+Foo");
    EXPECT_EQ(after.at(foo[2].second).second, "/WZZZZZ+Foo");
    for (const char* mark : {"/B0", "/C1", "/C2", "/D1", "/D2"}) EXPECT_EQ(after.at(mark), before.at(mark)) << mark;

    // The descriptors the renamed fonts refer to carry the new names too.
    auto read = pdf::read_pdf(*normalized, [&](QPDF& q2) -> pdf::Status {
        std::set<std::string> names;
        for (QPDFObjectHandle object : q2.getAllObjects()) {
            if (object.isDictionary() && object.getKey("/Type").isNameAndEquals("/FontDescriptor")) {
                names.insert(object.getKey("/FontName").getName());
            }
        }
        EXPECT_TRUE(names.contains("/XZZZZZ+Foo"));
        EXPECT_TRUE(names.contains("/WZZZZZ+Foo"));
        EXPECT_TRUE(names.contains(a_renamed == "/A2" ? "/YZZZZZ+Arial-Bold" : "/YZZZZZ+Arial"));
        return {};
    });
    ASSERT_TRUE(read);
  }
}

TEST(NormalizeDocument, AFileWithNothingToNormaliseOpensByteForByte) {
    test::TempDir dir;
    const pdf::Bytes file = test::PdfBuilder().page(300, 300).text("Bonjour", 20, 200).rect(10, 10, 50, 50, {1, 0, 0}).bytes();
    EXPECT_FALSE(normalize::normalize_document(file));
    EXPECT_FALSE(normalize::normalize_document(pdf::to_bytes("%PDF-1.7 not really")));
    Document doc = test::open_document(dir, file);
    auto snapshot = doc.snapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(**snapshot, file);
}

TEST(NormalizeDocument, KeepsGlyphPositionsWhenFoldingSpacing) {
    test::ContentPdf pdf;
    pdf.page({"BT /F1 12 Tf 1.5 Tc 3 Tw 20 150 Td (Bonjour le monde) Tj 0 -20 Td [(Un) -200 (texte)] TJ\n"
              "14 TL 2 0.5 (et encore) \" 120 Tz (plus large) ' q -1 Tc 0 -20 Td (serre) Tj Q ( fin) Tj ET"},
             pdf.resources({{"/Font", "/F1", pdf.helvetica()}}), 300, 200);
    const pdf::Bytes file = pdf.bytes();
    test::TempDir dir;
    Document doc = test::open_document(dir, file);
    auto snapshot = doc.snapshot();
    ASSERT_TRUE(snapshot);
    ASSERT_NE(**snapshot, file);
    EXPECT_EQ(test::page_content(**snapshot, 0).find("Tc"), std::string::npos);

    const auto origins = [](FPDF_DOCUMENT document) {
        std::vector<std::pair<double, double>> points;
        pdf::PageHandle page(pdf::engine().FPDF_LoadPage(document, 0));
        pdf::TextPageHandle text(pdf::engine().FPDFText_LoadPage(page.get()));
        for (int i = 0; i < pdf::engine().FPDFText_CountChars(text.get()); ++i) {
            if (pdf::engine().FPDFText_IsGenerated(text.get(), i) == 1) continue;
            double x = 0, y = 0;
            pdf::engine().FPDFText_GetCharOrigin(text.get(), i, &x, &y);
            points.emplace_back(x, y);
        }
        return points;
    };
    auto original = pdf::EngineDocument::load(pdf::share(file));
    ASSERT_TRUE(original);
    const auto want = origins(original->handle());
    const auto got = origins(doc.handle());
    ASSERT_EQ(got.size(), want.size());
    ASSERT_GT(want.size(), 40u);
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].first, want[i].first, 0.01);
        EXPECT_NEAR(got[i].second, want[i].second, 0.01);
    }
}

TEST(CodeSpaceOf, ReadsTheCodeLengthsOfCompositeFonts) {
    struct Case {
        std::string encoding;  // a name, or the text of an embedded CMap
        std::optional<std::size_t> ranges;
    };
    const Case cases[] = {
        {"/Identity-H", 0},
        {"/Identity-V", 0},
        {"/UniJIS-UCS2-H", 0},
        {"/90ms-RKSJ-H", std::nullopt},
        {"begincmap 2 begincodespacerange <00> <80> <8140> <9FFC> endcodespacerange endcmap", 2},
        {"1 begincodespacerange <00><7F> endcodespacerange 1 begincodespacerange <8000> <FF FF> endcodespacerange", 2},
        {"1 begincodespacerange <00> <7F>", std::nullopt},
        {"/Base usecmap 1 begincodespacerange <00> <7F> endcodespacerange", std::nullopt},
        {"1 begincodespacerange <00> <7FFF> endcodespacerange", std::nullopt},
        {"1 begincodespacerange <0> <7> endcodespacerange", std::nullopt},
        {"1 begincodespacerange 0 127 endcodespacerange", std::nullopt},
        {"begincmap endcmap", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        test::ContentPdf pdf;
        QPDFObjectHandle font = parse("<< /Type /Font /Subtype /Type0 >>");
        font.replaceKey("/Encoding", c.encoding.starts_with("/") ? QPDFObjectHandle::newName(c.encoding)
                                                                : stream(pdf, c.encoding));
        auto space = normalize::code_space_of(font);
        ASSERT_EQ(space != nullptr, c.ranges.has_value());
        if (space) EXPECT_EQ(space->ranges.size(), *c.ranges);
    }
}

namespace {

// A file whose text uses Tc on every page (one by default): normalisation rewrites it.
pdf::Bytes spaced_file(int pages = 1) {
    test::ContentPdf pdf;
    const auto resources = pdf.resources({{"/Font", "/F1", pdf.helvetica()}});
    for (int p = 0; p < pages; ++p) pdf.page({"BT /F1 12 Tf 1.5 Tc 20 150 Td (Bonjour) Tj ET"}, resources, 300, 200);
    return pdf.bytes();
}

bool has_spacing_operator(const pdf::Bytes& file) { return test::page_content(file, 0).find("Tc") != std::string::npos; }

void put(const std::filesystem::path& path, const pdf::Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

pdf::Bytes get(const std::filesystem::path& path) { return pdf::read_whole_file(path).value_or(pdf::Bytes{}); }

}  // namespace

// Opening shows the bytes as read; the normalised ones come in when the frame settles, never in
// the middle of a read.
TEST(NormalizeOnOpen, ShowsTheFileAsReadUntilTheNormalisedBytesAreSwappedIn) {
    test::TempDir dir;
    const pdf::Bytes file = spaced_file();
    put(dir / "espace.pdf", file);
    auto doc = Document::open(dir / "espace.pdf");
    ASSERT_TRUE(doc) << doc.error().full_message();
    EXPECT_TRUE(doc->normalisation_pending());
    auto shown = doc->snapshot();
    ASSERT_TRUE(shown);
    EXPECT_EQ(**shown, file);
    const std::uint64_t generation = doc->generation();
    const std::uint64_t revision = doc->revision();
    const FPDF_DOCUMENT handle = doc->handle();
    const std::uint64_t identity = doc->identity();

    EXPECT_TRUE(doc->settle_normalisation(true));
    EXPECT_FALSE(doc->normalisation_pending());
    EXPECT_GT(doc->generation(), generation);
    EXPECT_EQ(doc->revision(), revision);  // the pages kept their sizes
    // A dialog opened before the swap still names this document: its identity is not the engine's.
    EXPECT_NE(doc->handle(), handle);
    EXPECT_EQ(doc->identity(), identity);
    EXPECT_NE(Document::open(std::nullopt)->identity(), identity);
    auto normalised = doc->snapshot();
    ASSERT_TRUE(normalised);
    EXPECT_FALSE(has_spacing_operator(**normalised));
    EXPECT_FALSE(doc->modified());
    EXPECT_FALSE(doc->settle_normalisation(true));  // once

    // A document closed while its normalisation runs just goes.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(Document::open(dir / "espace.pdf"));
    }
}

// A change, a save or a reload right after opening wait for the normalisation: their bytes, and
// the undo step before them, are the normalised ones.
TEST(NormalizeOnOpen, TheFirstChangeAndTheFirstSaveHoldNormalisedBytes) {
    test::TempDir dir;
    put(dir / "espace.pdf", spaced_file());
    {
        auto doc = Document::open(dir / "espace.pdf");
        ASSERT_TRUE(doc);
        ASSERT_TRUE(test::set_title(*doc, "Titre"));
        ASSERT_EQ(doc->undo_stack().size(), 1u);
        EXPECT_FALSE(has_spacing_operator(*doc->undo_stack()[0].whole()));
        EXPECT_FALSE(has_spacing_operator(**doc->snapshot()));
    }
    {
        auto doc = Document::open(dir / "espace.pdf");
        ASSERT_TRUE(doc);
        ASSERT_TRUE(test::rotate_page(*doc, 0, 90));
        EXPECT_FALSE(has_spacing_operator(*doc->undo_stack()[0].whole()));
        EXPECT_FALSE(has_spacing_operator(**doc->snapshot()));
    }
    {
        auto doc = Document::open(dir / "espace.pdf");
        ASSERT_TRUE(doc);
        ASSERT_TRUE(doc->save_to(dir / "copie.pdf"));
        EXPECT_FALSE(has_spacing_operator(get(dir / "copie.pdf")));
    }
}

// Page turns right after opening do not wait for the normalisation: they are made on the bytes as
// read, made again on the normalised ones when these come in, and the history then ends as if they
// had waited. A turn that fails leaves neither a step nor a change to make again.
TEST(NormalizeOnOpen, PageTurnsGoFirstAndAreMadeAgainOnTheNormalisedBytes) {
    test::TempDir dir;
    // Enough pages that the normalisation is still running when the turns come.
    put(dir / "espace.pdf", spaced_file(300));
    auto doc = Document::open(dir / "espace.pdf");
    ASSERT_TRUE(doc);
    const auto quarter_turn = [](FPDF_PAGE page) -> pdf::Status {
        pdf::engine().FPDFPage_SetRotation(page, (pdf::engine().FPDFPage_GetRotation(page) + 1) % 4);
        return {};
    };
    ASSERT_TRUE(doc->edit_page_entries(0, quarter_turn));
    ASSERT_TRUE(doc->edit_page_entries(1, quarter_turn));
    EXPECT_FALSE(doc->edit_page_entries(2, [](FPDF_PAGE page) -> pdf::Status {
        pdf::engine().FPDFPage_SetRotation(page, 2);
        return pdf::fail(pdf::AppError::message("refusé"));
    }));
    const bool went_first = doc->normalisation_pending();
    if (went_first) EXPECT_TRUE(has_spacing_operator(*doc->undo_stack()[0].whole()));  // as read, for now
    ASSERT_EQ(doc->undo_stack().size(), 2u);

    doc->settle_normalisation(true);
    const auto expect_state = [](const pdf::Bytes& file, int first, int second, const char* what) {
        EXPECT_FALSE(has_spacing_operator(file)) << what;
        EXPECT_EQ(test::rotate_entry(file, 0), first) << what;
        EXPECT_EQ(test::rotate_entry(file, 1), second) << what;
        EXPECT_EQ(test::rotate_entry(file, 2), 0) << what;
    };
    ASSERT_EQ(doc->undo_stack().size(), 2u);
    expect_state(*doc->undo_stack()[0].whole(), 0, 0, "before the first turn");
    expect_state(*doc->undo_stack()[1].whole(), 90, 0, "before the second turn");
    expect_state(**doc->current_file(), 90, 90, "now");
    EXPECT_TRUE(doc->modified());
    EXPECT_EQ(doc->page_size(1)->rotation, 90u);

    ASSERT_TRUE(*doc->undo());
    ASSERT_TRUE(*doc->undo());
    expect_state(**doc->current_file(), 0, 0, "undone");
    EXPECT_FALSE(doc->modified());
    ASSERT_TRUE(*doc->redo());
    ASSERT_TRUE(*doc->redo());
    expect_state(**doc->current_file(), 90, 90, "redone");
    RecordProperty("turns_went_before_the_normalisation", went_first ? "yes" : "no");
}

// What qpdf cannot read, or rewrites into bytes the engine refuses, leaves the file as read.
TEST(NormalizeOnOpen, AnUnreadableFileStaysAsRead) {
    pdf::Bytes damaged = spaced_file();
    // The engine repairs a broken cross-reference table; qpdf may too: either way no crash, and
    // the bytes stay those the engine shows when nothing better comes.
    const std::string text(pdf::as_chars(damaged));
    const std::size_t xref = text.rfind("xref");
    ASSERT_NE(xref, std::string::npos);
    damaged.resize(xref);
    test::TempDir dir;
    put(dir / "abîmé.pdf", damaged);
    auto doc = Document::open(dir / "abîmé.pdf");
    ASSERT_TRUE(doc) << doc.error().full_message();
    doc->settle_normalisation(true);
    EXPECT_FALSE(doc->normalisation_pending());
    EXPECT_EQ(doc->page_count(), 1u);
    EXPECT_TRUE(doc->render_page(0, 100));
}
