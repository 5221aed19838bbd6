#pragma once
// Typesetting a formula with pdflatex, run as a sandboxed child process: the formula's text must
// never read or write a file, run a program or freeze the window.
//
// The text passes the allow-list first (formula_latex.h). pdflatex then runs from an argument list
// in a private folder of its own (removed afterwards), with standard input from /dev/null, a small
// environment that forbids shell escapes and any file access outside that folder (openin_any and
// openout_any paranoid), a file-size limit, its own process group, and a time limit after which
// the whole group is killed and reaped.
//
// A TypesetJob runs in the background and is polled without waiting (the formula dialog's live
// preview); compile_to_pdf waits for one (the document operations).

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/bytes.h"
#include "pdf/colour.h"
#include "platform/child_process.h"
#include "platform/temporary_folder.h"

namespace formula {

// The typeset formula: a one-page PDF whose page is the formula plus 1 point on every side.
struct FormulaPdf {
    pdf::Bytes bytes;
    float width = 0;   // the page's MediaBox, PDF points
    float height = 0;
};

// The formula rendered for the preview: straight (not premultiplied) RGBA, rows top to bottom.
struct FormulaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

// What a formula is typeset from; equal requests give equal results.
struct FormulaRequest {
    std::string latex;
    float size = 18;   // points
    pdf::Rgb colour;
    bool operator==(const FormulaRequest&) const = default;
};

// A typeset formula with the request it answers, kept by the dialog so that inserting it does
// not typeset it again.
struct TypesetFormula {
    FormulaRequest request;
    FormulaPdf pdf;
};

struct TypesetterOptions {
    // The pdflatex program; found on PATH when absent.
    std::optional<std::filesystem::path> pdflatex{};
    std::chrono::milliseconds time_limit{10'000};
    std::uint64_t file_size_limit = 64ull << 20;
};

// The messages of a failed typesetting.
inline constexpr std::string_view kEmptyFormula = "Formule vide.";
std::string time_limit_message(std::chrono::milliseconds limit);
std::string missing_pdflatex_message();

class TypesetJob {
public:
    // Checks the text and starts pdflatex on it. Fails at once for an empty text ("Formule
    // vide."), a refused one ("LaTeX invalide : …"), a missing pdflatex or a folder that cannot be
    // made.
    static std::expected<TypesetJob, std::string> start(const FormulaRequest& request,
                                                        const TypesetterOptions& options = {});

    // start without the allow-list: for tests that show the sandbox alone holds.
    static std::expected<TypesetJob, std::string> start_unchecked(const FormulaRequest& request,
                                                                  const TypesetterOptions& options = {});

    // The result once pdflatex has ended or the time limit has passed (the group is then killed
    // and reaped); none while it runs. Never waits. After a result, further calls give nothing.
    std::optional<std::expected<FormulaPdf, std::string>> poll();
    // Polls until there is a result.
    std::expected<FormulaPdf, std::string> wait();

    const FormulaRequest& request() const { return request_; }

    TypesetJob(TypesetJob&&) noexcept = default;
    TypesetJob& operator=(TypesetJob&&) noexcept = default;
    TypesetJob(const TypesetJob&) = delete;
    TypesetJob& operator=(const TypesetJob&) = delete;
    ~TypesetJob() = default;  // the child first (killed and reaped), then its folder

private:
    static std::expected<TypesetJob, std::string> launch(const FormulaRequest& request,
                                                         const TypesetterOptions& options);
    TypesetJob(FormulaRequest request, platform::TemporaryFolder folder, platform::ChildProcess child,
               std::chrono::steady_clock::time_point deadline, std::chrono::milliseconds limit);
    std::expected<FormulaPdf, std::string> collect(int status) const;

    FormulaRequest request_;
    platform::TemporaryFolder folder_;  // declared before the child: removed after it is reaped
    std::optional<platform::ChildProcess> child_;
    std::chrono::steady_clock::time_point deadline_;
    std::chrono::milliseconds limit_;
};

// Typesets and waits for the result.
std::expected<FormulaPdf, std::string> compile_to_pdf(const FormulaRequest& request,
                                                      const TypesetterOptions& options = {});

// Renders a typeset formula on a transparent background at `pixels_per_point`.
std::expected<FormulaImage, std::string> render_pdf(const FormulaPdf& pdf, float pixels_per_point);

// Typesets and renders.
std::expected<FormulaImage, std::string> render_preview(const FormulaRequest& request, float pixels_per_point,
                                                        const TypesetterOptions& options = {});

// The first "! " line of a pdflatex log, without the mark; empty when there is none.
std::string first_log_error(std::string_view log);

}  // namespace formula
