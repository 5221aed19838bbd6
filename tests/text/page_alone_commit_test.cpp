// A paragraph committed on the page cut out of the file (the road large files take) gives the page
// the whole-document edit gives it, leaves the other pages as they were, and falls back to the
// whole document when the cut cannot take the edit.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>

#include <qpdf/QPDF.hh>

#include "pdf/object_model.h"
#include "pdf/page_content.h"
#include "support/document_fixture.h"
#include "support/object_value.h"
#include "support/pdf_builder.h"
#include "text/text_block_operations.h"
#include "text_fixtures.h"

namespace {

// Links back up the page tree and from annotations to their page: not part of a page's value.
const std::set<std::string> kBackLinks = {"/Parent", "/P"};

const std::string kText = "Le c\u0153ur \u00E0 l\u2019\u00E9t\u00E9, \u00E7a d\u00E9\u00E7oit \u2014 3 \u20AC";

// What a page's attribute is, its own or the one it inherits.
QPDFObjectHandle attribute(QPDFObjectHandle page, const std::string& key) {
    for (int depth = 0; depth < 32 && page.isDictionary(); ++depth, page = page.getKey("/Parent")) {
        if (page.hasKey(key)) return page.getKey(key);
    }
    return QPDFObjectHandle::newNull();
}

struct PageValue {
    std::string content;    // decoded
    std::string resources;  // by value
    std::string rest;       // boxes, rotation and annotations by value
    bool operator==(const PageValue&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PageValue& value) {
    return out << value.content << "\n" << value.resources << "\n" << value.rest;
}

std::vector<PageValue> page_values(const pdf::Bytes& file) {
    std::vector<PageValue> values;
    EXPECT_TRUE(pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        for (QPDFObjectHandle page : q.getAllPages()) {
            auto content = pdf::read_page_content(page);
            if (!content) return pdf::fail(content.error());
            PageValue value{*content, test::object_value_text(attribute(page, "/Resources"), kBackLinks), {}};
            for (const char* key : {"/MediaBox", "/CropBox", "/Rotate", "/Annots"}) {
                value.rest += std::string(key) + " " + test::object_value_text(attribute(page, key), kBackLinks) + "\n";
            }
            values.push_back(std::move(value));
        }
        return {};
    }));
    return values;
}

// pdffonts' listing without its object-number column, which differs between the two roads.
std::string without_object_numbers(const std::string& listing) {
    std::string out;
    std::size_t start = 0;
    while (start < listing.size()) {
        std::size_t end = listing.find('\n', start);
        if (end == std::string::npos) end = listing.size();
        std::string line = listing.substr(start, end - start);
        for (int column = 0; column < 2; ++column) {
            const std::size_t last = line.find_last_not_of(' ');
            if (last == std::string::npos) break;
            const std::size_t space = line.rfind(' ', last);
            if (space == std::string::npos) break;
            line.resize(space);
        }
        out += line + "\n";
        start = end + 1;
    }
    return out;
}

bool starts_with(const pdf::Bytes& bytes, const pdf::Bytes& prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// Three pages of the same kind; the commit goes to the middle one.
pdf::Bytes three_pages(const std::function<void(test::PdfBuilder&, int)>& page) {
    test::PdfBuilder builder;
    for (int i = 0; i < 3; ++i) {
        builder.page(595, 842);
        page(builder, i);
    }
    return builder.bytes();
}

// `file` with every page's /Resources and /MediaBox moved up to the page-tree root.
pdf::Bytes inherited_attributes(const pdf::Bytes& file) {
    return pdf::rewrite_pdf(file, [](QPDF& q) -> pdf::Status {
               QPDFObjectHandle root = q.getRoot().getKey("/Pages");
               std::vector<QPDFObjectHandle> pages = q.getAllPages();
               for (const char* key : {"/Resources", "/MediaBox"}) root.replaceKey(key, pages.front().getKey(key));
               for (QPDFObjectHandle page : pages) {
                   page.removeKey("/Resources");
                   page.removeKey("/MediaBox");
               }
               return {};
           }).value();
}

// `file` with the second page drawing the first page's content stream.
pdf::Bytes shared_content(const pdf::Bytes& file) {
    return pdf::rewrite_pdf(file, [](QPDF& q) -> pdf::Status {
               std::vector<QPDFObjectHandle> pages = q.getAllPages();
               pages[1].replaceKey("/Contents", pages[0].getKey("/Contents"));
               pages[1].replaceKey("/Resources", pages[0].getKey("/Resources"));
               return {};
           }).value();
}

struct Committed {
    pdf::Bytes before;
    pdf::Bytes after;
    bool overlaps = false;
    std::string text;
    std::string fonts;
    std::string check;
};

Committed commit_on(const pdf::Bytes& file, std::size_t page, pdf::PageEditRoad road) {
    test::TempDir dir;
    Document doc = test::open_document(dir, file);
    Committed out;
    out.before = *doc.snapshot().value();
    const auto block = test::block_at(doc, page, 80, 702);
    auto done = text::commit_paragraph(doc, block, {{kText, block.spans.front().style}}, pdf::TextAlign::Left, road);
    EXPECT_TRUE(done) << (done ? "" : done.error().message());
    if (!done) return out;
    out.overlaps = done->overlaps_text_below;
    out.after = *doc.snapshot().value();
    out.text = test::block_text(test::block_at(doc, page, 80, 702));
    const auto path = dir / "committed.pdf";
    EXPECT_TRUE(doc.save_to(path));
    out.fonts = test::command_output("pdffonts '" + path.string() + "' 2>&1");
    out.check = test::command_output("qpdf --check '" + path.string() + "' 2>&1");
    EXPECT_TRUE(doc.undo());
    EXPECT_EQ(*doc.snapshot().value(), out.before) << "undo gives back the bytes before the commit";
    return out;
}

struct Case {
    const char* name;
    pdf::Bytes file;
    bool alone;           // whether the cut takes the edit
    bool same_resources;  // false: the whole document adds the font to resources the page shares
                          // with others, which pruning then leaves alone
};

TEST(CommitParagraphAlone, GivesThePageTheWholeDocumentEditAndLeavesTheOthers) {
    const std::string image = "q 40 0 0 40 400 100 cm BI /W 4 /H 4 /CS /G /BPC 8 ID 0123456789abcdef EI Q";
    const auto dejavu = [](test::PdfBuilder& b, int i) {
        b.embedded_text("Un paragraphe en DejaVu Sans, page " + std::to_string(i + 1), 72, 700, 11)
            .embedded_text("qui continue sur une seconde ligne.", 72, 686, 11)
            .text("Et une ligne en Helvetica.", 72, 400, 11);
    };
    const std::vector<Case> cases = {
        {"DejaVu Sans embedded", three_pages(dejavu), true, true},
        {"Helvetica", three_pages([](test::PdfBuilder& b, int) { b.text("Du texte en Helvetica seule", 72, 700, 12); }),
         true, true},
        {"protected page (inline image)",
         three_pages([&](test::PdfBuilder& b, int i) {
             dejavu(b, i);
             b.content(image);
         }),
         true, true},
        {"inherited resources and media box", inherited_attributes(three_pages(dejavu)), true, false},
        {"annotations",
         three_pages([&](test::PdfBuilder& b, int i) {
             dejavu(b, i);
             b.annotation("<< /Type /Annot /Subtype /Square /Rect [300 300 400 400] /C [1 0 0] >>")
                 .annotation("<< /Type /Annot /Subtype /Text /Rect [20 20 40 40] /Contents (note) >>");
         }),
         true, true},
        // The engine rewrites a content stream in place only when no other page draws it: the cut,
        // which cannot see the other pages, gives the edit back to the whole document.
        {"content shared with another page", shared_content(three_pages(dejavu)), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t page = c.alone ? 1 : 0;
        const Committed alone = commit_on(c.file, page, pdf::PageEditRoad::Alone);
        const Committed whole = commit_on(c.file, page, pdf::PageEditRoad::Whole);
        ASSERT_FALSE(alone.after.empty());
        ASSERT_FALSE(whole.after.empty());
        // The cut appends to the file; the whole document is written anew.
        EXPECT_EQ(starts_with(alone.after, alone.before), c.alone);
        EXPECT_FALSE(starts_with(whole.after, whole.before));

        EXPECT_EQ(alone.text, kText);
        EXPECT_EQ(alone.text, whole.text);
        EXPECT_EQ(alone.overlaps, whole.overlaps);
        const auto before = page_values(alone.before);
        const auto by_cut = page_values(alone.after);
        const auto by_whole = page_values(whole.after);
        ASSERT_EQ(by_cut.size(), before.size());
        ASSERT_EQ(by_whole.size(), before.size());
        EXPECT_EQ(by_cut[page].content, by_whole[page].content);
        EXPECT_EQ(by_cut[page].rest, by_whole[page].rest);
        if (c.same_resources) EXPECT_EQ(by_cut[page].resources, by_whole[page].resources);
        EXPECT_NE(by_cut[page].content, before[page].content);
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (i != page) EXPECT_EQ(by_cut[i], before[i]) << "page " << i + 1;
        }
        EXPECT_EQ(without_object_numbers(alone.fonts), without_object_numbers(whole.fonts));
        EXPECT_EQ(alone.fonts.find("Error"), std::string::npos) << alone.fonts;
        EXPECT_NE(alone.check.find("No syntax or stream encoding errors found"), std::string::npos) << alone.check;
        EXPECT_EQ(alone.check.find("WARNING"), std::string::npos) << alone.check;
    }
}

std::size_t revisions(const pdf::Bytes& file) {
    const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
    std::size_t count = 0;
    for (std::size_t at = text.find("startxref"); at != std::string_view::npos; at = text.find("startxref", at + 1)) ++count;
    return count;
}

// Each commit on the cut appends a revision holding a new font program; once the appended
// revisions take half the file, the file is written anew without the dead objects.
TEST(CommitParagraphAlone, RepeatedCommitsDoNotPileUpRevisions) {
    const pdf::Bytes file = three_pages([](test::PdfBuilder& b, int i) {
        b.embedded_text("Un paragraphe en DejaVu Sans, page " + std::to_string(i + 1), 72, 700, 11);
    });
    test::TempDir dir;
    Document doc = test::open_document(dir, file);
    const auto before = page_values(*doc.snapshot().value());
    std::size_t largest = 0;
    bool written_anew = false;
    for (int turn = 0; turn < 10; ++turn) {
        const std::string text = turn % 2 == 0 ? kText : "Un autre texte, plus court.";
        const auto block = test::block_at(doc, 1, 80, 702);
        ASSERT_TRUE(text::commit_paragraph(doc, block, {{text, block.spans.front().style}}, pdf::TextAlign::Left,
                                           pdf::PageEditRoad::Alone));
        // Each commit sets the text in the box the previous one left, so a later turn may wrap it.
        std::string read = test::block_text(test::block_at(doc, 1, 80, 702));
        std::replace(read.begin(), read.end(), '\n', ' ');
        EXPECT_EQ(read, text) << turn;
        const pdf::SharedBytes shared = doc.snapshot().value();
        const pdf::Bytes& bytes = *shared;
        if (revisions(bytes) == 1 && largest > 0) {
            // Written anew: the dead objects of the earlier revisions went.
            written_anew = true;
            EXPECT_LT(bytes.size(), largest);
        }
        largest = std::max(largest, bytes.size());
    }
    EXPECT_TRUE(written_anew);
    const auto after = page_values(*doc.snapshot().value());
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[2]);
}

// Moving and deleting a block on the cut give the page what the whole document gives it.
TEST(CommitParagraphAlone, MovesAndDeletesBlocksAsTheWholeDocumentDoes) {
    const pdf::Bytes file = three_pages([](test::PdfBuilder& b, int i) {
        b.embedded_text("Un bloc en DejaVu Sans, page " + std::to_string(i + 1), 72, 700, 11)
            .text("Et une ligne en Helvetica.", 72, 400, 11)
            .content("q 40 0 0 40 400 100 cm BI /W 4 /H 4 /CS /G /BPC 8 ID 0123456789abcdef EI Q");
    });
    const std::vector<std::pair<const char*, std::function<pdf::Status(Document&, const pdf::TextBlock&, pdf::PageEditRoad)>>>
        edits = {
            {"move", [](Document& doc, const pdf::TextBlock& block, pdf::PageEditRoad road) {
                 return text::move_text_block(doc, block, 30, -50, road);
             }},
            {"delete", [](Document& doc, const pdf::TextBlock& block, pdf::PageEditRoad road) {
                 return text::delete_text_block(doc, block, road);
             }},
        };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        std::vector<pdf::Bytes> results;
        pdf::Bytes before;
        for (const auto road : {pdf::PageEditRoad::Alone, pdf::PageEditRoad::Whole}) {
            test::TempDir dir;
            Document doc = test::open_document(dir, file);
            before = *doc.snapshot().value();
            ASSERT_TRUE(edit(doc, test::block_at(doc, 1, 80, 702), road));
            results.push_back(*doc.snapshot().value());
            ASSERT_TRUE(doc.undo());
            EXPECT_EQ(*doc.snapshot().value(), before);
        }
        EXPECT_TRUE(starts_with(results[0], before));
        const auto by_cut = page_values(results[0]);
        const auto by_whole = page_values(results[1]);
        const auto original = page_values(before);
        ASSERT_EQ(by_cut.size(), 3u);
        ASSERT_EQ(by_whole.size(), 3u);
        EXPECT_EQ(by_cut[1], by_whole[1]);
        EXPECT_NE(by_cut[1], original[1]);
        EXPECT_EQ(by_cut[0], original[0]);
        EXPECT_EQ(by_cut[2], original[2]);
    }
}

}  // namespace
