// Pages that leave one document for another take what they share along once: a font used by
// every page is one font program in an extract, a duplicate, an insertion or a merge. A page
// taken twice still gets annotations of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "organise/documents_building.h"
#include "organise/page_operations.h"
#include "organise/text_reading.h"
#include "pdf/document.h"
#include "pdf/file_io.h"
#include "pdf/object_model.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

// `pages` pages, each with a line in the one embedded font (DejaVu Sans, whole) and a note.
pdf::Bytes pages_sharing_a_font(int pages) {
    test::PdfBuilder builder;
    for (int i = 0; i < pages; ++i) {
        builder.page(300, 300).embedded_text("Page " + std::to_string(i + 1), 40, 200).annotation(
            "<< /Type /Annot /Subtype /Text /Rect [10 10 28 28] /Contents (note) >>");
    }
    return builder.bytes();
}

struct Reading {
    std::size_t pages = 0;
    std::size_t font_programs = 0;
    std::vector<std::vector<QPDFObjGen>> annotations;  // of each page
};

Reading read(const pdf::Bytes& file) {
    Reading reading;
    auto done = pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        std::set<QPDFObjGen> programs;
        for (QPDFObjectHandle object : q.getAllObjects()) {
            if (!object.isDictionary() || object.isStream()) continue;
            for (const char* key : {"/FontFile", "/FontFile2", "/FontFile3"}) {
                if (object.getKey(key).isStream()) programs.insert(object.getKey(key).getObjGen());
            }
        }
        reading.font_programs = programs.size();
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(q).getAllPages()) {
            ++reading.pages;
            std::vector<QPDFObjGen> ids;
            QPDFObjectHandle annots = page.getObjectHandle().getKey("/Annots");
            for (int i = 0; annots.isArray() && i < annots.getArrayNItems(); ++i) {
                ids.push_back(annots.getArrayItem(i).getObjGen());
            }
            reading.annotations.push_back(std::move(ids));
        }
        return {};
    });
    EXPECT_TRUE(done) << done.error().full_message();
    return reading;
}

TEST(SharedObjects, FontSharedByThePagesIsCopiedOnce) {
    test::TempDir dir;
    const pdf::Bytes source = pages_sharing_a_font(200);
    const auto source_path = dir / "source.pdf";
    ASSERT_TRUE(pdf::write_file_synced(source_path, source, std::nullopt));
    std::vector<std::size_t> first_150(150);
    for (std::size_t i = 0; i < first_150.size(); ++i) first_150[i] = i;

    const struct Case {
        const char* label;
        std::function<pdf::Result<pdf::Bytes>()> make;
        std::size_t pages;
    } cases[] = {
        {"extract pages 1-150",
         [&] { return organise::extract_pages(test::open_document(dir, source, "a.pdf"), first_150); }, 150},
        {"duplicate a page",
         [&]() -> pdf::Result<pdf::Bytes> {
             Document doc = test::open_document(dir, source, "b.pdf");
             if (auto done = organise::duplicate_page(doc, 3); !done) return pdf::fail(done.error());
             return doc.snapshot_vec();
         },
         201},
        {"insert from a file",
         [&]() -> pdf::Result<pdf::Bytes> {
             Document doc = test::open_document(dir, test::PdfBuilder().page(300, 300).bytes(), "c.pdf");
             if (auto done = organise::insert_pdf_bytes(doc, source, 1); !done) return pdf::fail(done.error());
             return doc.snapshot_vec();
         },
         201},
        {"build from a file",
         [&]() -> pdf::Result<pdf::Bytes> {
             Document doc = test::open_document(dir, test::PdfBuilder().page(300, 300).bytes(), "d.pdf");
             if (auto done = organise::merge_files({source_path}, dir / "fusion.pdf"); !done) return pdf::fail(done.error());
             return pdf::read_whole_file(dir / "fusion.pdf").value_or(pdf::Bytes{});
         },
         200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto made = c.make();
        ASSERT_TRUE(made) << made.error().full_message();
        const Reading reading = read(*made);
        EXPECT_EQ(reading.pages, c.pages);
        EXPECT_EQ(reading.font_programs, 1u);
    }
}

// A page taken twice, by an extract or a duplicate, is two pages with annotations of their own:
// shared ones would change together and name one page as theirs.
TEST(SharedObjects, RepeatedPageGetsAnnotationsOfItsOwn) {
    test::TempDir dir;
    Document doc = test::open_document(dir, pages_sharing_a_font(3));
    auto extract = organise::extract_pages(doc, {1, 0, 1, 1});
    ASSERT_TRUE(extract) << extract.error().full_message();
    ASSERT_TRUE(organise::duplicate_page(doc, 0));
    for (const Reading& reading : {read(*extract), read(*doc.snapshot_vec())}) {
        std::set<QPDFObjGen> seen;
        for (const auto& page : reading.annotations) {
            ASSERT_EQ(page.size(), 1u);
            EXPECT_TRUE(seen.insert(page.front()).second) << "an annotation listed on two pages";
        }
    }
    const auto pages_of = [&](const pdf::Bytes& file) {
        std::vector<std::string> texts;
        auto opened = test::open_document(dir, file, "relu.pdf");
        for (std::size_t i = 0; i < opened.page_count(); ++i) texts.push_back(organise::page_text(opened, i).value_or(""));
        return texts;
    };
    EXPECT_EQ(pages_of(*extract), (std::vector<std::string>{"Page 2", "Page 1", "Page 2", "Page 2"}));
    EXPECT_EQ(pages_of(*doc.snapshot_vec()), (std::vector<std::string>{"Page 1", "Page 1", "Page 2", "Page 3"}));
}

// Debian's LuaTeX manual shares its fonts between its pages: its first 285 pages extracted are no
// larger than qpdf's extract of them, give or take a tenth.
TEST(SharedObjects, ManualExtractIsAboutTheSizeOfQpdfs) {
    const std::filesystem::path manual = "/usr/share/doc/texlive-doc/luatex/base/luatex.pdf";
    if (!std::filesystem::exists(manual) || !std::filesystem::exists("/usr/bin/qpdf")) {
        GTEST_SKIP() << "luatex.pdf or qpdf missing: run scripts/deps.sh";
    }
    test::TempDir dir;
    const auto reference = dir / "qpdf.pdf";
    // Our own temporary path, quoted; the manual's path is fixed.
    const std::string command = "qpdf --empty --pages " + manual.string() + " 1-285 -- '" + reference.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto doc = Document::open(manual);
    ASSERT_TRUE(doc) << doc.error().full_message();
    std::vector<std::size_t> pages(285);
    for (std::size_t i = 0; i < pages.size(); ++i) pages[i] = i;
    auto extract = organise::extract_pages(*doc, pages);
    ASSERT_TRUE(extract) << extract.error().full_message();
    EXPECT_EQ(read(*extract).pages, 285u);
    EXPECT_LE(double(extract->size()), 1.1 * double(std::filesystem::file_size(reference)));
}

}  // namespace
