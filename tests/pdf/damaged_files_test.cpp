// Opening files whose page tree loops or whose last bytes are damaged: every page is shown once and
// in order, a save writes a sound file, and the file on disk keeps its bytes until it is saved.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <qpdf/QPDF.hh>

#include "pdf/damaged_file.h"
#include "pdf/document.h"
#include "pdf/file_io.h"
#include "pdf/normalize.h"
#include "pdf/object_model.h"
#include "pdf/page_tree_repair.h"
#include "platform/utf8.h"
#include "support/damaged_pdf.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

pdf::Bytes read_bytes(const fs::path& path) {
    auto read = pdf::read_whole_file(path);
    return read ? std::move(*read) : pdf::Bytes{};
}

// The text the engine reads on a page of the document as shown.
std::string engine_text(const Document& doc, std::size_t index) {
    const pdf::PdfiumApi& api = pdf::engine();
    auto page = doc.page(index);
    if (!page) return "(no page: " + page.error().full_message() + ")";
    pdf::TextPageHandle text(api.FPDFText_LoadPage(page->get()));
    const int count = api.FPDFText_CountChars(text.get());
    if (count <= 0) return {};
    std::u16string content(static_cast<std::size_t>(count) + 1, u'\0');
    api.FPDFText_GetText(text.get(), 0, count, reinterpret_cast<unsigned short*>(content.data()));
    content.resize(static_cast<std::size_t>(count));
    return platform::utf16_to_utf8(content);
}

// What pdftotext (poppler, a reader we did not write) finds in the file, pages separated by form feeds.
std::string pdftotext(const fs::path& file, const fs::path& out) {
    const std::string command = "pdftotext -q '" + file.string() + "' '" + out.string() + "'";
    if (std::system(command.c_str()) != 0) return "(pdftotext failed)";
    std::ifstream in(out, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The pages as qpdf's own page walk finds them in the file (it refuses a tree with a loop).
std::size_t qpdf_page_count(const pdf::Bytes& file) {
    QPDF q;
    q.setSuppressWarnings(true);
    q.processMemoryFile("saved", reinterpret_cast<const char*>(file.data()), file.size());
    return q.getAllPages().size();
}

std::string expected_text(std::size_t pages) {
    std::string text;
    for (std::size_t i = 1; i <= pages; ++i) text += "Page " + std::to_string(i) + "\n\n\f";
    return text;
}

struct DamagedCase {
    const char* name;
    pdf::Bytes (*make)();
    std::size_t pages;
};

class DamagedFiles : public testing::TestWithParam<DamagedCase> {
protected:
    test::TempDir dir_;
};

// Each file opens with every page of its intended order, reports the repair, keeps its bytes on
// disk through a change, and saves as a file qpdf walks without a loop and pdftotext reads in order.
TEST_P(DamagedFiles, OpenWithEveryPageAndSaveSound) {
    const DamagedCase& c = GetParam();
    const pdf::Bytes original = c.make();
    const fs::path path = dir_.path() / "damaged.pdf";
    {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(original.data()),
                                                    static_cast<std::streamsize>(original.size()));
    }
    auto opened = Document::open(path);
    ASSERT_TRUE(opened) << opened.error().full_message();
    Document& doc = *opened;
    EXPECT_TRUE(doc.repaired_at_open());
    ASSERT_EQ(doc.page_count(), c.pages);
    for (std::size_t i = 0; i < c.pages; ++i) {
        EXPECT_EQ(engine_text(doc, i), "Page " + std::to_string(i + 1));
        EXPECT_TRUE(doc.render_page(i, 100)) << "page " << i + 1;
    }
    EXPECT_FALSE(doc.modified());

    ASSERT_TRUE(test::rotate_page(doc, 0, 90));
    EXPECT_EQ(read_bytes(path), original) << "the original changed before any save";

    ASSERT_TRUE(doc.save());
    const pdf::Bytes saved = read_bytes(path);
    EXPECT_EQ(qpdf_page_count(saved), c.pages);
    EXPECT_EQ(test::rotate_entry(saved, 0), 90);
    EXPECT_EQ(pdftotext(path, dir_.path() / "text.txt"), expected_text(c.pages));
}

INSTANTIATE_TEST_SUITE_P(Repair, DamagedFiles,
                         testing::Values(DamagedCase{"SelfListingNode", test::self_listing_page_tree, 3},
                                         DamagedCase{"DeepTreeWithLoop", [] { return test::deep_looping_page_tree(); }, 3},
                                         DamagedCase{"CutLastUpdate", test::file_with_cut_update, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Attributes inherited through the nodes stay with each page once the tree is flat.
TEST(PageTreeRepair, KeepsInheritedAttributes) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::deep_looping_page_tree());
    const std::uint32_t rotations[] = {0, 90, 90};  // node 54 turns the pages below it
    for (std::size_t i = 0; i < 3; ++i) {
        auto geometry = doc.page_size(i);
        ASSERT_TRUE(geometry);
        EXPECT_EQ(geometry->width, 400) << i;
        EXPECT_EQ(geometry->height, 800) << i;
        EXPECT_EQ(geometry->rotation, rotations[i]) << i;
    }
}

// Where the tree is not checked before the engine shows the file (a large one the engine walks
// without trouble), the normalisation that follows rebuilds it and its result replaces the
// pages shown, though their number changes.
TEST(PageTreeRepair, NormalisationRebuildsTheTreeAndItsPagesReplaceThoseShown) {
    bool rebuilt = false;
    auto normalized = normalize::normalize_document(test::deep_looping_page_tree(), {}, &rebuilt);
    ASSERT_TRUE(normalized);
    EXPECT_TRUE(rebuilt);
    EXPECT_EQ(qpdf_page_count(*normalized), 3u);

    test::TempDir dir;
    const pdf::Bytes large = test::deep_looping_page_tree(2 << 20);
    const fs::path path = dir.path() / "grand.pdf";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(large.data()),
                                                static_cast<std::streamsize>(large.size()));
    auto doc = Document::open(path);
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->repaired_at_open());  // the engine reads it, one page
    const std::uint64_t revision = doc->revision();
    EXPECT_TRUE(doc->settle_normalisation(true));
    EXPECT_EQ(doc->page_count(), 3u);
    EXPECT_TRUE(doc->repaired_at_open());
    EXPECT_GT(doc->revision(), revision);
    EXPECT_EQ(engine_text(*doc, 2), "Page 3");
}

// Sound trees, ours and those of real documents, are left exactly as they are.
TEST(PageTreeRepair, LeavesSoundTreesAlone) {
    EXPECT_FALSE(pdf::rebuild_broken_page_tree(test::PdfBuilder().page(100, 100).page(200, 200).bytes()));
    EXPECT_FALSE(pdf::rebuild_broken_page_tree(test::intact_revision_of_cut_update()));
    for (const char* manual : {"/usr/share/doc/texlive-doc/bibtex/base/btxdoc.pdf",
                               "/usr/share/doc/texlive-doc/dvipdfm/dvipdfm.pdf"}) {
        if (!fs::exists(manual)) continue;
        EXPECT_FALSE(pdf::rebuild_broken_page_tree(read_bytes(manual))) << manual;
    }
}

// The cut update is dropped whole: the pages are those of the intact revision, text included.
TEST(DamagedFile, CutUpdateGivesTheIntactRevision) {
    const pdf::Bytes intact = test::intact_revision_of_cut_update();
    const pdf::Bytes damaged = test::file_with_cut_update();
    EXPECT_EQ(pdf::earlier_revision_ends(damaged, 8), std::vector<std::size_t>{intact.size()});
    EXPECT_TRUE(pdf::earlier_revision_ends(intact, 8).empty());
    EXPECT_EQ(pdf::end_before_cut_update(damaged), intact.size());
    EXPECT_FALSE(pdf::end_before_cut_update(intact));
    // A complete update whose startxref is merely wrong is not dropped: readers find all of it.
    pdf::Bytes misplaced = intact;
    const std::string update = "8 0 obj\n<< /Title (Rapport) >>\nendobj\ntrailer\n<< /Size 9 /Root 1 0 R /Info 8 0 R >>\n"
                               "startxref\n1\n%%EOF\n";
    misplaced.insert(misplaced.end(), update.begin(), update.end());
    EXPECT_FALSE(pdf::end_before_cut_update(misplaced));
    auto recovered = pdf::recover_damaged_file(damaged);
    ASSERT_TRUE(recovered);
    EXPECT_EQ(*recovered->bytes, intact);
}

// A file missing its last bytes (cross-reference table and trailer) opens with all its pages, as
// qpdf and MuPDF recover them; the file on disk is not touched.
TEST(DamagedFile, TruncatedFileOpensWithAllItsPages) {
    test::PdfBuilder builder;
    for (int i = 1; i <= 33; ++i) builder.page(300, 300).text("Page " + std::to_string(i), 20, 150);
    pdf::Bytes file = builder.bytes();
    file.resize(file.size() - 200);
    test::TempDir dir;
    const fs::path path = builder.write(dir.path() / "cut.pdf");
    {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                    static_cast<std::streamsize>(file.size()));
    }
    auto doc = Document::open(path);
    ASSERT_TRUE(doc) << doc.error().full_message();
    EXPECT_TRUE(doc->repaired_at_open());
    ASSERT_EQ(doc->page_count(), 33u);
    EXPECT_EQ(engine_text(*doc, 32), "Page 33");
    EXPECT_EQ(read_bytes(path), file);
}

// What none of the readers can make anything of is refused as before; sound files are not
// reported as repaired.
TEST(DamagedFile, UnreadableFilesAreStillRefused) {
    test::TempDir dir;
    const fs::path path = dir.path() / "garbage.pdf";
    std::ofstream(path, std::ios::binary) << "%PDF-1.7\nthis is not a document\n%%EOF\n";
    auto doc = Document::open(path);
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error().message(), "Impossible d'ouvrir " + path.string());

    Document sound = test::open_document(dir, test::PdfBuilder().page(100, 100).bytes());
    EXPECT_FALSE(sound.repaired_at_open());

    // The engine's own update of a file with cross-reference streams draws a qpdf warning (its
    // /Size counts one object too many) that every reader takes in its stride: no repair.
    auto streams = pdf::compact_pdf(test::PdfBuilder().page(100, 100).bytes());
    ASSERT_TRUE(streams);
    auto engine = pdf::EngineDocument::load(pdf::share(*streams));
    ASSERT_TRUE(engine);
    {
        pdf::PageHandle page(pdf::engine().FPDF_LoadPage(engine->handle(), 0));
        pdf::engine().FPDFPage_SetRotation(page.get(), 1);
    }
    auto updated = engine->save_as_update();
    ASSERT_TRUE(updated);
    Document with_update = test::open_document(dir, *updated, "mise-à-jour.pdf");
    EXPECT_FALSE(with_update.repaired_at_open());
    EXPECT_FALSE(with_update.declared_pages_at_open());
}

// Damage the engine reads past without a word, and page trees or pages it cannot read: each file
// opens with every page some road of the repair reads, says it was repaired, and keeps the count
// its file declares when fewer pages could be read. The normalisation that follows keeps the
// pages shown, and the file on disk keeps its bytes.
TEST(DamagedFile, EveryRepairedOpenShowsWhatCanBeRead) {
    struct Case {
        const char* name;
        pdf::Bytes bytes;
        std::size_t pages;
        std::string first_page_text;
        std::optional<std::size_t> declared;
    };
    const Case cases[] = {
        {"page 1 nested beyond any reader", test::deeply_nested_first_page(), 1, "Page 2", 2},
        {"cut inside the second stream", test::file_cut_in_second_stream(), 2, "Page 1", std::nullopt},
        {"only page outside its tree", test::page_outside_its_tree(), 1, "Page 1", std::nullopt},
        {"loop in the cross-reference chain", test::cross_reference_loop(), 2, "Page 1", std::nullopt},
        {"garbage update without a catalog", test::garbage_update_without_root(), 2, "Page 1", std::nullopt},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir.path() / "damaged.pdf";
        {
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                                        static_cast<std::streamsize>(c.bytes.size()));
        }
        auto doc = Document::open(path);
        ASSERT_TRUE(doc) << doc.error().full_message();
        EXPECT_TRUE(doc->repaired_at_open());
        EXPECT_EQ(doc->page_count(), c.pages);
        EXPECT_EQ(engine_text(*doc, 0), c.first_page_text);
        EXPECT_EQ(doc->declared_pages_at_open(), c.declared);
        doc->settle_normalisation(true);
        EXPECT_EQ(doc->page_count(), c.pages) << "the normalisation changed the pages shown";
        EXPECT_EQ(read_bytes(path), c.bytes);
    }
}

// A save writes what is shown: once saved, the file holds all the document's pages, and the pages
// the former file declared beyond those are no longer a reason to ask.
TEST(DamagedFile, SavingForgetsThePagesTheFormerFileDeclared) {
    test::TempDir dir;
    const fs::path path = dir.path() / "profond.pdf";
    const pdf::Bytes original = test::deeply_nested_first_page();
    {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(original.data()),
                                                    static_cast<std::streamsize>(original.size()));
    }
    auto doc = Document::open(path);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->declared_pages_at_open(), 2u);
    ASSERT_TRUE(doc->save_to(dir.path() / "copie.pdf"));
    EXPECT_FALSE(doc->declared_pages_at_open());
    EXPECT_EQ(qpdf_page_count(read_bytes(dir.path() / "copie.pdf")), 1u);
    EXPECT_EQ(read_bytes(path), original);
}

}  // namespace
