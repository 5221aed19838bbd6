#include "organise/document_info.h"

#include <array>
#include <utility>

#include "pdf/document.h"
#include "pdf/object_model.h"
#include "pdf/pdf_strings.h"
#include "pdf/unicode_space.h"

// Writing the six text entries of the document information dictionary (one edit transaction on
// the object-model road). Other keys (dates, Trapped, other programs' keys) stay as they are.

namespace {

// The information dictionary the trailer refers to, made indirect when it is not. A direct
// dictionary keeps its entries: they are the document's information as much as an indirect one's.
pdf::Result<QPDFObjectHandle> info_dictionary(QPDF& q) {
    QPDFObjectHandle trailer = q.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (info.isIndirect()) {
        // A reference to no object reads as null.
        if (info.isNull()) return pdf::fail(pdf::AppError::from_object_model("le dictionnaire Info est introuvable"));
        if (!info.isDictionary()) return pdf::fail(pdf::AppError::message("Le dictionnaire Info du PDF est invalide."));
        return info;
    }
    QPDFObjectHandle made = q.makeIndirectObject(info.isDictionary() ? info.shallowCopy()
                                                                     : QPDFObjectHandle::newDictionary());
    trailer.replaceKey("/Info", made);
    return made;
}

}  // namespace

namespace organise {

pdf::Status set_info(Document& document, const pdf::DocumentInfo& info) {
    const std::array<std::pair<const char*, const std::string*>, 6> entries{{
        {"/Title", &info.title},
        {"/Author", &info.author},
        {"/Subject", &info.subject},
        {"/Keywords", &info.keywords},
        {"/Creator", &info.creator},
        {"/Producer", &info.producer},
    }};
    return pdf::edit_object_model(document, [&](QPDF& q) -> pdf::Status {
        auto dictionary = info_dictionary(q);
        if (!dictionary) return pdf::fail(dictionary.error());
        for (const auto& [key, value] : entries) {
            if (pdf::trim_unicode_space(*value).empty()) {
                dictionary->removeKey(key);
            } else {
                dictionary->replaceKey(key, pdf::text_string(*value));
            }
        }
        return {};
    });
}

}  // namespace organise
