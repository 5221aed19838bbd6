/*
 * Checks how output paths get their extension and stem, and how a file is written in place of
 * another. The naming tests are tables that compare a path with the expected result and never
 * touch the disk. The writing tests each work in a temporary folder of their own and look at what
 * remains there afterwards, on success and on failure.
 */
#include "organise/output_files.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "pdf/file_io.h"
#include "support/temp_dir.h"

TEST(WithDefaultExtension, AddsOneOnlyToNamesWithoutExtension) {
    struct Case {
        const char* path;
        const char* want;
    };
    // A leading dot starts a hidden name rather than an extension, and the dot of "v1.2" belongs
    // to the folder. Paths ending in ".." or a slash have no file name to extend, so they come
    // back unchanged.
    const Case cases[] = {
        {"/tmp/album", "/tmp/album.pdf"},
        {"/tmp/.profil", "/tmp/.profil.pdf"},
        {"/tmp/album.pdf", "/tmp/album.pdf"},
        {"/tmp/notes.md", "/tmp/notes.md"},
        {"/tmp/v1.2/album", "/tmp/v1.2/album.pdf"},
        {"/tmp/..", "/tmp/.."},
        {"/tmp/", "/tmp/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(pdf::with_default_extension(c.path, "pdf"), std::filesystem::path(c.want));
    }
}

TEST(DocumentStem, DropsTheLastExtensionOrFallsBack) {
    struct Case {
        std::optional<std::filesystem::path> path;
        const char* want;
    };
    // The bytes FF and FE never occur in UTF-8, so that name yields the fallback, as do a missing
    // path and one ending in a slash.
    const Case cases[] = {
        {"/docs/rapport.final.pdf", "rapport.final"},
        {"/docs/.profil", ".profil"},
        {"/docs/été.pdf", "été"},
        {"/docs/\xFF\xFE.pdf", "page"},
        {std::nullopt, "page"},
        {"/docs/", "page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? c.path->string() : "none");
        EXPECT_EQ(pdf::document_stem(c.path, "page"), c.want);
    }
}

TEST(WriteNewFile, ReplacesAnExistingFileKeepingItsPermissions) {
    test::TempDir dir;
    const auto path = dir / "sortie.pdf";
    // The old file gets an explicit mode, so that keeping it can be told from the usual mode of a
    // new file.
    ASSERT_TRUE(pdf::write_file_synced(path, pdf::to_bytes("ancien"), 0640));
    ASSERT_TRUE(pdf::write_new_file(path, pdf::to_bytes("nouveau")));
    EXPECT_EQ(test::read_file(path), "nouveau");
    EXPECT_EQ(pdf::file_mode(path), std::optional<unsigned>(0640));
    EXPECT_TRUE(test::temporary_files_in(dir.path()).empty());
}

TEST(WriteNewFile, FailureLeavesTheTargetAndNoTemporaryFile) {
    test::TempDir dir;
    // A folder in the way: the rename over it fails after the temporary file was written.
    const auto folder = dir / "dossier";
    std::filesystem::create_directory(folder);
    // An entry inside the folder gives the check below something that would be lost if the target
    // were removed first.
    std::filesystem::create_directory(folder / "contenu");
    auto written = pdf::write_new_file(folder, pdf::to_bytes("nouveau"));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind(), pdf::AppError::Kind::FileSystem);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "contenu"));
    EXPECT_TRUE(test::temporary_files_in(dir.path()).empty());

    // Here the parent folder does not exist, so there is no place for the file at all; the error
    // kind is the same.
    auto missing = pdf::write_new_file(dir / "absent" / "sortie.pdf", pdf::to_bytes("x"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), pdf::AppError::Kind::FileSystem);
}
