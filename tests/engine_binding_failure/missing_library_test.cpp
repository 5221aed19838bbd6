// Runs with PDFIUM_LIB_PATH naming a file that does not exist (see tests/CMakeLists.txt).

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "pdf/document.h"
#include "pdf/engine.h"

// The binding belongs to the process and is shared by the tests here, so the attempt count stays
// at 1 in whatever order they run.
TEST(MissingEngineLibrary, EveryAttemptFailsWithTheKeptLoaderText) {
    const char* configured = std::getenv("PDFIUM_LIB_PATH");
    ASSERT_NE(configured, nullptr);

    auto first = pdf::obtain_engine();
    ASSERT_FALSE(first);
    const std::string kept = pdf::process_binding().failure_text();
    // The loader's text names the configured path, which proves that this file was the one tried.
    EXPECT_NE(kept.find(configured), std::string::npos) << kept;
    EXPECT_EQ(first.error().message(),
              "Impossible de charger PDFium : " + kept +
                  "\nVérifiez votre connexion au premier lancement ou définissez PDFIUM_LIB_PATH.");

    auto second = pdf::obtain_engine();
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().message(), first.error().message());
    EXPECT_EQ(pdf::process_binding().state(), pdf::BindingState::Failed);
    // Two calls made one attempt: the second is answered from the stored failure without loading
    // again.
    EXPECT_EQ(pdf::process_binding().attempts(), 1);
}

TEST(MissingEngineLibrary, DocumentOpenReportsTheBindingFailureEveryTime) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        auto blank = Document::open(std::nullopt);
        ASSERT_FALSE(blank);
        EXPECT_EQ(blank.error().message(), pdf::binding_failure(pdf::process_binding().failure_text()).message());
        // This path does not exist either, yet the engine's error is the one reported, because the
        // binding is needed before the file matters.
        auto file = Document::open(std::filesystem::path("/nonexistent/x.pdf"));
        ASSERT_FALSE(file);
        EXPECT_EQ(file.error().message(), blank.error().message());
        EXPECT_EQ(pdf::process_binding().attempts(), 1);
    }
}
