/*
 * Finds, attaches and swaps annotation dictionaries in a qpdf document, and readies page resources
 * and text strings for code that builds them. Pages and annotations travel as object ids and are
 * looked up again in each call; the id annotation_id returns is one that replace_annotation can
 * take as the old one. Functions returning Status or Result work inside catch_object_model_errors,
 * while page_object and page_resource_dict catch exceptions themselves and give an empty answer.
 * The document is the only thing changed, and it is changed in place.
 */
#include "annotations/annotation_dictionaries.h"

#include <set>

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "pdf/object_model.h"
#include "platform/utf8.h"

namespace pdf {

namespace {

// Depth limit: crafted files can chain /Parent entries without end (a loop is caught earlier).
constexpr int kMaxParentDepth = 64;

pdf::AppError kind_error(std::string_view expected, QPDFObjectHandle found) {
    return pdf::AppError::from_object_model(
        fmt::format("objet de type {} attendu, {} trouvé", expected, found.getTypeName()));
}

pdf::AppError missing_object(QPDFObjGen id) {
    return pdf::AppError::from_object_model(fmt::format("objet {} {} R introuvable", id.getObj(), id.getGen()));
}

// The page dictionary under `page`, or the object model's error.
Result<QPDFObjectHandle> page_dictionary(QPDF& document, QPDFObjGen page) {
    // qpdf answers an unknown id with a null object, not an exception, so absence is tested before
    // the kind; otherwise a missing page would be reported as one of the wrong type.
    QPDFObjectHandle object = document.getObject(page);
    if (object.isNull()) return fail(missing_object(page));
    if (!object.isDictionary()) return fail(kind_error("Dictionary", object));
    return object;
}

}  // namespace

pdf::AppError annotation_not_found() { return pdf::AppError::message("Annotation introuvable."); }

pdf::AppError page_not_found(std::size_t index) { return pdf::AppError::format("Page {} inexistante", index + 1); }

// An index past the last page and a page tree that makes qpdf throw give the same empty result, so
// the caller cannot tell them apart.
std::optional<QPDFObjectHandle> page_object(QPDF& document, std::size_t index) {
    try {
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
        if (index >= pages.size()) return std::nullopt;
        return pages[index].getObjectHandle();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

Result<QPDFObjGen> annotation_id(QPDF& document, QPDFObjGen page, std::uint64_t index) {
    return catch_object_model_errors([&]() -> Result<QPDFObjGen> {
        auto dictionary = page_dictionary(document, page);
        if (!dictionary) return fail(dictionary.error());
        if (!dictionary->hasKey("/Annots")) return fail(annotation_not_found());
        QPDFObjectHandle annots = dictionary->getKey("/Annots");
        if (annots.isIndirect() && annots.isNull()) return fail(missing_object(annots.getObjGen()));
        // A direct array and an indirect one are both changed in place below, so the edit lands
        // where the array lives.
        if (!annots.isArray()) return fail(annotation_not_found());
        // Compared at 64 bits before the cast to int: an index of 4294967296 cut to 32 bits would
        // become 0 and pick the first annotation.
        if (index >= static_cast<std::uint64_t>(annots.getArrayNItems())) return fail(annotation_not_found());

        const int position = static_cast<int>(index);
        QPDFObjectHandle entry = annots.getArrayItem(position);
        // Returned without looking at what the reference names; the kind check below covers inline
        // entries only.
        if (entry.isIndirect()) return entry.getObjGen();
        if (!entry.isDictionary()) return fail(annotation_not_found());
        // The slot keeps its position: at index 0, [<<...>> 7 0 R] becomes [12 0 R 7 0 R], and a
        // second call returns 12 0 through the branch above.
        QPDFObjectHandle moved = document.makeIndirectObject(entry.shallowCopy());
        annots.setArrayItem(position, moved);
        return moved.getObjGen();
    });
}

Status add_annotation_to_page(QPDF& document, QPDFObjGen page, QPDFObjGen annotation) {
    return catch_object_model_errors([&]() -> Status {
        auto dictionary = page_dictionary(document, page);
        if (!dictionary) return fail(dictionary.error());
        QPDFObjectHandle reference = document.getObject(annotation);
        QPDFObjectHandle annots = dictionary->getKey("/Annots");
        if (annots.isArray() && annots.isIndirect()) {
            annots.appendItem(reference);
            return {};
        }
        QPDFObjectHandle array = QPDFObjectHandle::newArray();
        // A direct array is copied, extended and stored back under /Annots, so its existing
        // entries keep their order.
        if (annots.isArray()) array = annots.shallowCopy();
        array.appendItem(reference);
        dictionary->replaceKey("/Annots", array);
        return {};
    });
}

Status replace_annotation(QPDF& document, QPDFObjGen old, QPDFObjGen rebuilt, KeptKeys kept) {
    return catch_object_model_errors([&]() -> Status {
        QPDFObjectHandle fresh = document.getObject(rebuilt);
        if (!fresh.isDictionary()) return fail(kind_error("Dictionary", fresh));
        // replaceObject takes only a direct object, and this copy is one; it also outlives the
        // nulling of the rebuilt id below.
        QPDFObjectHandle replacement = fresh.shallowCopy();
        QPDFObjectHandle previous = document.getObject(old);
        if (kept != KeptKeys::None && previous.isDictionary()) {
            static const std::set<std::string> identity = {"/T", "/Popup", "/P", "/F", "/CreationDate", "/OC",
                                                           "/StructParent"};
            for (const std::string& key : previous.getKeys()) {
                // What the builder wrote wins. With an old /T, /Contents and /C and a rebuilt /C,
                // Identity adds /T, while Foreign adds /T and /Contents.
                if (key == "/ZXRot" || key == "/ZXBase" || replacement.hasKey(key)) continue;
                if (kept == KeptKeys::Identity && !identity.contains(key)) continue;
                replacement.replaceKey(key, previous.getKey(key));
            }
        }
        document.replaceObject(old, replacement);
        // The two ids must differ: with the same id, this would erase the annotation just written.
        document.replaceObject(rebuilt, QPDFObjectHandle::newNull());
        return {};
    });
}

std::string decode_text_string(std::string_view bytes) {
    // The casts matter where char is signed: 0xFE would read as -2 and the mark would never match.
    // FE FF 00 E9 and a lone E9 both decode to é.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
        static_cast<unsigned char>(bytes[1]) == 0xFF) {
        std::u16string units;
        units.reserve((bytes.size() - 2) / 2);
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            units.push_back(static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                                  static_cast<unsigned char>(bytes[i + 1])));
        }
        return platform::utf16_to_utf8(units);
    }
    return platform::latin1_to_utf8(bytes);
}

// Success does not promise that the page now has /Resources: a walk that finds nothing suitable
// also returns success.
Status page_resources_mut(QPDF& document, QPDFObjGen page) {
    return catch_object_model_errors([&]() -> Status {
        auto dictionary = page_dictionary(document, page);
        if (!dictionary) return fail(dictionary.error());
        if (dictionary->hasKey("/Resources")) return {};

        // Walk up the parents; a failed walk, a loop or an endless chain inherit nothing.
        std::set<QPDFObjGen> seen{page};
        QPDFObjectHandle node = *dictionary;
        for (int depth = 0; depth < kMaxParentDepth; ++depth) {
            QPDFObjectHandle parent = node.getKey("/Parent");
            if (!parent.isDictionary()) return {};
            // Seen ids start with the page itself, so a page that is its own parent stops at once.
            // Direct parents have no id to compare, and only the depth limit bounds them.
            if (parent.isIndirect() && !seen.insert(parent.getObjGen()).second) return {};
            QPDFObjectHandle resources = parent.getKey("/Resources");
            // Only a shared (referenced) resources dictionary is copied down.
            if (resources.isIndirect()) {
                // Only the top level becomes the page's own; entries held by reference still point
                // at objects shared with the ancestor.
                if (resources.isDictionary()) dictionary->replaceKey("/Resources", resources.shallowCopy());
                return {};
            }
            node = parent;
        }
        return {};
    });
}

QPDFObjectHandle page_resource_dict(QPDF& /*document: qpdf resolves references by itself*/,
                                    QPDFObjectHandle resources, std::string_view key) {
    try {
        if (!resources.isDictionary()) return QPDFObjectHandle::newDictionary();
        QPDFObjectHandle entry = resources.getKey(std::string(key));
        // The copy is detached: additions reach the page only once the caller stores it back under
        // the same key.
        if (entry.isDictionary()) return entry.shallowCopy();
    } catch (const std::exception&) {
    }
    return QPDFObjectHandle::newDictionary();
}

}  // namespace pdf
