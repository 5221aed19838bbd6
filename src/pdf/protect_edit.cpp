// Protection and restoration on the document: preparing a page before an engine edit of its
// objects, and the one helper that runs such an edit with both around it.

#include "pdf/protect.h"

#include <cstdio>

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

    auto bytes = snapshot();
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
    install_engine(std::move(*loaded), shared);
    loaded_bytes_ = std::move(shared);
    return true;
}

void Document::keep_serialised_state(pdf::SharedBytes bytes) {
    snapshot_cache_ = {generation_, bytes};
    loaded_bytes_ = std::move(bytes);
}

namespace pdf::detail {

Status edit_page_objects(Document& document, std::size_t index, const std::function<Status(FPDF_PAGE)>& change,
                         const ObjectModelTidy& tidy) {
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

    // One pass over the file for the tidy-up and the restoration.
    auto edited = document.snapshot();
    if (!edited) return fail(edited.error());
    std::optional<Bytes> rewritten;
    auto done = read_pdf(**edited, [&](QPDF& q) -> Status {
        auto page = document.current_page_object(q, index);
        if (!page) return fail(AppError::format("Page {} inexistante", index + 1));
        // The engine's output takes the changes as an appended revision when it can: only the
        // page and the objects around it are read and written, not the whole file.
        std::optional<FileUpdate> update;
        if (page->isIndirect()) update = FileUpdate::open(q, **edited);
        FileUpdate* appended = update ? &*update : nullptr;
        bool changed = false;
        if (tidy) {
            auto tidied = catch_object_model_errors([&] { return tidy(q, *page, appended); });
            changed = tidied && *tidied;
        }
        if (*prepared) {
            auto restored = protect::restore_page_in(q, *page, appended);
            if (!restored) return fail(restored.error());
            // False: nothing to inline, or restoration abandoned and the forms stay drawn.
            changed = changed || *restored;
        }
        if (!changed) return {};
        if (update) {
            // What the new page no longer uses goes too, as a whole write would leave it out.
            for (const QPDFObjGen& id : update->unreachable(update->dropped_references())) update->remove(id);
            rewritten = update->append();
        } else {
            rewritten = write_pdf(q, (*edited)->size());
        }
        return {};
    });
    if (!done) return fail(done.error());
    if (!rewritten) {
        document.keep_serialised_state(*edited);
        return {};
    }
    return document.reload_bytes(std::move(*rewritten));
}

}  // namespace pdf::detail
