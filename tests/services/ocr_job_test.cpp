/*
 * Exercises text recognition with small shell scripts in the place of Tesseract, so results,
 * failures and cancelling are checked without the real program. A script gets the page image as
 * its first argument and an output base as its second, and leaves its words in that base plus
 * .tsv. The job moves forward through repeated calls to step(), which start the children and
 * gather what they wrote, until it answers done or failed. Language listing, TSV parsing and pixel
 * conversion are tested on their own, without a job.
 */
#include "services/ocr_job.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <numeric>

#include <gtest/gtest.h>

#include "pdf/document.h"
#include "pdf/platform_messages.h"
#include "support/document_fixture.h"
#include "platform/image_codec.h"
#include "support/pdf_builder.h"

namespace {

std::string tsv_header() {
    return "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext\n";
}

// The numbers are passed as text so that a case can hold a malformed one. Top and height stay at 8
// and 12 pixels.
std::string word_row(std::string_view left, std::string_view width, std::string_view confidence,
                     std::string_view text) {
    return fmt::format("5\t1\t1\t1\t1\t1\t{}\t8\t{}\t12\t{}\t{}\n", left, width, confidence, text);
}

TEST(ParseTsv, KeepsConfidentWordsOfAtLeastOnePoint) {
    struct Case {
        const char* name;
        std::string row;
        std::vector<ocr::OcrWord> want;
    };
    // The scale of 4 pixels per point turns left 4, top 8, width 40 and height 12 into 1, 2, 10
    // and 3. A confidence of 20 is just enough, and a width of 3 pixels is 0.75 point and is
    // dropped while 4 pixels make exactly one. Rows of another level, with unreadable numbers or
    // with fewer than 12 fields are passed over without failing the rest.
    const Case cases[] = {
        {"confidence 19.5", word_row("4", "40", "19.5", "mot"), {}},
        {"confidence 20", word_row("4", "40", "20", "mot"), {{"mot", 1, 2, 10, 3}}},
        {"3 pixels wide", word_row("4", "3", "90", "a"), {}},
        {"4 pixels wide", word_row("4", "4", "90", "a"), {{"a", 1, 2, 1, 3}}},
        {"spaces around", word_row("4", "40", "90", "  forêt  "), {{"forêt", 1, 2, 10, 3}}},
        {"only spaces", word_row("4", "40", "90", "   "), {}},
        {"line row", "4\t1\t1\t1\t1\t0\t0\t0\t100\t20\t-1\t\n", {}},
        {"bad number", word_row("x", "40", "90", "mot"), {}},
        {"comma decimal", word_row("4", "40", "90,5", "mot"), {}},
        {"too few fields", "5\t1\t1\t1\t1\t1\t4\t8\t40\t12\t90\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ocr::parse_tsv(tsv_header() + c.row, 4.0f), c.want);
    }
    // The first line is skipped whatever it holds.
    EXPECT_TRUE(ocr::parse_tsv(word_row("4", "40", "90", "mot"), 4.0f).empty());
}

TEST(RgbPixels, DropsAlphaWithoutCompositing) {
    pdf::RenderedPage page;
    page.pixel_width = 3;
    page.pixel_height = 1;
    // The second pixel is fully transparent, yet its 4, 5, 6 must come out unchanged: alpha is
    // dropped, not blended with a background.
    page.pixels = {1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 128};
    EXPECT_EQ(ocr::rgb_pixels(std::move(page)), (pdf::Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(Languages, ListsSortedAndChoosesTheDefault) {
    // The heading line, the carriage return and the empty last line must not become languages.
    EXPECT_EQ(ocr::parse_language_list("List of available languages in \"/x/\" (3):\r\neng\nosd\nfra\n\n"),
              (std::vector<std::string>{"eng", "fra", "osd"}));
    struct Case {
        std::vector<std::string> languages;
        std::string want;
    };
    // French wins wherever it is listed; otherwise the first language other than osd is taken.
    // With nothing left to choose, the answer is still fra.
    const Case cases[] = {{{"eng", "fra", "osd"}, "fra"}, {{"eng", "osd"}, "eng"}, {{"deu", "osd", "spa"}, "deu"},
                          {{"osd"}, "fra"},               {{}, "fra"},           {{"osd", "ita"}, "ita"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.languages));
        EXPECT_EQ(ocr::default_language(c.languages), c.want);
    }
}

class OcrJobTest : public testing::Test {
protected:
    // An executable script standing in for Tesseract.
    std::filesystem::path script(const std::string& name, const std::string& body) {
        const auto path = dir_ / name;
        // The unnamed stream closes the file at the end of the statement. Running a script still
        // open for writing could fail with a busy-file error.
        std::ofstream(path) << "#!/bin/sh\n" << body;
        ::chmod(path.c_str(), 0755);
        return path;
    }
    Document document(std::size_t pages) {
        test::PdfBuilder builder;
        for (std::size_t i = 0; i < pages; ++i) builder.page(200, 100);
        return test::open_document(dir_, builder.bytes());
    }
    // Steps until the job ends (at most ~10 s).
    ocr::OcrStep run(ocr::OcrJob& job, const Document& doc) {
        for (int i = 0; i < 2000; ++i) {
            ocr::OcrStep step = job.step(doc);
            // Both done and failed end the loop, so callers check which one they got.
            if (!std::holds_alternative<ocr::OcrPending>(step)) return step;
            usleep(5000);
        }
        // A job that never ends is reported as a failure, so the caller's assertion fails with a
        // readable message instead of hanging.
        return ocr::OcrFailed{"timeout"};
    }
    test::TempDir dir_;
};

TEST_F(OcrJobTest, FindsTheProgramAsTheEnvironmentSays) {
    const auto bin = dir_ / "bin";
    std::filesystem::create_directories(bin);
    // Both files are empty and have no execute permission: the lookup is expected to accept them
    // because they exist.
    std::ofstream(bin / "tesseract") << "";
    std::ofstream(bin / "tesseract.exe") << "";
    auto env = [&](std::map<std::string, std::string> values) {
        return [values](const char* name) -> std::optional<std::string> {
            auto found = values.find(name);
            if (found == values.end()) return std::nullopt;
            return found->second;
        };
    };
    // The relative entry comes first and must not stop the search from going on to the next
    // folder.
    EXPECT_EQ(ocr::find_tesseract(env({{"PATH", "relative:" + bin.string()}})), bin / "tesseract");
    // Once the variable is set it decides alone: an empty value or a path to nothing gives no
    // program, even though PATH holds one.
    EXPECT_EQ(ocr::find_tesseract(env({{"PATH", bin.string()}, {"VIVEDAD_TESSERACT", ""}})), std::nullopt);
    EXPECT_EQ(ocr::find_tesseract(env({{"PATH", bin.string()}, {"VIVEDAD_TESSERACT", (dir_ / "no").string()}})),
              std::nullopt);
    EXPECT_EQ(ocr::find_tesseract(env({{"VIVEDAD_TESSERACT", (bin / "tesseract.exe").string()}})),
              bin / "tesseract.exe");
    EXPECT_EQ(ocr::find_tesseract(env({})), std::nullopt);
}

TEST_F(OcrJobTest, StopsAHangingLanguageListing) {
    // The script would sleep for 30 s, so returning within 8 s shows that the listing gives up by
    // itself.
    const auto slow = script("slow", "sleep 30\n");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(ocr::list_languages(slow).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    // Its standard input is closed: a program reading it ends at once.
    const auto reader = script("reader", "cat\necho 'List of available'\necho fra\n");
    // cat ends only at the end of its input; with an input left open this would run into the time
    // limit and give an empty list.
    EXPECT_EQ(ocr::list_languages(reader), (std::vector<std::string>{"fra"}));
}

TEST_F(OcrJobTest, CollectsWordsInTheGivenPageOrder) {
    // Writes one word naming the page image it was given; arguments: image base -l lang --psm 3 tsv.
    const auto fake = script("fake", "[ \"$3\" = -l ] && [ \"$4\" = fra ] && [ \"$7\" = tsv ] || exit 3\n"
                                     "printf 'h\\n5\\t1\\t1\\t1\\t1\\t1\\t10\\t10\\t50\\t20\\t90\\t%s\\n' "
                                     "\"$(basename \"$1\" .png)\" > \"$2.tsv\"\n");
    Document doc = document(3);
    // The language must be trimmed, since the script exits with 3 unless it receives exactly fra.
    // The resolution of 100 is raised to the minimum of 120.
    ocr::OcrJob job(fake, "  fra ", 100, {2, 0}, 4);
    EXPECT_EQ(job.dpi(), 120u);
    EXPECT_EQ(job.language(), "fra");
    ocr::OcrStep step = run(job, doc);
    ASSERT_TRUE(std::holds_alternative<ocr::OcrDone>(step)) << std::get<ocr::OcrFailed>(step).message;
    const auto results = job.results();
    ASSERT_EQ(results.size(), 2u);
    // Results follow the requested order {2, 0}, not the page numbers or the order in which
    // children end. Files are numbered from 1, so page index 2 was read from page-3.
    EXPECT_EQ(results[0].page, 2u);
    EXPECT_EQ(results[0].words.at(0).text, "page-3");
    EXPECT_EQ(results[1].words.at(0).text, "page-1");
    // Page files are gone as soon as they are read.
    ASSERT_TRUE(job.folder());
    EXPECT_TRUE(std::filesystem::is_empty(job.folder()->path()));
    // Only the owner may enter the folder, because it holds images of the user's pages.
    EXPECT_EQ(std::filesystem::status(job.folder()->path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // The path is copied first, since it is needed after cancel() has removed the folder.
    const auto folder = job.folder()->path();
    job.cancel();
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(OcrJobTest, ReportsTesseractsLastErrorLine) {
    struct Case {
        std::string body;
        std::string want;
    };
    // In the first case page 1 succeeds with an empty file and page 2 says nothing on its error
    // output, so the exit code is reported. In the second the last non-empty line is kept, not the
    // warning before it.
    const Case cases[] = {
        {"case \"$1\" in *page-2*) exit 1;; esac\n: > \"$2.tsv\"\n", "Tesseract a échoué (page 2) : code 1"},
        {"printf 'Warning: x\\nError: langue absente\\n\\n' >&2\nexit 2\n",
         "Tesseract a échoué (page 1) : Error: langue absente"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        Document doc = document(2);
        // With one child at a time the pages run in order, which makes the failing page in the
        // message predictable.
        ocr::OcrJob job(script("failing", c.body), "fra", 150, {0, 1}, 1);
        ocr::OcrStep step = run(job, doc);
        ASSERT_TRUE(std::holds_alternative<ocr::OcrFailed>(step));
        EXPECT_EQ(std::get<ocr::OcrFailed>(step).message, c.want);
        // A failure removes the folder without waiting for cancel() or the destructor.
        EXPECT_FALSE(job.folder());
    }
    Document doc = document(1);
    // A program that cannot be started has its own message, distinct from one that ran and failed.
    ocr::OcrJob missing(dir_ / "absent", "fra", 150, {0}, 1);
    ocr::OcrStep step = run(missing, doc);
    ASSERT_TRUE(std::holds_alternative<ocr::OcrFailed>(step));
    EXPECT_TRUE(std::get<ocr::OcrFailed>(step).message.starts_with("Tesseract introuvable : "));
}

TEST_F(OcrJobTest, CancelLeavesNoChildAndNoFolder) {
    const auto pid_file = dir_ / "pids";
    // exec replaces the shell with sleep under the same pid, so the pid in the file is that of the
    // process to be killed. Without it, killing the shell could leave sleep running.
    const auto slow = script("slow", "echo $$ >> '" + pid_file.string() + "'\nexec sleep 30\n");
    Document doc = document(4);
    std::filesystem::path folder;
    {
        // Four pages wait but only two children may run at once, which is why exactly two pids are
        // expected at the end.
        ocr::OcrJob job(slow, "fra", 150, {0, 1, 2, 3}, 2);
        EXPECT_TRUE(std::holds_alternative<ocr::OcrPending>(job.step(doc)));
        folder = job.folder()->path();
        EXPECT_TRUE(std::filesystem::exists(folder));
        // Both children write their pid before they wait: give them time to start (their page
        // images are made by workers, a later step starts them) and to do so.
        const auto started = [&] { return std::ranges::count(test::read_file(pid_file), '\n'); };
        // Steps go on for up to 5 s until both pids are written. The children sleep far longer, so
        // each of these steps must still be pending.
        for (int i = 0; i < 500 && started() < 2; ++i) {
            EXPECT_TRUE(std::holds_alternative<ocr::OcrPending>(job.step(doc)));
            usleep(10000);
        }
    }  // dropped: cancelled
    EXPECT_FALSE(std::filesystem::exists(folder));
    std::istringstream pids(test::read_file(pid_file));
    int pid = 0, count = 0;
    while (pids >> pid) {
        ++count;
        // Signal 0 sends nothing and only asks whether the process exists. An ended child that
        // nobody waited for still exists, so this also shows that the children were reaped.
        EXPECT_NE(::kill(pid, 0), 0) << "child " << pid << " still runs";
    }
    EXPECT_EQ(count, 2);
}

// The images Tesseract reads are the pages as the window shows them, at the chosen resolution,
// with an edit not yet saved (a page turned through the engine) and annotations; the words come
// back in points of that page.
TEST_F(OcrJobTest, ReadsThePagesAsTheDocumentShowsThem) {
    const auto seen = dir_ / "seen";
    std::filesystem::create_directories(seen);
    // Keeps a copy of each image, because the job deletes its own page files once it has read the
    // result.
    const auto copier = script("copier", "cp \"$1\" '" + seen.string() + "/' || exit 4\n"
                                         "printf 'h\\n5\\t1\\t1\\t1\\t1\\t1\\t10\\t20\\t40\\t16\\t90\\tmot\\n' > \"$2.tsv\"\n");
    test::PdfBuilder builder;
    builder.page(200, 100).text("Bonjour", 20, 50, 18).rect(120, 10, 40, 30, {0.9, 0.1, 0.1});
    builder.page(150, 250).text("Tourné", 20, 200, 14).rect(10, 10, 30, 60, {0.1, 0.2, 0.8});
    builder.annotation("<< /Type /Annot /Subtype /Square /Rect [60 60 120 120] /C [0 0.6 0] /Border [0 0 4] >>");
    Document doc = test::open_document(dir_, builder.bytes());
    // The turn is made in memory only. A job that read the file again from disk would see the page
    // at 150 by 250 instead of 250 by 150.
    ASSERT_TRUE(test::rotate_page(doc, 1, 90));

    ocr::OcrJob job(copier, "fra", 144, {1, 0}, 2);
    ocr::OcrStep step = run(job, doc);
    ASSERT_TRUE(std::holds_alternative<ocr::OcrDone>(step)) << std::get<ocr::OcrFailed>(step).message;
    for (std::size_t page : {0u, 1u}) {
        SCOPED_TRACE(page);
        const auto geometry = doc.page_size(page);
        ASSERT_TRUE(geometry);
        // 144 dpi is 144 / 72 = 2 pixels per point, so the page is drawn at twice its displayed
        // width to match the image given to the script.
        auto shown = doc.render_page(page, 2 * geometry->display_width);
        ASSERT_TRUE(shown);
        const std::string png = test::read_file(seen / fmt::format("page-{}.png", page + 1));
        auto read = platform::decode_image(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
        ASSERT_TRUE(read) << pdf::describe_platform_failure(read.error());
        ASSERT_EQ(read->width, shown->pixel_width);
        ASSERT_EQ(read->height, shown->pixel_height);
        // The job's image must equal the ordinary rendering byte for byte, which covers the
        // annotation and the turn together.
        EXPECT_TRUE(read->pixels == shown->pixels) << "the image differs from the page shown";
    }
    EXPECT_EQ(doc.page_size(1)->display_width, 250);  // the turn was seen
    const auto results = job.results();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].page, 1u);
    // At 2 pixels per point, the script's 10, 20, 40 and 16 become 5, 10, 20 and 8.
    EXPECT_EQ(results[0].words, (std::vector<ocr::OcrWord>{{"mot", 5, 10, 20, 8}}));
}

// Cancelling while the workers are still making page images returns at once and leaves nothing.
TEST_F(OcrJobTest, CancelWhileImagesAreMadeLeavesNothing) {
    const auto pid_file = dir_ / "pids";
    const auto slow = script("slow", "echo $$ >> '" + pid_file.string() + "'\nexec sleep 30\n");
    test::PdfBuilder builder;
    for (int i = 0; i < 40; ++i) builder.page(595, 842).text("Page", 72, 700, 24);
    Document doc = test::open_document(dir_, builder.bytes());
    std::vector<std::size_t> pages(40);
    std::iota(pages.begin(), pages.end(), 0);
    // At 600 dpi each page is about 4958 by 7017 pixels, so forty of them are far from finished
    // when the cancel comes.
    ocr::OcrJob job(slow, "fra", 600, pages, 4);
    EXPECT_TRUE(std::holds_alternative<ocr::OcrPending>(job.step(doc)));
    const auto folder = job.folder()->path();
    // Gives the workers time to be in the middle of an image. No step() is called meanwhile, and
    // since only a step starts children, the pid file must not appear.
    usleep(100'000);
    const auto start = std::chrono::steady_clock::now();
    job.cancel();
    // Cancelling may wait for the images being made at that moment, but not for the whole queue of
    // pages.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_FALSE(job.next_waiting());
    EXPECT_FALSE(std::filesystem::exists(pid_file));  // no step started a child
}

TEST(OcrJobEmpty, FinishesAtOnceWithoutAFolder) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(100, 100).bytes());
    // The program does not exist, so being done at the first step shows that an empty page list
    // starts nothing.
    ocr::OcrJob job("/nonexistent", "fra", 300, {}, 2);
    EXPECT_TRUE(std::holds_alternative<ocr::OcrDone>(job.step(doc)));
    EXPECT_FALSE(job.folder());
}

}  // namespace
