/*
 * These tests fix how an error reads to the user. An error carries its own phrase and possibly a
 * cause; message gives the phrase alone, while full_message walks the causes and joins them with
 * colons. The French wording for file system errors is checked as well.
 */
#include "pdf/app_error.h"

#include <cerrno>

#include <gtest/gtest.h>

TEST(AppError, ContextShowsItsPhrasePlainlyAndTheCauseInFull) {
    const pdf::AppError cause = pdf::AppError::from_file_system(std::make_error_code(std::errc::permission_denied));
    const pdf::AppError error = pdf::AppError::context("écriture du PDF", cause);

    EXPECT_EQ(error.message(), "écriture du PDF");
    EXPECT_EQ(error.full_message(), "écriture du PDF: permission refusée");
    EXPECT_EQ(error.kind(), pdf::AppError::Kind::Context);
    // ASSERT, because the next line dereferences the cause.
    ASSERT_NE(error.cause(), nullptr);
    EXPECT_EQ(error.cause()->kind(), pdf::AppError::Kind::FileSystem);
}

TEST(AppError, NestedContextsListEveryCauseInnermostLast) {
    const pdf::AppError error = pdf::AppError::context(
        "Impossible d'ouvrir /tmp/a.pdf",
        pdf::AppError::context("lecture", pdf::AppError::from_engine("fichier PDF endommagé ou format non reconnu")));

    EXPECT_EQ(error.message(), "Impossible d'ouvrir /tmp/a.pdf");
    EXPECT_EQ(error.full_message(),
              "Impossible d'ouvrir /tmp/a.pdf: lecture: fichier PDF endommagé ou format non reconnu");
    // The chain counts the error itself: two contexts and the engine's error make 3.
    EXPECT_EQ(error.chain().size(), 3u);
}

TEST(AppError, FormattedMessageUsesOneBasedNumbersAsGiven) {
    // The number is printed as passed, so a caller holding index 0 has to add the one itself.
    const pdf::AppError error = pdf::AppError::format("Page {} inexistante", 0 + 1);
    EXPECT_EQ(error.message(), "Page 1 inexistante");
    EXPECT_EQ(error.full_message(), "Page 1 inexistante");
    EXPECT_EQ(error.cause(), nullptr);
}

TEST(AppError, StaysReadableAfterBeingMovedFrom) {
    pdf::AppError original = pdf::AppError::message("Aucun chemin de destination.");
    // A moved-from std::string has no guaranteed content, so the error cannot simply move its text
    // away: the original must still give its phrase afterwards.
    pdf::AppError moved = std::move(original);
    EXPECT_EQ(moved.message(), "Aucun chemin de destination.");
    EXPECT_EQ(original.message(), "Aucun chemin de destination.");  // NOLINT: never empty by design
}

TEST(AppError, FileSystemErrorsAreWordedInFrench) {
    struct Case {
        std::errc code;
        const char* want;
    };
    // The wording is the project's own and not what std::error_code::message would return.
    const Case cases[] = {{std::errc::no_such_file_or_directory, "fichier ou dossier introuvable"},
                          {std::errc::read_only_file_system, "système de fichiers en lecture seule"},
                          {std::errc::no_space_on_device, "plus de place sur le disque"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(pdf::AppError::from_file_system(std::make_error_code(c.code)).message(), c.want);
    }
}
