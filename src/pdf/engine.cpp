/*
 * Finds the PDFium library, binds its entry points into a call table and keeps one result, success
 * or failure, for the whole process. A first call to obtain_engine() reaches the process slot,
 * which runs load_default_engine(); that picks a path and hands it to PdfiumBinding::load(). Later
 * calls get the kept binding or the kept error text without a new attempt. Once bound, engine()
 * gives direct access to the table, whose ordinary calls share the one lock defined here.
 */
#include "pdf/engine.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <fmt/format.h>

#include "pdf/platform_messages.h"
#include "platform/memory_tuning.h"
#include "platform/paths.h"
#include "platform/shared_library.h"

namespace pdf {

namespace detail {
// A function-local static is built on first use, so a caller running during static initialisation
// still finds a constructed mutex.
std::recursive_mutex& engine_lock() {
    static std::recursive_mutex lock;
    return lock;
}
}  // namespace detail

namespace {

constexpr const char* kLibraryName = "libpdfium.so";

#ifndef ZOXA_PDFIUM_DIR
#define ZOXA_PDFIUM_DIR ""
#endif

// The engine library stays loaded for the life of the process, also through exit: engine objects
// can outlive every owner we have, and tools that inspect the process at exit must still see it.
std::vector<platform::SharedLibrary>& loaded_libraries() {
    // Allocated and never deleted: a plain static vector would run its elements' destructors at
    // exit.
    static auto* libraries = new std::vector<platform::SharedLibrary>();
    return *libraries;
}

std::string library_file_in(const std::string& path) {
    std::error_code ec;
    // The error_code overload does not throw. A path that is missing or cannot be queried counts
    // as no directory and goes on unchanged, so the loader reports the failure.
    if (std::filesystem::is_directory(path, ec)) return (std::filesystem::path(path) / kLibraryName).string();
    return path;
}

}  // namespace

std::expected<std::shared_ptr<const PdfiumBinding>, std::string> PdfiumBinding::load(
    const std::string& library_path) {
    auto library = platform::SharedLibrary::open(library_path);
    if (!library) return std::unexpected(describe_platform_failure(library.error()));

    auto binding = std::shared_ptr<PdfiumBinding>(new PdfiumBinding());
    binding->library_path_ = library_path;
    PdfiumApi& api = binding->api_;
// Expanded once per entry point. The first absent symbol leaves load() before the engine is
// initialised, so a partly filled table never reaches a caller.
#define PDFIUM_ENTRY(ret, name, args)                                                              \
    {                                                                                              \
        void* symbol = library->symbol(#name);                                                     \
        if (symbol == nullptr)                                                                     \
            return std::unexpected(fmt::format("{} : point d'entrée {} absent", library_path, #name)); \
        api.name.bind(reinterpret_cast<decltype(api.name)::Function>(symbol));                     \
    }
#include "pdf/pdfium_entry_points.inc"
#undef PDFIUM_ENTRY

    FPDF_LIBRARY_CONFIG config{};
    config.version = 2;
    // Called through this binding's own table, not engine(): the slot may still be inside its
    // call_once here, and engine() would enter that same slot again.
    api.FPDF_InitLibraryWithConfig(&config);
    // Once per process, with the engine: its per-page memory churn is what the tuning is for.
    platform::keep_freed_memory_for_reuse();
    // The table holds raw function pointers into the library, so it must stay loaded after this
    // function returns.
    loaded_libraries().push_back(std::move(*library));
    return std::shared_ptr<const PdfiumBinding>(std::move(binding));
}

BindingSlot::BindingSlot(EngineLoader loader) : loader_(std::move(loader)) {}

Result<std::shared_ptr<const PdfiumBinding>> BindingSlot::obtain() {
    // A loader that returns an error still completes the call_once, so a failure is final for this
    // slot.
    std::call_once(once_, [this] {
        ++attempts_;
        auto loaded = loader_();
        if (loaded) {
            binding_ = std::move(*loaded);
            // Set after binding_, so a thread that reads Bound from state() cannot be ahead of the
            // binding.
            state_ = BindingState::Bound;
        } else {
            failure_ = std::move(loaded.error());
            state_ = BindingState::Failed;
        }
    });
    if (state_ == BindingState::Bound) return binding_;
    return fail(binding_failure(failure_));
}

// Does not wait: during a running attempt it still answers NotAttempted.
BindingState BindingSlot::state() const noexcept { return state_.load(); }

pdf::AppError binding_failure(const std::string& loader_text) {
    return pdf::AppError::format(
        "Impossible de charger PDFium : {}\nVérifiez votre connexion au premier lancement ou "
        "définissez PDFIUM_LIB_PATH.",
        loader_text);
}

std::expected<std::shared_ptr<const PdfiumBinding>, std::string> load_default_engine() {
    // Set but empty counts as unset, as a shell's `PDFIUM_LIB_PATH= program` means.
    if (const char* configured = std::getenv("PDFIUM_LIB_PATH"); configured != nullptr && *configured != '\0') {
        // A configured path is the only one tried; its failure is returned without falling back to
        // the candidates below.
        return PdfiumBinding::load(library_file_in(configured));
    }
    std::vector<std::string> candidates;
    if (std::string dir = ZOXA_PDFIUM_DIR; !dir.empty()) candidates.push_back(dir + "/" + kLibraryName);
    if (auto exe_dir = platform::executable_directory(); exe_dir) {
        candidates.push_back((*exe_dir / kLibraryName).string());
    }
    std::string errors;
    for (const std::string& candidate : candidates) {
        std::error_code ec;
        // A missing candidate adds nothing to the error text. One that exists but fails with "A",
        // followed by a system search failing with "B", gives "A; B".
        if (!std::filesystem::exists(candidate, ec)) continue;
        auto loaded = PdfiumBinding::load(candidate);
        if (loaded) return loaded;
        errors += loaded.error() + "; ";
    }
    // Last, the system's own library search path.
    auto loaded = PdfiumBinding::load(kLibraryName);
    if (loaded) return loaded;
    return std::unexpected(errors + loaded.error());
}

BindingSlot& process_binding() {
    static BindingSlot slot(load_default_engine);
    return slot;
}

Result<std::shared_ptr<const PdfiumBinding>> obtain_engine() { return process_binding().obtain(); }

const PdfiumApi& engine() {
    // The slot is bound whenever an engine handle exists; asking without one is a programming error.
    static const PdfiumApi* api = [] {
        // Runs once; later calls only read the pointer. The slot keeps its own reference, so the
        // table survives the end of this local one.
        auto binding = process_binding().obtain();
        if (!binding) std::abort();
        return &(*binding)->api();
    }();
    return *api;
}

pdf::AppError engine_error(std::string_view action) {
    return pdf::AppError::from_engine(fmt::format("échec du moteur PDF : {}", action));
}

// Reads the code through held(), since the caller already has the lock. Codes without a case here
// get the general refusal text.
pdf::AppError engine_load_error(const EngineLockHold& hold) {
    // Only loading sets the engine's last error code; other calls leave it stale.
    switch (engine().FPDF_GetLastError.held(hold)) {
        case pdfium::kErrFile: return pdf::AppError::from_engine("fichier introuvable ou illisible");
        case pdfium::kErrFormat:
            return pdf::AppError::from_engine("fichier PDF endommagé ou format non reconnu");
        case pdfium::kErrPassword: return pdf::AppError::from_engine("document protégé par un mot de passe");
        case pdfium::kErrSecurity: return pdf::AppError::from_engine("chiffrement non pris en charge");
        case pdfium::kErrPage: return pdf::AppError::from_engine("page introuvable ou endommagée");
        default: return pdf::AppError::from_engine("le moteur PDF refuse ce fichier");
    }
}

}  // namespace pdf
