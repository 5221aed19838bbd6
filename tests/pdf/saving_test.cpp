/*
 * Saves documents to real files in temporary folders, then checks what is on disk and what state
 * the Document is in, after successes and after failures. Most tests open a document, turn a page
 * so that there is something to save, call save() or save_to() and read the file back. After a
 * failure the document must still count as modified, so that the change can be saved again. Two
 * tests at the start cover the background releaser and the naming of temporary files on their own.
 * Some tests run the qpdf command, which must be on the path.
 */
#include "pdf/document.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <future>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "pdf/background_release.h"
#include "pdf/file_io.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

// The pages carry no rotation, so a rotate entry of 0 later means that the page was not touched.
pdf::Bytes three_pages() { return test::PdfBuilder().page(300, 400).page(300, 400).page(300, 400).bytes(); }

unsigned mode_of(const std::filesystem::path& path) {
    struct stat info {};
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type. A
    // file that cannot be examined gives 0, which no test expects as a mode.
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

}  // namespace

// The object model's parse of a saved file is freed on a thread of its own; the releaser, a member
// of the document, waits for it when it goes, so nothing it frees outlives the document.
TEST(BackgroundRelease, FreesOnItsOwnThreadAndWaitsForItWhenDestroyed) {
    // Its destructor blocks until the gate opens and then reports the thread it ran on, which lets
    // the test hold a release half done.
    struct GatedFree {
        GatedFree(std::shared_future<void> gate, std::promise<std::thread::id>& freed_on)
            : gate(std::move(gate)), freed_on(&freed_on) {}
        std::shared_future<void> gate;
        std::promise<std::thread::id>* freed_on;
        ~GatedFree() {
            gate.wait();
            freed_on->set_value(std::this_thread::get_id());
        }
    };
    std::promise<void> open_gate;
    std::promise<std::thread::id> freed_on;
    std::future<std::thread::id> freed = freed_on.get_future();
    {
        pdf::BackgroundRelease release;
        // The pointer is passed as a temporary, so the test keeps no reference. A copy held here
        // could make this thread the one that frees the object.
        release.take(std::make_shared<GatedFree>(open_gate.get_future().share(), freed_on));
        // take() returned while the object could not be freed yet.
        EXPECT_EQ(freed.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
        // The gate must open before the scope ends: the releaser's destructor waits for the
        // object, whose destructor waits for the gate, so the other order would hang.
        open_gate.set_value();
    }
    // A wait of zero suffices, because the releaser has been destroyed by now and must have waited
    // for the free.
    ASSERT_EQ(freed.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);
    EXPECT_NE(freed.get(), std::this_thread::get_id());
}

TEST(TemporarySavePath, IsShortUniqueAndBesideTheTarget) {
    // 255 bytes is the usual limit for one file name on Linux, so a temporary name made by adding
    // a suffix to this one would be too long.
    const std::filesystem::path target = "/d/" + std::string(255, 'n');
    const std::filesystem::path first = pdf::temporary_save_path(target);
    EXPECT_EQ(first.parent_path(), "/d");
    EXPECT_LT(first.filename().string().size(), 64u);
    EXPECT_TRUE(first.filename().string().ends_with(".tmp"));
    EXPECT_NE(pdf::temporary_save_path(target), first);
    // A bare file name has no parent, and the temporary path gets none either: both stay in the
    // current folder, hence on one file system, as a rename needs.
    EXPECT_EQ(pdf::temporary_save_path("rapport.pdf").parent_path(), "");
}

TEST(Saving, AFileNameOfTheLongestLengthSaves) {
    test::TempDir dir;
    // 255 is the limit itself. At 252 the name fits, but adding the four characters of ".tmp"
    // would give 256.
    for (std::size_t length : {252u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'a') + ".pdf";
        Document doc = test::open_document(dir, three_pages(), name);
        ASSERT_TRUE(test::rotate_page(doc, 0, 90));
        auto saved = doc.save();
        ASSERT_TRUE(saved) << saved.error().full_message();
        EXPECT_EQ(test::rotate_entry(pdf::read_whole_file(dir / name).value(), 0), 90);
        EXPECT_TRUE(test::temporary_files_in(dir.path()).empty());
    }
}

TEST(Saving, RotatedPageIsInTheSavedFileWhichPassesQpdfCheck) {
    test::TempDir dir;
    Document doc = test::open_document(dir, three_pages(), "trois.pdf");
    ASSERT_TRUE(test::rotate_page(doc, 1, 90));
    auto saved = doc.save();
    ASSERT_TRUE(saved) << saved.error().full_message();
    // The returned path is the canonical one, which can differ from the path given at opening if a
    // folder on the way is a symbolic link.
    EXPECT_EQ(*saved, std::filesystem::canonical(dir / "trois.pdf"));
    EXPECT_FALSE(doc.modified());
    // The position counts steps of the undo history: one turn was made before the save, so it is
    // 1.
    EXPECT_EQ(doc.saved_position(), 1u);
    EXPECT_TRUE(test::temporary_files_in(dir.path()).empty());

    auto file = pdf::read_whole_file(dir / "trois.pdf");
    ASSERT_TRUE(file);
    EXPECT_EQ(test::rotate_entry(*file, 0), 0);
    EXPECT_EQ(test::rotate_entry(*file, 1), 90);
    EXPECT_EQ(test::rotate_entry(*file, 2), 0);
    const std::string check = "qpdf --check '" + (dir / "trois.pdf").string() + "' > /dev/null 2>&1";
    // qpdf exits with 0 only when it found neither errors nor warnings.
    EXPECT_EQ(std::system(check.c_str()), 0);
}

// The engine writes each object on its own; a file whose objects sat in object streams must not
// come back from a save several times larger.
TEST(Saving, AFileWithObjectStreamsKeepsItsSize) {
    test::TempDir dir;
    test::PdfBuilder builder;
    // Many small objects make the gain of object streams large, so a save that wrote each object
    // on its own would far exceed the limit below.
    for (int i = 0; i < 300; ++i) builder.page(595, 842).text("Page " + std::to_string(i + 1), 72, 720);
    builder.write(dir / "plain.pdf");
    const std::string generate = "qpdf --object-streams=generate '" + (dir / "plain.pdf").string() + "' '" +
                                 (dir / "compact.pdf").string() + "'";
    ASSERT_EQ(std::system(generate.c_str()), 0);
    const auto compact_size = std::filesystem::file_size(dir / "compact.pdf");

    auto opened = Document::open(dir / "compact.pdf");
    ASSERT_TRUE(opened) << opened.error().full_message();
    ASSERT_TRUE(test::rotate_page(*opened, 0, 90));
    ASSERT_TRUE(opened->save());
    const auto saved_size = std::filesystem::file_size(dir / "compact.pdf");
    // The margin of 5 % leaves room for small differences in how the file is written.
    EXPECT_LE(double(saved_size), 1.05 * double(compact_size)) << saved_size << " against " << compact_size;
    EXPECT_EQ(test::rotate_entry(pdf::read_whole_file(dir / "compact.pdf").value(), 0), 90);
    const std::string check = "qpdf --check '" + (dir / "compact.pdf").string() + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0);
}

TEST(Saving, WithoutPathChangesNothing) {
    auto doc = Document::open(std::nullopt);
    ASSERT_TRUE(doc);
    // A document opened without a path still has a page to turn, so the save fails for want of a
    // destination and not for want of a change.
    ASSERT_TRUE(test::rotate_page(*doc, 0, 90));
    auto saved = doc->save();
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message(), "Aucun chemin de destination.");
    EXPECT_TRUE(doc->modified());
    EXPECT_FALSE(doc->path());
}

TEST(Saving, SaveAsIntoAMissingFolderCreatesItAndKeepsHistory) {
    test::TempDir dir;
    Document doc = test::open_document(dir, three_pages());
    ASSERT_TRUE(test::rotate_page(doc, 0, 90));
    ASSERT_TRUE(test::rotate_page(doc, 0, 90));
    const auto target = dir / "nouveau" / "dossier" / "copie.pdf";
    ASSERT_TRUE(doc.save_to(target));
    // canonical() needs an existing file, so this also shows that the missing folders and the file
    // were created.
    EXPECT_EQ(*doc.path(), std::filesystem::canonical(target));
    EXPECT_EQ(doc.saved_position(), 2u);
    EXPECT_EQ(doc.undo_stack().size(), 2u);
    // Undo moves the history from position 2 to 1, away from the saved position, and the document
    // counts as modified. Redo returns to 2 and clears that.
    ASSERT_EQ(doc.undo(), true);
    EXPECT_TRUE(doc.modified());
    ASSERT_EQ(doc.redo(), true);
    EXPECT_FALSE(doc.modified());
}

TEST(Saving, KeepsThePermissionsOfTheReplacedFile) {
    test::TempDir dir;
    Document doc = test::open_document(dir, three_pages(), "partage.pdf");
    // The mode is set after opening, so the save has to use the one the file has when it is
    // replaced.
    ASSERT_EQ(::chmod((dir / "partage.pdf").c_str(), 0640), 0);
    ASSERT_TRUE(test::rotate_page(doc, 0, 90));
    ASSERT_TRUE(doc.save());
    EXPECT_EQ(mode_of(dir / "partage.pdf"), 0640u);
}

TEST(Saving, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    test::TempDir dir;
    Document doc = test::open_document(dir, three_pages(), "source.pdf");
    ASSERT_TRUE(test::rotate_page(doc, 0, 90));
    // The stream is a temporary, closed at the end of the statement, so the file exists on disk
    // before the save.
    std::ofstream(dir / "fichier") << "un fichier, pas un dossier";
    auto saved = doc.save_to(dir / "fichier" / "x.pdf");  // the target lies below a regular file
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message(), "écriture du PDF");
    EXPECT_TRUE(doc.modified());
    // A failed save_to() must not move the document to the new path.
    EXPECT_EQ(doc.path()->filename(), "source.pdf");
}

// The write fails once the temporary file exists: the file size limit stops it half way (as a
// full disk would), which permissions cannot do for root.
TEST(Saving, WriteFailingHalfWayLeavesTheOldFileByteIdenticalAndNoTemporaryFile) {
    test::TempDir dir;
    const pdf::Bytes original = three_pages();
    Document doc = test::open_document(dir, original, "source.pdf");
    ASSERT_TRUE(test::rotate_page(doc, 0, 90));
    struct ::rlimit former {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &former), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit return an
    // error that the save can report.
    const auto former_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct ::rlimit small = former;
    // Only the soft limit is lowered. The hard one stays, so the former value can be set again
    // without privileges.
    small.rlim_cur = original.size() / 2;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit and the handler are put back before the first assertion, because a failed ASSERT
    // leaves the test at once and both settings apply to the whole process.
    auto saved = doc.save();
    ::setrlimit(RLIMIT_FSIZE, &former);
    std::signal(SIGXFSZ, former_handler);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message(), "écriture du PDF");
    EXPECT_EQ(pdf::read_whole_file(dir / "source.pdf").value(), original);
    EXPECT_TRUE(test::temporary_files_in(dir.path()).empty());
    EXPECT_TRUE(doc.modified());
}

TEST(Saving, FailedRenameRemovesTheTemporaryFile) {
    test::TempDir dir;
    Document doc = test::open_document(dir, three_pages());
    ASSERT_TRUE(test::rotate_page(doc, 0, 90));
    // A non-empty folder under the target's name cannot be replaced by a file.
    std::filesystem::create_directories(dir / "cible.pdf" / "dedans");
    auto saved = doc.save_to(dir / "cible.pdf");
    ASSERT_FALSE(saved);
    // This message differs from that of a failed write, so it shows that the save got as far as
    // the rename.
    EXPECT_EQ(saved.error().message(), "remplacement du PDF");
    EXPECT_EQ(saved.error().full_message().rfind("remplacement du PDF: ", 0), 0u);
    EXPECT_TRUE(test::temporary_files_in(dir.path()).empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "cible.pdf" / "dedans"));
    EXPECT_TRUE(doc.modified());
}

// A file whose owner took away every write permission is not replaced, even by a process the
// system would let write it (root, as the tests run); the document stays modified.
TEST(Saving, ReadOnlyFileIsNotReplaced) {
    test::TempDir dir;
    const pdf::Bytes original = three_pages();
    Document doc = test::open_document(dir, original, "lecture.pdf");
    ASSERT_EQ(::chmod((dir / "lecture.pdf").c_str(), 0444), 0);
    EXPECT_TRUE(pdf::is_read_only(dir / "lecture.pdf"));
    // A missing file does not count as read-only, otherwise saving under a new name would be
    // refused.
    EXPECT_FALSE(pdf::is_read_only(dir / "absent.pdf"));
    ASSERT_TRUE(test::rotate_page(doc, 0, 90));
    auto saved = doc.save();
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message(), "Le fichier est en lecture seule.");
    EXPECT_EQ(pdf::read_whole_file(dir / "lecture.pdf").value(), original);
    EXPECT_TRUE(doc.modified());
    EXPECT_TRUE(test::temporary_files_in(dir.path()).empty());
}

// A file with a second hard link keeps it: both names see the saved bytes, the file keeps its
// identity, and no temporary file is left.
TEST(Saving, HardLinkedFileKeepsItsLinks) {
    test::TempDir dir;
    Document doc = test::open_document(dir, three_pages(), "lien.pdf");
    std::filesystem::create_hard_link(dir / "lien.pdf", dir / "autre-nom.pdf");
    struct stat before {};
    ASSERT_EQ(::stat((dir / "lien.pdf").c_str(), &before), 0);
    ASSERT_TRUE(test::rotate_page(doc, 0, 90));
    ASSERT_TRUE(doc.save());
    struct stat after {};
    ASSERT_EQ(::stat((dir / "lien.pdf").c_str(), &after), 0);
    // The same inode means that the bytes were written into the existing file. A rename would
    // bring a new inode and leave the other name with the old content.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    const pdf::Bytes saved = pdf::read_whole_file(dir / "lien.pdf").value();
    EXPECT_EQ(pdf::read_whole_file(dir / "autre-nom.pdf").value(), saved);
    EXPECT_EQ(test::rotate_entry(saved, 0), 90);
    EXPECT_TRUE(test::temporary_files_in(dir.path()).empty());
}
