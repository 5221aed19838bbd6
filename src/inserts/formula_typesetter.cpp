/*
 * Runs pdflatex on a formula in a temporary folder and turns the PDF it leaves there into measured
 * bytes and, on request, into pixels. Data goes from start through launch, which writes the source
 * and spawns the child, to poll, which looks at the child once, and to collect, which reads the
 * folder when it has ended. The job owns both folder and child, and an empty child_ means that the
 * result has been handed out. wait is a loop around poll, and the free functions at the end chain
 * these steps into blocking calls.
 */
#include "inserts/formula_typesetter.h"

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include <fmt/format.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "inserts/formula_latex.h"
#include "pdf/engine.h"
#include "pdf/engine_document.h"
#include "pdf/engine_handles.h"
#include "pdf/file_io.h"
#include "pdf/object_model.h"
#include "pdf/pdfium_types.h"
#include "platform/environment.h"
#include "platform/utf8.h"

namespace formula {

namespace {

// Base name of the source, the log and the PDF. launch passes it as -jobname and collect looks for
// files of that name, so both must use this constant.
constexpr std::string_view kJobName = "formula";
// The pause between two looks in wait: a finished job is noticed some 5 ms late at most, give or
// take the scheduler.
constexpr auto kPollStep = std::chrono::milliseconds(5);

std::string unrecognised(std::string_view reason) { return fmt::format("Formule non reconnue : {}", reason); }

// Only what pdflatex needs: no variable of the user's session can widen what it may do.
std::vector<std::string> sandbox_environment(const std::filesystem::path& folder) {
    // HOME is the job's folder, so a texmf tree in the user's home is not picked up. PATH serves
    // what pdflatex starts itself, since launch has located the program by then.
    std::vector<std::string> environment{
        "PATH=/usr/bin:/bin",
        "HOME=" + folder.string(),
        "TEXMFOUTPUT=" + folder.string(),
        "openin_any=p",
        "openout_any=p",
        "shell_escape=f",
        "LC_ALL=C",
    };
    return environment;
}

// The size of the first page's MediaBox.
std::expected<FormulaPdf, std::string> measure(pdf::Bytes bytes) {
    // qpdf reports a damaged file by throwing; the catch below turns that into an ordinary error,
    // so no exception of that kind reaches the code that polls.
    try {
        QPDF q;
        q.setSuppressWarnings(true);
        q.processMemoryFile("formule", reinterpret_cast<const char*>(bytes.data()), bytes.size());
        auto pages = QPDFPageDocumentHelper(q).getAllPages();
        if (pages.empty()) return std::unexpected(std::string(kEmptyFormula));
        const QPDFObjectHandle::Rectangle box = pages.front().getMediaBox().getArrayAsRectangle();
        FormulaPdf result;
        // The corners of a PDF rectangle may come in either order, hence the absolute values.
        result.width = static_cast<float>(std::abs(box.urx - box.llx));
        result.height = static_cast<float>(std::abs(box.ury - box.lly));
        // Moved last, once nothing more is read through q, which works on this buffer and not on a
        // copy.
        result.bytes = std::move(bytes);
        return result;
    } catch (const std::exception& e) {
        return std::unexpected(unrecognised(e.what()));
    }
}

}  // namespace

std::string time_limit_message(std::chrono::milliseconds limit) {
    // Whole seconds, rounded down but never below 1: 10000 ms gives 10, 2500 ms gives 2 and 500 ms
    // gives 1.
    return fmt::format("Formule non reconnue : la mise en forme a dépassé {} secondes.",
                       std::max<long long>(1, static_cast<long long>(limit.count() / 1000)));
}

std::string missing_pdflatex_message() {
    return "Mise en forme impossible : pdflatex est introuvable (paquet texlive-latex-base).";
}

std::string first_log_error(std::string_view log) {
    std::size_t at = 0;
    while (at < log.size()) {
        // On a last line without a newline find gives npos, the largest value, and min brings it
        // back to the end of the log.
        const std::size_t end = std::min(log.find('\n', at), log.size());
        const std::string_view line = log.substr(at, end - at);
        // TeX starts an error message with this mark. The option -file-line-error would put a file
        // name there instead, so launch must not pass it.
        if (line.starts_with("! ")) {
            std::string text(line.substr(2));
            while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
            // A log is raw bytes and a line may be cut inside a multi-byte character, so the text
            // is made valid UTF-8 before it goes into a message.
            return platform::to_utf8_lossy(text);
        }
        at = end + 1;
    }
    return {};
}

TypesetJob::TypesetJob(FormulaRequest request, platform::TemporaryFolder folder, platform::ChildProcess child,
                       std::chrono::steady_clock::time_point deadline, std::chrono::milliseconds limit)
    : request_(std::move(request)),
      folder_(std::move(folder)),
      child_(std::move(child)),
      deadline_(deadline),
      limit_(limit) {}

std::expected<TypesetJob, std::string> TypesetJob::start(const FormulaRequest& request,
                                                         const TypesetterOptions& options) {
    const std::string_view text = request.latex;
    // Comes before the allow-list so that a text of blanks is reported as empty; a form feed alone
    // would otherwise be refused as a control character.
    if (text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos) {
        return std::unexpected(std::string(kEmptyFormula));
    }
    if (auto checked = check_latex(text); !checked) {
        return std::unexpected(fmt::format("LaTeX invalide : {}", checked.error()));
    }
    return launch(request, options);
}

std::expected<TypesetJob, std::string> TypesetJob::start_unchecked(const FormulaRequest& request,
                                                                   const TypesetterOptions& options) {
    // The test for a blank text is skipped too, so such a text does reach pdflatex.
    return launch(request, options);
}

std::expected<TypesetJob, std::string> TypesetJob::launch(const FormulaRequest& request,
                                                          const TypesetterOptions& options) {
    const std::string_view text = request.latex;
    // A path given in the options is used without looking whether it exists; if it does not, the
    // spawn below fails and gives the same message as an empty search.
    const std::optional<std::filesystem::path> program =
        options.pdflatex ? options.pdflatex : platform::find_on_path("pdflatex");
    if (!program) return std::unexpected(missing_pdflatex_message());

    auto folder = platform::TemporaryFolder::create("zoxa-formula-");
    if (!folder) return std::unexpected(fmt::format("Mise en forme impossible : {}", folder.error().message()));
    const std::filesystem::path source = folder->path() / (std::string(kJobName) + ".tex");
    const std::string tex = formula_source(text, request.size, request.colour);
    // Readable by the owner alone, and complete before the child starts.
    if (auto written = pdf::write_file_synced(source, pdf::to_bytes(tex), 0600); !written) {
        return std::unexpected(fmt::format("Mise en forme impossible : {}", written.error().message()));
    }

    // nonstopmode keeps pdflatex from asking questions, and -halt-on-error ends it with a failure
    // code at the first error, which is the one first_log_error finds. The source can be named
    // without a folder because the child works inside it.
    const std::vector<std::string> arguments{"-no-shell-escape", "-interaction=nonstopmode", "-halt-on-error",
                                             "-jobname=" + std::string(kJobName), std::string(kJobName) + ".tex"};
    // Output goes to files and not to pipes: nothing reads it while the job is polled, and a full
    // pipe would block pdflatex until the time limit. The process group lets helpers be killed
    // along with it.
    auto child = platform::ChildProcess::spawn(*program, arguments,
                                               {.null_input = true,
                                                .output_file = folder->path() / "stdout.txt",
                                                .error_file = folder->path() / "stderr.txt",
                                                .working_folder = folder->path(),
                                                .environment = sandbox_environment(folder->path()),
                                                .own_process_group = true,
                                                .file_size_limit = options.file_size_limit});
    if (!child) {
        if (child.error() == std::errc::no_such_file_or_directory) return std::unexpected(missing_pdflatex_message());
        return std::unexpected(fmt::format("Mise en forme impossible : {}", child.error().message()));
    }
    // The limit runs from here, after the spawn, on the steady clock, so a change of the system
    // time does not move the deadline.
    return TypesetJob(request, std::move(*folder), std::move(*child),
                      std::chrono::steady_clock::now() + options.time_limit, options.time_limit);
}

std::optional<std::expected<FormulaPdf, std::string>> TypesetJob::poll() {
    if (!child_) return std::nullopt;
    // The child is looked at before the clock: with a limit of 10 s, a run that ended after 9 s
    // but is first polled after 12 s still gives its result.
    if (auto status = child_->poll()) {
        // Emptied before collecting, so that later calls give nothing even if collect fails. The
        // folder stays until the job itself goes.
        child_.reset();
        return collect(*status);
    }
    if (std::chrono::steady_clock::now() < deadline_) return std::nullopt;
    child_.reset();  // kills the whole group and reaps the leader
    return std::unexpected(time_limit_message(limit_));
}

std::expected<FormulaPdf, std::string> TypesetJob::wait() {
    for (;;) {
        if (auto result = poll()) return std::move(*result);
        // Reached when the result was already taken by an earlier call; without this test the loop
        // would never end. It has to follow the test of the result, because poll empties child_ in
        // the same call that returns one.
        if (!child_) return std::unexpected(unrecognised("aucun résultat"));
        std::this_thread::sleep_for(kPollStep);
    }
}

std::expected<FormulaPdf, std::string> TypesetJob::collect(int status) const {
    const std::filesystem::path folder = folder_.path();
    // The exit code has a meaning only after a normal exit, so that is tested first; a child
    // killed by a signal counts as failed.
    const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!succeeded) {
        auto log = pdf::read_whole_file(folder / (std::string(kJobName) + ".log"));
        // The log gives the most useful reason. If it is absent or holds no error line, as after a
        // kill, the signal or the exit code is reported instead.
        std::string reason = log ? first_log_error(pdf::as_chars(*log)) : std::string();
        if (reason.empty()) {
            reason = WIFSIGNALED(status) ? fmt::format("pdflatex arrêté (signal {})", WTERMSIG(status))
                                         : fmt::format("pdflatex a échoué (code {})", WEXITSTATUS(status));
        }
        return std::unexpected(unrecognised(reason));
    }
    auto bytes = pdf::read_whole_file(folder / (std::string(kJobName) + ".pdf"));
    // pdflatex can end with code 0 and leave no PDF when nothing was shipped out.
    if (!bytes) return std::unexpected(unrecognised("aucune page produite"));
    return measure(std::move(*bytes));
}

std::expected<FormulaPdf, std::string> compile_to_pdf(const FormulaRequest& request,
                                                      const TypesetterOptions& options) {
    auto job = TypesetJob::start(request, options);
    if (!job) return std::unexpected(job.error());
    // Blocks the calling thread until pdflatex ends or the time limit passes.
    return job->wait();
}

std::expected<FormulaImage, std::string> render_pdf(const FormulaPdf& typeset, float pixels_per_point) {
    // NaN needs its own test, since std::max would hand it on to lround. NaN and negative scales
    // become 0, and the picture is then 1 × 1. A page of 52 × 30.4 points at 2 pixels per point
    // gives 104 × 61.
    const float scale = std::isnan(pixels_per_point) ? 0.0f : std::max(pixels_per_point, 0.0f);
    const int width = std::max(1, static_cast<int>(std::lround(typeset.width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(typeset.height * scale)));
    auto document = pdf::EngineDocument::load(pdf::share(typeset.bytes));
    if (!document) return std::unexpected(document.error().full_message());
    const pdf::PdfiumApi& api = pdf::engine();
    // Declared after the document, so it is closed first, as PDFium requires.
    pdf::PageHandle page(api.FPDF_LoadPage(document->handle(), 0));
    if (!page) return std::unexpected(std::string(kEmptyFormula));

    FormulaImage image;
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    // Zero bytes are transparent pixels. The bitmap below draws straight into this buffer, so it
    // must not be resized while the bitmap exists.
    image.pixels.assign(std::size_t(width) * height * 4, 0);
    // A transparent bitmap; the engine's alpha comes out straight (not premultiplied), so the
    // channel order is all there is to change, and the reverse-byte-order flag does that.
    pdf::BitmapHandle bitmap(api.FPDFBitmap_CreateEx(width, height, pdf::pdfium::kBitmapBGRA, image.pixels.data(),
                                                     width * 4));
    if (!bitmap) return std::unexpected(std::string("Rendu de la formule impossible."));
    // The page is stretched to the whole bitmap, which hides the rounding of the two sides.
    api.FPDF_RenderPageBitmap(bitmap.get(), page.get(), 0, 0, width, height, 0,
                              pdf::pdfium::kRenderReverseByteOrder);
    return image;
}

std::expected<FormulaImage, std::string> render_preview(const FormulaRequest& request, float pixels_per_point,
                                                        const TypesetterOptions& options) {
    auto typeset = compile_to_pdf(request, options);
    if (!typeset) return std::unexpected(typeset.error());
    return render_pdf(*typeset, pixels_per_point);
}

}  // namespace formula
