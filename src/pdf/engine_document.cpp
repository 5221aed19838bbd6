#include "pdf/engine_document.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string_view>
#include <optional>
#include <span>

namespace pdf {

namespace {

struct MemoryWriter : FPDF_FILEWRITE {
    Bytes* out = nullptr;
    // What the engine writes first and the writer checks instead of keeping (the bytes an update
    // is appended to); `leading_matches` turns false at the first difference.
    std::span<const std::uint8_t> leading;
    std::size_t written = 0;
    bool leading_matches = true;
};

// Runs inside the engine's save call (under the engine lock): must not call the engine.
int write_block(FPDF_FILEWRITE* self, const void* data, unsigned long size) {
    auto* writer = static_cast<MemoryWriter*>(self);
    std::span<const std::uint8_t> block(static_cast<const std::uint8_t*>(data), size);
    if (writer->written < writer->leading.size()) {
        const std::size_t checked = std::min(block.size(), writer->leading.size() - writer->written);
        if (!std::equal(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(checked),
                        writer->leading.begin() + static_cast<std::ptrdiff_t>(writer->written))) {
            writer->leading_matches = false;
        }
        writer->written += checked;
        block = block.subspan(checked);
    }
    writer->out->insert(writer->out->end(), block.begin(), block.end());
    writer->written += block.size();
    return 1;
}

// Without a version the document keeps its own (FPDF_SaveAsCopy). The engine's output must start
// with `leading`, which is left out of the result.
Result<Bytes> save_with(FPDF_DOCUMENT document, std::optional<int> version, FPDF_DWORD flags = 0,
                        std::span<const std::uint8_t> leading = {}) {
    Bytes out;
    MemoryWriter writer;
    writer.version = 1;
    writer.WriteBlock = &write_block;
    writer.out = &out;
    writer.leading = leading;
    const bool saved = version ? engine().FPDF_SaveWithVersion(document, &writer, flags, *version)
                               : engine().FPDF_SaveAsCopy(document, &writer, flags);
    if (!saved) return fail(engine_error("enregistrement du document en mémoire"));
    if (!writer.leading_matches || writer.written < leading.size()) {
        return fail(engine_error("mise à jour du document en mémoire"));
    }
    return out;
}

// The engine writes the cross-reference stream of an update (for a file whose own section is a
// stream) without its /Type /XRef and without "endobj", which qpdf and other readers then refuse
// as damage. Adds both to `update`, which starts at offset `update_start` of the file; the object
// keeps its offset, so startxref stays right.
void complete_appended_xref_stream(Bytes& update, std::size_t update_start) {
    const std::string_view text = as_chars(update);
    const std::size_t keyword = text.rfind("startxref");
    if (keyword == std::string_view::npos) return;
    std::size_t offset = 0;
    std::size_t at = keyword + 9;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\r' || text[at] == '\n')) ++at;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), offset);
    if (error != std::errc() || offset < update_start || offset - update_start >= keyword) return;
    offset -= update_start;
    const std::string_view object = text.substr(offset, keyword - offset);
    const std::size_t open = object.find("<<");
    const std::size_t stream = object.find(">>stream");
    const std::size_t end_stream = object.rfind("endstream");
    if (open == std::string_view::npos || stream == std::string_view::npos || end_stream == std::string_view::npos ||
        object.substr(0, open).find("obj") == std::string_view::npos) {
        return;
    }
    const std::string_view dictionary = object.substr(open, stream - open);
    if (dictionary.find("/W[") == std::string_view::npos && dictionary.find("/W [") == std::string_view::npos) return;
    const bool lacks_end = object.find("endobj", end_stream) == std::string_view::npos;
    const bool lacks_type = dictionary.find("/Type") == std::string_view::npos;
    // The later insertion first, so that the earlier position stays valid.
    if (lacks_end) {
        const std::string closing = "\nendobj";
        update.insert(update.begin() + static_cast<std::ptrdiff_t>(offset + end_stream + 9), closing.begin(),
                      closing.end());
    }
    if (lacks_type) {
        const std::string type = "/Type/XRef";
        update.insert(update.begin() + static_cast<std::ptrdiff_t>(offset + open + 2), type.begin(), type.end());
    }
}

}  // namespace

EngineDocument::EngineDocument(DocumentHandle document, SharedBytes bytes)
    : bytes_(std::move(bytes)), state_(bytes_), document_(std::move(document)) {
    form_ = std::make_unique<FormEnvironment>();
    form_->info.version = 2;
    form_->handle = engine().FPDFDOC_InitFormFillEnvironment(document_.get(), &form_->info);
}

Result<EngineDocument> EngineDocument::load(SharedBytes bytes) {
    if (!bytes) bytes = share({});
    if (bytes->size() > static_cast<std::size_t>(INT_MAX)) {
        return fail(pdf::AppError::from_engine("fichier trop volumineux pour le moteur PDF"));
    }
    FPDF_DOCUMENT raw = nullptr;
    {
        // The last error is the whole engine's: another thread's refused load must not replace it
        // before it is read.
        const EngineLockHold hold;
        raw = engine().FPDF_LoadMemDocument(bytes->data(), static_cast<int>(bytes->size()), nullptr);
        if (raw == nullptr) return fail(engine_load_error(hold));
    }
    EngineDocument loaded(DocumentHandle(raw), std::move(bytes));
    loaded.appendable_ = !loaded.bytes_->empty() && engine().FPDF_DocumentHasValidCrossReferenceTable(raw);
    return loaded;
}

Result<EngineDocument> EngineDocument::load(const StateBytes& state) {
    auto loaded = load(state.whole());
    if (loaded && state.update()) loaded->state_ = state;
    return loaded;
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

std::size_t EngineDocument::pages_found() const {
    const std::size_t count = page_count();
    std::size_t found = 0;
    for (std::size_t i = 0; i < count; ++i) {
        FS_SIZEF size{};
        if (engine().FPDF_GetPageSizeByIndexF(document_.get(), static_cast<int>(i), &size)) ++found;
    }
    return found;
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

Result<Bytes> EngineDocument::save_update() const {
    if (!appendable_) return fail(engine_error("mise à jour du document en mémoire"));
    auto update = save_with(document_.get(), std::nullopt, pdfium::kSaveIncremental, *bytes_);
    if (update) complete_appended_xref_stream(*update, bytes_->size());
    return update;
}

Result<Bytes> EngineDocument::save_as_update() const {
    if (!appendable_) return save_to_bytes();
    auto update = save_update();
    if (!update) return save_to_bytes();
    Bytes whole;
    whole.reserve(bytes_->size() + update->size());
    whole.insert(whole.end(), bytes_->begin(), bytes_->end());
    whole.insert(whole.end(), update->begin(), update->end());
    return whole;
}

Result<StateBytes> EngineDocument::state_with_update() const {
    auto update = save_update();
    if (!update) return fail(update.error());
    return state_.followed_by(*update);
}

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
    state_ = {};
}

EngineDocument& EngineDocument::operator=(EngineDocument&& other) noexcept {
    if (this != &other) {
        close();
        bytes_ = std::move(other.bytes_);
        state_ = std::move(other.state_);
        document_ = std::move(other.document_);
        form_ = std::move(other.form_);
        appendable_ = other.appendable_;
        kept_page_ = std::move(other.kept_page_);
        kept_index_ = other.kept_index_;
    }
    return *this;
}

EngineDocument::~EngineDocument() { close(); }

}  // namespace pdf
