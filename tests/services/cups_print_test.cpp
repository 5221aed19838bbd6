// Printing through a real CUPS scheduler: a private cupsd (its own configuration, spool and socket
// in a temporary folder) with a cups-pdf queue, which writes what it receives as a PDF file into
// the home folder of the user printing ($HOME/PDF).
#include <cups/cups.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/child_process.h"
#include "services/imposition.h"
#include "services/jobs.h"
#include "services/print_document.h"
#include "services/spooler.h"
#include "support/document_fixture.h"
#include "support/page_pixels.h"
#include "support/pdf_builder.h"

namespace {

// The same name goes to lpadmin, to the job requests and to the job listing; the three must agree
// or the jobs are looked for in the wrong queue.
const char* kQueue = "zoxapdf";

// start() either leaves a running scheduler with a default queue and returns nothing, or returns
// the reason it could not. The fixture turns that reason into a skip, so a machine without CUPS
// does not make the tests fail.
class CupsServer {
public:
    // Starts cupsd; a message saying why when it cannot run here.
    std::optional<std::string> start() {
        if (::geteuid() != 0) return "cupsd needs root to run its backends here";
        const passwd* lp = ::getpwnam("lp");
        if (!lp) return "no user lp for cupsd's filters";
        // The filters run as lp: they must reach the spool and temporary folders.
        ::chmod(dir_.path().c_str(), 0755);
        // These folders belong to lp because cups-files.conf below names lp as the user and group
        // that the filters run as.
        for (const char* sub : {"spool", "tmp", "cache", "state", "log", "ppd"}) {
            std::filesystem::create_directories(dir_ / sub);
            if (::chown((dir_ / sub).c_str(), lp->pw_uid, lp->pw_gid) != 0) return "cannot prepare cupsd's folders";
        }
        // A Unix socket path is limited to roughly a hundred bytes, so the temporary folder's own
        // path has to stay short.
        socket_ = (dir_ / "cups.sock").string();
        const std::string root = dir_.path().string();
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before cupsd reads it. The policy demands no authentication for any operation,
        // so lpadmin can add the queue without a password prompt.
        std::ofstream(dir_ / "cupsd.conf") << "Listen " << socket_ << "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                                           << "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                           << "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n";
        // What cupsd writes goes under the temporary folder, while ServerBin and DataDir point at
        // the installed system: the real backends and filters are used.
        std::ofstream(dir_ / "cups-files.conf")
            << "ServerRoot " << root << "\nRequestRoot " << root << "/spool\nTempDir " << root << "/tmp\nCacheDir "
            << root << "/cache\nStateDir " << root << "/state\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
            << "ErrorLog " << root << "/log/error_log\nAccessLog " << root << "/log/access_log\nPageLog " << root
            << "/log/page_log\nUser lp\nGroup lp\n";
        platform::SpawnOptions options;
        options.null_input = true;
        options.output_file = dir_ / "cupsd.out";
        options.error_file = dir_ / "cupsd.err";
        // With -f cupsd stays in the foreground, so the child held here is the scheduler itself.
        // If it detached, poll() would see the launching process end and killing the child would
        // leave the daemon running.
        auto cupsd = platform::ChildProcess::spawn(
            "/usr/sbin/cupsd", {"-f", "-c", (dir_ / "cupsd.conf").string(), "-s", (dir_ / "cups-files.conf").string()},
            std::move(options));
        if (!cupsd) return "cupsd cannot be started: " + cupsd.error().message();
        // Stored in the member before the wait below, so that an early return from there on still
        // leaves the daemon to be stopped with this object.
        cupsd_.emplace(std::move(*cupsd));
        // Waits up to 10 s (100 turns of 100 ms) for the socket, and gives up at once with the
        // error log if cupsd has already ended.
        for (int i = 0; i < 100 && !std::filesystem::exists(socket_); ++i) {
            if (cupsd_->poll()) return "cupsd stopped: " + test::read_file(dir_ / "log" / "error_log");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!std::filesystem::exists(socket_)) return "cupsd did not open its socket";
        ::setenv("CUPS_SERVER", socket_.c_str(), 1);
        // libcups keeps this setting per thread. The environment variable set just before covers
        // lpadmin and any other thread that has not yet chosen its server.
        cupsSetServer(socket_.c_str());
        // The place of -E matters: after -p it enables the queue and makes it accept jobs, whereas
        // before -p it would ask for encryption. The second call makes the queue the default,
        // which the discovery test expects.
        if (!run("/usr/sbin/lpadmin", {"-p", kQueue, "-E", "-v", "cups-pdf:/", "-P",
                                       "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"}) ||
            !run("/usr/sbin/lpadmin", {"-d", kQueue})) {
            return "lpadmin could not add the cups-pdf queue";
        }
        return std::nullopt;
    }
    ~CupsServer() {
        ::unsetenv("CUPS_SERVER");
        // A null server goes back to the default one, so later tests in this process do not look
        // for a socket that is gone.
        cupsSetServer(nullptr);
        // cupsd_ is killed and reaped by its destructor.
    }

private:
    // Blocks until the program ends. A failed start, a death by signal and a non-zero exit code
    // all give false.
    bool run(const std::string& program, const std::vector<std::string>& arguments) {
        platform::SpawnOptions options;
        options.null_input = true;
        options.output_file = dir_ / "lpadmin.out";
        options.error_file = dir_ / "lpadmin.err";
        auto child = platform::ChildProcess::spawn(program, arguments, std::move(options));
        if (!child) return false;
        auto status = child->wait();
        return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    }
    // Members are destroyed in reverse order, so the daemon goes before the folder holding its
    // spool and socket. Keep dir_ declared first.
    test::TempDir dir_;
    std::string socket_;
    std::optional<platform::ChildProcess> cupsd_;
};

// GoogleTest makes a new fixture for each test, so each one has its own scheduler with an empty
// job list; the newest job is then the one the test made.
class CupsPrintTest : public testing::Test {
protected:
    void SetUp() override {
        // A skip raised in SetUp also keeps the test body from running.
        if (auto why = server_.start()) GTEST_SKIP() << "CUPS printing not tested: " << *why;
    }
    // The state of the queue's newest job.
    ipp_jstate_t newest_job_state(int& id) {
        cups_job_t* jobs = nullptr;
        // The 0 asks for the jobs of all users, and CUPS_WHICHJOBS_ALL includes the finished ones,
        // without which a completed or cancelled job would vanish from the answer.
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue, 0, CUPS_WHICHJOBS_ALL);
        ipp_jstate_t state = IPP_JSTATE_PENDING;
        id = 0;
        for (int i = 0; i < count; ++i) {
            if (jobs[i].id > id) {
                id = jobs[i].id;
                state = jobs[i].state;
            }
        }
        cupsFreeJobs(count, jobs);
        return state;
    }
    CupsServer server_;
    test::TempDir dir_;
};

TEST_F(CupsPrintTest, FindsTheQueueAsTheDefaultPrinter) {
    printing::PrintersPending pending = printing::start_printer_discovery();
    std::optional<printing::PrinterQuery> answer;
    // Discovery answers from elsewhere, so it is polled for up to 10 s (200 turns of 50 ms).
    for (int i = 0; i < 200 && !answer; ++i) {
        answer = printing::poll_printer_discovery(pending);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(answer);
    const auto* printers = std::get_if<std::vector<printing::PrinterInfo>>(&*answer);
    ASSERT_TRUE(printers);
    // The whole list is compared: the private scheduler must show this one queue and no printer of
    // the machine.
    EXPECT_EQ(*printers, (std::vector<printing::PrinterInfo>{{kQueue, true}}));
}

TEST_F(CupsPrintTest, PrintsThreeFacesDuplexOnFourA4Pages) {
    const test::Rgb colours[] = {{1, 0, 0}, {0, 0.6, 0}, {0, 0, 1}};
    test::PdfBuilder builder;
    // The rectangle leaves a white border of 100 points on each side (100 + 395 + 100 = 595), so
    // the centre shows the colour and a point at 50, 50 stays white.
    for (const test::Rgb& c : colours) builder.page(595, 842).rect(100, 100, 395, 642, c);
    Document source = test::open_document(dir_, builder.bytes());
    printing::ImpositionRequest request;
    request.pages = {0, 1, 2};
    auto bytes = services::print_pdf_bytes(source, request);
    ASSERT_TRUE(bytes);
    Document print_document = test::open_document(dir_, *bytes, "impression.pdf");

    auto spooler = printing::SpoolerJob::open({kQueue, 1, true, printing::DuplexMode::LongEdge, printing::PaperSize::A4},
                                              "PDF-Zoxa", false);
    ASSERT_TRUE(spooler) << spooler.error().message();
    // The nullopt is a blank face: three faces printed on both sides need two sheets, so the back
    // of the second is sent empty.
    printing::PrintJob job{std::move(print_document), kQueue, {0, 1, 2, std::nullopt}, std::move(*spooler), 0};
    // Four steps send the four faces and the fifth ends the job; only that one may answer
    // StepFinished.
    for (int k = 0; k < 5; ++k) {
        auto outcome = printing::step(job);
        ASSERT_FALSE(std::holds_alternative<pdf::AppError>(outcome)) << std::get<pdf::AppError>(outcome).message();
        EXPECT_EQ(std::holds_alternative<printing::StepFinished>(outcome), k == 4);
    }

    // cups-pdf writes the job into $HOME/PDF once the filters have run; the job is then completed.
    int id = 0;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    // IPP job states are ordered: cancelled, aborted and completed come last, so a lower value
    // means the job is still under way. The limit is about two minutes.
    for (int i = 0; i < 1200 && state < IPP_JSTATE_CANCELED; ++i) {
        state = newest_job_state(id);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(state, IPP_JSTATE_COMPLETED);
    // The folder comes from the password entry of the effective user, root here, and not from
    // HOME, which may differ.
    const std::filesystem::path out_folder = std::filesystem::path(::getpwuid(::geteuid())->pw_dir) / "PDF";
    std::optional<std::filesystem::path> printed;
    std::error_code error;
    // With the error argument, a missing folder gives an empty loop instead of an exception, and
    // the assertion below reports it.
    for (const auto& entry : std::filesystem::directory_iterator(out_folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("PDF-Zoxa") && name.ends_with(fmt::format("job_{}.pdf", id))) printed = entry.path();
    }
    ASSERT_TRUE(printed) << "no PDF written by cups-pdf for job " << id;
    const pdf::Bytes file = pdf::to_bytes(test::read_file(*printed));
    // The bytes are already in memory. A file left in the home folder could be taken for the
    // result of a later run, whose new scheduler numbers its jobs from the start again.
    std::filesystem::remove(*printed);
    Document result = test::open_document(dir_, file, "printed.pdf");
    ASSERT_EQ(result.page_count(), 4u);
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        auto image = test::poppler_render(dir_, file, page);
        ASSERT_TRUE(image);
        EXPECT_NEAR(image->width, 595, 2);
        EXPECT_NEAR(image->height, 842, 2);
        // The render has about one pixel per point, so 297, 421 is the middle of the A4 page.
        const test::Pixel centre = image->at(297, 421);
        const test::Pixel corner = image->at(50, 50);
        EXPECT_TRUE(test::near(corner, {255, 255, 255}));
        if (page == 4) {
            EXPECT_TRUE(test::near(centre, {255, 255, 255}));
        } else {
            const test::Rgb& c = colours[page - 1];
            // The wide tolerance of 50 leaves room for colour changes made by the filters; the
            // green face, for example, is expected near 0, 153, 0.
            EXPECT_TRUE(test::near(centre, {std::uint8_t(c.r * 255), std::uint8_t(c.g * 255), std::uint8_t(c.b * 255)}, 50));
        }
    }
}

TEST_F(CupsPrintTest, ADroppedJobIsCancelled) {
    Document doc = test::open_document(dir_, test::PdfBuilder().page(595, 842).page(595, 842).bytes());
    {
        auto spooler = printing::SpoolerJob::open({kQueue}, "PDF-Zoxa", false);
        ASSERT_TRUE(spooler) << spooler.error().message();
        // The job takes over the document and the spooler. It goes out of scope after one of its
        // two faces, and that destruction is what must cancel it on the server.
        printing::PrintJob job{std::move(doc), kQueue, {0, 1}, std::move(*spooler), 0};
        ASSERT_TRUE(std::holds_alternative<printing::StepProgress>(printing::step(job)));
    }
    int id = 0;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    for (int i = 0; i < 100; ++i) {
        state = newest_job_state(id);
        // Stops at any final state, so a job that was wrongly completed or aborted fails the last
        // check at once.
        if (state >= IPP_JSTATE_CANCELED) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // An id above 0 shows that the job had really reached the scheduler before it was dropped.
    EXPECT_GT(id, 0);
    EXPECT_EQ(state, IPP_JSTATE_CANCELED);
}

}  // namespace

// A discovery's one answer becomes what the print dialog shows: the printers, or the error's whole
// text; a discovery whose thread dropped its promise reads as interrupted.
TEST(PrinterDiscoveryAnswer, EachAnswerBecomesPrintersOrTheFailureText) {
    {
        // The promise plays the part of the discovery thread, so each answer can be given at a
        // chosen moment without CUPS.
        std::promise<printing::PrinterMessage> reply;
        printing::PrintersPending pending{reply.get_future()};
        EXPECT_FALSE(printing::poll_printer_discovery(pending)) << "no answer yet";
        reply.set_value(std::vector<printing::PrinterInfo>{{"Bureau", true}});
        auto answer = printing::poll_printer_discovery(pending);
        ASSERT_TRUE(answer);
        EXPECT_EQ(std::get<std::vector<printing::PrinterInfo>>(*answer),
                  (std::vector<printing::PrinterInfo>{{"Bureau", true}}));
    }
    {
        std::promise<printing::PrinterMessage> reply;
        printing::PrintersPending pending{reply.get_future()};
        // The context and its cause must both reach the user, joined by a colon.
        reply.set_value(pdf::fail(pdf::AppError::context(
            "Recherche des imprimantes impossible", pdf::AppError::message("serveur injoignable"))));
        auto answer = printing::poll_printer_discovery(pending);
        ASSERT_TRUE(answer);
        EXPECT_EQ(std::get<printing::PrintersFailed>(*answer).text,
                  "Recherche des imprimantes impossible: serveur injoignable");
    }
    {
        printing::PrintersPending pending;
        {
            // Destroying a promise that has no value makes its future ready with a broken_promise
            // error, so the poll must turn that into a failure text and not let it escape.
            std::promise<printing::PrinterMessage> dropped;
            pending.reply = dropped.get_future();
        }
        auto answer = printing::poll_printer_discovery(pending);
        ASSERT_TRUE(answer);
        EXPECT_EQ(std::get<printing::PrintersFailed>(*answer).text, "recherche interrompue");
    }
}
