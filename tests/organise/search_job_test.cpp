#include "organise/search_job.h"

#include <gtest/gtest.h>

#include <atomic>

#include "organise/text_page.h"
#include "organise/text_reading.h"
#include "pdf/document.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

pdf::Bytes three_pages() {
    test::PdfBuilder b;
    b.page(300, 300).text("Bonjour le monde", 20, 200);
    b.page(300, 300).text("Rien ici", 20, 200);
    b.page(300, 300).text("Bonjour encore", 20, 200).text("Au revoir, bonjour", 20, 100);
    return b.bytes();
}

// Runs a search to its end and gathers what it handed over.
pdf::SearchJob::News run(pdf::SearchRequest request, std::shared_ptr<pdf::KeptText> kept) {
    pdf::SearchJob job(std::move(request), std::move(kept));
    job.wait_for_end(60s);
    return job.take();
}

void expect_same(const std::vector<pdf::SearchHit>& got, const std::vector<pdf::SearchHit>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, want[i].text);
        EXPECT_EQ(got[i].page, want[i].page);
        EXPECT_EQ(got[i].rect, want[i].rect);
    }
}

}  // namespace

TEST(SearchJob, FindsWhatTheDocumentFindsAndTheNextSearchNeedsNoEngineDocument) {
    test::TempDir dir;
    const pdf::Bytes bytes = three_pages();
    Document doc = test::open_document(dir, bytes);
    auto want = organise::find_text(doc, "bonjour", false, false);
    ASSERT_TRUE(want);
    ASSERT_EQ(want->size(), 3u);

    auto kept = std::make_shared<pdf::KeptText>(3);
    pdf::SearchJob::News first = run({pdf::share(bytes), 3, " bonjour ", false, false}, kept);
    EXPECT_TRUE(first.finished);
    EXPECT_FALSE(first.error);
    expect_same(first.hits, *want);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NE(kept->page(i), nullptr) << i;

    // Every page is kept: the second search reads no bytes (it would fail on none).
    auto want_case = organise::find_text(doc, "Bonjour", true, true);
    ASSERT_TRUE(want_case);
    pdf::SearchJob::News second = run({nullptr, 3, "Bonjour", true, true}, kept);
    EXPECT_FALSE(second.error);
    expect_same(second.hits, *want_case);
}

TEST(SearchJob, HandsOverItsFirstHitsAtOnceAndWakesForThemAndItsEndOnly) {
    const pdf::SharedBytes bytes = pdf::share(three_pages());
    const struct Case {
        const char* query;
        std::size_t hits;
        int wakes;
    } cases[] = {
        {"bonjour", 3, 2},  // hits on the first and the third page: the first ones, then the end
        {"revoir", 1, 2},   // the only hit on the last page, then the end
        {"absent", 0, 1},   // the end only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        std::atomic<int> wakes = 0;
        std::size_t hits = 0;
        {
            pdf::SearchJob job({bytes, 3, c.query, false, false, [&wakes] { ++wakes; }},
                               std::make_shared<pdf::KeptText>(3));
            // Waiting for hits returns with some, or at the end when there are none.
            job.wait_for_hits(60s);
            const pdf::SearchJob::News first = job.take();
            EXPECT_EQ(first.hits.empty(), c.hits == 0);
            if (c.hits == 0) EXPECT_TRUE(first.finished);
            hits += first.hits.size();
            job.wait_for_end(60s);
            hits += job.take().hits.size();
        }  // the worker is joined: every wake it makes has been made
        EXPECT_EQ(hits, c.hits);
        EXPECT_EQ(wakes.load(), c.wakes);
    }
}

TEST(SearchJob, UnreadableBytesEndItWithTheError) {
    const pdf::Bytes damaged = {'n', 'o', 't', ' ', 'a', ' ', 'P', 'D', 'F'};
    pdf::SearchJob::News news = run({pdf::share(damaged), 2, "mot", false, false}, nullptr);
    EXPECT_TRUE(news.finished);
    ASSERT_TRUE(news.error);
    EXPECT_TRUE(news.hits.empty());
}

TEST(SearchJob, StopsAtTheHitLimitAndWhenDropped) {
    test::PdfBuilder builder;
    for (int page = 0; page < 30; ++page) {
        builder.page(595, 842);
        for (int line = 0; line < 10; ++line) builder.text("mot mot mot mot mot mot mot mot mot mot", 40, 800 - 20 * line);
    }
    const pdf::SharedBytes bytes = pdf::share(builder.bytes());
    pdf::SearchJob::News news = run({bytes, 30, "mot", false, false}, std::make_shared<pdf::KeptText>(30));
    EXPECT_TRUE(news.finished);
    ASSERT_EQ(news.hits.size(), pdf::kMaxSearchHits);
    EXPECT_EQ(news.hits.back().page, 19u);

    // Dropped while it runs: the worker stops and is waited for.
    {
        pdf::SearchJob job({bytes, 30, "mot", false, false}, nullptr);
    }
    SUCCEED();
}
