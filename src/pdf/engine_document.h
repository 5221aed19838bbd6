#pragma once
// The engine's open document: its handle, its form-fill environment, and the bytes it was loaded
// from, which the engine reads lazily and which must therefore outlive the handle.

#include <memory>

#include "pdf/app_error.h"
#include "pdf/bytes.h"
#include "pdf/engine.h"
#include "pdf/engine_handles.h"
#include "pdf/state_bytes.h"

namespace pdf {

class EngineDocument {
public:
    // Loads a copy-free view of `bytes` (kept alive by the document) without a password.
    static Result<EngineDocument> load(SharedBytes bytes);
    // Loads a state of a document: its base alone is not copied; a base and an update are joined
    // into the one buffer the engine reads.
    static Result<EngineDocument> load(const StateBytes& state);
    // A new, empty document (no pages).
    static Result<EngineDocument> create_empty();

    FPDF_DOCUMENT handle() const noexcept { return document_.get(); }
    FPDF_FORMHANDLE form() const noexcept { return form_ ? form_->handle : nullptr; }

    // The bytes the document was loaded from (null for a created one).
    const SharedBytes& source_bytes() const noexcept { return bytes_; }
    // The same bytes as the state they were loaded as (empty for a created document).
    const StateBytes& source_state() const noexcept { return state_; }
    // Whether save_as_update appends its update to the source bytes, leaving them as they are.
    bool appends_to_source() const noexcept { return appendable_; }
    // Whether the engine had to rebuild the cross-reference table of the bytes it loaded (a
    // broken or looping chain of sections, a section without a catalog).
    bool cross_references_rebuilt() const noexcept { return bytes_ && !bytes_->empty() && !appendable_; }

    // The engine's page count; a negative answer counts as 0.
    std::size_t page_count() const;
    // Whether the engine finds the dictionary of every page its count promises (a page tree it
    // walks into a loop or a missing kid leaves it without some). Reads no page content.
    bool finds_every_page() const;
    // How many of the pages it counts the engine finds the dictionary of (all: page_count()).
    std::size_t pages_found() const;

    // Serialises the whole document as a complete file (save flags 0: no incremental update).
    Result<Bytes> save_to_bytes() const;
    // The same state written as the bytes the document was loaded from followed by one update
    // holding the objects the engine has read (it cannot tell which of them changed), deleted
    // ones as null. The engine then neither reads nor keeps every object of a large file, and the
    // copy costs little more than the bytes; but what no longer has a reference stays in the
    // file, so this is for a save that rewrites the result (or must keep the bytes, signed ones).
    // A document that was created, or loaded from bytes the engine had to mend, is written whole.
    Result<Bytes> save_as_update() const;
    // The document now as the state it was loaded from followed by that update, the bytes loaded
    // not copied. Fails when the engine does not append to them (appends_to_source).
    Result<StateBytes> state_with_update() const;

    // Page `index`, opened for reading and kept open until another page is asked for here, the
    // kept page is dropped or the document closes: a page shown for the first time then has its
    // content parsed once for its geometry and its pixels, not once for each. Null when the engine
    // cannot open it. The handle is borrowed: never closed by the caller, used before the next call.
    FPDF_PAGE kept_page(std::size_t index) const;
    // Closes the kept page, whose content a change of the document would leave out of date.
    void drop_kept_page() const noexcept;

    EngineDocument(EngineDocument&&) noexcept = default;
    EngineDocument& operator=(EngineDocument&&) noexcept;
    EngineDocument(const EngineDocument&) = delete;
    EngineDocument& operator=(const EngineDocument&) = delete;
    ~EngineDocument();

private:
    // The form-fill record must keep its address while the environment is open.
    struct FormEnvironment {
        FPDF_FORMFILLINFO info{};
        FPDF_FORMHANDLE handle = nullptr;
    };

    EngineDocument(DocumentHandle document, SharedBytes bytes);
    void close() noexcept;
    // The update save_as_update appends, alone.
    Result<Bytes> save_update() const;

    SharedBytes bytes_;  // declared first: released last, after the handle
    StateBytes state_;   // bytes_, or the base and update joined into bytes_
    bool appendable_ = false;  // loaded from bytes whose cross-reference table the engine read as is
    DocumentHandle document_;
    std::unique_ptr<FormEnvironment> form_;
    mutable PageHandle kept_page_;  // closed by close() before the document
    mutable std::size_t kept_index_ = 0;
};

// Serialises a document the engine created (not loaded) as a complete PDF 1.7 file: such a
// document has no file version of its own to keep.
Result<Bytes> save_created_document(FPDF_DOCUMENT document);

}  // namespace pdf
