#include "organise/page_operations.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <set>

#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "organise/page_destinations.h"
#include "pdf/document.h"
#include "pdf/normalize.h"
#include "pdf/object_model.h"

// Inserting, duplicating, deleting and moving pages, and inserting another PDF's pages. Every
// change is made in place, in the engine document (new page, page import, page deletion, page
// move) or, for a duplicate, through the object model; never by building a new document from the
// pages: the catalog and the information dictionary, with the outline, the form definitions and
// the page labels, stay as they were.
// The checks run before the transaction, so a refused call leaves no undo step.

namespace {

constexpr float kMinPageSide = 60;
constexpr float kMaxPageSide = 4000;

pdf::AppError keep_one_page() { return pdf::AppError::message("Un document doit conserver au moins une page."); }
pdf::AppError invalid_index() { return pdf::AppError::message("Index de page invalide."); }
pdf::AppError page_not_found(std::size_t index) { return pdf::AppError::format("Page {} inexistante", index + 1); }

float clamp_side(float side) {
    // Not a number counts as the smallest side rather than reaching the engine.
    return std::isnan(side) ? kMinPageSide : std::clamp(side, kMinPageSide, kMaxPageSide);
}

// The engine takes page indices as int; every index here is below a page count, itself an int.
int as_int(std::size_t index) { return static_cast<int>(std::min<std::size_t>(index, INT_MAX)); }

// Imports `pages` of `source` into `target` at `at`; the engine only answers yes or no.
pdf::Status import_pages(FPDF_DOCUMENT target, FPDF_DOCUMENT source, std::vector<int> pages, std::size_t at) {
    if (!pdf::engine().FPDF_ImportPagesByIndex(target, source, pages.data(), pages.size(), as_int(at))) {
        return pdf::fail(pdf::engine_error("import de pages"));
    }
    return {};
}

// Moves pages first … first + count − 1 so that the run starts at `start` of the new order.
pdf::Status move_run(FPDF_DOCUMENT document, std::size_t first, std::size_t count, std::size_t start) {
    std::vector<int> run(count);
    std::iota(run.begin(), run.end(), as_int(first));
    if (!pdf::engine().FPDF_MovePages(document, run.data(), run.size(), as_int(start))) {
        return pdf::fail(pdf::engine_error("déplacement de pages"));
    }
    return {};
}

// The page objects of the pages `indices` of a parsed document.
std::set<QPDFObjGen> page_objects(QPDF& q, const std::set<std::size_t>& indices) {
    std::set<QPDFObjGen> ids;
    const std::vector<QPDFObjectHandle> pages = q.getAllPages();
    for (std::size_t index : indices) {
        if (index < pages.size()) ids.insert(pages[index].getObjGen());
    }
    return ids;
}

// The form fields all of whose widgets lie on the pages `doomed`: gone with them, they must leave
// the form too (a signature field would otherwise keep a signature of nothing).
std::set<QPDFObjGen> fields_only_on(QPDF& q, const std::set<QPDFObjGen>& doomed) {
    QPDFAcroFormDocumentHelper form(q);
    if (!form.hasAcroForm()) return {};
    std::set<QPDFObjGen> widgets;
    std::vector<QPDFFormFieldObjectHelper> candidates;
    for (QPDFPageObjectHelper page : QPDFPageDocumentHelper(q).getAllPages()) {
        if (!doomed.contains(page.getObjectHandle().getObjGen())) continue;
        for (QPDFAnnotationObjectHelper widget : form.getWidgetAnnotationsForPage(page)) {
            widgets.insert(widget.getObjectHandle().getObjGen());
            candidates.push_back(form.getFieldForAnnotation(widget));
        }
    }
    std::set<QPDFObjGen> fields;
    for (QPDFFormFieldObjectHelper field : candidates) {
        const std::vector<QPDFAnnotationObjectHelper> all = form.getAnnotationsForField(field);
        const bool only_here = std::all_of(all.begin(), all.end(), [&](QPDFAnnotationObjectHelper widget) {
            return widgets.contains(widget.getObjectHandle().getObjGen());
        });
        if (only_here && !field.isNull()) fields.insert(field.getObjectHandle().getObjGen());
    }
    return fields;
}

// Takes `fields` out of the form: out of their parent's /Kids, or out of /AcroForm /Fields.
void remove_fields(QPDF& q, const std::set<QPDFObjGen>& fields) {
    for (const QPDFObjGen& id : fields) {
        QPDFObjectHandle kids = q.getObject(id).getKey("/Parent").getKey("/Kids");
        if (!kids.isArray()) continue;
        for (int i = kids.getArrayNItems(); i-- > 0;) {
            if (kids.getArrayItem(i).getObjGen() == id) kids.eraseItem(i);
        }
    }
    QPDFAcroFormDocumentHelper(q).removeFormFields(fields);
}

// Deletes the pages `doomed` (valid indices, not all of the pages) as one undo step. The engine
// deletes in place; when a bookmark, a link, a named destination or the opening action leads to
// one of them, or a form field lies only on them, the object model deletes them instead and takes
// those destinations and fields away, so that nothing is left referring to a page that is gone.
pdf::Status delete_page_set(Document& document, const std::set<std::size_t>& doomed) {
    bool referred = false;
    const auto read = pdf::read_object_model(document, [&](QPDF& q) -> pdf::Status {
        const std::set<QPDFObjGen> pages = page_objects(q, doomed);
        referred = organise::leads_to_any(q, pages) || !fields_only_on(q, pages).empty();
        return {};
    });
    // A file the object model cannot read is still the engine's to change.
    if (!read || !referred) {
        return document.edit(true, [&]() -> pdf::Status {
            FPDF_DOCUMENT handle = document.edit_handle();
            // From the last: a deletion moves the pages after it down.
            for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) pdf::engine().FPDFPage_Delete(handle, as_int(*it));
            document.mark_signature_breaking();
            return {};
        });
    }
    return pdf::edit_object_model(
        document,
        [&](QPDF& q) -> pdf::Status {
            organise::forget_destinations_to(q, page_objects(q, doomed));
            remove_fields(q, fields_only_on(q, page_objects(q, doomed)));
            QPDFPageDocumentHelper pages(q);
            const std::vector<QPDFPageObjectHelper> all = pages.getAllPages();
            for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) pages.removePage(all[*it]);
            return {};
        },
        true);
}

}  // namespace

namespace organise {

pdf::Status insert_blank_page(Document& document, std::size_t index, float width, float height) {
    const std::size_t at = std::min(index, document.page_count());
    return document.edit(true, [&]() -> pdf::Status {
        pdf::PageHandle page(pdf::engine().FPDFPage_New(document.edit_handle(), as_int(at), clamp_side(width),
                                                         clamp_side(height)));
        if (!page) return pdf::fail(pdf::engine_error("création d'une page"));
        return {};
    });
}

pdf::Status duplicate_page(Document& document, std::size_t index) {
    if (index >= document.page_count()) return pdf::fail(page_not_found(index));
    // Through the object model: the engine's import would copy the page's fonts and images again.
    // The copy shares the page's content and resources; its annotations are its own, and a
    // widget's copy is a field of its own.
    return pdf::edit_object_model(
        document,
        [&](QPDF& q) -> pdf::Status {
            QPDFPageDocumentHelper pages(q);
            std::vector<QPDFPageObjectHelper> all = pages.getAllPages();
            if (index >= all.size()) return pdf::fail(page_not_found(index));
            QPDFPageObjectHelper copy = all[index].shallowCopyPage();
            pages.addPageAt(copy, false, all[index]);
            QPDFAcroFormDocumentHelper form(q);
            form.fixCopiedAnnotations(copy.getObjectHandle(), all[index].getObjectHandle(), form);
            return {};
        },
        true);
}

pdf::Status delete_page(Document& document, std::size_t index) {
    const std::size_t count = document.page_count();
    if (count < 2) return pdf::fail(keep_one_page());
    if (index >= count) return pdf::fail(page_not_found(index));
    return delete_page_set(document, {index});
}

pdf::Status delete_pages(Document& document, const std::vector<std::size_t>& indices) {
    const std::size_t count = document.page_count();
    std::set<std::size_t> doomed;
    for (std::size_t index : indices) {
        if (index < count) doomed.insert(index);
    }
    if (doomed.empty()) return pdf::fail(pdf::AppError::message("Aucune page sélectionnée."));
    if (doomed.size() >= count) return pdf::fail(keep_one_page());
    return delete_page_set(document, doomed);
}

pdf::Result<std::size_t> move_pages(Document& document, std::size_t first, std::size_t count, std::size_t target) {
    const std::size_t pages = document.page_count();
    if (count == 0 || target > pages || first > pages || count > pages - first) return pdf::fail(invalid_index());
    // A target at either end of the run, or inside it, leaves every page where it is.
    if (target >= first && target <= first + count) return first;
    // The run is taken out before it is put back: a gap after it moves down by its length.
    const std::size_t start = target < first ? target : target - count;
    auto moved = document.edit(true, [&]() -> pdf::Status {
        document.mark_signature_breaking();
        return move_run(document.edit_handle(), first, count, start);
    });
    if (!moved) return pdf::fail(moved.error());
    return start;
}

pdf::Status move_page(Document& document, std::size_t from, std::size_t to) {
    if (from == to) return {};
    const std::size_t pages = document.page_count();
    if (from >= pages || to >= pages) return pdf::fail(invalid_index());
    return document.edit(true, [&]() -> pdf::Status {
        document.mark_signature_breaking();
        return move_run(document.edit_handle(), from, 1, to);
    });
}

pdf::Result<std::size_t> insert_pdf_bytes(Document& document, pdf::Bytes bytes, std::size_t index) {
    // The pages become part of this document: they get the same normalisation as an opened file.
    if (auto normalized = pdf::normalize_document_bytes(bytes)) bytes = std::move(*normalized);
    auto source = pdf::EngineDocument::load(pdf::share(std::move(bytes)));
    if (!source) return pdf::fail(source.error());
    const std::size_t inserted = source->page_count();
    if (inserted == 0) return pdf::fail(pdf::AppError::message("Le PDF source ne contient aucune page."));

    const std::size_t at = std::min(index, document.page_count());
    std::vector<int> all(inserted);
    std::iota(all.begin(), all.end(), 0);
    auto done = document.edit(true, [&]() -> pdf::Status {
        return import_pages(document.edit_handle(), source->handle(), all, at);
    });
    if (!done) return pdf::fail(done.error());
    return inserted;
}

}  // namespace organise
