/*
 * Turns a qpdf object into text by walking it recursively: containers and streams are opened up,
 * and other values are printed by qpdf. The public function starts the private walker at depth 0,
 * and the same skipped set is passed down with each nested value.
 */
#include "support/object_value.h"

namespace test {

namespace {

// Deep enough for any resource tree a fixture builds; a cycle ends here.
constexpr int kMaxDepth = 64;

std::string value_text(QPDFObjectHandle object, const std::set<std::string>& skipped, int depth) {
    if (depth > kMaxDepth) return "…";
    if (object.isStream()) {
        // The copy keeps the key removal below away from the stream's own dictionary.
        QPDFObjectHandle dict = object.getDict().shallowCopy();
        for (const char* key : {"/Length", "/Filter", "/DecodeParms"}) dict.removeKey(key);
        const auto data = object.getStreamData(qpdf_dl_all);
        return value_text(dict, skipped, depth + 1) + " stream[" +
               std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()) + "]";
    }
    if (object.isDictionary()) {
        std::string out = "<<";
        // getKeys returns a sorted set, so the order of the keys in the file does not affect the
        // text.
        for (const std::string& key : object.getKeys()) {
            if (skipped.contains(key)) continue;
            out += key + " " + value_text(object.getKey(key), skipped, depth + 1) + " ";
        }
        return out + ">>";
    }
    if (object.isArray()) {
        std::string out = "[";
        for (int i = 0; i < object.getArrayNItems(); ++i) {
            out += value_text(object.getArrayItem(i), skipped, depth + 1) + " ";
        }
        return out + "]";
    }
    return object.unparseResolved();
}

}  // namespace

std::string object_value_text(QPDFObjectHandle object, const std::set<std::string>& skipped) {
    return value_text(object, skipped, 0);
}

}  // namespace test
