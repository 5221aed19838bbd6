// One element of a page rendered alone on a transparent background: the picture that follows the
// pointer while the element is dragged. The work is done on a temporary copy of the document, so
// the open document, its history and its counters are never touched.
#include "annotations/annotation_layer.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "annotations/annotation_dictionaries.h"
#include "pdf/document.h"
#include "pdf/engine.h"
#include "pdf/engine_document.h"
#include "pdf/page_render.h"

namespace {

// The copy's bytes with the page reduced to what the render must show: the one annotation and no
// page content for an annotation (no annotations for a page object, which the engine can do alone).
pdf::Result<pdf::Bytes> isolate_on_page(const pdf::Bytes& source, std::size_t page_index, bool page_object,
                                        std::uint64_t index) {
    try {
        QPDF q;
        q.setSuppressWarnings(true);
        q.processMemoryFile("copie", reinterpret_cast<const char*>(source.data()), source.size());
        const auto page = pdf::page_object(q, page_index);
        if (!page) return pdf::fail(pdf::page_not_found(page_index));
        QPDFObjectHandle dictionary = *page;
        if (page_object) {
            if (!dictionary.isDictionary()) return pdf::fail(pdf::AppError::from_object_model("page illisible"));
            dictionary.removeKey("/Annots");
        } else {
            auto annotation = pdf::annotation_id(q, page->getObjGen(), index);
            if (!annotation) return pdf::fail(annotation.error());
            dictionary = q.getObject(page->getObjGen());
            if (!dictionary.isDictionary()) return pdf::fail(pdf::AppError::from_object_model("page illisible"));
            dictionary.removeKey("/Contents");
            QPDFObjectHandle only = QPDFObjectHandle::newArray();
            only.appendItem(q.getObject(*annotation));
            dictionary.replaceKey("/Annots", only);
        }
        QPDFWriter writer(q);
        writer.setOutputMemory();
        writer.write();
        auto buffer = writer.getBufferSharedPointer();
        return pdf::Bytes(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());
    } catch (const QPDFExc& e) {
        return pdf::fail(pdf::AppError::from_object_model(e.getMessageDetail()));
    } catch (const std::exception& e) {
        return pdf::fail(pdf::AppError::from_object_model(e.what()));
    }
}

// Removes every object of the loaded page but the one at `keep`, from the last down, so that the
// indices still to visit do not move. The content stream is not rewritten: only this loaded page,
// which is rendered and dropped, changes.
pdf::Status keep_only_object(FPDF_PAGE page, std::uint64_t keep) {
    const pdf::PdfiumApi& api = pdf::engine();
    for (int index = api.FPDFPage_CountObjects(page) - 1; index >= 0; --index) {
        if (static_cast<std::uint64_t>(index) == keep) continue;
        FPDF_PAGEOBJECT object = api.FPDFPage_GetObject(page, index);
        if (object == nullptr || !api.FPDFPage_RemoveObject(page, object)) {
            return pdf::fail(pdf::engine_error("retrait d'un objet"));
        }
        pdf::FreePageObjectHandle removed(object);  // the page no longer owns it
    }
    return {};
}

// Takes every annotation off the loaded page of a temporary copy, from the last down.
pdf::Status remove_annotations(FPDF_PAGE page) {
    const pdf::PdfiumApi& api = pdf::engine();
    for (int index = api.FPDFPage_GetAnnotCount(page) - 1; index >= 0; --index) {
        if (!api.FPDFPage_RemoveAnnot(page, index)) return pdf::fail(pdf::engine_error("retrait d'une annotation"));
    }
    return {};
}

}  // namespace

namespace annotations {

pdf::Result<pdf::RenderedPage> render_annotation_layer(const Document& document, std::size_t page_index,
                                                       bool page_object, std::uint64_t index, float width) {
    // Fresh bytes of the engine document, not the cached snapshot: the copy must be the state shown.
    auto saved = document.engine().save_to_bytes();
    if (!saved) return pdf::fail(saved.error());
    if (page_index >= document.page_count()) return pdf::fail(pdf::page_not_found(page_index));
    // A page object needs no rewrite of the copy: the engine takes the annotations off its loaded
    // page. An annotation is isolated through the object model.
    if (!page_object) {
        auto isolated = isolate_on_page(*saved, page_index, page_object, index);
        if (!isolated) return pdf::fail(isolated.error());
        saved = std::move(*isolated);
    }
    auto copy = pdf::EngineDocument::load(pdf::share(std::move(*saved)));
    if (!copy) return pdf::fail(copy.error());
    const pdf::PdfiumApi& api = pdf::engine();
    pdf::PageHandle page(api.FPDF_LoadPage(copy->handle(), static_cast<int>(page_index)));
    if (!page) return pdf::fail(pdf::engine_error("ouverture d'une page"));
    if (page_object) {
        if (auto kept = keep_only_object(page.get(), index); !kept) return pdf::fail(kept.error());
        if (auto cleared = remove_annotations(page.get()); !cleared) return pdf::fail(cleared.error());
    }
    pdf::PageGeometry geometry;
    geometry.width = geometry.display_width = api.FPDF_GetPageWidthF(page.get());
    geometry.height = geometry.display_height = api.FPDF_GetPageHeightF(page.get());
    // No form environment: a widget is drawn from its appearance stream like any annotation.
    return pdf::render_loaded_page(page.get(), nullptr, geometry, width, pdf::PageBackground::Transparent);
}

}  // namespace annotations
