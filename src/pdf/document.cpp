#include "pdf/document.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "pdf/damaged_file.h"
#include "pdf/file_io.h"
#include "pdf/normalize_job.h"
#include "pdf/page_render.h"
#include "pdf/page_tree_repair.h"
#include "pdf/signatures.h"
#include "pdf/text_encoding.h"
#include "platform/utf8.h"

// Creating, replacing and reading a document: open, reopen, restore, blank reset, loading given
// bytes, pages, geometry, rendering, names. The edit transaction is in history.cpp, saving in saving.cpp.

namespace {

// Files up to this size have their whole page tree checked before the engine shows them. The
// check reads every page object with qpdf (about 20 ms for a 600 kB file of 1,000 pages), but it is
// what finds a page no reader can parse and so keeps the file from being saved with fewer pages:
// only larger files are shown at once, their tree checked by the normalisation that follows.
constexpr std::size_t kWholeTreeCheckLimit = 1 << 20;

// Documents are made on the main thread and by workers (print jobs): the count is shared.
std::uint64_t next_identity() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

pdf::AppError no_pages() { return pdf::AppError::message("Le PDF ne contient aucune page."); }

std::string meta_text(FPDF_DOCUMENT document, const char* key) {
    return pdf::engine_text([&](void* buffer, unsigned long size) {
        return pdf::engine().FPDF_GetMetaText(document, key, buffer, size);
    });
}

bool is_blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

pdf::Result<pdf::EngineDocument> blank_engine_document(std::size_t count) {
    auto engine = pdf::EngineDocument::create_empty();
    if (!engine) return engine;
    for (std::size_t i = 0; i < std::max<std::size_t>(count, 1); ++i) {
        // Each page is closed right after its creation: only the document keeps it.
        pdf::PageHandle page(pdf::engine().FPDFPage_New(engine->handle(), static_cast<int>(i),
                                                          Document::kBlankPageWidth, Document::kBlankPageHeight));
        if (!page) return pdf::fail(pdf::engine_error("création d'une page"));
    }
    return engine;
}

// When the engine finds fewer pages in `file` than it counts or the file declares, the roads of
// the repair are tried and the one reading the most replaces what `opened` holds; should even
// that read fewer than declared, the declared count is kept, so that the file is not replaced by
// less unasked. A file qpdf must mend to read its catalog counts as repaired too (the engine
// mends some damage without a word).
void read_every_readable_page(const pdf::Bytes& file, Document::OpenedFile& opened) {
    const pdf::FileDeclaration declaration = pdf::read_declaration(file);
    if (declaration.damaged) opened.repaired = true;
    const std::size_t counted = opened.engine.page_count();
    const std::size_t expected = std::max(counted, declaration.pages.value_or(0));
    // Counted only when one is missing: finding every page stops at the first that is not there.
    const std::size_t found = opened.engine.finds_every_page() ? counted : opened.engine.pages_found();
    if (found >= expected) return;
    auto recovered = pdf::recover_damaged_file(file, expected);
    // Pages the engine counts but cannot open are no pages: a road without them is better.
    if (recovered && (recovered->engine.pages_found() > found || found < counted)) {
        opened.engine = std::move(recovered->engine);
        opened.bytes = std::move(recovered->bytes);
    }
    opened.repaired = true;
    if (opened.engine.page_count() < expected) opened.declared_pages = expected;
}

}  // namespace

Document::Document(pdf::EngineDocument engine, std::shared_ptr<const pdf::PdfiumBinding> binding)
    : identity_(next_identity()), engine_(std::move(engine)), binding_(std::move(binding)) {}

pdf::Result<Document> Document::open(std::optional<std::filesystem::path> path) {
    auto binding = pdf::obtain_engine();
    if (!binding) return pdf::fail(binding.error());

    std::optional<Document> document;
    if (path) {
        auto loaded = open_file(*binding, *path);
        if (!loaded) return pdf::fail(loaded.error());
        document.emplace(Document(std::move(loaded->engine), *binding));
        document->path_ = pdf::canonical_or_same(*path);
        document->repaired_at_open_ = loaded->repaired;
        document->declared_pages_at_open_ = loaded->declared_pages;
        // The bytes read are the first state's snapshot until the normalised ones replace them.
        document->snapshot_cache_ = {0, loaded->bytes};
        document->keep_signed_original(loaded->bytes);
        if (document->page_count() > 0 && !document->signed_original_) {
            document->start_normalisation(std::move(loaded->bytes));
        }
    } else {
        auto empty = pdf::EngineDocument::create_empty();
        if (!empty) return pdf::fail(empty.error());
        document.emplace(Document(std::move(*empty), *binding));
    }
    // A new document, or a file without pages, becomes one untitled blank page.
    if (document->page_count() == 0) {
        if (auto reset = document->reset_blank(1); !reset) return pdf::fail(reset.error());
    }
    return std::move(*document);
}

pdf::Result<Document::OpenedFile> Document::open_file(
    const std::shared_ptr<const pdf::PdfiumBinding>& /*binding: proves the engine is bound*/,
    const std::filesystem::path& path) {
    const std::string context = fmt::format("Impossible d'ouvrir {}", path.string());
    auto read = pdf::read_whole_file(path);
    if (!read) return pdf::fail(pdf::AppError::context(context, pdf::AppError::from_file_system(read.error())));
    // Kept as read: what the file declares is read from it, whatever the repair makes of it.
    const pdf::SharedBytes original = pdf::share(std::move(*read));
    pdf::SharedBytes bytes = original;
    bool repaired = false;
    // What remains of a cut last update would pass for the current state: the file is what it
    // held before that update.
    if (auto end = pdf::end_before_cut_update(*bytes)) {
        bytes = pdf::share(pdf::Bytes(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(*end)));
        repaired = true;
    }
    auto engine = pdf::EngineDocument::load(bytes);
    // A page tree the engine cannot walk to every page it counts is rebuilt before anything is
    // shown, and so is any broken tree of a small file. Walking the whole tree with qpdf costs
    // too much to do on every larger file (most of a second on a 10 MB manual): there, trees the
    // engine walks but counts wrong, or that loop where the engine does not look, are rebuilt by
    // the normalisation that follows (normalize.h).
    if (engine && (bytes->size() <= kWholeTreeCheckLimit || !engine->finds_every_page())) {
        if (auto rebuilt = pdf::rebuild_broken_page_tree(*bytes)) {
            bytes = pdf::share(std::move(*rebuilt));
            engine = pdf::EngineDocument::load(bytes);
            repaired = true;
        }
    }
    std::optional<OpenedFile> opened;
    if (!engine || engine->page_count() == 0) {
        if (auto recovered = pdf::recover_damaged_file(*bytes)) {
            opened = OpenedFile{std::move(recovered->engine), std::move(recovered->bytes), true, {}};
        }
    }
    if (!opened) {
        if (!engine) return pdf::fail(pdf::AppError::context(context, engine.error()));
        // The engine mends a broken cross-reference chain (a loop, an update without a catalog)
        // by itself, without a word: that too is a repair the user is told about.
        const bool rebuilt = engine->cross_references_rebuilt();
        opened = OpenedFile{std::move(*engine), std::move(bytes), repaired || rebuilt, {}};
    }
    read_every_readable_page(*original, *opened);
    return std::move(*opened);
}

pdf::Status Document::reopen(const std::filesystem::path& path) {
    auto loaded = open_file(binding_, path);
    if (!loaded) return pdf::fail(loaded.error());
    if (loaded->engine.page_count() == 0) return pdf::fail(no_pages());
    pdf::SharedBytes bytes = loaded->bytes;
    install_new_content(std::move(loaded->engine), pdf::canonical_or_same(path));
    repaired_at_open_ = loaded->repaired;
    declared_pages_at_open_ = loaded->declared_pages;
    keep_signed_original(bytes);
    // A signed file is not rewritten: its signatures cover its bytes as they are.
    if (!signed_original_) start_normalisation(std::move(bytes));
    return {};
}

void Document::keep_signed_original(const pdf::SharedBytes& bytes) {
    if (!bytes || !pdf::holds_signed_signature(*bytes)) return;
    // A file rebuilt from damage has no intact signed revision to append to.
    if (repaired_at_open_) {
        signed_but_repaired_ = true;
    } else {
        signed_original_ = bytes;
    }
}

Document::SignedSave Document::signed_save() const {
    if (signed_but_repaired_) return SignedSave::BreaksSignatures;
    if (!signed_original_) return SignedSave::NotSigned;
    const pdf::SharedBytes& source = engine_.source_bytes();
    // A state that undo or redo brought back may be the signed file followed by the engine's
    // update for changes made in place: saving appends to that, and the signed bytes stay first.
    const bool on_original = source && (source == signed_original_ ||
                                        engine_.source_state().base() == signed_original_ ||
                                        *source == *signed_original_);
    if (signature_breaking_ || !on_original || !engine_.appends_to_source()) return SignedSave::BreaksSignatures;
    return SignedSave::KeepsSignatures;
}

void Document::start_normalisation(pdf::SharedBytes bytes) {
    if (!bytes) return;
    normalize_job_ = std::make_shared<pdf::NormalizeJob>(std::move(bytes));
}

bool Document::settle_normalisation(bool wait) {
    // Between frames nobody holds a page of the engine document replaced by an earlier swap.
    if (!wait) retired_engine_.reset();
    // A change of page entries going before the normalisation neither waits for it nor takes it in.
    if (going_before_normalisation_) return false;
    if (!normalize_job_ || (!wait && !normalize_job_->finished())) return false;
    const std::shared_ptr<pdf::NormalizeJob> job = std::exchange(normalize_job_, nullptr);
    std::optional<pdf::Bytes> normalized = job->take();
    if (!normalized) {
        // The bytes as read needed nothing: the changes made on them stand as they are.
        deferred_edits_.clear();
        return false;
    }
    pdf::SharedBytes shared = pdf::share(std::move(*normalized));
    auto engine = pdf::EngineDocument::load(shared);
    // Bytes the engine cannot load are no better than those shown: keep these. Only a rebuilt
    // page tree may change the pages, and never to fewer than the engine could open before.
    const bool rebuilt_tree = job->page_tree_rebuilt();
    if (!engine || (!rebuilt_tree && engine->page_count() != page_count()) || engine->page_count() == 0 ||
        (rebuilt_tree && engine->pages_found() < engine_.pages_found())) {
        deferred_edits_.clear();
        return false;
    }
    return take_normalised_engine(std::move(*engine), rebuilt_tree);
}

pdf::Status Document::restore(pdf::Bytes bytes, std::optional<std::filesystem::path> path, bool modified,
                              std::vector<pdf::Bytes> undo, std::vector<pdf::Bytes> redo) {
    auto engine = pdf::EngineDocument::load(pdf::share(std::move(bytes)));
    if (!engine) return pdf::fail(engine.error());
    if (engine->page_count() == 0) return pdf::fail(no_pages());

    raise_counters(true);
    install_engine(std::move(*engine));
    path_ = std::move(path);
    undo_stack_.assign(std::make_move_iterator(undo.begin()), std::make_move_iterator(undo.end()));
    redo_stack_.assign(std::make_move_iterator(redo.begin()), std::make_move_iterator(redo.end()));
    saved_position_ = modified ? std::nullopt : std::optional<std::size_t>(undo_stack_.size());
    // The sending process may have kept a longer history than this one allows.
    trim_undo_to_limit();
    update_modified();
    return {};
}

pdf::Status Document::reset_blank(std::size_t count) {
    auto engine = blank_engine_document(count);
    if (!engine) return pdf::fail(engine.error());
    install_new_content(std::move(*engine), std::nullopt);
    return {};
}

pdf::Status Document::load_bytes(pdf::Bytes bytes, std::optional<std::filesystem::path> path) {
    pdf::SharedBytes shared = pdf::share(std::move(bytes));
    auto loaded = pdf::EngineDocument::load(shared);
    if (!loaded) return pdf::fail(loaded.error());
    if (loaded->page_count() == 0) return pdf::fail(no_pages());
    install_new_content(std::move(*loaded), std::move(path));
    // Shown as given at once; normalised on a worker, like an opened file.
    start_normalisation(std::move(shared));
    return {};
}

void Document::install_new_content(pdf::EngineDocument engine, std::optional<std::filesystem::path> path) {
    raise_counters(true);
    install_engine(std::move(engine));
    path_ = std::move(path);
    undo_stack_.clear();
    redo_stack_.clear();
    saved_position_ = 0;
    modified_ = false;
    repaired_at_open_ = false;
    declared_pages_at_open_.reset();
    signed_original_.reset();
    signature_breaking_ = false;
    signed_but_repaired_ = false;
}

void Document::install_engine(pdf::EngineDocument engine) {
    // Whatever normalisation was running described bytes that are no longer the content (but for
    // the roll-back of a change that went before it: the content is again what it describes).
    if (!going_before_normalisation_) {
        normalize_job_.reset();
        deferred_edits_.clear();
    }
    engine_ = std::move(engine);
    engine_changed_ = false;
    updated_state_.value = {};
    annotation_cache_.value.reset();
    loaded_bytes_.reset();
    // A state joined from a file and an update may hold objects the update replaced: it is no
    // snapshot, which is written whole.
    const pdf::StateBytes& state = engine_.source_state();
    snapshot_cache_ = {generation_, state.update() ? nullptr : state.base()};
}

pdf::Status Document::install_state(const pdf::StateBytes& state) {
    auto engine = pdf::EngineDocument::load(state);
    if (!engine) return pdf::fail(engine.error());
    install_engine(std::move(*engine));
    return {};
}

std::size_t Document::page_count() const { return engine_.page_count(); }

pdf::Result<pdf::PageHandle> Document::page(std::size_t index) const {
    if (index >= page_count()) return pdf::fail(pdf::AppError::format("Page {} inexistante", index + 1));
    pdf::PageHandle page(pdf::engine().FPDF_LoadPage(engine_.handle(), static_cast<int>(index)));
    if (!page) return pdf::fail(pdf::engine_error("ouverture d'une page"));
    return page;
}

pdf::Result<pdf::PageGeometry> Document::page_size(std::size_t index) const {
    if (geometry_cache_.key != revision_ || geometry_cache_.value.size() != page_count()) {
        geometry_cache_.value.assign(page_count(), GeometryEntry{});
        geometry_cache_.key = revision_;
    }
    if (index < geometry_cache_.value.size() && geometry_cache_.value[index].filled) {
        return geometry_cache_.value[index].geometry;
    }

    // The page stays open: rendering it, which usually follows, does not parse its content again.
    auto page = kept_page(index);
    if (!page) return pdf::fail(page.error());
    const pdf::PdfiumApi& api = pdf::engine();
    const int turns = api.FPDFPage_GetRotation(*page);
    if (turns < 0 || turns > 3) return pdf::fail(pdf::engine_error("rotation de page invalide"));

    pdf::PageGeometry geometry;
    geometry.rotation = static_cast<std::uint32_t>(turns) * 90;
    const bool sideways = turns % 2 == 1;
    // The engine reports the size as displayed, that is with the page's rotation applied.
    geometry.display_width = api.FPDF_GetPageWidthF(*page);
    geometry.display_height = api.FPDF_GetPageHeightF(*page);
    geometry.width = sideways ? geometry.display_height : geometry.display_width;
    geometry.height = sideways ? geometry.display_width : geometry.display_height;
    FS_RECTF box{};
    if (api.FPDF_GetPageBoundingBox(*page, &box)) {
        geometry.origin_x = std::min(box.left, box.right);
        geometry.origin_y = std::min(box.top, box.bottom);
    }

    if (geometry_cache_.key == revision_ && index < geometry_cache_.value.size()) {
        geometry_cache_.value[index] = GeometryEntry{true, geometry};
    }
    return geometry;
}

pdf::Result<pdf::RenderedPage> Document::render_page(std::size_t index, float width) const {
    auto geometry = page_size(index);
    if (!geometry) return pdf::fail(geometry.error());
    auto page = kept_page(index);
    if (!page) return pdf::fail(page.error());
    return pdf::render_loaded_page(*page, engine_.form(), *geometry, width, pdf::PageBackground::White);
}

pdf::Result<FPDF_PAGE> Document::kept_page(std::size_t index) const {
    if (index >= page_count()) return pdf::fail(pdf::AppError::format("Page {} inexistante", index + 1));
    FPDF_PAGE page = engine_.kept_page(index);
    if (page == nullptr) return pdf::fail(pdf::engine_error("ouverture d'une page"));
    return page;
}

std::string Document::display_name() const {
    std::string title = meta_text(engine_.handle(), "Title");
    if (!is_blank(title)) return title;
    if (path_ && !path_->filename().empty()) return platform::utf16_to_utf8(platform::utf8_to_utf16(path_->filename().string()));
    return "Sans titre";
}

pdf::DocumentInfo Document::info() const {
    FPDF_DOCUMENT document = engine_.handle();
    return pdf::DocumentInfo{meta_text(document, "Title"),   meta_text(document, "Author"),
                             meta_text(document, "Subject"), meta_text(document, "Keywords"),
                             meta_text(document, "Creator"), meta_text(document, "Producer")};
}
