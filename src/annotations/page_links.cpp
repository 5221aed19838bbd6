#include "annotations/link_operations.h"

#include "annotations/annotation_dictionaries.h"
#include "annotations/annotation_types.h"
#include "annotations/pdf_numbers.h"
#include "pdf/document.h"
#include "pdf/object_model.h"

// annotations::add_page_link: a Link annotation leading to a page of the same document, written
// through the object model (the engine cannot make a go-to destination), one undo step.

namespace {

// "Page {} introuvable.": a page the engine counts but the page tree does not give.
pdf::AppError target_page_missing(std::size_t index) { return pdf::AppError::format("Page {} introuvable.", index + 1); }

pdf::Result<QPDFObjectHandle> rect_array(const pdf::Rect& rect) {
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    // As passed, not normalised: the caller's corners are kept.
    for (float value : {rect.left, rect.bottom, rect.right, rect.top}) {
        auto real = pdf::real_object(value);
        if (!real) return pdf::fail(real.error());
        array.appendItem(*real);
    }
    return array;
}

pdf::Status link_to_page(QPDF& q, std::size_t page_index, const pdf::Rect& rect, std::size_t target_index) {
    auto page = pdf::page_object(q, page_index);
    if (!page) return pdf::fail(target_page_missing(page_index));
    auto target = pdf::page_object(q, target_index);
    if (!target) return pdf::fail(target_page_missing(target_index));
    auto rect_entry = rect_array(rect);
    if (!rect_entry) return pdf::fail(rect_entry.error());

    QPDFObjectHandle link = QPDFObjectHandle::newDictionary();
    link.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    link.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
    link.replaceKey("/Rect", *rect_entry);
    link.replaceKey("/Border", QPDFObjectHandle::parse("[0 0 0]"));
    QPDFObjectHandle destination = QPDFObjectHandle::newArray();
    destination.appendItem(*target);
    destination.appendItem(QPDFObjectHandle::newName("/XYZ"));
    for (int i = 0; i < 3; ++i) destination.appendItem(QPDFObjectHandle::newNull());
    link.replaceKey("/Dest", destination);
    // Printed by other viewers and kept by flattening, like every annotation the program makes.
    link.replaceKey("/F", QPDFObjectHandle::newInteger(4));
    QPDFObjectHandle added = q.makeIndirectObject(link);

    // A referenced /Annots that is not an array is damage to report, not to paper over.
    QPDFObjectHandle annots = page->getKey("/Annots");
    if (annots.isIndirect() && !annots.isArray()) {
        if (annots.isNull()) {
            return pdf::fail(pdf::AppError::from_object_model(
                fmt::format("objet {} {} R introuvable", annots.getObjectID(), annots.getGeneration())));
        }
        return pdf::fail(pdf::AppError::from_object_model(
            fmt::format("objet de type Array attendu, {} trouvé", annots.getTypeName())));
    }
    return pdf::add_annotation_to_page(q, page->getObjGen(), added.getObjGen());
}

}  // namespace

namespace annotations {

pdf::Status add_page_link(Document& document, std::size_t page_index, const pdf::Rect& rect, std::size_t target_page) {
    if (page_index >= document.page_count() || target_page >= document.page_count()) {
        return pdf::fail(pdf::AppError::message("Page inexistante."));
    }
    return pdf::edit_object_model(document, [&](QPDF& q) { return link_to_page(q, page_index, rect, target_page); });
}

}  // namespace annotations
