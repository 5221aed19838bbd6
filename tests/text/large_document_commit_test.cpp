/*
 * Replaces one paragraph in a 500-page document, saves it, and compares each page's content and
 * resources with those from before the edit. Values are compared instead of file bytes, so
 * renumbered objects do not count as changes. Just the edited page may differ.
 */
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include "pdf/file_io.h"
#include "pdf/object_model.h"
#include "pdf/page_content.h"
#include "support/document_fixture.h"
#include "support/object_value.h"
#include "support/pdf_builder.h"
#include "text/text_block_operations.h"
#include "text_fixtures.h"

namespace {

// Every page's decoded content and fully resolved resources, by value.
std::vector<std::string> page_values(const pdf::Bytes& file) {
    std::vector<std::string> values;
    EXPECT_TRUE(pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        for (QPDFObjectHandle page : q.getAllPages()) {
            auto content = pdf::read_page_content(page);
            // A page that cannot be read ends the walk with an error, so the expectation around it
            // fails.
            if (!content) return pdf::fail(content.error());
            values.push_back(*content + "\n" + test::object_value_text(page.getKey("/Resources")));
        }
        return {};
    }));
    return values;
}

TEST(CommitParagraph, LeavesEveryOtherPageOfALargeDocumentAsItWas) {
    constexpr int kPages = 500;
    test::PdfBuilder builder;
    for (int i = 0; i < kPages; ++i) {
        builder.page(595, 842)
            .embedded_text("Page " + std::to_string(i + 1) + " en DejaVu Sans incorpor\u00E9e", 72, 700, 11)
            .text("et une ligne en Helvetica", 72, 680, 11)
            .rect(400, 100, 20, 20, {0.2, 0.4, 0.6});
    }
    test::TempDir dir;
    Document doc = test::open_document(dir, builder.bytes());
    const auto before = page_values(*doc.snapshot().value());
    // Index 249 is page 250, and the point lies just above the baseline at 700, inside the
    // embedded text.
    const auto block = test::block_at(doc, 249, 80, 703);
    ASSERT_TRUE(text::commit_paragraph(doc, block, {{"Le c\u0153ur \u00E0 l\u2019\u00E9t\u00E9", block.spans.front().style}},
                                     pdf::TextAlign::Left));
    const auto path = dir / "grand.pdf";
    ASSERT_TRUE(doc.save_to(path));
    const auto saved = pdf::read_whole_file(path);
    ASSERT_TRUE(saved);
    const auto after = page_values(*saved);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i == 249) {
            EXPECT_NE(after[i], before[i]);
        } else if (after[i] != before[i]) {
            ADD_FAILURE() << "page " << i + 1 << " changed";
            // Stops at the first difference, so damage to all pages does not print hundreds of
            // failures.
            break;
        }
    }
    // Needs the qpdf command on the machine. Its check exits with a nonzero code for warnings as
    // well as errors.
    EXPECT_EQ(std::system(("qpdf --check '" + path.string() + "' > /dev/null 2>&1").c_str()), 0);
}

}  // namespace
