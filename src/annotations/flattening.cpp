#include "annotations/flattening.h"

#include <qpdf/QPDFPageDocumentHelper.hh>

#include "annotations/annotation_removal.h"
#include "pdf/document.h"
#include "pdf/object_model.h"

// annotations::flatten_annotations: every annotation that draws something is drawn into its page's
// content, as one undo step.
//
// The engine's page flattening draws the annotations that have a normal appearance and then drops
// the page's whole /Annots and the form: left to itself it would silently delete links, hidden and
// non-printing annotations and notes without appearance. So:
//   1. each page is rendered once with its annotations, which makes the engine write the missing
//      appearances it knows how to make;
//   2. the object model keeps aside, under private keys, the annotations flattening would not
//      draw, and the form without the widgets it will draw;
//   3. the engine flattens every page;
//   4. the object model puts back what was kept aside.
// Pop-ups of flattened annotations go with them: they only showed the text now drawn.

namespace {

constexpr const char* kKeptAnnots = "/ZXKeptAnnots";
constexpr const char* kKeptForm = "/ZXKeptAcroForm";
constexpr int kHiddenFlag = 1 << 1;
constexpr int kPrintFlag = 1 << 2;

// Whether the engine's flattening for print draws this annotation: it has a normal appearance,
// is printed and not hidden. Links and pop-ups never draw anything of their own.
bool drawn_by_flattening(QPDFObjectHandle annotation) {
    if (!annotation.isDictionary()) return false;
    QPDFObjectHandle subtype = annotation.getKey("/Subtype");
    if (subtype.isName() && (subtype.getName() == "/Link" || subtype.getName() == "/Popup")) return false;
    QPDFObjectHandle flags = annotation.getKey("/F");
    const long long f = flags.isInteger() ? flags.getIntValue() : 0;
    if ((f & kHiddenFlag) != 0 || (f & kPrintFlag) == 0) return false;
    QPDFObjectHandle appearance = annotation.getKey("/AP");
    return appearance.isDictionary() && appearance.hasKey("/N") && !appearance.getKey("/N").isNull();
}

pdf::Status set_aside(QPDF& q) {
    pdf::RemovedSet drawn;
    for (QPDFPageObjectHelper& helper : QPDFPageDocumentHelper(q).getAllPages()) {
        QPDFObjectHandle page = helper.getObjectHandle();
        QPDFObjectHandle annots = page.getKey("/Annots");
        if (!annots.isArray()) continue;
        std::vector<QPDFObjectHandle> flattened, kept;
        pdf::RemovedSet popups_of_drawn;
        for (QPDFObjectHandle item : annots.getArrayAsVector()) {
            if (drawn_by_flattening(item)) {
                flattened.push_back(item);
                if (item.isIndirect()) drawn.insert(item.getObjGen());
                if (auto popup = pdf::popup_ref(item)) popups_of_drawn.insert(*popup);
            }
        }
        for (QPDFObjectHandle item : annots.getArrayAsVector()) {
            if (drawn_by_flattening(item)) continue;
            if (item.isIndirect() && popups_of_drawn.contains(item.getObjGen())) continue;
            kept.push_back(item);
        }
        page.replaceKey("/Annots", QPDFObjectHandle::newArray(flattened));
        if (!kept.empty()) page.replaceKey(kKeptAnnots, QPDFObjectHandle::newArray(kept));
    }
    QPDFObjectHandle root = q.getRoot();
    QPDFObjectHandle form = root.getKey("/AcroForm");
    if (form.isDictionary()) {
        QPDFObjectHandle kept_form = form.shallowCopy();
        QPDFObjectHandle fields = form.getKey("/Fields");
        if (fields.isArray()) kept_form.replaceKey("/Fields", pdf::prune_field_tree(q, fields, drawn));
        QPDFObjectHandle remaining = kept_form.getKey("/Fields");
        if (remaining.isArray() && remaining.getArrayNItems() > 0) root.replaceKey(kKeptForm, kept_form);
    }
    return {};
}

pdf::Status put_back(QPDF& q) {
    for (QPDFPageObjectHelper& helper : QPDFPageDocumentHelper(q).getAllPages()) {
        QPDFObjectHandle page = helper.getObjectHandle();
        if (!page.hasKey(kKeptAnnots)) continue;
        page.replaceKey("/Annots", page.getKey(kKeptAnnots));
        page.removeKey(kKeptAnnots);
    }
    QPDFObjectHandle root = q.getRoot();
    if (root.hasKey(kKeptForm)) {
        root.replaceKey("/AcroForm", root.getKey(kKeptForm));
        root.removeKey(kKeptForm);
    } else {
        root.removeKey("/AcroForm");
    }
    return {};
}

// Rendering a page with its annotations makes the engine write the appearances it can make for
// those that lack one (notes, squares, highlights…); one pixel is enough for that.
pdf::Status make_missing_appearances(Document& document) {
    const pdf::PdfiumApi& api = pdf::engine();
    pdf::BitmapHandle bitmap(api.FPDFBitmap_Create(1, 1, 1));
    if (!bitmap) return pdf::fail(pdf::engine_error("image de rendu"));
    for (std::size_t index = 0; index < document.page_count(); ++index) {
        auto page = document.edit_page(index);
        if (!page) return pdf::fail(page.error());
        api.FPDF_RenderPageBitmap(bitmap.get(), page->get(), 0, 0, 1, 1, 0, pdf::pdfium::kRenderAnnotations);
    }
    return {};
}

pdf::Status flatten_pages(Document& document) {
    const pdf::PdfiumApi& api = pdf::engine();
    const int count = api.FPDF_GetPageCount(document.handle());
    for (int index = 0; index < count; ++index) {
        auto page = document.edit_page(static_cast<std::size_t>(index));
        if (!page) return pdf::fail(page.error());
        const int status = api.FPDFPage_Flatten(page->get(), pdf::pdfium::kFlattenPrint);
        if (status == pdf::pdfium::kFlattenFail) return pdf::fail(pdf::engine_error("aplatissement de la page"));
        if (status == pdf::pdfium::kFlattenSuccess && !api.FPDFPage_GenerateContent(page->get())) {
            return pdf::fail(pdf::engine_error("contenu de la page"));
        }
    }
    return {};
}

}  // namespace

namespace annotations {

pdf::Status flatten_annotations(Document& document) {
    return document.edit(false, [&]() -> pdf::Status {
        if (auto made = make_missing_appearances(document); !made) return made;
        if (auto aside = pdf::rewrite_current(document, set_aside); !aside) return aside;
        if (auto flat = flatten_pages(document); !flat) return flat;
        return pdf::rewrite_current(document, put_back);
    });
}

pdf::Result<pdf::Bytes> flatten_file(const pdf::Bytes& file) {
    auto scratch = Document::open(std::nullopt);
    if (!scratch) return pdf::fail(scratch.error());
    if (auto loaded = scratch->reload_bytes(file); !loaded) return pdf::fail(loaded.error());
    if (auto flat = flatten_annotations(*scratch); !flat) return pdf::fail(flat.error());
    auto flattened = scratch->snapshot();
    if (!flattened) return pdf::fail(flattened.error());
    return pdf::Bytes(**flattened);
}

}  // namespace annotations
