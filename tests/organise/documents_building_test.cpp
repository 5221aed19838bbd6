/*
 * Exercises the making of new PDFs from existing pages (extract, split, merge) and the replacing
 * of an open document's content with bytes. The sample pages carry short names, so reading a
 * result back with qpdf and comparing the list of names shows which pages arrived and in what
 * order. Inputs and outputs sit in the fixture's temporary folder. The failure tests put an
 * obstacle or an old file in place first, then check both the kind or text of the error and that
 * what was there before is unchanged. The last tests follow a page's content stream through
 * normalisation, on load and on insertion.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "organise/documents_building.h"
#include "organise/page_operations.h"
#include "organise_fixtures.h"
#include "pdf/document.h"
#include "pdf/file_io.h"
#include "pdf/page_content.h"
#include "support/document_fixture.h"
#include "support/temp_dir.h"

using organise_test::named_pages;
using organise_test::read_with_qpdf;
using Names = std::vector<std::string>;

namespace {

// Googletest builds a new fixture object for each test, so documents and files made by one test
// are not handed on to the next.
class DocumentsBuilding : public testing::Test {
protected:
    Document open(const Names& names, const std::string& file = "document.pdf") {
        return test::open_document(dir_, named_pages(names), file);
    }
    // Uses EXPECT rather than ASSERT because ASSERT returns from the function without a value,
    // which a function returning a path cannot do. A failed write is still reported, and the test
    // goes on with the path.
    std::filesystem::path write(const std::string& name, const pdf::Bytes& bytes) {
        const auto path = dir_ / name;
        EXPECT_TRUE(pdf::write_file_synced(path, bytes, std::nullopt));
        return path;
    }
    // Turns a failed read into empty bytes, so a missing file shows up as a mismatch with the
    // expected content instead of stopping the test here.
    static pdf::Bytes read(const std::filesystem::path& path) { return pdf::read_whole_file(path).value_or(pdf::Bytes{}); }
    test::TempDir dir_;
};

}  // namespace

TEST_F(DocumentsBuilding, ExtractsPagesInTheGivenOrderWithRepeats) {
    Document doc = test::open_document(dir_, organise_test::with_catalog_entries(named_pages({"A", "B", "C"})));
    // Indices count from 0 and may repeat: {2, 0, 2} on A, B, C gives C, A, C.
    auto bytes = organise::extract_pages(doc, {2, 0, 2});
    ASSERT_TRUE(bytes) << bytes.error().message();
    const auto view = read_with_qpdf(*bytes);
    EXPECT_EQ(view.names, (Names{"C", "A", "C"}));
    // Only pages go into the new file.
    EXPECT_FALSE(view.has_outline);
    EXPECT_EQ(view.info_title, "");
    // The header is compared as the first 8 bytes of the result, so the version it announces is
    // part of what is checked.
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 8), "%PDF-1.7");
    // Reading only: the document keeps its history and state.
    EXPECT_TRUE(doc.undo_stack().empty());
    EXPECT_FALSE(doc.modified());
}

TEST_F(DocumentsBuilding, RefusesEmptyOrMissingPageLists) {
    Document doc = open({"A", "B"});
    // An empty list is an error with its own message, not a request for an empty PDF or for the
    // whole document.
    auto empty = organise::extract_pages(doc, {});
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().message(), "Aucune page sélectionnée.");
    // In a two-page document index 0 exists and index 2 is one past the end. One bad index refuses
    // the whole list, and the message counts pages from 1, hence "Page 3".
    auto missing = organise::extract_pages(doc, {0, 2});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "Page 3 inexistante");
}

TEST_F(DocumentsBuilding, SavesAnExtractOverAnExistingFileThroughATemporaryOne) {
    Document doc = open({"A", "B"});
    // The old content is not a PDF, so reading the names back can succeed only if the file was
    // replaced.
    const auto path = write("extrait.pdf", pdf::to_bytes("ancien contenu"));
    ASSERT_TRUE(organise::save_pages_to(doc, {1}, path));
    EXPECT_EQ(read_with_qpdf(read(path)).names, (Names{"B"}));
    EXPECT_TRUE(test::temporary_files_in(dir_.path()).empty());
}

TEST_F(DocumentsBuilding, FailedWriteLeavesNoFileBehind) {
    Document doc = open({"A"});
    const auto blocker = write("fichier", pdf::to_bytes("x"));
    // A regular file stands where a folder is needed, so the path cannot be created whatever the
    // user's rights are. That makes the failure repeatable, even for an administrator.
    auto saved = organise::save_pages_to(doc, {0}, blocker / "extrait.pdf");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind(), pdf::AppError::Kind::FileSystem);
    EXPECT_EQ(read(blocker), pdf::to_bytes("x"));
}

TEST_F(DocumentsBuilding, SplitsIntoOneFilePerPageNamedFromTheStem) {
    Document doc = open({"A", "B", "C"});
    const auto folder = dir_ / "sortie" / "pages";  // missing, with a missing parent
    for (int round = 0; round < 2; ++round) {  // the second split replaces the first one's files
        SCOPED_TRACE(round);
        // The stem contains a dot on purpose: "rapport.final" must be kept whole, whereas treating
        // ".final" as an extension would give "rapport-001.pdf". Numbers start at 1 and are padded
        // to three digits.
        auto written = organise::split_to_folder(doc, folder, "rapport.final");
        ASSERT_TRUE(written) << written.error().message();
        ASSERT_EQ(*written, (std::vector<std::filesystem::path>{folder / "rapport.final-001.pdf",
                                                                folder / "rapport.final-002.pdf",
                                                                folder / "rapport.final-003.pdf"}));
        const Names names = {"A", "B", "C"};
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(read_with_qpdf(read((*written)[i])).names, Names{names[i]});
    }
    // Counts all the entries of the folder, so a leftover temporary file or a second set of names
    // from the repeated split would show.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 3);
}

TEST_F(DocumentsBuilding, SplitReportsAFolderItCannotCreate) {
    Document doc = open({"A"});
    const auto blocker = write("fichier", pdf::to_bytes("x"));
    auto written = organise::split_to_folder(doc, blocker / "pages", "page");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind(), pdf::AppError::Kind::FileSystem);
}

TEST_F(DocumentsBuilding, MergesFilesInOrderSkippingThoseWithoutPages) {
    Document doc = open({"Z"});
    const auto a = write("a.pdf", named_pages({"A1", "A2"}));
    // A builder given no page makes a PDF without pages. Between two good sources it adds nothing
    // and is not an error.
    const auto empty = write("vide.pdf", test::PdfBuilder().bytes());
    const auto b = write("b.pdf", named_pages({"B1", "B2", "B3"}));
    const auto destination = dir_ / "fusion.pdf";
    ASSERT_TRUE(organise::merge_files({a, empty, b}, destination));
    EXPECT_EQ(read_with_qpdf(read(destination)).names, (Names{"A1", "A2", "B1", "B2", "B3"}));
    // The merge is given paths and no document, so the one open beside it must keep its single
    // page and its empty history.
    EXPECT_EQ(doc.page_count(), 1u);
    EXPECT_TRUE(doc.undo_stack().empty());
}

TEST_F(DocumentsBuilding, MergeFailuresLeaveTheDestinationAlone) {
    Document doc = open({"Z"});
    const auto a = write("a.pdf", named_pages({"A1"}));
    const auto empty = write("vide.pdf", test::PdfBuilder().bytes());
    const auto destination = write("fusion.pdf", pdf::to_bytes("ancien"));

    // Sources without pages are skipped, but when nothing is left after skipping the merge fails
    // instead of writing an empty file.
    auto nothing = organise::merge_files({empty, empty}, destination);
    ASSERT_FALSE(nothing);
    EXPECT_EQ(nothing.error().message(), "Aucun PDF valide à fusionner.");

    const auto missing = dir_ / "absent.pdf";
    // The good file comes first, so the failure arises after one source has already been accepted.
    // The outer message names the path, and the file system error is kept as its cause.
    auto unreadable = organise::merge_files({a, missing}, destination);
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error().message(), "lecture de " + missing.string());
    ASSERT_NE(unreadable.error().cause(), nullptr);
    EXPECT_EQ(unreadable.error().cause()->kind(), pdf::AppError::Kind::FileSystem);

    // This file can be read but not parsed, which is why the kind is Engine here and not
    // FileSystem.
    auto damaged = organise::merge_files({a, write("faux.pdf", pdf::to_bytes("pas un PDF"))}, destination);
    ASSERT_FALSE(damaged);
    EXPECT_EQ(damaged.error().kind(), pdf::AppError::Kind::Engine);

    // Checked once, after the three failures: had one of them touched the destination, the old
    // bytes would be gone.
    EXPECT_EQ(read(destination), pdf::to_bytes("ancien"));
}

TEST_F(DocumentsBuilding, LoadsBytesAsAFreshUnmodifiedDocument) {
    Document doc = open({"A"});
    // The rotation gives the document a change and a history first, so that the checks after the
    // load show a real reset and not the state it started in.
    ASSERT_TRUE(organise::rotate_page(doc, 0, 90));
    // Both counters are read after the rotation and must be strictly greater after the load. They
    // keep growing even though the history goes back to empty, so a value noted earlier is not met
    // again here.
    const std::uint64_t generation = doc.generation();
    const std::uint64_t revision = doc.revision();
    const auto path = dir_ / "impression.pdf";
    ASSERT_TRUE(doc.load_bytes(named_pages({"X", "Y"}), path));
    EXPECT_EQ(read_with_qpdf(doc).names, (Names{"X", "Y"}));
    EXPECT_EQ(doc.path(), std::optional(path));
    EXPECT_FALSE(doc.modified());
    // Position 0 with an empty history means that the loaded content counts as the saved one.
    EXPECT_EQ(doc.saved_position(), std::optional<std::size_t>(0));
    EXPECT_TRUE(doc.undo_stack().empty());
    EXPECT_TRUE(doc.redo_stack().empty());
    EXPECT_GT(doc.generation(), generation);
    EXPECT_GT(doc.revision(), revision);

    // Loading without a path drops the path set by the load before it.
    ASSERT_TRUE(doc.load_bytes(named_pages({"W"}), std::nullopt));
    EXPECT_EQ(doc.path(), std::nullopt);
    // An extract opened in a tab: unsaved until the user saves it.
    doc.forget_saved_state();
    // With the saved position gone, the document counts as modified although its undo stack is
    // empty.
    EXPECT_TRUE(doc.modified());
    EXPECT_EQ(doc.saved_position(), std::nullopt);
}

TEST_F(DocumentsBuilding, FailedLoadLeavesTheDocumentAsItWas) {
    Document doc = open({"A", "B"});
    ASSERT_TRUE(organise::rotate_page(doc, 0, 90));
    // The first star unwraps the result and the second the pointer inside it. The bytes are
    // copied, so the comparison at the end does not depend on what the document holds by then.
    const pdf::Bytes before = **doc.snapshot();
    const std::optional<std::filesystem::path> path = doc.path();

    auto empty = doc.load_bytes(test::PdfBuilder().bytes(), std::nullopt);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().message(), "Le PDF ne contient aucune page.");
    auto garbage = doc.load_bytes(pdf::to_bytes("pas un PDF"), std::nullopt);
    ASSERT_FALSE(garbage);
    EXPECT_EQ(garbage.error().kind(), pdf::AppError::Kind::Engine);

    // The content, the path, the history and the modified state are compared after two failures of
    // different kinds: a PDF without pages, and bytes that are no PDF.
    EXPECT_EQ(**doc.snapshot(), before);
    EXPECT_EQ(doc.path(), path);
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    EXPECT_TRUE(doc.modified());
}

namespace {

// A page whose text sets its character spacing, which normalisation folds into TJ arrays.
pdf::Bytes spaced_pages(int count) {
    test::PdfBuilder builder;
    // "1.5 Tc" is the operator that sets the spacing. It stands before the text is shown, and its
    // disappearance is what the tests below look for.
    for (int i = 0; i < count; ++i) builder.page(300, 200).content("BT /F1 12 Tf 1.5 Tc 20 150 Td (Bonjour) Tj ET\n");
    return builder.bytes();
}

// Tells whether the content of a page, counted from 0, still has the Tc operator. A plain search
// for the two letters is enough because nothing else in the content of spaced_pages contains them.
bool sets_spacing(const pdf::Bytes& file, std::size_t page) {
    std::string content;
    auto read = pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        auto found = pdf::find_page(q, page);
        if (!found) return pdf::fail(found.error());
        content = pdf::read_page_content(*found).value_or("");
        return {};
    });
    EXPECT_TRUE(read);
    return content.find("Tc") != std::string::npos;
}

}  // namespace

// Loaded bytes are shown at once and normalised on a worker; a save waits for that.
TEST_F(DocumentsBuilding, LoadedBytesAreNormalisedBeforeTheyAreSaved) {
    auto doc = Document::open(std::nullopt);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(doc->load_bytes(spaced_pages(1), std::nullopt));
    // Asked straight after the load, before anything has waited for the worker. The save that
    // follows is then made while normalisation is still marked as pending.
    EXPECT_TRUE(doc->normalisation_pending());
    const std::filesystem::path target = dir_ / "chargé.pdf";
    ASSERT_TRUE(doc->save_to(target));
    EXPECT_FALSE(sets_spacing(pdf::read_whole_file(target).value(), 0));
}

// Pages inserted from another file are normalised as an opened file is; the pages already there
// are left as they were.
TEST_F(DocumentsBuilding, PagesInsertedFromAnotherFileAreNormalised) {
    auto doc = Document::open(std::nullopt);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(doc->load_bytes(test::PdfBuilder().page(300, 200).text("Avant", 20, 150).bytes(), std::nullopt));
    // Position 1 puts the two new pages after the existing one, so they become indices 1 and 2 of
    // three. The value returned is the number of pages inserted.
    auto inserted = organise::insert_pdf_bytes(*doc, spaced_pages(2), 1);
    ASSERT_TRUE(inserted) << inserted.error().full_message();
    EXPECT_EQ(*inserted, 2u);
    auto bytes = doc->snapshot();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(doc->page_count(), 3u);
    EXPECT_FALSE(sets_spacing(**bytes, 1));
    EXPECT_FALSE(sets_spacing(**bytes, 2));
}
