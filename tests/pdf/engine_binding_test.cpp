/*
 * Exercises the PDFium binding from loading the library to drawing a page, and the slot that keeps
 * the outcome of one load. The first tests work on the real library: built bytes are shared into
 * EngineDocument::load, and the engine's functions then render the page or the document is saved
 * and read again, so obtain_engine has to succeed first. The BindingSlot tests pass a loader that
 * fails and counts its runs, which shows that one attempt serves later and concurrent callers.
 */
#include "pdf/engine.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "pdf/engine_document.h"
#include "pdf/engine_handles.h"
#include "support/pdf_builder.h"

namespace {

pdf::Bytes two_page_pdf() {
    // Page 1: a red square at (100, 600)–(200, 700) on white; page 2: blank.
    return test::PdfBuilder().page(300, 800).rect(100, 600, 100, 100, {1, 0, 0}).page(300, 800).bytes();
}

struct Pixel {
    int r, g, b, a;
};

// Rows are reached by the stride, which may be larger than width * 4, and columns by four bytes a
// pixel: with a stride of 1200, (150, 150) is at byte 180600. Reading the bytes as red, green,
// blue, alpha relies on kRenderReverseByteOrder, since PDFium writes blue first otherwise. x and y
// must lie inside the bitmap.
Pixel pixel_at(const std::vector<std::uint8_t>& rgba, int stride, int x, int y) {
    const std::uint8_t* p = rgba.data() + static_cast<std::size_t>(y) * stride + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(EngineBinding, AnEmptyLibraryPathMeansTheBundledLibrary) {
    const char* former = std::getenv("PDFIUM_LIB_PATH");
    // Copied because setenv may invalidate the pointer getenv gave. nullopt keeps "not set" apart
    // from "set but empty", which are restored differently.
    const std::optional<std::string> kept = former ? std::optional<std::string>(former) : std::nullopt;
    ::setenv("PDFIUM_LIB_PATH", "", 1);
    auto loaded = pdf::load_default_engine();
    // The environment is put back before the result is checked, so later tests find it as it was
    // even if the load failed.
    if (kept) {
        ::setenv("PDFIUM_LIB_PATH", kept->c_str(), 1);
    } else {
        ::unsetenv("PDFIUM_LIB_PATH");
    }
    EXPECT_TRUE(loaded) << loaded.error();
}

TEST(EngineBinding, LoadsFromMemoryAndRendersDrawnColoursWherePlaced) {
    auto binding = pdf::obtain_engine();
    ASSERT_TRUE(binding) << binding.error().message();
    EXPECT_EQ(pdf::process_binding().state(), pdf::BindingState::Bound);

    auto document = pdf::EngineDocument::load(pdf::share(two_page_pdf()));
    ASSERT_TRUE(document) << document.error().full_message();
    EXPECT_EQ(document->page_count(), 2u);

    const pdf::PdfiumApi& api = pdf::engine();
    // Declared after the document, so it is destroyed before it: PDFium needs a page closed while
    // its document is still open.
    pdf::PageHandle page(api.FPDF_LoadPage(document->handle(), 0));
    ASSERT_NE(page, nullptr);
    // At 300 × 800 pixels one pixel is one point; PDF y grows upwards, bitmap rows downwards.
    const int width = 300;
    const int height = 800;
    pdf::BitmapHandle bitmap(api.FPDFBitmap_Create(width, height, 1));
    ASSERT_NE(bitmap, nullptr);
    // Rendering paints over what the bitmap already holds and gives the page no background, so the
    // white has to be laid down first.
    api.FPDFBitmap_FillRect(bitmap.get(), 0, 0, width, height, 0xFFFFFFFF);
    api.FPDF_RenderPageBitmap(bitmap.get(), page.get(), 0, 0, width, height, 0,
                              pdf::pdfium::kRenderAnnotations | pdf::pdfium::kRenderReverseByteOrder);
    const int stride = api.FPDFBitmap_GetStride(bitmap.get());
    const auto* buffer = static_cast<const std::uint8_t*>(api.FPDFBitmap_GetBuffer(bitmap.get()));
    const std::vector<std::uint8_t> rgba(buffer, buffer + static_cast<std::size_t>(stride) * height);

    // PDF height 650 becomes row 150, in the middle of the square, which covers rows 100 to 200.
    const Pixel inside = pixel_at(rgba, stride, 150, 800 - 650);
    EXPECT_GT(inside.r, 240);
    EXPECT_LT(inside.g, 15);
    EXPECT_LT(inside.b, 15);
    const Pixel outside = pixel_at(rgba, stride, 50, 800 - 650);
    EXPECT_GT(outside.r, 240);
    EXPECT_GT(outside.g, 240);
    EXPECT_GT(outside.b, 240);
    // Row 250, just under the square. Green alone tells white from red here.
    const Pixel below = pixel_at(rgba, stride, 150, 800 - 550);
    EXPECT_GT(below.g, 240);
}

TEST(EngineBinding, SavedBytesLoadAgainWithTheSamePages) {
    ASSERT_TRUE(pdf::obtain_engine());
    auto document = pdf::EngineDocument::load(pdf::share(two_page_pdf()));
    ASSERT_TRUE(document);
    auto saved = document->save_to_bytes();
    ASSERT_TRUE(saved) << saved.error().full_message();
    auto reloaded = pdf::EngineDocument::load(pdf::share(std::move(*saved)));
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->page_count(), 2u);
}

TEST(EngineBinding, RefusedBytesGiveAnEngineError) {
    ASSERT_TRUE(pdf::obtain_engine());
    auto document = pdf::EngineDocument::load(pdf::share(pdf::to_bytes("not a pdf at all")));
    ASSERT_FALSE(document);
    EXPECT_EQ(document.error().kind(), pdf::AppError::Kind::Engine);
}

TEST(BindingSlot, AFailedLoaderRunsOnceAndEveryAttemptReportsItsText) {
    int runs = 0;
    // `runs` is captured by reference, so it is declared before the slot and outlives it.
    pdf::BindingSlot slot([&runs]() -> std::expected<std::shared_ptr<const pdf::PdfiumBinding>, std::string> {
        ++runs;
        return std::unexpected(std::string("libpdfium.so: cannot open shared object file"));
    });
    EXPECT_EQ(slot.state(), pdf::BindingState::NotAttempted);

    const std::string expected =
        "Impossible de charger PDFium : libpdfium.so: cannot open shared object file\nVérifiez votre "
        "connexion au premier lancement ou définissez PDFIUM_LIB_PATH.";
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto result = slot.obtain();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(), expected);
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(slot.state(), pdf::BindingState::Failed);
    // The slot keeps the loader's bare text; the French sentences around it belong to the error's
    // message.
    EXPECT_EQ(slot.failure_text(), "libpdfium.so: cannot open shared object file");
}

TEST(BindingSlot, ConcurrentFirstCallersShareOneAttempt) {
    // Atomic because, if the slot let several threads through, they would all increment it at
    // once.
    std::atomic<int> runs = 0;
    pdf::BindingSlot slot([&runs]() -> std::expected<std::shared_ptr<const pdf::PdfiumBinding>, std::string> {
        ++runs;
        // Holds the first attempt open so the other threads arrive while it runs; otherwise they
        // might only meet a failure already stored.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::unexpected(std::string("échec"));
    });
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([&slot] { (void)slot.obtain(); });
    // All threads must be done before the count is read and before `slot`, which they hold by
    // reference, is destroyed.
    for (auto& t : threads) t.join();
    EXPECT_EQ(runs.load(), 1);
}
