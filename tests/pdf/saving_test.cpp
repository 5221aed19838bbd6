#include "pdf/document.h"

#include <cstdlib>
#include <fstream>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "pdf/file_io.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

pdf::Bytes three_pages() { return test::PdfBuilder().page(300, 400).page(300, 400).page(300, 400).bytes(); }

unsigned mode_of(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

}  // namespace

TEST(TemporarySavePath, ReplacesTheExtension) {
    const struct Case {
        const char* target;
        const char* temporary;
    } cases[] = {{"/d/rapport.pdf", "/d/rapport.pdf.tmp"},
                 {"/d/rapport.PDF", "/d/rapport.pdf.tmp"},
                 {"/d/rapport", "/d/rapport.pdf.tmp"},
                 {"/d/rapport.final.pdf", "/d/rapport.final.pdf.tmp"},
                 {"/d/.pdf", "/d/.pdf.pdf.tmp"},
                 {"rapport.pdf", "rapport.pdf.tmp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(pdf::temporary_save_path(c.target), c.temporary);
    }
}

TEST(Saving, RotatedPageIsInTheSavedFileWhichPassesQpdfCheck) {
    test::TempDir dir;
    Document doc = test::open_document(dir, three_pages(), "trois.pdf");
    ASSERT_TRUE(test::rotate_page(doc, 1, 90));
    auto saved = doc.save();
    ASSERT_TRUE(saved) << saved.error().full_message();
    EXPECT_EQ(*saved, std::filesystem::canonical(dir / "trois.pdf"));
    EXPECT_FALSE(doc.modified());
    EXPECT_EQ(doc.saved_position(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "trois.pdf.tmp"));

    auto file = pdf::read_whole_file(dir / "trois.pdf");
    ASSERT_TRUE(file);
    EXPECT_EQ(test::rotate_entry(*file, 0), 0);
    EXPECT_EQ(test::rotate_entry(*file, 1), 90);
    EXPECT_EQ(test::rotate_entry(*file, 2), 0);
    const std::string check = "qpdf --check '" + (dir / "trois.pdf").string() + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0);
}

TEST(Saving, WithoutPathChangesNothing) {
    auto doc = Document::open(std::nullopt);
    ASSERT_TRUE(doc);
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
    EXPECT_EQ(*doc.path(), std::filesystem::canonical(target));
    EXPECT_EQ(doc.saved_position(), 2u);
    EXPECT_EQ(doc.undo_stack().size(), 2u);
    ASSERT_EQ(doc.undo(), true);
    EXPECT_TRUE(doc.modified());
    ASSERT_EQ(doc.redo(), true);
    EXPECT_FALSE(doc.modified());
}

TEST(Saving, KeepsThePermissionsOfTheReplacedFile) {
    test::TempDir dir;
    Document doc = test::open_document(dir, three_pages(), "partage.pdf");
    ASSERT_EQ(::chmod((dir / "partage.pdf").c_str(), 0640), 0);
    ASSERT_TRUE(test::rotate_page(doc, 0, 90));
    ASSERT_TRUE(doc.save());
    EXPECT_EQ(mode_of(dir / "partage.pdf"), 0640u);
}

TEST(Saving, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    test::TempDir dir;
    const pdf::Bytes original = three_pages();
    // Running as root, permissions would not stop the write: block the temporary file's path
    // with a folder instead, or put the target below a regular file.
    const struct Case {
        const char* what;
        std::filesystem::path target;
        std::filesystem::path blocker;
    } cases[] = {{"temporary path is a folder", dir / "bloque.pdf", dir / "bloque.pdf.tmp"},
                 {"target below a regular file", dir / "fichier" / "x.pdf", {}}};
    std::ofstream(dir / "fichier") << "un fichier, pas un dossier";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc = test::open_document(dir, original, "source.pdf");
        ASSERT_TRUE(test::rotate_page(doc, 0, 90));
        if (!c.blocker.empty()) {
            std::filesystem::create_directory(c.blocker);
            std::ofstream(c.target, std::ios::binary)
                .write(reinterpret_cast<const char*>(original.data()), static_cast<std::streamsize>(original.size()));
        }
        auto saved = doc.save_to(c.target);
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error().message(), "écriture du PDF");
        EXPECT_TRUE(doc.modified());
        EXPECT_EQ(doc.path()->filename(), "source.pdf");
        if (!c.blocker.empty()) {
            EXPECT_EQ(pdf::read_whole_file(c.target).value(), original);
            EXPECT_TRUE(std::filesystem::is_directory(c.blocker));  // no file took its place
        } else {
            EXPECT_FALSE(std::filesystem::exists(pdf::temporary_save_path(c.target)));
        }
    }
}

TEST(Saving, FailedRenameRemovesTheTemporaryFile) {
    test::TempDir dir;
    Document doc = test::open_document(dir, three_pages());
    ASSERT_TRUE(test::rotate_page(doc, 0, 90));
    // A non-empty folder under the target's name cannot be replaced by a file.
    std::filesystem::create_directories(dir / "cible.pdf" / "dedans");
    auto saved = doc.save_to(dir / "cible.pdf");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message(), "remplacement du PDF");
    EXPECT_EQ(saved.error().full_message().rfind("remplacement du PDF: ", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir / "cible.pdf.tmp"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "cible.pdf" / "dedans"));
    EXPECT_TRUE(doc.modified());
}
