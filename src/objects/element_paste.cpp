// Pasting a clipboard: its annotations attached to a page, its page objects added as one form
// object drawn on top, then everything moved by one offset; one undo step in all.
#include "objects/element_operations.h"

#include <cmath>
#include <functional>

#include "annotations/annotation_dictionaries.h"
#include "annotations/listing.h"
#include "annotations/rotation.h"
#include "objects/element_clipboard.h"
#include "pdf/document.h"
#include "pdf/engine.h"
#include "pdf/object_copy.h"
#include "pdf/object_model.h"
#include "pdf/page_object_insert.h"
#include "pdf/protect.h"

namespace {

// The count doubles as the index the next appended annotation will take. A missing /Annots, or one
// that is not an array, counts as 0.
std::size_t annots_length(QPDFObjectHandle page) {
    QPDFObjectHandle annots = page.getKey("/Annots");
    return annots.isArray() ? static_cast<std::size_t>(annots.getArrayNItems()) : 0;
}

// Copies the annotations of the clipboard's file into `target` and lists them on the page; returns
// the positions they took in the page's /Annots.
pdf::Result<std::vector<pdf::ElementRef>> attach_annotations(QPDF& target, std::size_t page_index,
                                                             const pdf::Bytes& file) {
    auto page = pdf::page_object(target, page_index);
    if (!page) return pdf::fail(pdf::page_not_found(page_index));
    // Taken before the first copy is attached, because the returned positions start here: with 3
    // annotations on the page and 2 in the clipboard, the references are 3 and 4.
    const std::size_t before = annots_length(*page);
    std::size_t added = 0;
    auto copied = pdf::read_pdf(file, [&](QPDF& clipboard) -> pdf::Status {
        QPDFObjectHandle list = clipboard.getRoot().getKey(std::string(pdf::kCopiedAnnotationsKey));
        if (!list.isArray()) return pdf::fail(pdf::AppError::from_object_model("liste des annotations copiées absente"));
        pdf::ObjectIdMap ids;  // one per paste: pasting twice gives two independent sets
        for (int i = 0; i < list.getArrayNItems(); ++i) {
            QPDFObjectHandle annotation = list.getArrayItem(i);
            if (!annotation.isDictionary()) {
                return pdf::fail(pdf::AppError::from_object_model(
                    fmt::format("objet de type Dictionary attendu, {} trouvé", annotation.getTypeName())));
            }
            // The shallow copy hands over a dictionary of its own rather than a reference to the
            // clipboard's object. The shared id map goes through every pass of the loop, so the
            // whole clipboard is copied against one record of ids.
            QPDFObjectHandle copy = pdf::copy_object_deep(clipboard, annotation.shallowCopy(), target, ids);
            // The copy must name the page it now sits on, not the one it was taken from.
            copy.replaceKey("/P", *page);
            // The page lists annotations by object number, so the copy needs one before it can be
            // added.
            QPDFObjectHandle attached = target.makeIndirectObject(copy);
            if (auto listed = pdf::add_annotation_to_page(target, page->getObjGen(), attached.getObjGen()); !listed) {
                return listed;
            }
            ++added;
        }
        return {};
    });
    // A failure partway returns no positions and removes nothing here; taking back the annotations
    // already attached is left to the enclosing edit.
    if (!copied) return pdf::fail(copied.error());
    std::vector<pdf::ElementRef> refs;
    for (std::size_t k = before; k < before + added; ++k) refs.push_back({pdf::ElementRefKind::Annotation, k});
    return refs;
}

// The clipboard's one-page PDF made a form object of the current engine document and appended to
// the page (drawn last). Runs inside the page's protected engine edit.
pdf::Status insert_form(Document& document, FPDF_PAGE page, const pdf::EngineDocument& objects) {
    const pdf::PdfiumApi& api = pdf::engine();
    // Index 0 is the clipboard's only page, turned as a whole into one reusable object inside the
    // destination document.
    FPDF_XOBJECT xobject = api.FPDF_NewXObjectFromPage(document.handle(), objects.handle(), 0);
    if (xobject == nullptr) return pdf::fail(pdf::engine_error("création de l'objet formulaire"));
    pdf::FreePageObjectHandle form(api.FPDF_NewFormObjectFromXObject(xobject));
    // Closed before the form is checked, so that the handle is released whether or not the form
    // could be made.
    api.FPDF_CloseXObject(xobject);
    if (!form) return pdf::fail(pdf::engine_error("création de l'objet formulaire"));
    // Ownership of the form leaves this function here; until then its handle frees it on an early
    // return.
    if (auto given = pdf::give_to_page(page, std::move(form), "insertion de l'objet formulaire"); !given) {
        return pdf::fail(given.error());
    }
    return {};
}

}  // namespace

namespace objects {

// Builds a list of steps and runs them together at the end. The steps share `pasted`: the
// annotation step assigns it, the object step appends to it and the move step reads it, so their
// order must stay as it is.
pdf::Result<std::vector<pdf::ElementRef>> paste_elements(Document& document, pdf::ElementClipboard clipboard,
                                                         std::size_t page, float dx, float dy) {
    if (!std::isfinite(dx) || !std::isfinite(dy)) return pdf::fail(pdf::invalid_number());
    std::vector<pdf::ElementRef> pasted;
    std::vector<std::function<pdf::Status()>> parts;
    // The page must exist before anything changes.
    parts.emplace_back([&]() -> pdf::Status {
        // The listing itself is dropped; only its success matters. With an empty clipboard no
        // later step would notice a missing page.
        if (auto listed = annotations::annotations(document, page); !listed) return pdf::fail(listed.error());
        return {};
    });
    if (clipboard.annotations_pdf) {
        parts.emplace_back([&] {
            return pdf::edit_object_model(document, [&](QPDF& q) -> pdf::Status {
                auto refs = attach_annotations(q, page, *clipboard.annotations_pdf);
                if (!refs) return pdf::fail(refs.error());
                // This replaces the whole list, so it has to run before the form object is
                // appended.
                pasted = std::move(*refs);
                return {};
            });
        });
    }
    if (clipboard.objects_pdf) {
        parts.emplace_back([&]() -> pdf::Status {
            // The bytes are moved out of the clipboard, so this step can run only once.
            auto objects = pdf::EngineDocument::load(pdf::share(std::move(*clipboard.objects_pdf)));
            if (!objects) return pdf::fail(objects.error());
            if (objects->page_count() == 0) return pdf::fail(pdf::engine_error("page des objets copiés"));
            auto inserted = document.edit(false, [&] {
                return pdf::edit_page_objects(document, page,
                                              [&](FPDF_PAGE p) { return insert_form(document, p, *objects); });
            });
            if (!inserted) return inserted;
            // The page is fetched again after the edit to count what it now holds. The form was
            // appended last, so its index is the count less one: 5 objects before, 6 after, index
            // 5.
            auto loaded = document.page(page);
            if (!loaded) return pdf::fail(loaded.error());
            const int count = pdf::engine().FPDFPage_CountObjects(loaded->get());
            pasted.push_back({pdf::ElementRefKind::PageObject, static_cast<std::uint64_t>(std::max(count - 1, 0))});
            return {};
        });
    }
    parts.emplace_back([&]() -> pdf::Status {
        // A zero offset leaves the elements where they were copied from, and an empty list has
        // nothing to move.
        if ((dx == 0 && dy == 0) || pasted.empty()) return {};
        // A pure translation with angle 0: annotations keep their size because the matrix scales
        // by 1. The indices stay valid afterwards, so `pasted` can be returned as it is.
        auto moved = transform_elements(document, page, pasted, pdf::Matrix{1, 0, 0, 1, dx, dy}, 0);
        if (!moved) return pdf::fail(moved.error());
        return {};
    });
    // No step has run before this call. The steps hold references to this function's locals and
    // must finish before it returns.
    if (auto done = document.composite(parts); !done) return pdf::fail(done.error());
    return pasted;
}

}  // namespace objects
