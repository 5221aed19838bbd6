#include "annotations/deletion.h"

#include <algorithm>

#include "annotations/annotation_dictionaries.h"
#include "annotations/annotation_removal.h"
#include "annotations/listing.h"
#include "pdf/document.h"
#include "pdf/object_model.h"

// annotations::delete_annotation and annotations::delete_annotations: annotations leave their page with
// the pop-ups that show their text, as one undo step. The engine removes them in place; a form
// widget instead goes through the object model, which alone can take it out of the field tree as
// well (else the form would still list a field that no page shows).

namespace {

struct Targets {
    std::vector<std::size_t> indices;  // ascending, no repeats
    // A widget, or a pop-up the engine cannot name (it answers only for dictionaries typed
    // /Annot): only the object model can take those out whole.
    bool needs_object_model = false;
};

// Checks the indices against the page's annotations (read only) and notes whether the engine can
// remove them whole.
pdf::Result<Targets> read_targets(const Document& document, std::size_t page_index, std::vector<std::size_t> indices) {
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    auto page = document.page(page_index);
    if (!page) return pdf::fail(page.error());
    const pdf::PdfiumApi& api = pdf::engine();
    const int count = api.FPDFPage_GetAnnotCount(page->get());
    Targets targets{std::move(indices)};
    for (std::size_t index : targets.indices) {
        if (count < 0 || index >= static_cast<std::size_t>(count)) {
            return pdf::fail(pdf::engine_error("index d'annotation hors de la page"));
        }
        pdf::AnnotationHandle annotation(api.FPDFPage_GetAnnot(page->get(), static_cast<int>(index)));
        if (!annotation) return pdf::fail(pdf::engine_error("lecture de l'annotation"));
        if (api.FPDFAnnot_GetSubtype(annotation.get()) == pdf::pdfium::kAnnotWidget) targets.needs_object_model = true;
        if (api.FPDFAnnot_HasKey(annotation.get(), "Popup")) {
            pdf::AnnotationHandle popup(api.FPDFAnnot_GetLinkedAnnot(annotation.get(), "Popup"));
            if (!popup) targets.needs_object_model = true;
        }
    }
    return targets;
}

pdf::Status remove_with_engine(Document& document, std::size_t page_index, const std::vector<std::size_t>& indices) {
    auto page = document.edit_page(page_index);
    if (!page) return pdf::fail(page.error());
    const pdf::PdfiumApi& api = pdf::engine();
    // Handles first, then removal by the index each has at that moment: removing one shifts the
    // later ones, and a pop-up may be listed before its parent.
    std::vector<pdf::AnnotationHandle> doomed;
    for (std::size_t index : indices) {
        pdf::AnnotationHandle annotation(api.FPDFPage_GetAnnot(page->get(), static_cast<int>(index)));
        if (!annotation) return pdf::fail(pdf::engine_error("lecture de l'annotation"));
        pdf::AnnotationHandle popup(api.FPDFAnnot_GetLinkedAnnot(annotation.get(), "Popup"));
        doomed.push_back(std::move(annotation));
        if (popup && api.FPDFPage_GetAnnotIndex(page->get(), popup.get()) >= 0) doomed.push_back(std::move(popup));
    }
    for (const pdf::AnnotationHandle& annotation : doomed) {
        const int index = api.FPDFPage_GetAnnotIndex(page->get(), annotation.get());
        if (index < 0) continue;  // a pop-up that was also chosen itself is gone already
        if (!api.FPDFPage_RemoveAnnot(page->get(), index)) return pdf::fail(pdf::engine_error("suppression de l'annotation"));
    }
    doomed.clear();
    if (!api.FPDFPage_GenerateContent(page->get())) return pdf::fail(pdf::engine_error("contenu de la page"));
    return {};
}

pdf::Status remove_with_object_model(Document& document, std::size_t page_index, const std::vector<std::size_t>& indices) {
    return pdf::rewrite_current(document, [&](QPDF& q) -> pdf::Status {
        auto page = pdf::page_object(q, page_index);
        if (!page) return pdf::fail(pdf::page_not_found(page_index));
        pdf::RemovedSet removed;
        std::vector<QPDFObjectHandle> removed_inline;
        const auto chosen = [&](std::size_t position, QPDFObjectHandle) {
            return std::binary_search(indices.begin(), indices.end(), position);
        };
        if (!pdf::remove_page_annotations(*page, chosen, removed, removed_inline)) {
            return pdf::fail(pdf::annotation_not_found());
        }
        pdf::finish_removal(q, removed, removed_inline);
        return {};
    });
}

}  // namespace

namespace annotations {

pdf::Status delete_annotation(Document& document, std::size_t page_index, std::size_t index) {
    return delete_annotations(document, page_index, {index});
}

pdf::Status delete_annotations(Document& document, std::size_t page_index, std::vector<std::size_t> indices) {
    return document.edit(false, [&]() -> pdf::Status {
        auto targets = read_targets(document, page_index, std::move(indices));
        if (!targets) return pdf::fail(targets.error());
        if (targets->needs_object_model) return remove_with_object_model(document, page_index, targets->indices);
        return remove_with_engine(document, page_index, targets->indices);
    });
}

}  // namespace annotations
