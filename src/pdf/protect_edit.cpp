// Protection and restoration on the document: preparing a page before an engine edit of its
// objects, and the one helper that runs such an edit with both around it.

#include "pdf/protect.h"

#include <cstdio>

#include "pdf/lone_page.h"
#include "pdf/object_model.h"

namespace {

// Protection that cannot be done lets the edit go on unprotected; that must leave a trace.
void log_unprotected(std::size_t index, std::string_view reason) {
    fmt::print(stderr, "PDF-Zoxa : page {} modifiée sans protection de son contenu : {}\n", index + 1, reason);
}

pdf::Result<int> count_objects(FPDF_DOCUMENT document, std::size_t index) {
    pdf::PageHandle page(pdf::engine().FPDF_LoadPage(document, static_cast<int>(index)));
    if (!page) return pdf::fail(pdf::engine_error("ouverture d'une page"));
    return pdf::engine().FPDFPage_CountObjects(page.get());
}

}  // namespace

pdf::Result<bool> Document::prepare_page_for_edit(std::size_t index) {
    // The memo holds for one generation and only while the cached bytes are those protection
    // read: a change inside the running transaction (a reload, an engine edit) may have given the
    // page content to protect since.
    const bool same_source = snapshot_cache_.key == generation_ && snapshot_cache_.value &&
                             protected_source_.lock() == snapshot_cache_.value;
    if (protected_pages_.key != generation_ || !same_source) {
        protected_pages_.value.clear();
        protected_pages_.key = generation_;
    } else if (auto known = protected_pages_.value.find(index);
               known != protected_pages_.value.end() && !known->second) {
        return false;
    }

    // The bytes at hand: after a change made in place, the file the engine loaded followed by its
    // update, not a whole serialisation of every object, which would cost each edit after another
    // the price of a save. Protection finds the page from the trailer, so the objects the update
    // replaced are never met, and what it writes it appends.
    auto bytes = current_file();
    if (!bytes) return pdf::fail(bytes.error());
    auto protection = protect::protect_page(**bytes, index, [&](QPDF& q) { return current_page_object(q, index); });
    if (!protection) return pdf::fail(protection.error());
    protected_source_ = *bytes;
    protected_pages_.value[index] = protection->file.has_value();
    if (protection->gave_up) log_unprotected(index, *protection->gave_up);
    if (!protection->file) return false;

    auto before = count_objects(engine_.handle(), index);
    if (!before) return pdf::fail(before.error());
    pdf::SharedBytes shared = pdf::share(std::move(*protection->file));
    auto loaded = pdf::EngineDocument::load(shared);
    if (!loaded) return pdf::fail(loaded.error());
    auto after = count_objects(loaded->handle(), index);
    if (!after) return pdf::fail(after.error());
    if (*before != *after) {
        // Object indices the caller computed would point elsewhere on the protected page.
        log_unprotected(index, fmt::format("{} objets au lieu de {} une fois protégée", *after, *before));
        return false;
    }
    // As reload_bytes does: the protected bytes now describe the current state.
    install_engine(std::move(*loaded));
    loaded_bytes_ = std::move(shared);
    return true;
}

pdf::Status Document::with_engine_stand_in(pdf::EngineDocument& stand_in, const std::function<pdf::Status()>& work) {
    // Waits for a running normalisation before the swap, as edit_page does.
    settle_normalisation(true);
    struct Swap {
        Document& document;
        pdf::EngineDocument& other;
        Swap(Document& d, pdf::EngineDocument& o) : document(d), other(o) { exchange(); }
        ~Swap() { exchange(); }
        void exchange() {
            document.engine_.drop_kept_page();
            document.updated_state_.value = {};
            std::swap(document.engine_, other);
        }
    } swap(*this, stand_in);
    return work();
}

void Document::keep_serialised_state(pdf::SharedBytes bytes) {
    snapshot_cache_ = {generation_, bytes};
    loaded_bytes_ = std::move(bytes);
}

namespace pdf::detail {

namespace {

// A large file pays for the whole document in the engine's content generation and save; below
// this many objects the page alone is not worth the cut.
constexpr std::size_t kAloneFromObjects = 200;
// The edit alone appends its objects to the file, dead ones included (each commit of a paragraph
// brings a new font program); once the appended revisions take this share of the file, it is
// written anew after the edit, without what is no longer used.
constexpr double kAppendedShareLimit = 0.5;

// The tidy-up and the restoration of the edited page on `edited` (one parse, one write), then the
// result made the current state. `unused_roots` are objects an earlier step may have left without
// a reference. `reload`: the engine document does not hold `edited` yet (the page was edited alone).
Status finish_edit(Document& document, std::size_t index, SharedBytes edited, bool prepared,
                   const ObjectModelTidy& tidy, const std::vector<QPDFObjGen>& unused_roots, bool reload) {
    std::optional<Bytes> rewritten;
    auto done = read_pdf(*edited, [&](QPDF& q) -> Status {
        auto page = document.current_page_object(q, index);
        if (!page) return fail(pdf::AppError::format("Page {} inexistante", index + 1));
        // The engine's output takes the changes as an appended revision when it can: only the
        // page and the objects around it are read and written, not the whole file.
        std::optional<FileUpdate> update;
        if (page->isIndirect()) update = FileUpdate::open(q, *edited);
        FileUpdate* appended = update ? &*update : nullptr;
        bool changed = false;
        if (tidy) {
            auto tidied = catch_object_model_errors([&] { return tidy(q, *page, appended); });
            changed = tidied && *tidied;
        }
        if (prepared) {
            auto restored = protect::restore_page_in(q, *page, appended);
            if (!restored) return fail(restored.error());
            // False: nothing to inline, or restoration abandoned and the forms stay drawn.
            changed = changed || *restored;
        }
        if (!changed && (unused_roots.empty() || !update)) return {};
        if (update) {
            // What the new page no longer uses goes too, as a whole write would leave it out.
            std::vector<QPDFObjGen> roots = update->dropped_references();
            roots.insert(roots.end(), unused_roots.begin(), unused_roots.end());
            for (const QPDFObjGen& id : update->unreachable(roots)) update->remove(id);
            if (update->empty()) return {};
            rewritten = update->append();
        } else {
            rewritten = write_pdf(q, edited->size());
        }
        return {};
    });
    if (!done) return fail(done.error());
    if (rewritten) return document.reload_bytes(std::move(*rewritten));
    if (reload) return document.reload_bytes(take_or_copy(std::move(edited)));
    document.keep_serialised_state(std::move(edited));
    return {};
}

// The edit made on the page cut out of the file: nothing when this road does not take it (the
// document is then as before and the whole road follows), else the edit's outcome.
std::optional<Status> edit_alone(Document& document, std::size_t index, const std::function<Status(FPDF_PAGE)>& change,
                                 const ObjectModelTidy& tidy, bool any_size) {
    auto bytes = document.snapshot();
    if (!bytes) return std::nullopt;
    // Protection as prepare_page_for_edit makes it, without loading the protected file.
    auto protection = protect::protect_page(**bytes, index, [&](QPDF& q) { return document.current_page_object(q, index); });
    if (!protection) return std::nullopt;
    const bool prepared = protection->file.has_value();
    SharedBytes source = prepared ? share(std::move(*protection->file)) : *bytes;

    std::optional<Status> outcome;
    std::optional<Bytes> grafted;
    bool compact = false;
    std::vector<QPDFObjGen> unused;
    auto read = read_pdf(*source, [&](QPDF& q) -> Status {
        auto page = document.current_page_object(q, index);
        if (!page || !page->isIndirect()) return {};
        auto update = FileUpdate::open(q, *source);
        if (!update) return {};
        const std::size_t objects = q.getXRefTable().size();
        if (!any_size && objects < kAloneFromObjects) return {};
        compact = update->appended_share() > kAppendedShareLimit;
        auto cut = cut_out_page(q, *page, any_size ? objects : objects / 2);
        if (!cut) return {};

        auto lone = EngineDocument::load(share(std::move(cut->file)));
        if (!lone) return {};
        PageHandle lone_page(engine().FPDF_LoadPage(lone->handle(), 0));
        if (!lone_page) return {};
        // Object indices the caller computed must mean the same objects on the cut (protected or not):
        // the engine must read the page there as it reads it in the document.
        // The page the view and the paragraph's reading keep open answers without a new load.
        FPDF_PAGE open_page = document.engine().kept_page(index);
        if (open_page == nullptr ||
            engine().FPDFPage_CountObjects(open_page) != engine().FPDFPage_CountObjects(lone_page.get())) {
            return {};
        }
        if (protection->gave_up) log_unprotected(index, *protection->gave_up);
        auto changed = document.with_engine_stand_in(*lone, [&]() -> Status {
            if (auto made = change(lone_page.get()); !made) return made;
            if (!engine().FPDFPage_GenerateContent(lone_page.get())) {
                return fail(engine_error("génération du contenu de la page"));
            }
            return {};
        });
        lone_page.reset();
        if (!changed) {
            outcome = fail(changed.error());
            return {};
        }
        auto edited = lone->save_to_bytes();
        if (!edited) return {};
        std::vector<QPDFObjGen> created;
        auto dropped = graft_page(q, *update, *cut, *source, *edited, created);
        if (!dropped) return {};
        // What the graft left without a reference, and new objects the engine made but the page
        // does not use (standard fonts loaded and not drawn with), go in the tidy-up.
        unused = std::move(*dropped);
        unused.insert(unused.end(), created.begin(), created.end());
        grafted = update->append();
        return {};
    });
    if (outcome) return outcome;
    if (!read || !grafted) return std::nullopt;
    auto finished = finish_edit(document, index, share(std::move(*grafted)), prepared, tidy, unused, true);
    if (!finished || !compact) return finished;
    // The engine writes the file anew from the document it just loaded, copying the objects in use
    // as they are: the revisions' dead objects go. Should that fail, the appended state stays.
    if (auto whole = document.engine().save_to_bytes()) (void)document.reload_bytes(std::move(*whole));
    return finished;
}

}  // namespace

Status edit_page_objects(Document& document, std::size_t index, const std::function<Status(FPDF_PAGE)>& change,
                         const ObjectModelTidy& tidy, ChangeReach reach, PageEditRoad road) {
    if (reach == ChangeReach::Page && road != PageEditRoad::Whole) {
        if (auto alone = edit_alone(document, index, change, tidy, road == PageEditRoad::Alone)) {
            return *alone;
        }
    }

    auto prepared = document.prepare_page_for_edit(index);
    if (!prepared) return fail(prepared.error());
    {
        auto page = document.edit_page(index);
        if (!page) return fail(page.error());
        if (auto changed = change(page->get()); !changed) return changed;
        if (!engine().FPDFPage_GenerateContent(page->get())) {
            return fail(engine_error("génération du contenu de la page"));
        }
    }
    if (!tidy && !*prepared) return {};
    auto edited = document.snapshot();
    if (!edited) return fail(edited.error());
    return finish_edit(document, index, *edited, *prepared, tidy, {}, false);
}

}  // namespace pdf::detail
