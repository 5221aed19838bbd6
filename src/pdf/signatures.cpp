/*
 * Decides whether a PDF already carries a filled-in signature, first by a plain search of the raw
 * bytes, then by walking the form's field tree. The walk uses its own stack, pairs each field with
 * the signature type handed down by its parent, and stops at the first match.
 */
#include "pdf/signatures.h"

#include <set>
#include <string_view>
#include <vector>

#include <qpdf/QPDF.hh>

#include "pdf/object_model.h"

namespace pdf {

namespace {

bool is_signed_field(QPDFObjectHandle field, bool inherited_sig) {
    // A field without its own /FT takes its parent's type; an own /FT of another type overrides
    // it.
    const bool sig = field.getKey("/FT").isName() ? field.getKey("/FT").isNameAndEquals("/Sig") : inherited_sig;
    QPDFObjectHandle value = field.getKey("/V");
    return sig && value.isDictionary() && value.hasKey("/ByteRange");
}

}  // namespace

bool holds_signed_signature(const Bytes& file) {
    if (as_chars(file).find("/ByteRange") == std::string_view::npos) return false;
    bool found = false;
    (void)read_pdf(file, [&](QPDF& q) -> Status {
        struct Item {
            QPDFObjectHandle field;
            bool inherited_sig;
        };
        std::vector<Item> work;
        for (QPDFObjectHandle field : q.getRoot().getKey("/AcroForm").getKey("/Fields").getArrayAsVector()) {
            work.push_back({field, false});
        }
        // Indirect fields are visited once, so a /Kids entry that points back to an ancestor
        // cannot loop forever.
        std::set<QPDFObjGen> seen;
        while (!work.empty() && !found) {
            Item item = work.back();
            work.pop_back();
            if (!item.field.isDictionary() || (item.field.isIndirect() && !seen.insert(item.field.getObjGen()).second)) {
                continue;
            }
            found = is_signed_field(item.field, item.inherited_sig);
            const bool sig = item.field.getKey("/FT").isName() ? item.field.getKey("/FT").isNameAndEquals("/Sig")
                                                               : item.inherited_sig;
            for (QPDFObjectHandle kid : item.field.getKey("/Kids").getArrayAsVector()) work.push_back({kid, sig});
        }
        return {};
    });
    return found;
}

}  // namespace pdf
