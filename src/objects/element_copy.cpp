// Copying the selected elements of one page into an ElementClipboard. Page objects travel as a
// one-page PDF (the page without its other objects), annotations as copies of their dictionaries
// in a small file of their own. The document is only read.
#include "objects/element_operations.h"

#include <algorithm>
#include <set>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFWriter.hh>

#include "annotations/annotation_dictionaries.h"
#include "annotations/element_bounds.h"
#include "objects/element_clipboard.h"
#include "objects/page_annots.h"
#include "pdf/document.h"
#include "pdf/engine.h"
#include "pdf/object_copy.h"
#include "pdf/object_model.h"
#include "pdf/protect.h"
#include "text/block_objects.h"

namespace pdf {

std::vector<QPDFObjectHandle> page_annot_refs(QPDF& document, QPDFObjGen page) {
    QPDFObjectHandle dictionary = document.getObject(page);
    if (!dictionary.isDictionary()) return {};
    QPDFObjectHandle annots = dictionary.getKey("/Annots");
    if (!annots.isArray()) return {};
    std::vector<QPDFObjectHandle> entries;
    for (int i = 0; i < annots.getArrayNItems(); ++i) entries.push_back(annots.getArrayItem(i));
    return entries;
}

}  // namespace pdf

namespace {

pdf::AppError not_found() { return pdf::AppError::message("Éléments introuvables."); }

pdf::Rect union_of(const std::vector<pdf::ElementBounds>& found) {
    pdf::Rect u = found.front().rect;
    for (const pdf::ElementBounds& b : found) {
        u.left = std::min(u.left, b.rect.left);
        u.bottom = std::min(u.bottom, b.rect.bottom);
        u.right = std::max(u.right, b.rect.right);
        u.top = std::max(u.top, b.rect.top);
    }
    return u;
}

// The current state with page `index` protected (Type3 text, pattern fills and shadings moved into
// private forms that the engine keeps whole), when protection changes it and keeps its object
// indices; otherwise nothing and the current engine document is used as it is.
pdf::Result<std::optional<pdf::EngineDocument>> protected_source(const Document& document, std::size_t index) {
    auto bytes = document.snapshot();
    if (!bytes) return pdf::fail(bytes.error());
    auto protection = protect::protect_page(**bytes, index);
    if (!protection) return pdf::fail(protection.error());
    if (!protection->file) return std::optional<pdf::EngineDocument>{};
    auto loaded = pdf::EngineDocument::load(pdf::share(std::move(*protection->file)));
    if (!loaded) return pdf::fail(loaded.error());
    auto count = [&](FPDF_DOCUMENT d) {
        pdf::PageHandle page(pdf::engine().FPDF_LoadPage(d, static_cast<int>(index)));
        return page ? pdf::engine().FPDFPage_CountObjects(page.get()) : -1;
    };
    if (count(loaded->handle()) != count(document.handle())) return std::optional<pdf::EngineDocument>{};
    return std::optional<pdf::EngineDocument>(std::move(*loaded));
}

// The one-page PDF of the listed page objects: page `index` imported alone into a new document,
// every other object removed, the content generated, the protected pieces put back inline.
pdf::Result<pdf::Bytes> objects_file(const Document& document, std::size_t index,
                                     const std::vector<std::uint64_t>& kept) {
    auto source = protected_source(document, index);
    if (!source) return pdf::fail(source.error());
    const FPDF_DOCUMENT from = *source ? (*source)->handle() : document.handle();
    auto copy = pdf::EngineDocument::create_empty();
    if (!copy) return pdf::fail(copy.error());
    const pdf::PdfiumApi& api = pdf::engine();
    int page_index = static_cast<int>(index);
    if (!api.FPDF_ImportPagesByIndex(copy->handle(), from, &page_index, 1, 0)) {
        return pdf::fail(pdf::engine_error("import de la page"));
    }
    {
        pdf::PageHandle page(api.FPDF_LoadPage(copy->handle(), 0));
        if (!page) return pdf::fail(pdf::engine_error("ouverture de la page copiée"));
        const int count = std::max(api.FPDFPage_CountObjects(page.get()), 0);
        const std::set<std::uint64_t> keep(kept.begin(), kept.end());
        std::vector<std::uint64_t> dropped;
        for (int i = 0; i < count; ++i) {
            if (!keep.contains(static_cast<std::uint64_t>(i))) dropped.push_back(static_cast<std::uint64_t>(i));
        }
        if (auto removed = pdf::remove_page_objects(page.get(), std::move(dropped)); !removed) {
            return pdf::fail(removed.error());
        }
        if (!api.FPDFPage_GenerateContent(page.get())) {
            return pdf::fail(pdf::engine_error("génération du contenu de la page"));
        }
    }
    auto bytes = pdf::save_created_document(copy->handle());
    if (!bytes) return pdf::fail(bytes.error());
    if (!*source) return bytes;
    return protect::restore_page(*bytes, 0);
}

// The keys a copied annotation loses: what ties it to its page and document.
constexpr const char* kRemovedKeys[] = {"/P", "/Popup", "/Parent", "/IRT", "/Dest", "/A"};

pdf::Bytes write_version_17(QPDF& q) {
    QPDFWriter writer(q);
    writer.setOutputMemory();
    writer.setMinimumPDFVersion("1.7");
    writer.write();
    std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return pdf::Bytes(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());
}

// The annotation file: copies of the listed annotations of page `index`, or nothing when none of
// them is a dictionary.
pdf::Result<std::optional<pdf::Bytes>> annotations_file(const Document& document, std::size_t index,
                                                        const std::vector<std::uint64_t>& listed) {
    std::optional<pdf::Bytes> file;
    auto read = pdf::read_object_model(document, [&](QPDF& source) -> pdf::Status {
        auto page = pdf::page_object(source, index);
        if (!page) return pdf::fail(pdf::page_not_found(index));
        const std::vector<QPDFObjectHandle> entries = pdf::page_annot_refs(source, page->getObjGen());
        QPDF copy;
        copy.emptyPDF();
        pdf::ObjectIdMap copied;
        QPDFObjectHandle list = QPDFObjectHandle::newArray();
        for (const std::uint64_t i : listed) {
            if (i >= entries.size()) continue;
            QPDFObjectHandle entry = entries[i];
            if (!entry.isDictionary()) continue;  // a reference is followed; anything else is skipped
            QPDFObjectHandle annotation = entry.shallowCopy();
            for (const char* key : kRemovedKeys) annotation.removeKey(key);
            list.appendItem(copy.makeIndirectObject(pdf::copy_object_deep(source, annotation, copy, copied)));
        }
        if (list.getArrayNItems() == 0) return {};
        copy.getRoot().replaceKey(std::string(pdf::kCopiedAnnotationsKey), list);
        file = write_version_17(copy);
        return {};
    });
    if (!read) return pdf::fail(read.error());
    return file;
}

}  // namespace

namespace objects {

pdf::Result<std::pair<pdf::ElementClipboard, std::size_t>> copy_elements(const Document& document, std::size_t page,
                                                                         const std::vector<pdf::ElementRef>& elements) {
    if (elements.empty()) return pdf::fail(pdf::AppError::message("Aucun élément sélectionné."));
    auto found = annotations::element_rects(document, page, elements);
    if (!found) return pdf::fail(found.error());
    if (found->empty()) return pdf::fail(not_found());
    pdf::ElementClipboard clipboard;
    clipboard.bounds = union_of(*found);
    if (const auto objects = pdf::selected_object_indices(elements); !objects.empty()) {
        auto file = objects_file(document, page, objects);
        if (!file) return pdf::fail(file.error());
        clipboard.objects_pdf = std::move(*file);
    }
    if (const auto annotations = pdf::selected_annotation_indices(elements); !annotations.empty()) {
        auto file = annotations_file(document, page, annotations);
        if (!file) return pdf::fail(file.error());
        clipboard.annotations_pdf = std::move(*file);
    }
    if (!clipboard.objects_pdf && !clipboard.annotations_pdf) return pdf::fail(not_found());
    return std::pair{std::move(clipboard), elements.size()};
}

}  // namespace objects
