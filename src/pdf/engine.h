#pragma once
// The process-wide PDFium binding: the engine library loaded at run time, its entry points, and the
// one engine lock that serialises every call into it.
//
// Callers reach an entry point through the call table, e.g. `pdf::engine().FPDF_GetPageCount(doc)`;
// each call takes the engine lock for itself, so one call is atomic. A sequence of calls is not:
// another thread's call may run between two of them.
//
// The lock rule: a sequence whose result depends on state that another thread's call can change
// runs under one EngineLockHold, with ordinary calls inside it. The lock is recursive: the calls,
// the closers of handles dropped inside the hold and the engine's own callbacks take it again
// without waiting. Such state is
//  - the engine's last error, one for the whole process, which every refused load sets: a load and
//    the reading of its error run as one (engine_load_error takes the hold as proof);
//  - an engine object that several threads use: the OCR workers share one copy of a document, and
//    each page's load, drawing and close run as one.
// A sequence over objects one thread alone uses (its own document, its pages and text pages, its
// form environment) needs no hold: nothing between two of its calls can change them.
// While holding the lock, never wait for another thread (a join, a condition variable, a future)
// nor take a lock that another thread may hold while it calls the engine: that thread waits for
// the engine lock, so neither moves again. Callbacks the engine runs during a call (a save's write
// callback) still must not call the engine: the lock lets them in, but the engine is in the middle
// of a call of its own.
//
// Which threads call the engine. The main thread: the window, every Document (its engine
// document, pages and form environment are the main thread's alone), printing, which is sent a
// face per frame, and the formula preview once its child process has typeset the formula. Off the
// main thread, each with objects of its own, never a Document's:
//  - the search worker and its lanes (organise/search_job.h) load a document from the searched
//    bytes and read its pages' text;
//  - the OCR page-image workers (services/ocr_page_images.h) render pages of their shared copy,
//    each page under one hold.
// The search's helper processes (organise/text_pages_serve.h) have an engine and a lock of their
// own. Every other thread must not call the engine: the normalisation worker (qpdf alone), the
// image extraction's PNG writers, the compression's image encoders, the icon rasterisers, the
// printer discovery and the threads that wait for child processes.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "pdf/app_error.h"
#include "pdf/pdfium_types.h"

namespace pdf {

namespace detail {
std::recursive_mutex& engine_lock();
}

// The engine lock, held by this thread from construction to destruction (see the lock rule
// above). Other threads, the window's drawing among them, wait for its end: hold it for one
// sequence of engine calls, never across other work.
class EngineLockHold {
public:
    EngineLockHold() : guard_(detail::engine_lock()) {}
    EngineLockHold(const EngineLockHold&) = delete;
    EngineLockHold& operator=(const EngineLockHold&) = delete;

private:
    std::lock_guard<std::recursive_mutex> guard_;
};

template <typename Signature>
class EngineCall;

template <typename R, typename... Args>
class EngineCall<R(Args...)> {
public:
    using Function = R (*)(Args...);

    R operator()(Args... args) const {
        std::lock_guard<std::recursive_mutex> guard(detail::engine_lock());
        return function_(args...);
    }

    // The call made under the caller's hold without taking the lock again: for a reader's
    // thousands of small calls in a row (every character of a text page).
    R held(const EngineLockHold& /*hold*/, Args... args) const { return function_(args...); }

    bool bound() const noexcept { return function_ != nullptr; }
    void bind(Function function) noexcept { function_ = function; }

private:
    Function function_ = nullptr;
};

// One member per entry point, named as in the engine's C interface.
struct PdfiumApi {
#define PDFIUM_ENTRY(ret, name, args) EngineCall<ret args> name;
#include "pdf/pdfium_entry_points.inc"
#undef PDFIUM_ENTRY
};

// A bound, initialised engine. Lives until the process ends (never unloaded: engine objects may be
// released by other process-wide objects' destructors during exit).
class PdfiumBinding {
public:
    // Loads the library at `library_path`, binds every entry point and initialises the engine.
    // The error is the loader's own description of what failed.
    static std::expected<std::shared_ptr<const PdfiumBinding>, std::string> load(
        const std::string& library_path);

    const PdfiumApi& api() const noexcept { return api_; }
    const std::string& library_path() const noexcept { return library_path_; }

    PdfiumBinding(const PdfiumBinding&) = delete;
    PdfiumBinding& operator=(const PdfiumBinding&) = delete;

private:
    PdfiumBinding() = default;
    PdfiumApi api_;
    std::string library_path_;
};

enum class BindingState { NotAttempted, Bound, Failed };

// The loader: finds the library and returns the bound engine, or its own error text.
using EngineLoader = std::function<std::expected<std::shared_ptr<const PdfiumBinding>, std::string>()>;

// A once-only slot holding the binding or the kept text of the failed attempt. The loader runs at
// most once per slot, even when it fails; concurrent first callers wait for that one attempt.
class BindingSlot {
public:
    explicit BindingSlot(EngineLoader loader);

    // The bound engine, or the error "Impossible de charger PDFium : …" with the kept loader text.
    Result<std::shared_ptr<const PdfiumBinding>> obtain();

    BindingState state() const noexcept;
    // How many times the loader ran (0 or 1).
    int attempts() const noexcept { return attempts_.load(); }
    // The kept loader text of a failed attempt (empty otherwise).
    const std::string& failure_text() const noexcept { return failure_; }

private:
    EngineLoader loader_;
    std::once_flag once_;
    std::atomic<BindingState> state_{BindingState::NotAttempted};
    std::atomic<int> attempts_{0};
    std::shared_ptr<const PdfiumBinding> binding_;
    std::string failure_;
};

// The message of a failed binding, with the loader's text in place of {}.
pdf::AppError binding_failure(const std::string& loader_text);

// The default loader: `PDFIUM_LIB_PATH` (a library file, or a folder holding libpdfium.so) when
// set and not empty; otherwise the folder scripts/deps.sh fills, the executable's folder and the system path.
std::expected<std::shared_ptr<const PdfiumBinding>, std::string> load_default_engine();

// The process-wide slot, created on first use with the default loader.
BindingSlot& process_binding();

// Obtains the process-wide engine (binding it on the first call).
Result<std::shared_ptr<const PdfiumBinding>> obtain_engine();

// The entry points of the process-wide engine. Only valid once a binding succeeded, which is the
// case wherever an engine handle exists (handles are made by a bound engine).
const PdfiumApi& engine();

// An engine failure as an pdf::AppError; `action` names what failed ("rendu de la page").
pdf::AppError engine_error(std::string_view action);

// A refused document load, worded from the engine's last error code. That code is the whole
// engine's and the next refused load on any thread replaces it: call this under the hold that
// made the load.
pdf::AppError engine_load_error(const EngineLockHold& hold);

}  // namespace pdf
