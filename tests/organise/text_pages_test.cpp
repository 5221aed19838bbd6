/*
 * These tests check text search run in helper processes at three levels: the frames exchanged, one
 * helper run, and a whole search job. The wire tests encode a request, a document and the answers,
 * read them back through a FrameReader, and then cut or patch the bytes to see them refused. The
 * helper and job tests use the document from long_document and compare the answers with what the
 * engine or organise::find_text gives in this process, so no expected hits are written by hand.
 * The last tests cover cancelling, failing helpers and child processes left behind.
 */
#include "organise/text_pages_wire.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

#include "organise/search_job.h"
#include "organise/text_page.h"
#include "organise/text_pages_helper.h"
#include "organise/text_reading.h"
#include "pdf/document.h"
#include "pdf/engine_document.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// The macro must expand to a string literal holding the path of the helper program, since it
// initialises a constexpr char pointer.
constexpr const char* kHelper = ZOXA_TEXT_PAGES_HELPER;

// Boxes and baselines are compared for exact equality, with no tolerance, so the wire has to carry
// each float unchanged.
void expect_same_page(const pdf::KeptPage& got, const pdf::KeptPage& want) {
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.characters, want.characters);
    EXPECT_EQ(got.boxes, want.boxes);
    EXPECT_EQ(got.baselines, want.baselines);
    EXPECT_EQ(got.runs, want.runs);
}

// The size check keeps the loop inside both vectors. ASSERT leaves this function only, so the
// calling test goes on after a mismatch.
void expect_same_hits(const std::vector<pdf::SearchHit>& got, const std::vector<pdf::SearchHit>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, want[i].text) << i;
        EXPECT_EQ(got[i].page, want[i].page) << i;
        EXPECT_EQ(got[i].rect, want[i].rect) << i;
    }
}

// A page's text with what the wire must carry: a character differing from the searched text, one
// past U+FFFF, characters of no text object.
pdf::KeptPage sample_page() {
    pdf::KeptPage page;
    // Six code points, at indexes 0 to 5. Index 3 is U+FFFE in the text while the list below gives
    // U+0002 for it, and index 5 is the one past U+FFFF.
    page.text = U"Été\uFFFEx\U0001F600";
    page.characters = {{3, U'\x02'}, {5, U'\U0001F600'}};
    for (std::size_t i = 0; i < page.text.size(); ++i) {
        // Multiples of 10.5 and the quarters and eighths used here have exact binary forms, so the
        // equality checks on floats cannot fail through rounding.
        const float x = 10.5f * static_cast<float>(i);
        page.boxes.push_back(pdf::Rect{x, 700.25f, x + 9.75f, 712.5f});
        page.baselines.push_back(701.125f);
        // The first four characters belong to run 1. The last two get 0, the value for no text
        // object.
        page.runs.push_back(i < 4 ? 1 : 0);
    }
    return page;
}

// The body of a whole frame.
std::span<const std::uint8_t> body_of(const pdf::Bytes& frame) {
    // The frame must hold at least a whole head, as subspan may not start past the end. The span
    // borrows the frame's bytes and must not outlive them.
    return std::span(frame).subspan(pdf::kFrameHeadSize);
}

// A reader over `bytes`, giving at most `piece` bytes a read.
pdf::FrameReader reader_over(const pdf::Bytes& bytes, std::size_t piece) {
    // The position sits behind a shared pointer so that copies of the callable advance together.
    // The bytes are captured by reference and have to outlive the reader.
    auto at = std::make_shared<std::size_t>(0);
    return pdf::FrameReader([&bytes, piece, at](std::span<std::uint8_t> buffer) -> std::expected<std::size_t, std::error_code> {
        // At the end of the bytes this gives 0, which the reader takes as the end of the stream.
        // The position never passes the size, so the subtraction cannot wrap.
        const std::size_t n = std::min({piece, buffer.size(), bytes.size() - *at});
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(*at), n, buffer.begin());
        *at += n;
        return n;
    });
}

// Sixty-four pages, enough for helpers: the word on most of them, a few times, in other cases and
// with accents; pages without it and pages without any text.
pdf::Bytes long_document() {
    test::PdfBuilder b;
    for (int p = 0; p < 64; ++p) {
        b.page(400, 500);
        // Pages 4, 13, 22, 31, 40, 49 and 58 stay without text, which leaves 57 pages with some.
        if (p % 9 == 4) continue;
        b.text("Page " + std::to_string(p + 1) + " : un mot, un Mot, un MOT", 30, 450);
        // Zero to three more lines by page. Index 3, for example, gets three lines, each with
        // "mot" and "motif", so with the first line's three words it holds those letters nine
        // times in one case or another.
        for (int line = 0; line < p % 4; ++line) {
            b.text("le mot " + std::to_string(line) + " et l'été, motif", 30, 420 - 20.0 * line);
        }
        if (p % 7 == 3) b.text("rien à chercher", 30, 100);
    }
    return b.bytes();
}

// The page count of 64 is fixed here and has to match long_document. The bytes may be null when
// the kept text already covers every page.
pdf::SearchJob::News search(const pdf::SharedBytes& bytes, const char* query, bool match_case, bool whole_word,
                            std::shared_ptr<pdf::KeptText> kept, std::optional<std::filesystem::path> helper) {
    pdf::SearchJob job({bytes, 64, query, match_case, whole_word, {}, std::move(helper)}, std::move(kept));
    // The outcome of this wait is not looked at, so a job still running after two minutes shows
    // only through the finished flag of the news returned.
    job.wait_for_end(120s);
    return job.take();
}

}  // namespace

TEST(TextPagesWire, FramesCrossIntact) {
    const pdf::KeptPage page = sample_page();
    const pdf::Bytes kept = pdf::encode_kept_page(7, page);
    // The second hit has an empty text, so a text of length zero has to cross too. Both hits are
    // on page 9, the number given to encode_hits, because decode_hits is handed a single page for
    // the whole frame.
    const std::vector<pdf::SearchHit> hits = {{"été", 9, {1.5f, 2.25f, 30.f, 14.f}}, {"", 9, {0, 0, 0.5f, 0.5f}}};
    const pdf::Bytes found = pdf::encode_hits(9, hits);
    const pdf::TextPagesRequest request{{0, 3, 4, 900}, u"mot clé", true, false, true};
    const pdf::Bytes asked = pdf::encode_request(request);
    const pdf::Bytes document = {'%', 'P', 'D', 'F'};
    // Only the head is built here, announcing four bytes. The document's bytes follow it in the
    // stream as a piece of their own.
    const auto head = pdf::encode_frame_head(pdf::FrameKind::Document, 0, document.size());

    pdf::Bytes stream;
    // The checks below read the frames one after another, so they depend on this order.
    for (const pdf::Bytes& frame : {asked, pdf::Bytes(head.begin(), head.end()), document, kept, found,
                                    pdf::encode_frame(pdf::FrameKind::Failed, 12, {})}) {
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    // Whole reads and reads of a byte at a time give the same frames.
    for (const std::size_t piece : {stream.size(), std::size_t{1}}) {
        SCOPED_TRACE(piece);
        pdf::FrameReader reader = reader_over(stream, piece);

        auto frame = reader.next();
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->kind, pdf::FrameKind::Request);
        auto got_request = pdf::decode_request(frame->body);
        ASSERT_TRUE(got_request);
        EXPECT_EQ(got_request->pages, request.pages);
        EXPECT_EQ(got_request->needle, request.needle);
        EXPECT_EQ(got_request->match_case, true);
        EXPECT_EQ(got_request->whole_word, false);
        EXPECT_EQ(got_request->keep, true);

        frame = reader.next();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->kind, pdf::FrameKind::Document);
        EXPECT_EQ(frame->body, document);

        frame = reader.next();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->kind, pdf::FrameKind::Kept);
        EXPECT_EQ(frame->page, 7u);
        auto got_page = pdf::decode_kept_page(frame->body);
        ASSERT_TRUE(got_page);
        expect_same_page(*got_page, page);

        frame = reader.next();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->kind, pdf::FrameKind::Hits);
        // The page comes from the frame's head and is passed in, so that the decoder can set it on
        // each hit.
        auto got_hits = pdf::decode_hits(frame->page, frame->body);
        ASSERT_TRUE(got_hits);
        expect_same_hits(*got_hits, hits);

        frame = reader.next();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->kind, pdf::FrameKind::Failed);
        EXPECT_EQ(frame->page, 12u);
        EXPECT_FALSE(reader.next());  // the end
    }
}

TEST(TextPagesWire, ShortOrMalformedMessagesAreRefused) {
    const pdf::Bytes kept = pdf::encode_kept_page(7, sample_page());
    const pdf::Bytes hits = pdf::encode_hits(9, {{"été", 9, {1.5f, 2.25f, 30.f, 14.f}}});
    const pdf::Bytes request = pdf::encode_request({{0, 3}, u"mot", false, true, false});

    // Every cut of a frame: the reader refuses it, and its decoder refuses the cut body.
    using Decode = std::function<bool(std::span<const std::uint8_t>)>;
    const std::pair<const pdf::Bytes*, Decode> frames[] = {
        {&kept, [](auto body) { return pdf::decode_kept_page(body).has_value(); }},
        {&hits, [](auto body) { return pdf::decode_hits(9, body).has_value(); }},
        {&request, [](auto body) { return pdf::decode_request(body).has_value(); }},
    };
    for (const auto& [frame, decodes] : frames) {
        // The uncut body has to decode first, otherwise the refusals below would prove nothing
        // about the cuts.
        ASSERT_TRUE(decodes(body_of(*frame)));
        for (std::size_t size = 0; size < frame->size(); ++size) {
            const pdf::Bytes cut(frame->begin(), frame->begin() + static_cast<std::ptrdiff_t>(size));
            // Adding one keeps the piece size above zero for the empty cut, and lets any cut
            // arrive in a single read.
            EXPECT_FALSE(reader_over(cut, cut.size() + 1).next()) << size;
            // A shorter cut has no body to take. At exactly the head's size the body is empty, and
            // that must be refused as well.
            if (size >= pdf::kFrameHeadSize) EXPECT_FALSE(decodes(body_of(cut))) << size;
        }
    }

    // Bodies that are whole but wrong.
    const auto patched = [](pdf::Bytes frame, std::size_t at, std::uint32_t value) {
        // The offset counts from the start of the body. The frame was taken by value, so the
        // caller's copy stays whole for the next case.
        std::memcpy(frame.data() + pdf::kFrameHeadSize + at, &value, 4);
        return frame;
    };
    // With six characters this is 4 + 24 = 28. A count of differing characters stands there, then
    // pairs of index and character of 8 bytes each, so the first index is at 32 and the second at
    // 40.
    const std::size_t characters_at = 4 + 4 * sample_page().text.size();  // after the count and the text
    pdf::Bytes longer = kept;
    longer.push_back(0);
    const struct {
        const char* what;
        pdf::Bytes frame;
    } kept_cases[] = {
        {"a byte left over", longer},
        {"more characters than the body holds", patched(kept, 0, 1000)},
        {"a differing character past the text", patched(kept, characters_at + 4, 6)},
        {"differing characters out of order", patched(kept, characters_at + 4 + 8, 3)},
    };
    for (const auto& c : kept_cases) {
        SCOPED_TRACE(c.what);
        pdf::Bytes frame = c.frame;
        EXPECT_FALSE(pdf::decode_kept_page(body_of(frame)));
    }
    EXPECT_FALSE(pdf::decode_hits(9, body_of(patched(hits, 0, 2))));                      // one hit missing
    // Offset 20 comes after the 4-byte count and the four 4-byte floats of the first hit's
    // rectangle, which is where the length of its text stands.
    EXPECT_FALSE(pdf::decode_hits(9, body_of(patched(hits, 20, 1000))));                   // text past the body
    EXPECT_FALSE(pdf::decode_request(body_of(patched(request, 0, 8))));                    // unknown option
    // encode_request writes the page list as it is given; the check for strictly rising pages is
    // made when decoding.
    EXPECT_FALSE(pdf::decode_request(body_of(pdf::encode_request({{3, 0}, u"mot", false, false, false}))));     // pages out of order
    EXPECT_FALSE(pdf::decode_request(body_of(pdf::encode_request({{3, 3}, u"mot", false, false, false}))));     // a page twice

    // Heads: an unknown kind, a body over its kind's cap, a document announced but not sent.
    const auto head_only = [](std::uint32_t kind, std::uint32_t length) {
        // The kind is at offset 0 and the length at 8, with the bytes between left at zero.
        // Sixteen zero bytes follow the head, so the Failed case, announcing one byte, is not
        // refused for want of data.
        pdf::Bytes frame(pdf::kFrameHeadSize + 16, 0);
        std::memcpy(frame.data(), &kind, 4);
        std::memcpy(frame.data() + 8, &length, 4);
        return frame;
    };
    for (const pdf::Bytes& frame :
         {head_only(0x12345678, 0), head_only(static_cast<std::uint32_t>(pdf::FrameKind::Failed), 1),
          head_only(static_cast<std::uint32_t>(pdf::FrameKind::Hits), 0xFFFFFFFF),
          head_only(static_cast<std::uint32_t>(pdf::FrameKind::Document), 1u << 30)}) {
        EXPECT_FALSE(reader_over(frame, frame.size()).next());
    }
}

TEST(TextPagesHelper, TheHelperProcessReadsPagesAsTheEngineHere) {
    const pdf::Bytes bytes = long_document();
    auto document = pdf::EngineDocument::load(pdf::share(bytes));
    ASSERT_TRUE(document);
    // Index 0 has the first line only, 4 has no text at all, 11 has three further lines, and 63 is
    // the last page. The gaps show that page numbers, not positions in the list, come back with
    // the answers.
    const std::vector<std::uint32_t> pages = {0, 4, 11, 63};
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        pdf::TextPagesHelper helper;
        std::vector<std::uint32_t> answered_pages;
        const std::size_t answered = helper.run(
            kHelper, {pages, u"mot", false, false, keep}, bytes, [&](std::uint32_t index, pdf::PageAnswer answer) {
                answered_pages.push_back(index);
                auto open = pdf::load_text_page(*document, index);
                // ASSERT macros return nothing and so cannot be used in a lambda that returns
                // bool. Each check is an EXPECT followed by a test of the same value before it is
                // used.
                EXPECT_TRUE(open);
                if (!open) return false;
                if (keep) {
                    // The keep option decides which alternative the answer holds: the page's text
                    // when set, its hits otherwise.
                    const auto* kept = std::get_if<pdf::KeptPage>(&answer);
                    EXPECT_NE(kept, nullptr);
                    if (kept) expect_same_page(*kept, *pdf::read_kept_page(open->text.get()));
                } else {
                    const auto* hits = std::get_if<std::vector<pdf::SearchHit>>(&answer);
                    EXPECT_NE(hits, nullptr);
                    // This stays empty for index 4, yet the helper still has to answer for that
                    // page, with an empty list.
                    std::vector<pdf::SearchHit> want;
                    EXPECT_TRUE(pdf::search_text_page(open->text.get(), index, u"mot", false, false, want));
                    if (hits) expect_same_hits(*hits, want);
                }
                return true;
            });
        EXPECT_EQ(answered, pages.size());
        EXPECT_EQ(answered_pages, pages);
    }
}

TEST(TextPagesHelper, CancelKillsTheHelperAtOnce) {
    test::TempDir dir;
    const auto silent = dir / "silent.sh";
    // The temporary stream closes the file at the end of this statement, before it is run. With
    // exec, sleep takes over the shell's process, so killing that one process leaves no child of
    // the shell running.
    std::ofstream(silent) << "#!/bin/sh\nexec sleep 60\n";
    std::filesystem::permissions(silent, std::filesystem::perms::owner_all);
    pdf::TextPagesHelper helper;
    const auto start = std::chrono::steady_clock::now();
    // Declared after the helper, the thread is joined before the helper is destroyed. It has to be
    // another thread because run blocks this one.
    std::jthread canceller([&helper] {
        std::this_thread::sleep_for(200ms);
        helper.cancel();
    });
    const std::size_t answered = helper.run(silent, {{0, 1}, u"mot", false, false, false}, pdf::Bytes(100, 'x'),
                                            [](std::uint32_t, pdf::PageAnswer) { return true; });
    EXPECT_EQ(answered, 0u);
    // The script would sleep for 60 seconds, so ending within 20 shows that run did not wait for
    // it, with ample room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    // Cancelled for good: no later helper starts.
    EXPECT_EQ(helper.run(kHelper, {{0}, u"mot", false, false, false}, long_document(), [](std::uint32_t, pdf::PageAnswer) { return true; }),
              0u);
}

TEST(SearchJobHelpers, FindWhatTheWorkerAloneFindsInTheDocumentsOrder) {
    test::TempDir dir;
    const pdf::Bytes bytes = long_document();
    const pdf::SharedBytes shared = pdf::share(bytes);
    Document doc = test::open_document(dir, bytes);
    // With case and whole words on, "Mot" is found once on each of the 57 pages with text, and
    // "absent" on none.
    const struct {
        const char* query;
        bool match_case;
        bool whole_word;
    } cases[] = {{"mot", false, false}, {"Mot", true, true}, {"été", false, false}, {"absent", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        auto want = organise::find_text(doc, c.query, c.match_case, c.whole_word);
        ASSERT_TRUE(want);
        // Pages kept (helpers answer with the text) and not (helpers answer with hits).
        auto kept = std::make_shared<pdf::KeptText>(64);
        for (auto& into : {kept, std::shared_ptr<pdf::KeptText>()}) {
            const pdf::SearchJob::News news = search(shared, c.query, c.match_case, c.whole_word, into, kHelper);
            EXPECT_TRUE(news.finished);
            EXPECT_FALSE(news.error);
            expect_same_hits(news.hits, *want);
        }
        // Pages without text must have an entry too, or a later search could not tell them from
        // pages not yet read.
        for (std::size_t i = 0; i < 64; ++i) EXPECT_NE(kept->page(i), nullptr) << i;
        // The next search needs neither the engine nor a helper.
        const pdf::SearchJob::News again = search(nullptr, c.query, c.match_case, c.whole_word, kept, kHelper);
        EXPECT_FALSE(again.error);
        expect_same_hits(again.hits, *want);
    }
}

TEST(SearchJobHelpers, AHelperThatFailsLeavesItsPagesToTheWorker) {
    test::TempDir dir;
    const pdf::Bytes bytes = long_document();
    Document doc = test::open_document(dir, bytes);
    auto want = organise::find_text(doc, "mot", false, false);
    ASSERT_TRUE(want);
    // The first program cannot be started. The second starts and exits at once without answering,
    // so its failure only shows once it is running.
    for (const std::filesystem::path program : {dir / "absent-program", std::filesystem::path("/bin/true")}) {
        SCOPED_TRACE(program.string());
        auto kept = std::make_shared<pdf::KeptText>(64);
        const pdf::SearchJob::News news = search(pdf::share(bytes), "mot", false, false, kept, program);
        EXPECT_TRUE(news.finished);
        EXPECT_FALSE(news.error);
        expect_same_hits(news.hits, *want);
        // Neither program delivers a page, so these entries were filled by the worker itself.
        for (std::size_t i = 0; i < 64; ++i) EXPECT_NE(kept->page(i), nullptr) << i;
    }
}

TEST(SearchJobHelpers, DroppedWhileItRunsLeavesNoHelperBehind) {
    const pdf::SharedBytes bytes = pdf::share(long_document());
    for (const auto wait : {0ms, 50ms}) {
        {
            // The inner scope destroys the job before the check below. The two waits drop it
            // either straight away or after it has had a moment to get going.
            pdf::SearchJob job({bytes, 64, "mot", false, false, {}, kHelper}, std::make_shared<pdf::KeptText>(64));
            job.wait_for_hits(wait);
        }
        // Every helper has been killed and waited for: this process has no child left.
        errno = 0;
        // With WNOHANG a living child would give 0 and an exited one not yet waited for its
        // process id. Only -1 with ECHILD means there is none, which also requires that earlier
        // tests left no child.
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
}
