#include "services/ocr_page_images.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "support/document_fixture.h"
#include "support/pdf_builder.h"

namespace {

class PageImagesTest : public testing::Test {
protected:
    // A copy of an n-page document and one task per page, images named page-N.png in dir_.
    void load(std::size_t pages) {
        test::PdfBuilder builder;
        for (std::size_t i = 0; i < pages; ++i) builder.page(300, 200).text("Page", 20, 100, 24);
        Document doc = test::open_document(dir_, builder.bytes());
        for (std::size_t i = 0; i < pages; ++i) {
            tasks_.push_back(ocr::PageImageTask{10 + i, i, *doc.page_size(i), dir_ / fmt::format("page-{}.png", i + 1)});
        }
        auto bytes = doc.snapshot();
        ASSERT_TRUE(bytes);
        auto copy = pdf::EngineDocument::load(*bytes);
        ASSERT_TRUE(copy);
        copy_.emplace(std::move(*copy));
    }
    std::size_t images_on_disk() const {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) count += entry.path().extension() == ".png";
        return count;
    }
    // Waits (at most ~10 s) until `ready` holds.
    template <typename Ready>
    bool wait_for(Ready ready) {
        for (int i = 0; i < 1000; ++i) {
            if (ready()) return true;
            usleep(10'000);
        }
        return false;
    }

    test::TempDir dir_;
    std::vector<ocr::PageImageTask> tasks_;
    std::optional<pdf::EngineDocument> copy_;
};

// The workers stay a bounded number of images ahead of the children, whatever the page count:
// memory and disk hold a few page images, not the whole document.
TEST_F(PageImagesTest, MakeNoMoreThanTheAllowedNumberAhead) {
    load(6);
    ocr::PageImageMaker maker(std::move(*copy_), tasks_, 72, 3, 2);
    ASSERT_TRUE(wait_for([&] { return images_on_disk() == 2; }));
    usleep(200'000);
    EXPECT_EQ(images_on_disk(), 2u);

    std::vector<std::size_t> slots;
    auto take = [&] {
        std::optional<pdf::Result<ocr::PageImage>> image;
        if (!wait_for([&] { return (image = maker.take()).has_value(); })) return false;
        EXPECT_TRUE(*image) << image->error().full_message();
        if (!*image) return false;
        slots.push_back((*image)->slot);
        EXPECT_FLOAT_EQ((*image)->scale, 1.0f);
        return true;
    };
    ASSERT_TRUE(take());
    ASSERT_TRUE(wait_for([&] { return images_on_disk() == 3; }));  // one taken, two ahead again
    usleep(200'000);
    EXPECT_EQ(images_on_disk(), 3u);
    while (slots.size() < 6) ASSERT_TRUE(take());
    EXPECT_FALSE(maker.take().has_value());
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<std::size_t>{10, 11, 12, 13, 14, 15}));
}

TEST_F(PageImagesTest, GiveTheFirstFailureAtEveryLaterCall) {
    struct Case {
        const char* name;
        std::size_t threads;
    };
    for (const Case& c : {Case{"one worker", 1}, Case{"four workers", 4}}) {
        SCOPED_TRACE(c.name);
        tasks_.clear();
        std::filesystem::remove_all(dir_.path());
        std::filesystem::create_directories(dir_.path());
        load(3);
        tasks_[1].page = 7;                                  // no such page in the copy
        std::ofstream(tasks_[2].png) << "déjà là";            // an existing file is never reused
        ocr::PageImageMaker maker(std::move(*copy_), tasks_, 72, c.threads, 3);
        std::optional<pdf::Result<ocr::PageImage>> image;
        ASSERT_TRUE(wait_for([&] {
            image = maker.take();
            return image && !*image;
        }));
        EXPECT_FALSE(image->error().full_message().empty());
        const auto again = maker.take();
        ASSERT_TRUE(again && !*again);
        EXPECT_EQ(again->error().full_message(), image->error().full_message());
    }
}

// Dropping the maker while pages are being made returns after the step each worker is in, and
// leaves no image of a page it gave up.
TEST_F(PageImagesTest, StopsPromptlyLeavingOnlyFinishedImages) {
    load(40);
    const auto start = std::chrono::steady_clock::now();
    {
        ocr::PageImageMaker maker(std::move(*copy_), tasks_, 600, 4, 40);
        usleep(50'000);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_LT(images_on_disk(), 40u);
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
        if (entry.path().extension() != ".png") continue;
        const std::string bytes = test::read_file(entry.path());
        EXPECT_TRUE(bytes.starts_with("\x89PNG") && bytes.ends_with(std::string("IEND\xAE\x42\x60\x82", 8)))
            << entry.path();  // whole files only
    }
}

}  // namespace
