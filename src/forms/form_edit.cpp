/*
 * Changes to a form are made on a QPDF parsed from a snapshot, then written to bytes and reloaded
 * into the document within an edit transaction. Engine drawing comes after that reload, because
 * the engine works on the document's loaded state and not on the edited QPDF. A fill chains these
 * steps: commit, draw, then rewrite once more to drop the form's request for appearances.
 */
#include "forms/form_edit.h"

#include "forms/field_tree.h"
#include "pdf/document.h"
#include "pdf/object_model.h"
#include "pdf/widget_states.h"

namespace fields {

pdf::Status with_current_form(const Document& document, const std::function<pdf::Status(QPDF&)>& work) {
    auto current = document.snapshot();
    if (!current) return pdf::fail(current.error());
    return pdf::read_pdf(**current, work);
}

pdf::Status commit_form(Document& document, QPDF& changed, const std::function<pdf::Status()>& after) {
    // `changed` was parsed from the current state, which is also the transaction's start.
    return document.edit(false, [&]() -> pdf::Status {
        auto bytes = pdf::catch_object_model_errors([&]() -> pdf::Result<pdf::Bytes> {
            // States the engine wrote as strings into the state parsed here leave as names.
            pdf::name_button_states(changed);
            return pdf::write_pdf(changed);
        });
        if (!bytes) return pdf::fail(bytes.error());
        if (auto loaded = document.reload_bytes(std::move(*bytes)); !loaded) return loaded;
        // Runs only after the reload succeeded; its failure becomes the failure of the whole edit.
        return after ? after() : pdf::Status{};
    });
}

pdf::Status make_engine_appearances(Document& document, const std::set<std::size_t>& pages) {
    const pdf::PdfiumApi& api = pdf::engine();
    for (std::size_t index : pages) {
        auto page = document.edit_page(index);
        if (!page) return pdf::fail(page.error());
        api.FORM_OnAfterLoadPage(page->get(), document.form_handle());
        // PDFium wants this call while the page is still open, so it precedes the release of
        // `page` at the end of the iteration.
        api.FORM_OnBeforeClosePage(page->get(), document.form_handle());
    }
    return {};
}

bool asks_for_appearances(QPDF& document) {
    QPDFObjectHandle form = document.getRoot().getKey("/AcroForm");
    if (!form.isDictionary()) return false;
    QPDFObjectHandle asks = form.getKey("/NeedAppearances");
    // A missing or non-boolean entry counts as false.
    return asks.isBool() && asks.getBoolValue();
}

pdf::Status commit_fill(Document& document, QPDF& changed, std::set<std::size_t> redraw) {
    const bool reader_made = asks_for_appearances(changed);
    if (reader_made) {
        // The set absorbs repeats: redraw {2} with widgets on pages 0, 2 and 2 gives {0, 2}.
        for (const PlacedWidget& placed : page_widgets(changed)) redraw.insert(placed.page);
    }
    return commit_form(document, changed, [&]() -> pdf::Status {
        if (auto drawn = make_engine_appearances(document, redraw); !drawn) return drawn;
        if (!reader_made) return {};
        // The request goes only after drawing, since while it stands the engine redraws widgets
        // that already have an appearance.
        return pdf::rewrite_current(document, [](QPDF& drawn) -> pdf::Status {
            drawn.getRoot().getKey("/AcroForm").removeKey("/NeedAppearances");
            // The engine may have written the states of the buttons it drew as strings.
            pdf::name_button_states(drawn);
            return {};
        });
    });
}

}  // namespace fields
