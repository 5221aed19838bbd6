#include "pdf/signed_update.h"

#include <cmath>
#include <set>

#include "pdf/file_update.h"
#include "pdf/object_model.h"

namespace pdf {

namespace {

// Values nested deeper than this are taken as changed rather than compared further.
constexpr int kMaxDepth = 64;

bool same_direct_value(QPDFObjectHandle a, QPDFObjectHandle b, int depth);

// Two values held inside objects: references compare by the object they name.
bool same_held_value(QPDFObjectHandle a, QPDFObjectHandle b, int depth) {
    if (a.isIndirect() || b.isIndirect()) return a.isIndirect() && b.isIndirect() && a.getObjGen() == b.getObjGen();
    return same_direct_value(a, b, depth);
}

// The dictionaries hold the same keys with the same values, those of `ignored` aside.
bool same_dictionary(QPDFObjectHandle a, QPDFObjectHandle b, int depth, const std::set<std::string>& ignored = {}) {
    std::set<std::string> keys_a = a.getKeys();
    std::set<std::string> keys_b = b.getKeys();
    for (const std::string& key : ignored) {
        keys_a.erase(key);
        keys_b.erase(key);
    }
    if (keys_a != keys_b) return false;
    for (const std::string& key : keys_a) {
        if (!same_held_value(a.getKey(key), b.getKey(key), depth + 1)) return false;
    }
    return true;
}

bool same_data(const std::shared_ptr<Buffer>& a, const std::shared_ptr<Buffer>& b) {
    return a->getSize() == b->getSize() && std::equal(a->getBuffer(), a->getBuffer() + a->getSize(), b->getBuffer());
}

// Streams are the same when their data is, as stored or else decoded (the engine may store again
// what it read in another encoding); their dictionaries then differ at most in how it is stored.
bool same_stream(QPDFObjectHandle a, QPDFObjectHandle b, int depth) {
    if (same_dictionary(a.getDict(), b.getDict(), depth, {"/Length"}) &&
        same_data(a.getRawStreamData(), b.getRawStreamData())) {
        return true;
    }
    if (!same_dictionary(a.getDict(), b.getDict(), depth, {"/Length", "/Filter", "/DecodeParms", "/DL"})) return false;
    try {
        return same_data(a.getStreamData(qpdf_dl_all), b.getStreamData(qpdf_dl_all));
    } catch (const std::exception&) {
        return false;  // data that does not decode is not known to be the same
    }
}

bool same_direct_value(QPDFObjectHandle a, QPDFObjectHandle b, int depth) {
    if (depth > kMaxDepth) return false;
    if (a.isNumber() && b.isNumber()) {
        const double x = a.getNumericValue();
        const double y = b.getNumericValue();
        return std::abs(x - y) <= 1e-6 * std::max({1.0, std::abs(x), std::abs(y)});
    }
    if (a.getTypeCode() != b.getTypeCode()) return false;
    if (a.isNull()) return true;
    if (a.isBool()) return a.getBoolValue() == b.getBoolValue();
    if (a.isName()) return a.getName() == b.getName();
    if (a.isString()) return a.getStringValue() == b.getStringValue();
    if (a.isArray()) {
        if (a.getArrayNItems() != b.getArrayNItems()) return false;
        for (int i = 0; i < a.getArrayNItems(); ++i) {
            if (!same_held_value(a.getArrayItem(i), b.getArrayItem(i), depth + 1)) return false;
        }
        return true;
    }
    if (a.isStream()) return same_stream(a, b, depth);
    if (a.isDictionary()) return same_dictionary(a, b, depth);
    return a.unparse() == b.unparse();
}

// The ids of `updated`'s objects whose latest bytes lie beyond `signed_size`.
std::set<QPDFObjGen> appended_ids(QPDF& updated, std::size_t signed_size) {
    std::set<QPDFObjGen> ids;
    std::set<int> appended_streams;
    const auto table = updated.getXRefTable();
    for (const auto& [id, entry] : table) {
        if (entry.getType() == 1 && entry.getOffset() >= static_cast<qpdf_offset_t>(signed_size)) ids.insert(id);
    }
    // Objects inside an object stream of the update belong to the update too.
    for (const auto& [id, entry] : table) {
        if (entry.getType() == 2 && ids.contains(QPDFObjGen(entry.getObjStreamNumber(), 0))) ids.insert(id);
    }
    return ids;
}

}  // namespace

std::optional<Bytes> trim_signed_update(const Bytes& signed_file, const Bytes& updated) {
    if (updated.size() <= signed_file.size() ||
        !std::equal(signed_file.begin(), signed_file.end(), updated.begin())) {
        return std::nullopt;
    }
    std::optional<Bytes> trimmed;
    (void)read_pdf(signed_file, [&](QPDF& before) -> Status {
        // qpdf's warnings are no reason to give up: the engine's own update draws one (a /Size that
        // counts an object its section does not list), which the revision written here mends.
        auto update = FileUpdate::open_for_objects(before, signed_file);
        if (!update) return {};
        return read_pdf(updated, [&](QPDF& after) -> Status {
            const auto table_before = before.getXRefTable();
            const auto table_after = after.getXRefTable();
            for (const QPDFObjGen& id : appended_ids(after, signed_file.size())) {
                QPDFObjectHandle now = after.getObject(id);
                // Object streams and cross-reference streams are how the engine stored the update.
                if (now.isStream() && (now.getDict().getKey("/Type").isNameAndEquals("/ObjStm") ||
                                       now.getDict().getKey("/Type").isNameAndEquals("/XRef"))) {
                    continue;
                }
                if (table_before.contains(id) && same_direct_value(before.getObject(id), now, 0)) continue;
                update->put(id, object_text(id, now));
            }
            for (const auto& [id, entry] : table_before) {
                if (!table_after.contains(id)) update->remove(id);
            }
            for (const char* key : {"/Root", "/Info"}) {
                QPDFObjectHandle was = before.getTrailer().getKey(key);
                QPDFObjectHandle is = after.getTrailer().getKey(key);
                if (is.isIndirect() && (!was.isIndirect() || was.getObjGen() != is.getObjGen())) {
                    update->refer_from_trailer(key, is.getObjGen());
                }
            }
            trimmed = update->empty() ? signed_file : update->append();
            return {};
        });
    });
    return trimmed;
}

}  // namespace pdf
