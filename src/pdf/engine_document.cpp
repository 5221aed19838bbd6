#include "pdf/engine_document.h"

#include <climits>
#include <optional>

namespace pdf {

namespace {

struct MemoryWriter : FPDF_FILEWRITE {
    Bytes* out = nullptr;
};

// Runs inside the engine's save call (under the engine lock): must not call the engine.
int write_block(FPDF_FILEWRITE* self, const void* data, unsigned long size) {
    auto* writer = static_cast<MemoryWriter*>(self);
    const auto* begin = static_cast<const std::uint8_t*>(data);
    writer->out->insert(writer->out->end(), begin, begin + size);
    return 1;
}

// Without a version the document keeps its own (FPDF_SaveAsCopy).
Result<Bytes> save_with(FPDF_DOCUMENT document, std::optional<int> version) {
    Bytes out;
    MemoryWriter writer;
    writer.version = 1;
    writer.WriteBlock = &write_block;
    writer.out = &out;
    const bool saved = version ? engine().FPDF_SaveWithVersion(document, &writer, 0, *version)
                               : engine().FPDF_SaveAsCopy(document, &writer, 0);
    if (!saved) return fail(engine_error("enregistrement du document en mémoire"));
    return out;
}

}  // namespace

EngineDocument::EngineDocument(DocumentHandle document, SharedBytes bytes)
    : bytes_(std::move(bytes)), document_(std::move(document)) {
    form_ = std::make_unique<FormEnvironment>();
    form_->info.version = 2;
    form_->handle = engine().FPDFDOC_InitFormFillEnvironment(document_.get(), &form_->info);
}

Result<EngineDocument> EngineDocument::load(SharedBytes bytes) {
    if (!bytes) bytes = share({});
    if (bytes->size() > static_cast<std::size_t>(INT_MAX)) {
        return fail(AppError::from_engine("fichier trop volumineux pour le moteur PDF"));
    }
    FPDF_DOCUMENT raw = engine().FPDF_LoadMemDocument(bytes->data(), static_cast<int>(bytes->size()), nullptr);
    if (raw == nullptr) return fail(engine_load_error());
    return EngineDocument(DocumentHandle(raw), std::move(bytes));
}

Result<EngineDocument> EngineDocument::create_empty() {
    FPDF_DOCUMENT raw = engine().FPDF_CreateNewDocument();
    if (raw == nullptr) return fail(engine_error("création d'un document"));
    return EngineDocument(DocumentHandle(raw), nullptr);
}

std::size_t EngineDocument::page_count() const {
    const int count = engine().FPDF_GetPageCount(document_.get());
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

bool EngineDocument::finds_every_page() const {
    const std::size_t count = page_count();
    for (std::size_t i = 0; i < count; ++i) {
        FS_SIZEF size{};
        if (!engine().FPDF_GetPageSizeByIndexF(document_.get(), static_cast<int>(i), &size)) return false;
    }
    return true;
}

Result<Bytes> EngineDocument::save_to_bytes() const { return save_with(document_.get(), std::nullopt); }

Result<Bytes> save_created_document(FPDF_DOCUMENT document) { return save_with(document, 17); }

FPDF_PAGE EngineDocument::kept_page(std::size_t index) const {
    if (kept_page_ && kept_index_ == index) return kept_page_.get();
    kept_page_.reset();
    if (index > static_cast<std::size_t>(INT_MAX)) return nullptr;
    kept_page_.reset(engine().FPDF_LoadPage(document_.get(), static_cast<int>(index)));
    kept_index_ = index;
    return kept_page_.get();
}

void EngineDocument::drop_kept_page() const noexcept { kept_page_.reset(); }

void EngineDocument::close() noexcept {
    // The kept page and the form environment go first: they refer to the document.
    kept_page_.reset();
    if (form_ && form_->handle != nullptr) engine().FPDFDOC_ExitFormFillEnvironment(form_->handle);
    form_.reset();
    document_.reset();
    bytes_.reset();
}

EngineDocument& EngineDocument::operator=(EngineDocument&& other) noexcept {
    if (this != &other) {
        close();
        bytes_ = std::move(other.bytes_);
        document_ = std::move(other.document_);
        form_ = std::move(other.form_);
        kept_page_ = std::move(other.kept_page_);
        kept_index_ = other.kept_index_;
    }
    return *this;
}

EngineDocument::~EngineDocument() { close(); }

}  // namespace pdf
